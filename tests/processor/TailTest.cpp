#include <vector>
#include <gtest/gtest.h>

#include "processor/EngineFixture.h"

using quorveltest::Engine;

namespace
{
    float peak (const juce::AudioBuffer<float>& buffer)
    {
        return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                           buffer.getMagnitude (1, 0, buffer.getNumSamples()));
    }

    // One note from sample 0 to noteOffAt through a large, wet, mono room, rendered in blocks of
    // blockSize; the left channel from the note-on on.
    std::vector<float> noteThroughReverb (int blockSize, int noteOffAt, int total)
    {
        Engine engine;
        engine.load (0, quorveltest::makeSine());
        engine.set ("morph_x", 0.0f);
        engine.set ("morph_y", 0.0f);
        engine.set ("path_on", 0.0f);
        engine.set ("amp_a", 0.001f);
        engine.set ("amp_r", 0.02f);
        engine.set ("rev_size", 0.8f);
        engine.set ("rev_mix", 0.6f);
        engine.set ("rev_width", 0.0f);   // a mono tail crosses zero on both channels at once
        engine.run (48000);   // the layer weights settle

        std::vector<float> out;

        for (int start = 0; start < total; start += blockSize)
        {
            juce::MidiBuffer midi;

            if (start == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);

            if (noteOffAt >= start && noteOffAt < start + blockSize)
                midi.addEvent (juce::MidiMessage::noteOff (1, 60), noteOffAt - start);

            const auto block = engine.render (blockSize, midi);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        return out;
    }
}

// The reverb's tail must not depend on how the host cuts the audio into blocks: with single-sample
// blocks every sample is a block whose input and output may both lie below the floor at a zero
// crossing, and the tail must still ring on.
TEST (Tail, ReverbTailIsTheSameForAnyBlockSize)
{
    const int noteOffAt = 9600, total = 48 * 512;
    const auto reference = noteThroughReverb (512, noteOffAt, total);
    const auto single = noteThroughReverb (1, noteOffAt, total);

    float tail = 0.0f, worst = 0.0f;

    for (size_t i = 0; i < reference.size(); ++i)
    {
        worst = std::max (worst, std::abs (single[i] - reference[i]));

        if (i > (size_t) noteOffAt + 2400)   // 50 ms after the note ends
            tail = std::max (tail, std::abs (reference[i]));
    }

    EXPECT_GT (tail, 0.01f) << "the room should still ring";
    EXPECT_LT (worst, 1.0e-4f);
}

// Once the last note and the reverb's tail have died away the output is exactly zero, whatever the
// room: the reverb's own rounding must not leave a hum behind (hosts detect silence to stop
// processing, and a bounce would carry it).
TEST (Tail, ReverbFallsTrulySilent)
{
    for (const float room : { 0.2f, 0.7f, 1.0f })
    {
        SCOPED_TRACE (testing::Message() << "room " << room);
        Engine engine;
        engine.load (0, quorveltest::makeSine());
        engine.set ("morph_x", 0.0f);
        engine.set ("morph_y", 0.0f);
        engine.set ("path_on", 0.0f);
        engine.set ("amp_r", 0.1f);
        engine.set ("rev_size", room);
        engine.set ("rev_damp", 0.0f);
        engine.set ("rev_mix", 1.0f);

        ASSERT_GT (peak (engine.play (60, 24000)), 0.01f);
        engine.release (60, 512);

        // Forty seconds: far beyond -90 dB even for the largest room.
        float last = 1.0f;

        for (int block = 0; block < 40 * 48000 / 512 && last > 0.0f; ++block)
            last = peak (engine.render (512));

        EXPECT_EQ (last, 0.0f);
        EXPECT_EQ (peak (engine.run (48000)), 0.0f) << "silence must last";
    }
}
