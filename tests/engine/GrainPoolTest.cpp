#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/GrainPool.h"

using velvara::Grain;
using velvara::GrainPool;
using velvara::LayerParams;
using velvara::SampleData;

namespace
{
    constexpr double pi = 3.14159265358979323846;
    constexpr int chunk = 32;

    SampleData makeSample (int frames, double rate, const std::function<float (int, int)>& valueAt)
    {
        SampleData sample;
        sample.buffer.setSize (2, frames);
        sample.sampleRate = rate;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < frames; ++i)
                sample.buffer.setSample (ch, i, valueAt (ch, i));

        return sample;
    }

    // A plain grain-friendly parameter set: no jitter of any kind.
    LayerParams steadyParams()
    {
        LayerParams p;
        p.position = 0.25f;
        p.spray = 0.0f;
        p.size = 120.0f;
        p.density = 20.0f;
        p.detune = 0.0f;
        p.reverse = 0.0f;
        p.width = 0.0f;
        p.window = 0.0f;
        p.keytrack = false;
        return p;
    }

    struct Rendered
    {
        std::vector<float> left, right;
        std::vector<int> starts;   // sample index of every grain start
    };

    // Renders `total` samples in chunks of 32, noting where grains started.
    Rendered renderChunks (GrainPool& pool, const SampleData& sample, const LayerParams& params, int note,
                           double rate, int total, juce::Random& random,
                           const std::function<void (int chunkStart)>& beforeChunk = {})
    {
        Rendered out;
        out.left.assign ((size_t) total, 0.0f);
        out.right.assign ((size_t) total, 0.0f);

        for (int start = 0; start < total; start += chunk)
        {
            const int n = std::min (chunk, total - start);

            if (beforeChunk)
                beforeChunk (start);

            pool.render (sample, params, note, rate, out.left.data() + start, out.right.data() + start, n, random);

            // A grain started in this chunk at offset i has rendered n - i samples (grains here outlive a chunk).
            for (const auto& g : pool.grains)
                if (g.active && g.age <= n)
                    out.starts.push_back (start + n - g.age);
        }

        std::sort (out.starts.begin(), out.starts.end());
        return out;
    }

    int activeGrains (const GrainPool& pool)
    {
        return (int) std::count_if (pool.grains.begin(), pool.grains.end(), [] (const Grain& g) { return g.active; });
    }
}

//==============================================================================
TEST (GrainPool, SprayZeroStartsEveryIntervalWithoutDrift)
{
    struct Case { float density; double rate; };

    for (const auto c : { Case { 20.0f, 48000.0 }, Case { 7.0f, 48000.0 }, Case { 33.3f, 44100.0 } })
    {
        const auto sample = makeSample (48000, 48000.0, [] (int, int) { return 0.0f; });
        auto params = steadyParams();
        params.density = c.density;
        params.size = 5.0f;   // short grains keep the pool far from full

        GrainPool pool;
        juce::Random random (11);
        const double interval = c.rate / c.density;
        const auto result = renderChunks (pool, sample, params, 60, c.rate, (int) (40 * interval), random);

        ASSERT_GE (result.starts.size(), 39u);
        EXPECT_EQ (result.starts[0], 0);

        // The countdown is decremented before it is tested, so start k lands on the first sample at
        // or beyond k x interval - 1; fractional intervals accumulate instead of rounding.
        for (size_t k = 1; k < result.starts.size(); ++k)
        {
            EXPECT_GE (result.starts[k], k * interval - 1.0 - 1e-6) << "start " << k << " at density " << c.density;
            EXPECT_LT (result.starts[k], k * interval + 1e-6) << "start " << k << " at density " << c.density;
        }
    }
}

TEST (GrainPool, SprayZeroStartsAtPositionPlusScanPhase)
{
    const int frames = 10000;
    const auto sample = makeSample (frames, 48000.0, [] (int, int) { return 0.0f; });
    auto params = steadyParams();
    params.position = 0.9f;
    params.scan = 0.75f;
    params.density = 150.0f;
    params.size = 5.0f;

    GrainPool pool;
    juce::Random random (3);
    std::vector<double> phaseAtChunk;
    const auto result = renderChunks (pool, sample, params, 60, 48000.0, 48000, random,
                                      [&] (int) { phaseAtChunk.push_back (pool.scanPhase); });

    // The scan phase moves by scan x 0.25 x n / rate per chunk and wraps into 0..1.
    EXPECT_NEAR (pool.scanPhase, std::fmod (0.75 * 0.25 * 1.0, 1.0), 1e-9);
    ASSERT_FALSE (result.starts.empty());

    // Every grain alive now started at (position + the scan phase before its chunk), wrapped.
    int checked = 0;

    for (const auto& g : pool.grains)
    {
        if (! g.active)
            continue;

        const int absoluteStart = 48000 - g.age;
        const double phase = phaseAtChunk[(size_t) (absoluteStart / chunk)];
        const double s = (double) params.position + phase;
        EXPECT_NEAR (g.startPosition, (s - std::floor (s)) * frames, 1e-6);
        ++checked;
    }

    EXPECT_GT (checked, 0);
}

TEST (GrainPool, NegativeScanWrapsPhaseIntoUnitRange)
{
    const auto sample = makeSample (100, 48000.0, [] (int, int) { return 0.0f; });
    auto params = steadyParams();
    params.scan = -1.0f;

    GrainPool pool;
    juce::Random random (1);
    float left[chunk] {}, right[chunk] {};
    pool.render (sample, params, 60, 48000.0, left, right, chunk, random);

    EXPECT_NEAR (pool.scanPhase, 1.0 - 0.25 * chunk / 48000.0, 1e-12);
}

TEST (GrainPool, RandomDrawsFollowTheDocumentedOrder)
{
    const int frames = 20000;
    const auto sample = makeSample (frames, 44100.0, [] (int, int) { return 0.0f; });
    auto params = steadyParams();
    params.position = 0.4f;
    params.spray = 0.6f;
    params.pitch = 3.0f;
    params.detune = 2.0f;
    params.reverse = 0.5f;
    params.width = 1.0f;
    params.keytrack = true;

    GrainPool pool;
    juce::Random random (1234);
    juce::Random reference (1234);
    float left[chunk] {}, right[chunk] {};
    pool.render (sample, params, 64, 48000.0, left, right, chunk, random);

    const double d1 = reference.nextDouble();
    const float d2 = reference.nextFloat();
    const float d3 = reference.nextFloat();
    const float d4 = reference.nextFloat();
    const float r = reference.nextFloat();

    const auto& g = pool.grains[0];
    ASSERT_TRUE (g.active);
    const double s = (double) params.position + (2.0 * d1 - 1.0) * (double) params.spray * 0.5;
    EXPECT_NEAR (g.startPosition, (s - std::floor (s)) * frames, 1e-6);
    EXPECT_NEAR (g.position, g.startPosition + chunk * g.speed, 1e-9);

    const float semitones = 3.0f + 4.0f + (2.0f * d2 - 1.0f) * 2.0f;
    EXPECT_FLOAT_EQ (g.pitch, semitones);
    const double speed = std::pow (2.0, semitones / 12.0) * 44100.0 / 48000.0;
    EXPECT_NEAR (g.speed, 0.5f > d3 ? -speed : speed, 1e-9);

    const float pan = 0.5f + (d4 - 0.5f) * 1.0f;
    EXPECT_FLOAT_EQ (g.pan, pan);
    EXPECT_NEAR (g.gainLeft, 1.414 * std::cos (pan * pi / 2), 1e-6);
    EXPECT_NEAR (g.gainRight, 1.414 * std::sin (pan * pi / 2), 1e-6);

    // The interval draw comes last; with 0.6 spray it decides the countdown.
    EXPECT_NEAR (pool.countdown, -1.0 + 2400.0 * (1.0 + (r - 0.5) * (double) params.spray) - (chunk - 1), 1e-9);
    EXPECT_EQ (random.nextInt(), reference.nextInt());
}

TEST (GrainPool, CentredGrainGetsTheFixedPanGain)
{
    const auto sample = makeSample (1000, 48000.0, [] (int, int) { return 0.0f; });
    GrainPool pool;
    juce::Random random (5);
    float left[chunk] {}, right[chunk] {};
    pool.render (sample, steadyParams(), 60, 48000.0, left, right, chunk, random);

    EXPECT_FLOAT_EQ (pool.grains[0].pan, 0.5f);
    EXPECT_NEAR (pool.grains[0].gainLeft, 0.99985, 1e-5);
    EXPECT_NEAR (pool.grains[0].gainRight, 0.99985, 1e-5);
}

TEST (GrainPool, FullPoolDropsStartsAndDrawsOnlyTheInterval)
{
    // 2000 ms grains at 200 per second want 400 at once; the pool holds 64.
    const auto sample = makeSample (48000, 48000.0, [] (int, int) { return 0.1f; });
    auto params = steadyParams();
    params.size = 2000.0f;
    params.density = 200.0f;

    GrainPool pool;
    juce::Random random (77);
    const int total = 600 * chunk;   // 19,200 samples: starts at 0 and k x 240 - 1 for k = 1..80
    renderChunks (pool, sample, params, 60, 48000.0, total, random);

    EXPECT_EQ (activeGrains (pool), GrainPool::maxGrains);
    EXPECT_EQ (pool.dropped, 81u - 64u);

    // Each start draws four numbers plus the interval; a drop draws the interval alone.
    juce::Random reference (77);
    for (int i = 0; i < 64 * 5 + 17; ++i)
        reference.nextInt();

    EXPECT_EQ (random.nextInt(), reference.nextInt());

    // A reset frees the slots and restarts the clock but keeps the drop count.
    pool.scanPhase = 0.5;
    pool.reset();
    EXPECT_EQ (activeGrains (pool), 0);
    EXPECT_EQ (pool.countdown, 0.0);
    EXPECT_EQ (pool.scanPhase, 0.0);
    EXPECT_EQ (pool.dropped, 17u);
}

TEST (GrainPool, SpeedFollowsKeyTrackingPitchAndSampleRates)
{
    struct Case { bool keytrack; int note; float pitch; double sampleRate, outputRate; float reverse; double speed; };
    const Case cases[] = {
        { true,  72,   0.0f, 48000.0, 48000.0, 0.0f,  2.0 },
        { false, 72,   0.0f, 48000.0, 48000.0, 0.0f,  1.0 },
        { true,  48,   0.0f, 48000.0, 48000.0, 0.0f,  0.5 },
        { true,  60,   0.0f, 96000.0, 48000.0, 0.0f,  2.0 },   // a sample plays at its own pitch
        { true,  60,  12.0f, 44100.0, 88200.0, 0.0f,  1.0 },
        { true,  67,  -7.0f, 48000.0, 48000.0, 1.0f, -1.0 },   // reversed
    };

    for (const auto& c : cases)
    {
        const auto sample = makeSample (1000, c.sampleRate, [] (int, int) { return 0.0f; });
        auto params = steadyParams();
        params.keytrack = c.keytrack;
        params.pitch = c.pitch;
        params.reverse = c.reverse;

        GrainPool pool;
        juce::Random random (9);
        float left[chunk] {}, right[chunk] {};
        pool.render (sample, params, c.note, c.outputRate, left, right, chunk, random);

        ASSERT_TRUE (pool.grains[0].active);
        EXPECT_NEAR (pool.grains[0].speed, c.speed, 1e-12) << "note " << c.note << " pitch " << c.pitch;
    }
}

TEST (GrainPool, WindowEdgesMatchTheRaisedCosineWithinAMillionth)
{
    // A constant sample makes the output the window itself (times overlap norm and pan gain).
    // The lengths put the top of a Hann window and the ends of the edges inside a chunk, at its
    // border, and (for the short grain) make whole edges shorter than a chunk.
    const auto sample = makeSample (200000, 48000.0, [] (int, int) { return 1.0f; });

    for (const float size : { 1000.0f, 333.3f, 17.0f })
    {
        for (const float window : { 0.0f, 0.3f, 1.0f })
        {
            auto params = steadyParams();
            params.size = size;
            params.density = 0.1f;      // one grain
            params.window = window;

            GrainPool pool;
            juce::Random random (2);
            const int length = (int) ((double) size * 0.001 * 48000.0);
            const auto result = renderChunks (pool, sample, params, 60, 48000.0, length + chunk, random);
            const float norm = 1.0f / std::sqrt (std::max (1.0f, params.size * params.density * 0.001f));
            const double gain = norm * (double) (float) (1.414 * std::cos (pi / 4));
            const float taper = (1.0f - 0.95f * window) / 2.0f;

            double worst = 0.0;

            for (int i = 0; i < length; ++i)
            {
                const double u = (double) i / length;
                double w = 1.0;

                if (u < taper)
                    w = 0.5 * (1.0 - std::cos (pi * u / taper));
                else if (u > 1.0 - taper)
                    w = 0.5 * (1.0 - std::cos (pi * (1.0 - u) / taper));

                worst = std::max (worst, std::abs (result.left[(size_t) i] - w * gain));
                worst = std::max (worst, std::abs (result.right[(size_t) i] - w * gain));
            }

            EXPECT_LT (worst, 1e-6) << "size " << size << " window " << window;
            EXPECT_EQ (result.left[0], 0.0f);
            EXPECT_EQ (result.left[(size_t) length], 0.0f) << "the grain ends after its length";
            EXPECT_FALSE (pool.grains[0].active);

            if (window == 1.0f)   // flat between tapers of 2.5 %
            {
                EXPECT_FLOAT_EQ (result.left[(size_t) (length / 2)], (float) gain);
            }
        }
    }
}

//==============================================================================
// Read positions: one grain placed by hand in the middle of a long flat-topped window, with unit
// gains and no other grain starting, so every output sample is the interpolated read itself.
namespace
{
    struct LoneGrain
    {
        LayerParams params = steadyParams();
        GrainPool pool;

        LoneGrain (double position, double speed, int length)
        {
            params.window = 1.0f;
            params.size = 1.0f;     // overlap 1: norm 1
            params.density = 1.0f;
            pool.countdown = 1.0e12;

            auto& g = pool.grains[0];
            g.active = true;
            g.length = length;
            g.age = length / 2;
            g.position = position;
            g.speed = speed;
            g.gainLeft = g.gainRight = 1.0f;
        }
    };

    struct ReadCase
    {
        const char* name;
        double position;
        double speed;
        std::vector<double> expectedReads;   // wrapped positions of the first samples
        int frames = 100;
    };

    class GrainReads : public ::testing::TestWithParam<ReadCase> {};

    float ramp (int ch, int i) { return ch == 0 ? (float) (i + 1) : -10.0f - (float) i; }
}

TEST_P (GrainReads, WrapAroundTheSample)
{
    const auto& c = GetParam();
    const int frames = c.frames;
    const auto sample = makeSample (frames, 48000.0, ramp);
    LoneGrain lone (c.position, c.speed, 100000);

    juce::Random random (1);
    const int n = (int) c.expectedReads.size();
    std::vector<float> left ((size_t) n), right ((size_t) n);
    lone.pool.render (sample, lone.params, 60, 48000.0, left.data(), right.data(), n, random);

    for (int i = 0; i < n; ++i)
    {
        const double p = c.expectedReads[(size_t) i];
        const int k = (int) p;
        const int k1 = (k + 1) % frames;
        const double f = p - k;

        for (int ch = 0; ch < 2; ++ch)
        {
            const double expected = ramp (ch, k) + (ramp (ch, k1) - ramp (ch, k)) * f;
            const auto& out = ch == 0 ? left : right;
            EXPECT_NEAR (out[(size_t) i], expected, 1e-4) << c.name << " sample " << i << " channel " << ch;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (GrainPool, GrainReads, ::testing::Values (
    ReadCase { "forward past the last frame", 98.0, 0.5, { 98.0, 98.5, 99.0, 99.5, 0.0, 0.5 } },
    ReadCase { "reverse below frame 0",       1.0, -0.5, { 1.0, 0.5, 0.0, 99.5, 99.0, 98.5 } },
    ReadCase { "far unwrapped position",      12345.25, 1.0, { 45.25, 46.25, 47.25 } },
    ReadCase { "far negative position",       -250.75, -1.0, { 49.25, 48.25, 47.25 } },
    // A tiny negative position plus one length rounds to exactly 100: it must read frame 0.
    ReadCase { "tiny negative position",      -1.0e-17, -1.0, { 0.0, 99.0, 98.0 } },
    ReadCase { "exact multiple of the length", 300.0, 1.0, { 0.0, 1.0, 2.0 } },
    ReadCase { "faster than the sample",      3.0, 250.5, { 3.0, 53.5, 4.0, 54.5 } },
    ReadCase { "slow forward inside",         10.3, 0.7, { 10.3, 11.0, 11.7, 12.4, 13.1, 13.8, 14.5, 15.2, 15.9 } },
    ReadCase { "reverse inside",              80.6, -1.3, { 80.6, 79.3, 78.0, 76.7, 75.4, 74.1, 72.8, 71.5, 70.2 } },
    // Runs long enough to be read four at a time while they wrap.
    ReadCase { "far ahead eight reads",       12345.25, 1.0, { 45.25, 46.25, 47.25, 48.25, 49.25, 50.25, 51.25, 52.25 } },
    ReadCase { "far behind eight reads",      -250.75, -1.0, { 49.25, 48.25, 47.25, 46.25, 45.25, 44.25, 43.25, 42.25 } },
    ReadCase { "back through frame 0",        2.5, -0.75, { 2.5, 1.75, 1.0, 0.25, 99.5, 98.75, 98.0, 97.25 } },
    ReadCase { "two frames",                  1.25, 0.25, { 1.25, 1.5, 1.75, 0.0, 0.25, 0.5, 0.75, 1.0 }, 2 },
    ReadCase { "three frames",                0.5, 0.5, { 0.5, 1.0, 1.5, 2.0, 2.5, 0.0, 0.5, 1.0 }, 3 }
), [] (const ::testing::TestParamInfo<ReadCase>& testCase)
{
    auto name = juce::String (testCase.param.name).replaceCharacter (' ', '_').retainCharacters (
        "abcdefghijklmnopqrstuvwxyz0123456789_");
    return name.toStdString();
});

TEST (GrainPool, PositionSetByHandAfterGoingRoundIsReadFromThere)
{
    // The pool remembers how many lengths each grain's position was off the sample, to take them
    // off again in the next chunk; a position moved by hand (or a new grain in the slot) must be
    // read where it is, in its first chunk and in the next.
    const int frames = 100;
    const auto sample = makeSample (frames, 48000.0, ramp);
    LoneGrain lone (90.25, 1.0, 100000);
    auto& g = lone.pool.grains[0];
    juce::Random random (1);

    for (const double moved : { 1234.5, -321.75, 42.0, 98.5, -0.25, 1.0e6 + 0.5 })
    {
        g.position = moved;

        for (int start = 0; start < 2 * chunk; start += chunk)
        {
            std::vector<float> left (chunk), right (chunk);
            lone.pool.render (sample, lone.params, 60, 48000.0, left.data(), right.data(), chunk, random);

            for (int i = 0; i < chunk; ++i)
            {
                auto p = std::fmod (moved + start + i, (double) frames);
                p = p < 0.0 ? p + frames : p;
                const int k = (int) p;
                const double f = p - k;

                for (int ch = 0; ch < 2; ++ch)
                {
                    const double expected = ramp (ch, k) + (ramp (ch, (k + 1) % frames) - ramp (ch, k)) * f;
                    EXPECT_NEAR ((ch == 0 ? left : right)[(size_t) i], expected, 1e-4)
                        << "moved to " << moved << ", sample " << start + i;
                }
            }
        }
    }
}

TEST (GrainPool, LongReadsDoNotDriftAtAnyPitch)
{
    // One grain reads a million-frame sample for eight million samples at several pitches,
    // wrapping around it many times while its unwrapped position grows far beyond the sample.
    // Every read of every chunk must interpolate at exactly the grain's position at the chunk's
    // start plus i x speed (computed here in extended precision), however far it has gone. A steep
    // waveform turns a millionth of a frame of error into an error of 1e-7.
    const int frames = 1000003;
    const auto sample = makeSample (frames, 48000.0, [] (int ch, int i)
    {
        return (float) std::sin (2.0 * pi * i / (ch == 0 ? 61.7 : 37.3));
    });
    const auto* c0 = sample.buffer.getReadPointer (0);
    const auto* c1 = sample.buffer.getReadPointer (1);

    for (const double speed : { 1.0, std::pow (2.0, 7.0 / 12.0), -std::pow (2.0, -5.0 / 12.0), 3.99993, 0.0123456789 })
    {
        LoneGrain lone (123456.789, speed, 1 << 30);
        const auto& g = lone.pool.grains[0];
        juce::Random random (1);
        float worstRead = 0.0f;

        for (int start = 0; start < (1 << 23); start += chunk)
        {
            const double before = g.position;
            float left[chunk] {}, right[chunk] {};
            lone.pool.render (sample, lone.params, 60, 48000.0, left, right, chunk, random);

            for (int i = 0; i < chunk; ++i)
            {
                auto p = std::fmod ((long double) before + (long double) i * (long double) speed, (long double) frames);
                p = p < 0 ? p + frames : p;
                const int k = (int) p;
                const int k1 = (k + 1) % frames;
                const auto f = (float) (p - k);
                worstRead = std::max (worstRead, std::abs (left[i] - (c0[k] + (c0[k1] - c0[k]) * f)));
                worstRead = std::max (worstRead, std::abs (right[i] - (c1[k] + (c1[k1] - c1[k]) * f)));
            }
        }

        EXPECT_LT (worstRead, 5.0e-7f) << "speed " << speed;
    }
}

TEST (GrainPool, MatchesThePlainPerSampleAlgorithm)
{
    // The pool computes its window by polynomial and steps read positions in fixed point inside a
    // chunk; here it is held against the plain per-sample form (cosine window, wrapped double
    // positions) on random settings, with grains started identically in both.
    const int frames = 3000;
    juce::Random noise (21);
    const auto sample = makeSample (frames, 44100.0, [&] (int, int) { return noise.nextFloat() * 2.0f - 1.0f; });
    const auto* c0 = sample.buffer.getReadPointer (0);
    const auto* c1 = sample.buffer.getReadPointer (1);
    juce::Random settings (99);
    double worst = 0.0;

    for (int set = 0; set < 24; ++set)
    {
        LayerParams params;
        params.position = settings.nextFloat();
        params.scan = settings.nextFloat() * 2.0f - 1.0f;
        params.spray = settings.nextFloat();
        params.size = 5.0f + settings.nextFloat() * 400.0f;
        params.density = 1.0f + settings.nextFloat() * 150.0f;
        params.pitch = settings.nextFloat() * 48.0f - 24.0f;
        params.detune = settings.nextFloat() * 3.0f;
        params.reverse = settings.nextFloat();
        params.width = settings.nextFloat();
        params.window = settings.nextFloat();
        params.keytrack = settings.nextBool();
        const int note = 36 + settings.nextInt (48);

        GrainPool pool, plain;
        juce::Random random (set), plainRandom (set);

        for (int block = 0; block < 300; ++block)
        {
            const int n = 1 + settings.nextInt (chunk);
            float left[chunk] {}, right[chunk] {}, plainLeft[chunk] {}, plainRight[chunk] {};
            pool.render (sample, params, note, 48000.0, left, right, n, random);

            // The plain form of the same chunk.
            const float overlap = std::max (1.0f, params.size * params.density * 0.001f);
            const double norm = 1.0 / std::sqrt ((double) overlap);
            const int length = std::max (16, (int) (params.size * 0.001 * 48000.0));

            for (int i = 0; i < n; ++i)
            {
                plain.countdown -= 1.0;

                if (plain.countdown <= 0.0)
                {
                    plain.spawn (sample, params, note, 48000.0, length, i, plainRandom);
                    plain.countdown += 48000.0 / params.density * (1.0 + (plainRandom.nextFloat() - 0.5) * params.spray);
                }
            }

            const double scanned = plain.scanPhase + params.scan * 0.25 * n / 48000.0;
            plain.scanPhase = scanned - std::floor (scanned);
            const float taper = (1.0f - 0.95f * params.window) / 2.0f;

            for (auto& g : plain.grains)
            {
                for (int i = g.startOffset; g.active && i < n; ++i)
                {
                    const double u = (double) g.age / g.length;
                    double w = 1.0;

                    if (u < taper)
                        w = 0.5 * (1.0 - std::cos (pi * u / taper));
                    else if (u > 1.0 - taper)
                        w = 0.5 * (1.0 - std::cos (pi * (1.0 - u) / taper));

                    double p = g.position;
                    if (p < 0.0)     p += std::ceil (-p / frames) * frames;
                    if (p >= frames) p = std::fmod (p, frames);

                    const int k = (int) p;
                    const int k1 = (k + 1) % frames;
                    const double f = p - k;
                    plainLeft[i]  += (float) ((c0[k] + (c0[k1] - c0[k]) * f) * w * norm * g.gainLeft);
                    plainRight[i] += (float) ((c1[k] + (c1[k1] - c1[k]) * f) * w * norm * g.gainRight);

                    g.position += g.speed;
                    g.active = ++g.age < g.length;
                }

                g.startOffset = 0;
            }

            for (int i = 0; i < n; ++i)
            {
                worst = std::max (worst, (double) std::abs (left[i] - plainLeft[i]));
                worst = std::max (worst, (double) std::abs (right[i] - plainRight[i]));
            }
        }

        EXPECT_EQ (activeGrains (pool), activeGrains (plain)) << "setting " << set;
    }

    EXPECT_LT (worst, 1e-6);
}

TEST (GrainPool, TinySampleReadsStayInRange)
{
    // Two frames and a very fast grain: every read interpolates between frames 0 and 1.
    const auto sample = makeSample (2, 48000.0, [] (int ch, int i) { return ch == 0 ? (i == 0 ? 0.25f : 0.75f) : 0.5f; });
    auto params = steadyParams();
    params.pitch = 48.0f;
    params.keytrack = true;
    params.size = 5.0f;
    params.density = 200.0f;
    params.reverse = 0.5f;
    params.spray = 1.0f;

    GrainPool pool;
    juce::Random random (8);
    const auto result = renderChunks (pool, sample, params, 127, 48000.0, 4800, random);

    for (size_t i = 0; i < result.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (result.left[i]));
        ASSERT_LE (std::abs (result.left[i]), 1.5f);
    }
}

TEST (GrainPool, SampleShorterThanTwoFramesRendersNothing)
{
    const auto sample = makeSample (1, 48000.0, [] (int, int) { return 1.0f; });
    auto params = steadyParams();
    params.scan = 1.0f;

    GrainPool pool;
    juce::Random random (4);
    float left[chunk] {}, right[chunk] {};
    pool.render (sample, params, 60, 48000.0, left, right, chunk, random);

    EXPECT_EQ (activeGrains (pool), 0);
    EXPECT_EQ (pool.countdown, 0.0);
    EXPECT_EQ (pool.scanPhase, 0.0);
    EXPECT_EQ (left[0], 0.0f);
}
