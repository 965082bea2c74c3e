#pragma once

#include <array>
#include <cmath>
#include "host/HostFixture.h"
#include "support/AudioFiles.h"
#include "support/OutputStats.h"

// Helpers for the tests that put the loaded module under a host's load and bad input.
namespace quorveltest
{
    using OutputStats = quorveltest::OutputStats;

    // Far above anything the instrument plays (four layers of grains at full level), far below
    // what a feedback loop running away reaches.
    constexpr float boundedPeak = 32.0f;

    // Four short files of different character, one per layer, so that every layer has something
    // to play whatever a program sets.
    struct LayerFiles
    {
        LayerFiles()
        {
            using namespace quorveltest;
            const bool written = writeSine (file (0), 2, 24000, 48000.0, 220.0, 0.8f)
                              && writeNoise (file (1), 1, 12000, 44100.0, 0.6f, 7)
                              && writeClicks (file (2), 2, 30000, 96000.0, 441)
                              && writeSine (file (3), 1, 8000, 22050.0, 1234.5, 1.0f);
            EXPECT_TRUE (written);
        }

        juce::File file (int layer) const { return folder.file ("layer" + juce::String (layer + 1) + ".wav"); }

        quorveltest::TempFolder folder;
    };

    // Puts the files into the layers through a state, as reopening a project does; everything
    // else stays as it is.
    inline void loadLayers (juce::AudioPluginInstance& instance, const LayerFiles& files)
    {
        auto state = quorvel::host::stateTree (instance);
        auto samples = state.getChildWithName ("SAMPLES");
        ASSERT_TRUE (samples.isValid());

        for (int layer = 0; layer < 4; ++layer)
            samples.setProperty ("layer" + juce::String (layer + 1), files.file (layer).getFullPathName(), nullptr);

        quorvel::host::setStateTree (instance, state);
        const auto loaded = quorvel::host::stateTree (instance).getChildWithName ("SAMPLES");
        ASSERT_EQ (loaded.getNumProperties(), 4);
    }

    // Drives the instance block by block like a host's audio callback: MIDI queued for the next
    // block, every output block added to the caller's statistics.
    class Player
    {
    public:
        Player (juce::AudioPluginInstance& p, int largestBlock)
            : instance (p), buffer (juce::jmax (2, p.getTotalNumOutputChannels()), largestBlock)
        {
        }

        // The event goes to the next block at this offset (moved inside the block if it is shorter).
        void queue (const juce::MidiMessage& message, int offset = 0)   { pending.addEvent (message, offset); }
        void noteOn (int note, float velocity, int offset = 0)          { queue (juce::MidiMessage::noteOn (1, note, velocity), offset); }
        void noteOff (int note, int offset = 0)                         { queue (juce::MidiMessage::noteOff (1, note), offset); }

        void block (int n, OutputStats& stats)
        {
            buffer.setSize (buffer.getNumChannels(), n, false, false, true);

            // Whatever the host left in its buffer: the instrument must replace it.
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, n);

            midi.clear();

            for (const auto event : pending)
                midi.addEvent (event.getMessage(), juce::jlimit (0, juce::jmax (0, n - 1), event.samplePosition));

            pending.clear();
            instance.processBlock (buffer, midi);
            stats.add (buffer, n);
        }

        // numSamples in blocks of blockSize (the last one shorter); returns the blocks processed.
        int run (juce::int64 numSamples, int blockSize, OutputStats& stats)
        {
            int blocks = 0;

            for (juce::int64 done = 0; done < numSamples; done += blockSize, ++blocks)
                block ((int) juce::jmin ((juce::int64) blockSize, numSamples - done), stats);

            return blocks;
        }

        const juce::AudioBuffer<float>& lastBlock() const { return buffer; }

    private:
        juce::AudioPluginInstance& instance;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi, pending;
    };

    inline juce::int64 samplesFor (double seconds, double sampleRate)
    {
        return (juce::int64) std::ceil (seconds * sampleRate);
    }
}
