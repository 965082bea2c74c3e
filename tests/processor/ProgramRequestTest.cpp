#include <atomic>
#include <thread>
#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"
#include "support/ChooseProgram.h"
#include "support/MessagePump.h"

namespace
{
    // What the processor tells its host: every parameter notice and program change, and whether
    // one came while the host's own call that chose a program was still running.
    struct HostNotices : juce::AudioProcessorListener
    {
        explicit HostNotices (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
        ~HostNotices() override                                           { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override
        {
            ++values;
            insideTheCall += inCall ? 1 : 0;
            offTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            programs += details.programChanged ? 1 : 0;
            insideTheCall += inCall ? 1 : 0;
        }

        juce::AudioProcessor& processor;
        std::atomic<bool> inCall { false };
        std::atomic<int> values { 0 }, programs { 0 }, insideTheCall { 0 }, offTheMessageThread { 0 };
    };

    juce::MemoryBlock saveBlock (VelvaraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    juce::String stateText (VelvaraProcessor& p)
    {
        auto tree = p.buildState();
        return tree.toXmlString();
    }

    // The whole state a program leaves in a fresh processor.
    juce::String programState (int program)
    {
        VelvaraProcessor reference;
        quorveltest::chooseProgram (reference, program);
        return stateText (reference);
    }
}

// A host choosing a program from a thread of its own (as a host's UI thread does while the plug-in
// runs its own message thread), from the message thread (a host's UI thread once the editor is
// open, or the editor), or from its audio thread (a MIDI program change): the call only records the
// choice. Nothing reaches the host inside the call; the program is made on the message thread once
// the call has returned, and its values are announced from there.
TEST (ProgramRequest, AChoiceIsRecordedInTheCallAndMadeOnTheMessageThreadAfterIt)
{
    for (const bool onMessageThread : { false, true })
    {
        SCOPED_TRACE (onMessageThread ? "chosen on the message thread" : "chosen on another thread");
        VelvaraProcessor processor;
        HostNotices notices (processor);
        const int generation = processor.stateGeneration;

        const auto choose = [&]
        {
            notices.inCall = true;
            processor.setCurrentProgram (6);
            notices.inCall = false;
        };

        if (onMessageThread)
            choose();
        else
            std::thread (choose).join();

        EXPECT_EQ (processor.getCurrentProgram(), 6);
        EXPECT_EQ (processor.stateGeneration, generation);

        ASSERT_TRUE (quorveltest::pumpMessagesUntil ([&] { return processor.stateGeneration != generation; }));
        EXPECT_EQ (stateText (processor), programState (6));
        EXPECT_EQ (processor.stateGeneration, generation + 1);
        EXPECT_EQ (notices.insideTheCall.load(), 0);
        EXPECT_EQ (notices.offTheMessageThread.load(), 0);
        EXPECT_GT (notices.values.load(), 0);
        EXPECT_EQ (notices.programs.load(), 1);
    }
}

// Choices that follow each other before the message thread comes round make the last one only.
TEST (ProgramRequest, TheLastOfSeveralWaitingChoicesIsMadeOnce)
{
    VelvaraProcessor processor;
    const int generation = processor.stateGeneration;

    std::thread ([&] { for (const int p : { 2, 7, 4 }) processor.setCurrentProgram (p); }).join();
    EXPECT_EQ (processor.getCurrentProgram(), 4);

    quorveltest::pumpMessages (5 * velvara::ProgramRequest::intervalMs);
    EXPECT_EQ (processor.stateGeneration, generation + 1);
    EXPECT_EQ (stateText (processor), programState (4));
}

// A host reopening a project selects the program it remembers and then restores the project's
// state: the restore wins, the chosen program is never made over it, and the program current
// afterwards is the one the state's values came from. A preset file (which names no program)
// restored the same way leaves the program its values replaced current.
TEST (ProgramRequest, AStateRestoredBeforeTheProgramIsMadeWins)
{
    VelvaraProcessor project;
    quorveltest::chooseProgram (project, 3);
    project.apvts.getParameter ("l1_level")->setValueNotifyingHost (0.25f);
    const auto block = saveBlock (project);
    const auto projectState = stateText (project);

    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 1);
    processor.setCurrentProgram (5);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    const int generation = processor.stateGeneration;
    quorveltest::pumpMessages (5 * velvara::ProgramRequest::intervalMs);

    EXPECT_EQ (processor.stateGeneration, generation);
    EXPECT_EQ (stateText (processor), projectState);
    EXPECT_EQ (processor.getCurrentProgram(), 3);

    processor.setCurrentProgram (8);
    processor.applyState (project.buildState());
    quorveltest::pumpMessages (5 * velvara::ProgramRequest::intervalMs);

    EXPECT_EQ (stateText (processor), projectState);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
}

// A host saving while a chosen program still waits gets a state whose values and program number
// agree: restored, it is what the instance held, and choosing the program it names keeps it.
TEST (ProgramRequest, AStateSavedWhileAProgramWaitsNamesTheProgramItsValuesCameFrom)
{
    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 2);
    processor.apvts.getParameter ("master")->setValueNotifyingHost (0.3f);
    const auto held = stateText (processor);

    processor.setCurrentProgram (9);
    const auto block = saveBlock (processor);
    processor.makeRequestedProgram();

    const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("program"), "2");

    VelvaraProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_EQ (stateText (restored), held);
    EXPECT_EQ (restored.getCurrentProgram(), 2);
}
