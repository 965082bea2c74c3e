#include "host/RobustHost.h"

using namespace quorveltest;

namespace
{
    struct GridCase
    {
        double sampleRate;
        int blockSize;
    };

    std::vector<GridCase> gridCases()
    {
        std::vector<GridCase> cases;

        for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
            for (int block : { 1, 16, 32, 100, 480, 512, 2048, 4096 })
                cases.push_back ({ rate, block });

        return cases;
    }
}

class ProcessingGrid : public ::testing::TestWithParam<GridCase> {};

// Every factory program with a sample in every layer, at this rate and block size: silence before
// the first note, then two notes held and released, each starting inside a block. Everything stays
// finite, free of subnormals and bounded. (A VST3 host never sends a block longer than it set up:
// the framework's wrapper hands the plug-in a scratch buffer of that size. Longer blocks are
// covered where a host calls the processor directly.)
TEST_P (ProcessingGrid, EveryProgramPlaysCleanly)
{
    const auto [rate, blockSize] = GetParam();

    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    LayerFiles files;
    loadLayers (*instance, files);

    const auto segment = juce::jmax ((juce::int64) blockSize, samplesFor (0.04, rate));

    for (int program = 0; program < instance->getNumPrograms(); ++program)
    {
        SCOPED_TRACE ("program " + juce::String (program) + " " + instance->getProgramName (program));
        ASSERT_TRUE (quorvel::host::selectProgram (*instance, program));
        ASSERT_EQ (instance->getCurrentProgram(), program);

        // The host restarts processing: the engine starts from silence.
        instance->releaseResources();
        instance->prepareToPlay (rate, blockSize);

        Player player (*instance, blockSize);
        OutputStats before, playing;

        player.run (segment, blockSize, before);
        EXPECT_EQ (before.nonFinite + before.subnormal, 0) << before;
        EXPECT_EQ (before.peak, 0.0f) << "sound before any note: " << before;

        player.noteOn (60, 0.9f, blockSize / 3);
        player.run (segment, blockSize, playing);
        player.noteOn (67, 0.4f, blockSize / 2);
        player.run (segment, blockSize, playing);
        player.noteOff (60);
        player.run (segment, blockSize, playing);
        player.noteOff (67, blockSize - 1);
        player.run (segment, blockSize, playing);

        EXPECT_EQ (playing.nonFinite, 0) << playing;
        EXPECT_EQ (playing.subnormal, 0) << playing;
        EXPECT_LT (playing.peak, boundedPeak) << playing;
    }
}

INSTANTIATE_TEST_SUITE_P (Host, ProcessingGrid, ::testing::ValuesIn (gridCases()),
    [] (const auto& info)
    {
        return std::to_string ((int) info.param.sampleRate) + "Hz_" + std::to_string (info.param.blockSize);
    });

class ProgramTail : public ::testing::TestWithParam<int> {};

// After its note every program falls silent: fifty seconds on, nothing is left but float dust
// (delay and filter tails still decaying toward zero), and no hum sustains itself.
TEST_P (ProgramTail, FallsSilentAfterTheLastNote)
{
    const int program = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    LayerFiles files;
    loadLayers (*instance, files);
    ASSERT_TRUE (quorvel::host::selectProgram (*instance, program));
    instance->releaseResources();
    instance->prepareToPlay (rate, blockSize);

    Player player (*instance, blockSize);
    OutputStats held, decaying, end;
    player.noteOn (60, 0.9f);
    player.run (samplesFor (1.0, rate), blockSize, held);
    EXPECT_GT (held.peak, 0.001f) << held;

    player.noteOff (60);
    player.run (samplesFor (50.0, rate), blockSize, decaying);
    player.run (samplesFor (5.0, rate), blockSize, end);

    EXPECT_EQ (decaying.nonFinite + decaying.subnormal, 0) << decaying;
    EXPECT_LT (end.peak, juce::Decibels::decibelsToGain (-140.0f, -200.0f)) << end;
}

INSTANTIATE_TEST_SUITE_P (Host, ProgramTail, ::testing::Range (0, 10));
