#include <gtest/gtest.h>

#include <cmath>
#include "processor/EngineFixture.h"
#include "support/OutputStats.h"
#include "support/ChooseProgram.h"

using quorveltest::makeSample;

// Hosts that call the processor directly (rather than through a plug-in wrapper with its own
// buffers) may hand it a block longer than the one it was prepared for, or a block of no samples.
namespace
{
    using Stats = quorveltest::OutputStats;

    // A different sample in every layer, so that every program sounds through all four.
    void loadLayers (VelvaraProcessor& processor)
    {
        const double rates[] = { 48000.0, 44100.0, 96000.0, 22050.0 };

        for (int layer = 0; layer < velvara::numLayers; ++layer)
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
        quorveltest::chooseProgram (processor, program);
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
    LongBlockCase { 192000.0, 4096, 16384 },
    LongBlockCase { 8000.0, 32, 1000 },
    LongBlockCase { 384000.0, 256, 8192 }),
    [] (const auto& info)
    {
        return std::to_string ((int) info.param.sampleRate) + "Hz_" + std::to_string (info.param.prepared)
             + "_to_" + std::to_string (info.param.longBlock);
    });

// A flood of MIDI in one block: thousands of events at the same and at scattered positions, of
// every kind the host may pass on, positions outside the block included.
TEST (BlockSize, MidiFloodInOneBlock)
{
    VelvaraProcessor processor;
    loadLayers (processor);
    processor.prepareToPlay (48000.0, 512);

    juce::Random random (77);
    juce::MidiBuffer midi;
    const juce::uint8 sysex[300] = {};

    for (int i = 0; i < 5000; ++i)
    {
        const int position = i < 1000 ? 100 : random.nextInt (700) - 100;
        const int channel = 1 + random.nextInt (16);

        switch (random.nextInt (8))
        {
            case 0:  midi.addEvent (juce::MidiMessage::noteOn (channel, random.nextInt (128), (juce::uint8) random.nextInt (128)), position); break;
            case 1:  midi.addEvent (juce::MidiMessage::noteOff (channel, random.nextInt (128)), position); break;
            case 2:  midi.addEvent (juce::MidiMessage::allNotesOff (channel), position); break;
            case 3:  midi.addEvent (juce::MidiMessage::allSoundOff (channel), position); break;
            case 4:  midi.addEvent (juce::MidiMessage::pitchWheel (channel, random.nextInt (16384)), position); break;
            case 5:  midi.addEvent (juce::MidiMessage::controllerEvent (channel, random.nextInt (128), random.nextInt (128)), position); break;
            case 6:  midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, 1 + random.nextInt (300)), position); break;
            default: midi.addEvent (juce::MidiMessage::programChange (channel, random.nextInt (128)), position); break;
        }
    }

    Stats stats;
    process (processor, 512, stats, midi);
    process (processor, 512, stats, notes ({ juce::MidiMessage::noteOn (1, 60, 1.0f) }, 0));

    for (int b = 0; b < 40; ++b)
        process (processor, 512, stats);

    EXPECT_EQ (stats.nonFinite, 0);
    EXPECT_EQ (stats.subnormal, 0);
    EXPECT_LT (stats.peak, 32.0f);
    EXPECT_GT (stats.peak, 0.0f);
}

// A host that changes its rate and block size between sessions prepares again, sometimes while
// notes were sounding; one that never prepares at all still gets clean sound, at the default rate.
TEST (BlockSize, PreparedAgainAtOtherRatesOrNotAtAll)
{
    for (const bool prepared : { true, false })
    {
        VelvaraProcessor processor;
        quorveltest::chooseProgram (processor, 2);   // a delay and a ring modulator in use
        loadLayers (processor);

        for (const double rate : { 44100.0, 192000.0, 8000.0, 96000.0, 22050.0, 48000.0 })
        {
            for (const int blockSize : { 64, 1024 })
            {
                SCOPED_TRACE (testing::Message() << (prepared ? "prepared at " : "unprepared, block of ") << rate << "/" << blockSize);

                if (prepared)
                    processor.prepareToPlay (rate, blockSize);

                Stats stats;
                process (processor, blockSize, stats, notes ({ juce::MidiMessage::noteOn (1, 60, 0.9f) }, 0));

                for (int b = 0; b < 40; ++b)
                    process (processor, blockSize, stats);

                EXPECT_EQ (stats.nonFinite, 0);
                EXPECT_EQ (stats.subnormal, 0);
                EXPECT_LT (stats.peak, 32.0f);
                EXPECT_GT (stats.peak, 0.001f);
            }
        }
    }
}
