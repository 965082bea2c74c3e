#include <gtest/gtest.h>

#include <cmath>
#include "processor/EngineFixture.h"

using engine_tests::makeSample;

// Hosts that call the processor directly (rather than through a plug-in wrapper with its own
// buffers) may hand it a block longer than the one it was prepared for, or a block of no samples.
namespace
{
    struct Stats
    {
        int nonFinite = 0, subnormal = 0;
        float peak = 0.0f;

        void add (const juce::AudioBuffer<float>& buffer)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const float x = buffer.getSample (c, i);

                    if (! std::isfinite (x))
                        ++nonFinite;
                    else if (std::fpclassify (x) == FP_SUBNORMAL)
                        ++subnormal;
                    else
                        peak = juce::jmax (peak, std::abs (x));
                }
        }
    };

    // A different sample in every layer, so that every program sounds through all four.
    void loadLayers (VelvaraProcessor& processor)
    {
        const double rates[] = { 48000.0, 44100.0, 96000.0, 22050.0 };

        for (int layer = 0; layer < 4; ++layer)
            processor.samples[(size_t) layer].store (makeSample (6000 + 1000 * layer, rates[layer], [layer] (int c, int i)
            {
                return 0.8f * (float) std::sin (0.01 * (layer + 1) * i + c);
            }));
    }

    void process (VelvaraProcessor& processor, int n, Stats& stats, const juce::MidiBuffer& events = {})
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        juce::MidiBuffer midi (events);
        processor.processBlock (buffer, midi);
        stats.add (buffer);
    }

    juce::MidiBuffer notes (std::initializer_list<juce::MidiMessage> messages, int position)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, position);

        return midi;
    }
}

struct LongBlockCase
{
    double sampleRate;
    int prepared;
    int longBlock;
};

class LongBlocks : public ::testing::TestWithParam<LongBlockCase> {};

// Every program: prepared for one size, given blocks far longer, with notes starting and ending
// inside them, and empty blocks carrying MIDI. Silence before the first note; afterwards finite,
// free of subnormals and bounded.
TEST_P (LongBlocks, EveryProgramRendersBlocksLongerThanPrepared)
{
    const auto c = GetParam();

    for (int program = 0; program < 10; ++program)
    {
        SCOPED_TRACE (testing::Message() << "program " << program);
        VelvaraProcessor processor;
        processor.setCurrentProgram (program);
        loadLayers (processor);
        processor.prepareToPlay (c.sampleRate, c.prepared);

        Stats before, playing;
        process (processor, c.longBlock, before);
        EXPECT_EQ (before.nonFinite + before.subnormal, 0);
        EXPECT_EQ (before.peak, 0.0f) << "sound before any note";

        process (processor, c.longBlock, playing, notes ({ juce::MidiMessage::noteOn (1, 60, 0.9f) }, c.longBlock / 3));
        process (processor, 0, playing, notes ({ juce::MidiMessage::noteOn (1, 64, 0.5f) }, 0));
        process (processor, c.prepared, playing);
        process (processor, c.longBlock + 1, playing, notes ({ juce::MidiMessage::noteOff (1, 60),
                                                              juce::MidiMessage::noteOff (1, 64) }, c.longBlock));
        process (processor, c.longBlock, playing);

        EXPECT_EQ (playing.nonFinite, 0);
        EXPECT_EQ (playing.subnormal, 0);
        EXPECT_LT (playing.peak, 32.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (BlockSize, LongBlocks, ::testing::Values (
    LongBlockCase { 44100.0, 1, 4096 },
    LongBlockCase { 48000.0, 512, 4096 },
    LongBlockCase { 96000.0, 64, 8192 },
    LongBlockCase { 192000.0, 4096, 16384 }),
    [] (const auto& info)
    {
        return std::to_string ((int) info.param.sampleRate) + "Hz_" + std::to_string (info.param.prepared)
             + "_to_" + std::to_string (info.param.longBlock);
    });
