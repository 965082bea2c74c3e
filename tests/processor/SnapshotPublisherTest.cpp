#include <gtest/gtest.h>

#include "engine/SnapshotBuffer.h"
#include "processor/EngineFixture.h"

using quorveltest::Engine;
using quorveltest::shapeOf;
using velvara::EngineSnapshot;

namespace
{
    constexpr double rate = 48000.0;

    // Puts an active grain into a slot, with the figures a test does not care about at harmless values.
    velvara::Grain& placeGrain (VelvaraProcessor& p, int voice, int layer, int slot)
    {
        auto& g = p.engineVoices[(size_t) voice].pools[(size_t) layer].grains[(size_t) slot];
        g.active = true;
        g.position = 100.0;
        g.startPosition = 100.0;
        g.speed = 1.0;
        g.length = 4800;
        g.age = 2400;
        return g;
    }

    void startVoice (VelvaraProcessor& p, int voice, int note, bool gate, std::uint64_t age)
    {
        auto& v = p.engineVoices[(size_t) voice];
        v.note = note;
        v.gate = gate;
        v.age = age;
    }

    const EngineSnapshot& publishAndTake (VelvaraProcessor& p)
    {
        p.publishSnapshot();
        return p.snapshots->takeNewest();
    }
}

//==============================================================================
// The engine state is set by hand, so every field can be checked against a known value.
TEST (SnapshotPublisher, FieldsMirrorAKnownEngineState)
{
    Engine engine (rate);
    auto& p = engine.processor;
    engine.set ("path_on", 0.0f);

    p.sampleClock = 96000;
    p.liveMorph[0] = 0.2f;
    p.liveMorph[1] = 0.7f;
    p.layerWeight = { 0.1f, 0.2f, 0.3f, 0.4f };
    p.sampleLength = { 1000, 1000, 0, 1 };

    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        p.audioEnvelopeShapes[(size_t) e] = shapeOf ({ { 0.0f, 0.2f }, { 1.0f, 0.6f } });
        p.envPhase[(size_t) e] = (float) e / 8.0f;
    }

    for (int j = 0; j < velvara::numLayers; ++j)
    {
        auto& params = p.chunkLayerParams[(size_t) j];
        params.position = 0.1f + (float) j;
        params.spray = 0.2f + (float) j;
        params.size = 300.0f + (float) j;
        params.density = 40.0f + (float) j;
        params.pitch = -7.0f + (float) j;
        params.level = 0.5f;
        params.scan = -0.5f + (float) j;
        params.reverse = 0.3f + (float) j;
        params.width = 0.9f + (float) j;
        params.window = 0.0f;
    }

    // Voice 1 is the newest sounding voice; voice 2 is younger still but free.
    startVoice (p, 0, 60, true, 5);
    startVoice (p, 1, 62, false, 7);
    startVoice (p, 3, 64, true, 3);
    p.engineVoices[2].age = 9;

    for (int v = 0; v < 4; ++v)
        for (int j = 0; j < 4; ++j)
            p.engineVoices[(size_t) v].pools[(size_t) j].scanPhase = 0.1 * (j + 1) + 0.01 * v;

    // Drop counts beyond the range of an int still add up.
    p.engineVoices[0].pools[0].dropped = 3;
    p.engineVoices[2].pools[0].dropped = 4;
    p.engineVoices[0].pools[1].dropped = 3000000000u;
    p.engineVoices[1].pools[1].dropped = 1000000000u;

    auto& v0 = p.engineVoices[0];
    v0.lastEnv = 0.8f;
    v0.velGain = 0.75f;
    v0.layerActive = { true, false, true, false };
    p.engineVoices[1].layerActive = { true, false, false, false };
    p.engineVoices[2].layerActive = { true, true, true, true };
    p.engineVoices[3].layerActive = { false, false, false, true };

    auto& reversed = placeGrain (p, 0, 0, 5);
    reversed.position = 1250.0;
    reversed.startPosition = -250.0;
    reversed.speed = -0.5;
    reversed.length = 4800;
    reversed.age = 1200;
    reversed.pitch = 3.0f;
    reversed.pan = 0.8f;

    placeGrain (p, 0, 0, 7).pitch = 7.0f;
    placeGrain (p, 0, 0, 2).length = 0;           // not a sounding grain
    placeGrain (p, 0, 1, 0);                      // layer not rendered for voice 0
    placeGrain (p, 0, 2, 0);                      // layer without a sample
    placeGrain (p, 1, 0, 0).pitch = 10.0f;
    placeGrain (p, 2, 0, 0);                      // free voice
    placeGrain (p, 3, 3, 0);                      // a one-frame sample has nothing to show

    const auto& s = publishAndTake (p);

    EXPECT_EQ (s.serial, 1u);
    EXPECT_DOUBLE_EQ (s.seconds, 2.0);
    EXPECT_EQ (s.sounding, 3);
    EXPECT_EQ (s.held, 2);
    EXPECT_EQ (s.morphX, 0.2f);
    EXPECT_EQ (s.morphY, 0.7f);
    EXPECT_FALSE (s.pathOn);

    for (size_t e = 0; e < 8; ++e)
    {
        EXPECT_EQ (s.envPhase[e], (float) e / 8.0f);
        EXPECT_NEAR (s.envValue[e], 0.2f + 0.4f * (float) e / 8.0f, 1e-6f);
    }

    const float expectedScan[] = { 0.11f, 0.21f, 0.31f, 0.41f };
    const std::uint32_t expectedDropped[] = { 7u, 4000000000u, 0u, 0u };
    const bool expectedActive[] = { true, false, false, false };
    const int expectedCount[] = { 3, 0, 0, 0 };

    for (size_t j = 0; j < 4; ++j)
    {
        const auto& layer = s.layers[j];
        const auto& params = p.chunkLayerParams[j];
        SCOPED_TRACE ("layer " + std::to_string (j));
        EXPECT_EQ (layer.position, params.position);
        EXPECT_EQ (layer.spray, params.spray);
        EXPECT_EQ (layer.size, params.size);
        EXPECT_EQ (layer.density, params.density);
        EXPECT_EQ (layer.pitch, params.pitch);
        EXPECT_EQ (layer.level, params.level);
        EXPECT_EQ (layer.scan, params.scan);
        EXPECT_EQ (layer.reverse, params.reverse);
        EXPECT_EQ (layer.width, params.width);
        EXPECT_NEAR (layer.scanPhase, expectedScan[j], 1e-6f);
        EXPECT_EQ (layer.weight, p.layerWeight[j]);
        EXPECT_EQ (layer.dropped, expectedDropped[j]);
        EXPECT_EQ (layer.active, expectedActive[j]);
        EXPECT_EQ (layer.activeGrains, expectedCount[j]);
    }

    // Ordered by voice, then layer, then slot.
    ASSERT_EQ (s.grainCount, 3);
    EXPECT_EQ (s.grains[0].pitch, 3.0f);
    EXPECT_EQ (s.grains[1].pitch, 7.0f);
    EXPECT_EQ (s.grains[2].pitch, 10.0f);
    EXPECT_EQ (s.grains[2].voice, 1);

    const auto& g = s.grains[0];
    EXPECT_FLOAT_EQ (g.start, 0.75f);
    EXPECT_FLOAT_EQ (g.position, 0.25f);
    EXPECT_FLOAT_EQ (g.rate, -24.0f);       // -0.5 frames per sample x 48000 / 1000 frames
    EXPECT_FLOAT_EQ (g.progress, 0.25f);
    EXPECT_FLOAT_EQ (g.seconds, 0.1f);
    EXPECT_EQ (g.pan, 0.8f);
    EXPECT_TRUE (g.reversed);
    EXPECT_EQ (g.layer, 0);
    EXPECT_EQ (g.voice, 0);
    // weight x level x envelope x velocity gain x a Hann window at a quarter of the grain (0.5)
    EXPECT_NEAR (g.amplitude, 0.1f * 0.5f * 0.8f * 0.75f * 0.5f, 1e-6f);

    EXPECT_EQ (publishAndTake (p).serial, 2u);
}

TEST (SnapshotPublisher, ScanPhaseIsZeroAndNothingIsListedWhenNoVoiceSounds)
{
    Engine engine (rate);
    auto& p = engine.processor;
    p.sampleLength = { 1000, 1000, 1000, 1000 };

    for (int v = 0; v < 4; ++v)
    {
        p.engineVoices[(size_t) v].layerActive = { true, true, true, true };
        p.engineVoices[(size_t) v].pools[0].scanPhase = 0.5;
        placeGrain (p, v, 0, 0);
    }

    const auto& s = publishAndTake (p);

    EXPECT_EQ (s.sounding, 0);
    EXPECT_EQ (s.held, 0);
    EXPECT_EQ (s.grainCount, 0);

    for (const auto& layer : s.layers)
    {
        EXPECT_EQ (layer.scanPhase, 0.0f);
        EXPECT_EQ (layer.activeGrains, 0);
        EXPECT_FALSE (layer.active);
    }
}

// Modulated values come from the host's view of each parameter, not from the varied cells the
// engine reads, shifted by the modulation amount and kept within 0..1.
TEST (SnapshotPublisher, ModulatedValuesAreTheHostValuesShiftedByTheAmountAndClamped)
{
    Engine engine (rate);
    auto& p = engine.processor;
    engine.set ("l1_pos", 0.3f);
    engine.set ("l1_pitch", 0.0f);
    engine.set ("master", 0.6f);
    p.layerCells[0][VelvaraProcessor::cellPos]->store (0.95f);

    for (int d = 1; d < velvara::numDestinations; ++d)
        p.modAmount[(size_t) d] = (float) ((d * 7) % 11 - 5) * 0.05f;

    using namespace velvara;
    const auto position = (size_t) layerDestination (0, targetPosition), pitch = (size_t) layerDestination (0, targetPitch),
               morphX = (size_t) globalDestination (targetMorphX), morphY = (size_t) globalDestination (targetMorphY),
               master = (size_t) globalDestination (targetMaster);

    p.modAmount[position] = 0.1f;
    p.modAmount[pitch] = 0.25f;
    p.modAmount[morphX] = 2.0f;
    p.modAmount[morphY] = -2.0f;
    p.modAmount[master] = 0.0f;

    const auto& s = publishAndTake (p);

    EXPECT_EQ (s.modAmount, p.modAmount);
    EXPECT_EQ (s.modulated[destinationNone], 0.0f);
    EXPECT_NEAR (s.modulated[position], 0.4f, 1e-6f);
    EXPECT_NEAR (s.modulated[pitch], 0.75f, 1e-6f);     // +12 semitones of the -24..24 range
    EXPECT_EQ (s.modulated[morphX], 1.0f);
    EXPECT_EQ (s.modulated[morphY], 0.0f);
    EXPECT_NEAR (s.modulated[master], 0.6f, 1e-6f);

    for (int d = 1; d < velvara::numDestinations; ++d)
    {
        const float host = p.destinationParams[(size_t) d]->getValue();
        const float expected = juce::jlimit (0.0f, 1.0f, host + p.modAmount[(size_t) d]);
        EXPECT_NEAR (s.modulated[(size_t) d], expected, 2e-4f) << "destination " << d;   // pitch snaps to 0.01 st
    }
}

// Four voices with every pool full fill the list exactly, in voice, layer, slot order.
TEST (SnapshotPublisher, FullPoolsOfAllVoicesFillTheGrainListExactly)
{
    Engine engine (rate);
    auto& p = engine.processor;
    p.sampleLength = { 1000, 1000, 1000, 1000 };

    for (int v = 0; v < 4; ++v)
    {
        startVoice (p, v, 60 + v, true, (std::uint64_t) v + 1);
        p.engineVoices[(size_t) v].layerActive = { true, true, true, true };

        for (int j = 0; j < 4; ++j)
            for (int slot = 0; slot < velvara::GrainPool::maxGrains; ++slot)
                placeGrain (p, v, j, slot).pitch = (float) slot;
    }

    const auto& s = publishAndTake (p);

    ASSERT_EQ (s.grainCount, EngineSnapshot::maxGrains);

    for (const auto& layer : s.layers)
        EXPECT_EQ (layer.activeGrains, 256);

    for (int i = 0; i < s.grainCount; ++i)
    {
        const auto& g = s.grains[(size_t) i];
        ASSERT_EQ (g.voice, i / 256) << i;
        ASSERT_EQ (g.layer, (i / 64) % 4) << i;
        ASSERT_EQ (g.pitch, (float) (i % 64)) << i;
    }
}

// However far a grain has run, forwards or backwards, its positions are shown within the sample.
TEST (SnapshotPublisher, GrainPositionsWrapIntoTheSample)
{
    struct Case { double position, speed; float expected; };
    const Case cases[] = {
        { 1250.0,         1.0,  0.25f },
        { -250.0,        -1.0,  0.75f },
        { 5000500.0,      2.0,  0.5f },
        { -2999750.0,    -1.5,  0.25f },
        { -1.0e-12,      -1.0,  0.0f },   // rounds up to a whole sample length: shown at the start
        { 999.99999999,   1.0,  0.0f },
    };

    Engine engine (rate);
    auto& p = engine.processor;
    p.sampleLength = { 1000, 0, 0, 0 };
    startVoice (p, 0, 60, true, 1);
    p.engineVoices[0].layerActive[0] = true;

    for (const auto& c : cases)
    {
        auto& g = placeGrain (p, 0, 0, 0);
        g.position = c.position;
        g.startPosition = c.position;
        g.speed = c.speed;

        const auto& s = publishAndTake (p);
        ASSERT_EQ (s.grainCount, 1);
        const auto& shown = s.grains[0];
        SCOPED_TRACE (c.position);
        EXPECT_GE (shown.position, 0.0f);
        EXPECT_LT (shown.position, 1.0f);
        EXPECT_NEAR (shown.position, c.expected, 1e-5f);
        EXPECT_NEAR (shown.start, c.expected, 1e-5f);
        EXPECT_EQ (shown.reversed, c.speed < 0.0);
        EXPECT_EQ (shown.rate < 0.0f, c.speed < 0.0);
    }
}

//==============================================================================
// A real engine playing a note: the snapshot shows what it renders.
TEST (SnapshotPublisher, ShowsAPlayingEngine)
{
    Engine engine (rate);
    auto& p = engine.processor;
    engine.load (0, quorveltest::makeSine());
    engine.load (2, quorveltest::makeSine());
    engine.set ("path_on", 0.0f);
    engine.set ("morph_x", 0.5f);
    engine.set ("morph_y", 0.5f);
    engine.set ("e1_dest", 1.0f);       // layer A position
    engine.set ("e1_depth", 0.5f);
    engine.set ("e1_time", 1.0f);
    p.setEnvelopeShape (0, shapeOf ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }));
    p.editorsOpen = 1;

    // Blocks of 800 samples publish after every block at 48 kHz.
    engine.play (60, 800);
    engine.run (11200, 800);
    const auto& s = p.snapshots->takeNewest();

    EXPECT_EQ (s.serial, p.snapshotSerial);
    EXPECT_DOUBLE_EQ (s.seconds, 12000.0 / rate);
    EXPECT_EQ (s.sounding, 1);
    EXPECT_EQ (s.held, 1);
    EXPECT_FALSE (s.pathOn);
    EXPECT_FLOAT_EQ (s.morphX, 0.5f);
    EXPECT_FLOAT_EQ (s.morphY, 0.5f);
    EXPECT_NEAR (s.envPhase[0], 0.25f, 1e-4f);
    EXPECT_NEAR (s.envValue[0], 0.25f, 1e-4f);
    EXPECT_NEAR (s.modAmount[1], 0.125f, 1e-4f);
    EXPECT_NEAR (s.modulated[1], 0.375f, 1e-4f);
    EXPECT_NEAR (s.layers[0].position, 0.375f, 1e-4f);

    EXPECT_TRUE (s.layers[0].active);
    EXPECT_FALSE (s.layers[1].active);
    EXPECT_TRUE (s.layers[2].active);
    EXPECT_GT (s.layers[0].activeGrains, 0);
    EXPECT_EQ (s.layers[1].activeGrains, 0);
    EXPECT_EQ (s.grainCount, s.layers[0].activeGrains + s.layers[2].activeGrains);

    for (int i = 0; i < s.grainCount; ++i)
    {
        const auto& g = s.grains[(size_t) i];
        EXPECT_EQ (g.voice, 0);
        EXPECT_TRUE (g.layer == 0 || g.layer == 2);
        EXPECT_GT (g.amplitude, 0.0f);
        EXPECT_NEAR (g.seconds, 0.12f, 1e-4f);
    }

    engine.release (60, 800);
    const auto& released = p.snapshots->takeNewest();
    EXPECT_EQ (released.sounding, 1);
    EXPECT_EQ (released.held, 0);
}

//==============================================================================
// About 60 snapshots per second of rendered audio, at most one per block.
TEST (SnapshotCadence, PublishesAboutSixtyTimesPerSecondWhileAnEditorIsOpen)
{
    struct Case { double sampleRate; int blockSize; double expectedPerSecond; };
    const Case cases[] = {
        { 48000.0,   32, 60 },
        { 44100.0,   49, 60 },
        { 96000.0,   64, 60 },
        { 48000.0,  800, 60 },
        { 48000.0,  512, 60 },                // blocks that don't divide the period still average 60
        { 44100.0,  512, 60 },
        { 48000.0, 2048, 48000.0 / 2048 },    // blocks longer than a sixtieth of a second: one per block
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.sampleRate) + " Hz, blocks of " + std::to_string (c.blockSize));
        Engine engine (c.sampleRate, c.blockSize);
        engine.processor.editorsOpen = 1;

        const int seconds = 3;
        engine.run ((int) c.sampleRate * seconds, c.blockSize);

        EXPECT_NEAR ((double) engine.processor.snapshotSerial, c.expectedPerSecond * seconds, 1.0);
        EXPECT_EQ (engine.processor.snapshots->takeNewest().serial, engine.processor.snapshotSerial);
    }
}

TEST (SnapshotCadence, NothingIsPublishedWithoutAnEditor)
{
    Engine engine (rate);
    engine.play (60, 512);
    engine.run ((int) rate * 5);

    EXPECT_EQ (engine.processor.snapshotSerial, 0u);
    EXPECT_EQ (engine.processor.snapshots->takeNewest().serial, 0u);

    // Two editors, then one: snapshots keep flowing until the last one closes.
    engine.processor.editorsOpen = 2;
    engine.run ((int) rate / 2, 32);
    --engine.processor.editorsOpen;
    engine.run ((int) rate / 2, 32);
    const auto whileOneOpen = engine.processor.snapshotSerial;
    EXPECT_GE (whileOneOpen, 59u);

    --engine.processor.editorsOpen;
    engine.run ((int) rate);
    EXPECT_EQ (engine.processor.snapshotSerial, whileOneOpen);
}

// The countdown stands still while no editor is open: a count that had run out publishes in the
// first block after an editor opens, a count that had not picks up where it stopped.
TEST (SnapshotCadence, CountdownStandsStillWhileNoEditorIsOpen)
{
    Engine engine (rate, 256);
    auto& p = engine.processor;

    engine.run ((int) rate * 2, 256);
    p.editorsOpen = 1;
    engine.render (64);
    EXPECT_EQ (p.snapshotSerial, 1u) << "a fresh engine has no count left";

    engine.render (256);                 // the period (800) less the 64 already rendered, less 256: 480 left
    EXPECT_EQ (p.snapshotSerial, 1u);

    p.editorsOpen = 0;
    engine.run ((int) rate * 2, 256);
    p.editorsOpen = 1;

    engine.render (256);
    engine.render (192);
    EXPECT_EQ (p.snapshotSerial, 1u) << "32 samples were still left";
    engine.render (32);
    EXPECT_EQ (p.snapshotSerial, 2u);
}
