#include <thread>
#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"
#include "support/MessagePump.h"

namespace
{
    // The value each parameter last announced on the message thread, and how often.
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
            if (juce::MessageManager::existsAndIsCurrentThread())
            {
                ++counts[(size_t) index];
                values[(size_t) index] = value;
            }
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        juce::AudioProcessor& processor;
        std::vector<int> counts;
        std::vector<float> values;
    };
}

// A program set away from the message thread is announced once more from the message thread,
// where a VST3 host's controller hears of it; programs set before that resend runs share it.
TEST (ParameterResend, ProgramsSetOnAnotherThreadAreAnnouncedFromTheMessageThread)
{
    VelvaraProcessor processor;
    MessageThreadNotices notices (processor);

    std::thread ([&] { processor.setCurrentProgram (3); processor.setCurrentProgram (8); }).join();
    EXPECT_EQ (std::count (notices.counts.begin(), notices.counts.end(), 0), (long) notices.counts.size());

    testing_support::pumpMessages (50);
    const auto& parameters = processor.getParameters();

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ (notices.counts[(size_t) i], 1) << parameters[i]->getName (64);
        EXPECT_EQ (notices.values[(size_t) i], parameters[i]->getValue()) << parameters[i]->getName (64);
    }

    // On the message thread the program's own notices are the host's news: nothing more follows.
    processor.setCurrentProgram (5);
    const auto before = notices.counts;
    testing_support::pumpMessages (50);
    EXPECT_EQ (notices.counts, before);
}

// A resend still queued when its processor goes touches nothing.
TEST (ParameterResend, AQueuedResendOutlivingItsProcessorDoesNothing)
{
    auto processor = std::make_unique<VelvaraProcessor>();
    std::thread ([&] { processor->setCurrentProgram (2); }).join();
    processor.reset();
    testing_support::pumpMessages (50);
}
