#include <thread>
#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"
#include "support/MessagePump.h"

namespace
{
    // What the processor announced on the message thread: each parameter's last value and how
    // often, and the programs it said were current; whether the caller had its call back yet.
    struct MessageThreadNotices : juce::AudioProcessorListener
    {
        explicit MessageThreadNotices (juce::AudioProcessor& p)
            : processor (p), counts ((size_t) p.getParameters().size()), values (counts.size())
        {
            processor.addListener (this);
        }

        ~MessageThreadNotices() override   { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (! juce::MessageManager::existsAndIsCurrentThread())
                return;

            ++counts[(size_t) index];
            values[(size_t) index] = value;
            lateNotices += callReturned ? 1 : 0;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.programChanged && juce::MessageManager::existsAndIsCurrentThread())
            {
                programs.push_back (processor.getCurrentProgram());
                lateNotices += callReturned ? 1 : 0;
            }
        }

        juce::AudioProcessor& processor;
        std::vector<int> counts;
        std::vector<float> values;
        std::vector<int> programs;
        std::atomic<bool> callReturned { false };
        int lateNotices = 0;
    };
}

// A program set away from the message thread (a host's call) is announced from the message
// thread, value by value and then as a program change, before the call returns.
TEST (ProgramNotice, AProgramSetOnAnotherThreadIsAnnouncedFromTheMessageThreadBeforeTheCallReturns)
{
    VelvaraProcessor processor;
    MessageThreadNotices notices (processor);

    std::thread host ([&] { processor.setCurrentProgram (3); notices.callReturned = true; });
    EXPECT_TRUE (quorveltest::pumpMessagesUntil ([&] { return notices.callReturned.load(); }));
    host.join();
    quorveltest::pumpMessages (30);

    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (notices.counts[(size_t) i], 1) << parameters[i]->getName (64);
        EXPECT_EQ (notices.values[(size_t) i], parameters[i]->getValue()) << parameters[i]->getName (64);
    }

    EXPECT_EQ (notices.programs, std::vector<int> { 3 });
    EXPECT_EQ (notices.lateNotices, 0);
}

// When the message thread cannot take the notice in time, the call returns without it, and the
// notice never follows later (by then a restore may have replaced what it would announce), not
// even after its processor has gone.
TEST (ProgramNotice, ANoticeTheMessageThreadCannotTakeInTimeIsDropped)
{
    auto processor = std::make_unique<VelvaraProcessor>();

    {
        MessageThreadNotices notices (*processor);
        std::thread host ([&] { processor->setCurrentProgram (4); });
        host.join();                        // the message thread is busy here until the call gives up
        quorveltest::pumpMessages (30);

        EXPECT_EQ (processor->getCurrentProgram(), 4);
        EXPECT_EQ (std::count (notices.counts.begin(), notices.counts.end(), 0), (long) notices.counts.size());
        EXPECT_TRUE (notices.programs.empty());
    }

    std::thread ([&] { processor->setCurrentProgram (5); }).join();
    processor.reset();
    quorveltest::pumpMessages (30);
}
