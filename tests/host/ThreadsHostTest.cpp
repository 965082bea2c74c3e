#include <atomic>
#include <thread>
#include "host/RobustHost.h"

using namespace quorveltest;

// A DAW's message thread reopening projects, switching programs and saving, while its audio thread
// keeps playing the instrument: nothing crashes, the output stays clean, and the last state restored
// is the one the host saves at the end.
TEST (ThreadsHost, StatesProgramsAndSavesWhileTheAudioThreadPlays)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 128;

    LayerFiles files;
    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);

    // Two projects: different programs, shapes, and samples in different layers.
    std::vector<juce::MemoryBlock> projects;

    for (int p = 0; p < 2; ++p)
    {
        ASSERT_TRUE (quorvel::host::selectProgram (*instance, p == 0 ? 3 : 7));
        auto tree = quorvel::host::stateTree (*instance);
        auto samples = tree.getChildWithName ("SAMPLES");
        samples.removeAllProperties (nullptr);

        for (int layer = p; layer < 4; layer += 2)
            samples.setProperty ("layer" + juce::String (layer + 1), files.file (layer).getFullPathName(), nullptr);

        tree.getChildWithName ("SHAPES").setProperty ("env1", p == 0 ? "0.0000,0.0000;1.0000,1.0000" : "0.0000,1.0000;0.3000,0.2000", nullptr);
        quorvel::host::setStateTree (*instance, tree);
        projects.push_back (quorvel::host::componentState (*instance));
    }

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    OutputStats stats;

    std::thread audio ([&]
    {
        juce::Random random (17);
        Player player (*instance, blockSize);

        while (running || blocks < 10)
        {
            if (random.nextInt (8) == 0)
                player.noteOn (40 + random.nextInt (40), 0.9f, random.nextInt (blockSize));

            if (random.nextInt (16) == 0)
                player.queue (juce::MidiMessage::allNotesOff (1));

            player.block (blockSize, stats);
            ++blocks;
        }
    });

    int lastProject = 0;
    const auto end = juce::Time::getMillisecondCounter() + 2500;

    for (int round = 0; round < 400 && juce::Time::getMillisecondCounter() < end; ++round)
    {
        switch (round % 4)
        {
            case 0:
            case 2:
                lastProject = (round / 2) % 2;
                quorvel::host::setComponentState (*instance, projects[(size_t) lastProject]);
                break;
            case 1:
                instance->setCurrentProgram (round % 10);
                quorvel::host::setComponentState (*instance, projects[(size_t) lastProject]);
                break;
            default:
                quorvel::host::componentState (*instance);
                break;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    // The host's own parameter queue races its restores: changes its audio thread took before a
    // restore (values the plug-in reported when a program was selected, or the host's view from
    // an earlier restore) it may hand to the processor after the restore has landed. What a host
    // can rely on is a restore made once what it queued before has been delivered: that state
    // stays through the blocks and messages that follow.
    const auto waitForBlocks = [&] (int n)
    {
        const int target = blocks + n;
        pumpUntil ([&] { return blocks >= target; });
    };

    waitForBlocks (2);
    quorvel::host::setComponentState (*instance, projects[(size_t) lastProject]);
    waitForBlocks (4);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    running = false;
    audio.join();

    EXPECT_GT (blocks.load(), 10);
    EXPECT_EQ (stats.nonFinite, 0) << stats;
    EXPECT_EQ (stats.subnormal, 0) << stats;
    EXPECT_LT (stats.peak, boundedPeak) << stats;
    EXPECT_GT (stats.peak, 0.001f) << "nothing sounded: " << stats;
    EXPECT_EQ (quorvel::host::componentState (*instance), projects[(size_t) lastProject]);
}
