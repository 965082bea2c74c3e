/*
 * Drives an Engine fixture through the processor's envelope modulation and morph path, then checks
 * layer parameters, modulation amounts, path phase and layer weights after chosen sample counts.
 * Most tests route one envelope with the local route helper, give it a shape, run a number of
 * samples and read the processor's public state. The sample counts assume 48000 samples per
 * second, as the one-cycle-per-second path cases show. Later tests move to the morph pad: path
 * modes, still paths, morph modulation and the per-chunk easing of the four layer weights.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

using namespace quorveltest;

namespace
{
    // Two points rising linearly from 0 at the start of the cycle to 1 at its end.
    const auto ramp = shapeOf ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } });

    // Sets the four parameters of one envelope: destination index, depth, cycle time in seconds,
    // and loop as 1 or 0. The envelope number is zero-based, and envParamId turns it into a
    // one-based e1 to e8 ID.
    void route (Engine& engine, int envelope, int destination, float depth, float seconds, bool loop)
    {
        const auto id = [envelope] (const char* suffix) { return velvara::envParamId (envelope, suffix); };
        engine.set (id ("dest"), (float) destination);
        engine.set (id ("depth"), depth);
        engine.set (id ("time"), seconds);
        engine.set (id ("loop"), loop ? 1.0f : 0.0f);
    }
}

//==============================================================================
TEST (Modulation, ALoopingRampSweepsPitchThroughTheNormalisedRange)
{
    Engine engine;
    // Full depth over a 2 s cycle, so at t seconds the ramp gives t / 2 and normalised pitch is
    // 0.5 + t / 2. The expected values map 0.75 to 12 semitones and 1 to 24, so 0.75 s gives 0.875
    // and 18 semitones.
    route (engine, 0, velvara::layerDestination (0, velvara::targetPitch), 1.0f, 2.0f, true);
    engine.processor.setEnvelopeShape (0, ramp);

    // Normalised pitch climbs from 0.5 and clamps at 1 after one second; the cycle restarts at 2 s.
    const struct { double seconds; float semitones; } expected[] = {
        { 0.5, 12.0f }, { 0.75, 18.0f }, { 1.5, 24.0f }, { 2.25, 6.0f }, { 3.5, 24.0f }
    };
    double elapsed = 0.0;

    for (const auto& e : expected)
    {
        // Runs only the gap since the previous check, so time accumulates across the cases. For
        // example, 2.25 s is an eighth into the second cycle: 0.125 on the ramp gives 6 semitones.
        engine.run ((int) std::lround ((e.seconds - elapsed) * engine.sampleRate));
        elapsed = e.seconds;
        EXPECT_NEAR (engine.processor.chunkLayerParams[0].pitch, e.semitones, 0.02f) << e.seconds << " s";
    }
}

TEST (Modulation, AOneShotEnvelopeHoldsItsLastValue)
{
    Engine engine;
    // One-shot at half depth over 0.5 s. Each 48000-sample pass runs far past the end, so the
    // phase stays at 1 and the value stays at the shape's last point, 0.6.
    route (engine, 0, velvara::layerDestination (0, velvara::targetPosition), 0.5f, 0.5f, false);
    engine.processor.setEnvelopeShape (0, shapeOf ({ { 0.0f, 0.2f }, { 1.0f, 0.6f } }));

    // Three passes show the held value neither drifts nor restarts.
    for (int pass = 0; pass < 3; ++pass)
    {
        engine.run (48000);
        EXPECT_EQ (engine.processor.envPhase[0], 1.0f);
        // The amount is depth times the held shape value, 0.5 × 0.6 = 0.3. Destination 1 is layer
        // A's position.
        EXPECT_FLOAT_EQ (engine.processor.modAmount[1], 0.3f);
        EXPECT_FLOAT_EQ (engine.processor.chunkLayerParams[0].position, 0.55f);
    }
}

TEST (Modulation, OpposedDepthsCancelExactlyAndLeaveTheValueUntouched)
{
    Engine engine;
    const int pitchA = velvara::layerDestination (0, velvara::targetPitch);
    route (engine, 0, pitchA, 0.5f, 1.0f, true);
    // Same shape and cycle with opposite depths: both envelopes sum into one destination amount,
    // which must be exactly zero, not merely small.
    route (engine, 1, pitchA, -0.5f, 1.0f, true);
    // Layer A pitch is set to 3 semitones so the check reads a value the test chose.
    engine.set ("l1_pitch", 3.0f);
    const auto shape = shapeOf ({ { 0.0f, 0.3f }, { 0.4f, 0.9f }, { 1.0f, 0.1f } });
    engine.processor.setEnvelopeShape (0, shape);
    engine.processor.setEnvelopeShape (1, shape);

    for (int block = 0; block < 20; ++block)
    {
        engine.render (2400);
        // ASSERT stops the test at the first block that fails.
        ASSERT_EQ (engine.processor.modAmount[(size_t) pitchA], 0.0f);
        ASSERT_FLOAT_EQ (engine.processor.chunkLayerParams[0].pitch, 3.0f);
    }

    // Unmodulated values pass through as they are, not even snapped to the pitch's steps.
    EXPECT_EQ (engine.processor.modulatedValue (0.004f, pitchA), 0.004f);
}

TEST (Modulation, AnEmptyShapeContributesNothing)
{
    Engine engine;
    const int sizeA = velvara::layerDestination (0, velvara::targetSize);
    // Routed at full depth, but no shape is ever set. The envelope adds nothing, and layer A's
    // size stays at 120.
    route (engine, 0, sizeA, 1.0f, 0.5f, true);
    engine.run (30000);

    EXPECT_EQ (engine.processor.modAmount[(size_t) sizeA], 0.0f);
    EXPECT_FLOAT_EQ (engine.processor.chunkLayerParams[0].size, 120.0f);
}

TEST (Modulation, FullDepthSweepsASkewedRangeEndToEnd)
{
    Engine engine;
    const int densityB = velvara::layerDestination (1, velvara::targetDensity);
    route (engine, 0, densityB, 1.0f, 1.0f, true);
    // A single point gives a constant 1, so full depth moves normalised density by a whole unit.
    engine.processor.setEnvelopeShape (0, shapeOf ({ { 0.0f, 1.0f } }));
    engine.set ("l2_density", 0.5f);
    engine.run (512);
    // Starting from the bottom value 0.5, a +1 offset clamps at the top, 200. The reverse run from
    // 200 at depth -1 lands on 0.5, so both ends of the skewed range are reached.
    EXPECT_FLOAT_EQ (engine.processor.chunkLayerParams[1].density, 200.0f);

    route (engine, 0, densityB, -1.0f, 1.0f, true);
    engine.set ("l2_density", 200.0f);
    engine.run (512);
    EXPECT_FLOAT_EQ (engine.processor.chunkLayerParams[1].density, 0.5f);
}

//==============================================================================
struct PathCase
{
    // The value written to path_mode: loop 0, ping-pong 1, one-shot 2, as named below.
    int mode;
    // Samples run from a fresh engine. At one cycle per second, 48000 samples is one cycle.
    int samples;
    float x, y;
};

class PathModes : public ::testing::TestWithParam<PathCase> {};

// Square path, one cycle per second.
TEST_P (PathModes, TravelTheFourPointPath)
{
    const auto& c = GetParam();
    Engine engine;
    engine.set ("path_on", 1.0f);
    engine.set ("path_mode", (float) c.mode);
    engine.set ("path_rate", 1.0f);
    // Loop mode travels four segments, the last closing back to the first point, so each takes a
    // quarter cycle. The open modes use three segments, a third each. For example, one-shot at
    // 40000 samples is 5/6 of a cycle: half way along the third segment, (0.9, 0.9) to (0.1, 0.9),
    // so x is 0.5.
    engine.processor.setMorphPath (shapeOf ({ { 0.1f, 0.1f }, { 0.9f, 0.1f }, { 0.9f, 0.9f }, { 0.1f, 0.9f } }));
    engine.run (c.samples);

    EXPECT_NEAR (engine.processor.liveMorph[0].load(), c.x, 0.002f);
    EXPECT_NEAR (engine.processor.liveMorph[1].load(), c.y, 0.002f);
}

constexpr int loop = 0, pingPong = 1, oneShot = 2;

// Ping-pong at 72000 samples is 1.5 cycles. Having turned at the end, it is back at phase 0.5, the
// middle of the right edge. At 84000 it is at 0.25, three quarters along the first segment: 0.1 +
// 0.8 × 0.75 = 0.7.
INSTANTIATE_TEST_SUITE_P (Modulation, PathModes, ::testing::Values (
    PathCase { loop, 6000, 0.5f, 0.1f },        // half way along the first of four segments
    PathCase { loop, 42000, 0.1f, 0.5f },       // the closing segment, back to the first point
    PathCase { loop, 54000, 0.5f, 0.1f },       // second cycle
    PathCase { oneShot, 8000, 0.5f, 0.1f },     // three open segments
    PathCase { oneShot, 40000, 0.5f, 0.9f },
    PathCase { oneShot, 96000, 0.9f - 0.8f * 0.99997f, 0.9f },  // held just before the last point
    PathCase { pingPong, 40000, 0.5f, 0.9f },
    PathCase { pingPong, 72000, 0.9f, 0.5f },   // on the way back
    PathCase { pingPong, 84000, 0.7f, 0.1f }));

TEST (Modulation, PingPongTurnsAtEitherEnd)
{
    Engine engine;
    engine.set ("path_mode", 1.0f);
    engine.set ("path_rate", 1.0f);
    // 60000 samples is 1.25 cycles: the path reached phase 1 and turned, so direction is -1 and
    // phase is 0.75. 48000 more bring it to 2.25 cycles, past the turn at phase 0, so direction is
    // +1 and phase is 0.25.
    engine.run (60000);
    EXPECT_EQ (engine.processor.pathDirection, -1.0f);
    EXPECT_NEAR (engine.processor.pathPhase, 0.75f, 0.001f);

    engine.run (48000);
    EXPECT_EQ (engine.processor.pathDirection, 1.0f);
    EXPECT_NEAR (engine.processor.pathPhase, 0.25f, 0.001f);
}

struct StillPathCase
{
    velvara::Shape path;
    float x, y;
};

class StillPaths : public ::testing::TestWithParam<StillPathCase> {};

TEST_P (StillPaths, HoldTheMorphPoint)
{
    const auto& c = GetParam();
    Engine engine;
    // An empty path holds the pad centre; a single point holds that point.
    engine.processor.setMorphPath (c.path);
    engine.run (48000);

    const auto& weight = engine.processor.layerWeight;
    EXPECT_FLOAT_EQ (engine.processor.liveMorph[0].load(), c.x);
    EXPECT_FLOAT_EQ (engine.processor.liveMorph[1].load(), c.y);
    // Bilinear weights. For (0.8, 0.3) they are 0.14, 0.56, 0.06 and 0.24, which sum to 1.
    EXPECT_NEAR (weight[0], (1.0f - c.x) * (1.0f - c.y), 1.0e-6f);
    EXPECT_NEAR (weight[1], c.x * (1.0f - c.y), 1.0e-6f);
    EXPECT_NEAR (weight[2], (1.0f - c.x) * c.y, 1.0e-6f);
    EXPECT_NEAR (weight[3], c.x * c.y, 1.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (Modulation, StillPaths, ::testing::Values (
    StillPathCase { {}, 0.5f, 0.5f },
    StillPathCase { shapeOf ({ { 0.8f, 0.3f } }), 0.8f, 0.3f }));

TEST (Modulation, MorphModulationShiftsThePathAndIsClampedToThePad)
{
    Engine engine;
    engine.processor.setMorphPath (shapeOf ({ { 0.8f, 0.5f } }));
    engine.processor.setEnvelopeShape (0, shapeOf ({ { 0.0f, 0.5f } }));
    // The constant 0.5 shape at depth -1 pulls morph X from the path's 0.8 down to 0.3.
    route (engine, 0, velvara::globalDestination (velvara::targetMorphX), -1.0f, 1.0f, true);
    engine.run (512);
    EXPECT_FLOAT_EQ (engine.processor.liveMorph[0].load(), 0.3f);

    // At depth +1 the sum 0.8 + 0.5 = 1.3 clamps to 1. Morph Y is not routed and keeps the path's
    // 0.5.
    route (engine, 0, velvara::globalDestination (velvara::targetMorphX), 1.0f, 1.0f, true);
    engine.run (512);
    EXPECT_EQ (engine.processor.liveMorph[0].load(), 1.0f);
    EXPECT_FLOAT_EQ (engine.processor.liveMorph[1].load(), 0.5f);
}

//==============================================================================
TEST (Modulation, WeightsEaseOncePerChunkAndReach99PercentAfter17Chunks)
{
    Engine engine;
    // Path off and morph at the pad corner (1, 0), so by the bilinear formula the target weights
    // are 0, 1, 0, 0.
    engine.set ("path_on", 0.0f);
    engine.set ("morph_x", 1.0f);
    engine.set ("morph_y", 0.0f);

    for (int chunk = 1; chunk <= 17; ++chunk)
    {
        // Alternates 5- and 32-sample blocks. Easing steps once per chunk, so the count of chunks
        // alone decides when weight[1] passes 0.99.
        engine.render (chunk % 2 == 0 ? 32 : 5);   // a short chunk eases as far as a full one
        const auto& weight = engine.processor.layerWeight;
        // Weight[1] must stay below 0.99 for chunks 1 to 16 and reach at least 0.99 on chunk 17.
        EXPECT_EQ (chunk < 17, weight[1] < 0.99f) << chunk;
        EXPECT_EQ (weight[0], 0.0f);
        EXPECT_EQ (weight[2], 0.0f);
        EXPECT_EQ (weight[3], 0.0f);
        // The atomic copy must equal the audio-side weight exactly after each chunk.
        EXPECT_EQ (engine.processor.liveLayerWeight[1].load(), weight[1]);
    }
}
