#include <gtest/gtest.h>

#include "processor/EngineFixture.h"

using engine_tests::Engine;

namespace
{
    float peak (const juce::AudioBuffer<float>& buffer)
    {
        return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                           buffer.getMagnitude (1, 0, buffer.getNumSamples()));
    }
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
        engine.load (0, engine_tests::makeSine());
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
