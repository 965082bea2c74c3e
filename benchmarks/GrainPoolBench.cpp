#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/GrainPool.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 32;

    // A stereo 48 kHz noise sample and a pool of 64 grains reading it. The grains are long enough
    // to sound for the whole run, so every chunk renders exactly 64 x 32 grain-samples; the
    // scheduler keeps trying to start grains and counts them as drops.
    struct FullPool
    {
        velvara::SampleData sample;
        velvara::LayerParams params;
        velvara::GrainPool pool;

        FullPool (int frames, float window)
        {
            sample.sampleRate = rate;
            sample.buffer.setSize (2, frames);
            juce::Random noise (1);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < frames; ++i)
                    sample.buffer.setSample (ch, i, noise.nextFloat() * 2.0f - 1.0f);

            params.size = 2000.0f;
            params.density = 200.0f;
            params.spray = 0.3f;
            params.detune = 0.2f;
            params.reverse = 0.3f;
            params.width = 0.8f;
            params.window = window;

            juce::Random random (7);

            for (auto& g : pool.grains)
            {
                const double semitones = random.nextFloat() * 24.0f - 12.0f;
                const float pan = random.nextFloat();
                g.active = true;
                g.length = 1 << 30;
                g.age = (1 << 29) + random.nextInt (1 << 20);   // mid-grain: a taper for Hann, flat for window 1
                g.position = random.nextDouble() * frames;
                g.speed = std::pow (2.0, semitones / 12.0) * (random.nextBool() ? 1.0 : -1.0);
                g.gainLeft = 1.414f * std::cos (pan * 1.5707964f);
                g.gainRight = 1.414f * std::sin (pan * 1.5707964f);
                g.pan = pan;
            }
        }
    };

    void countGrainSamples (benchmark::State& state)
    {
        state.counters["grainSamples"] = benchmark::Counter ((double) state.iterations() * velvara::GrainPool::maxGrains * chunk,
                                                             benchmark::Counter::kIsRate);
    }
}

// The full pool in 32-sample chunks.
// Arguments: the window parameter x 100 (0 = Hann, tapering on every sample; 100 = mostly flat)
// and the sample's length in frames (480,000 = ten seconds, beyond the L2 cache; 8,000 within it).
static void BM_GrainPoolFull (benchmark::State& state)
{
    FullPool full ((int) state.range (1), (float) state.range (0) / 100.0f);
    juce::Random random (7);
    float left[chunk] {}, right[chunk] {};

    for (auto _ : state)
    {
        std::fill (std::begin (left), std::end (left), 0.0f);
        std::fill (std::begin (right), std::end (right), 0.0f);
        full.pool.render (full.sample, full.params, 60, rate, left, right, chunk, random);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }

    countGrainSamples (state);
}
BENCHMARK (BM_GrainPoolFull)->Args ({ 0, 480000 })->Args ({ 100, 480000 })->Args ({ 0, 8000 });

// What the pool's rendering cannot beat: the same grains over the same sample doing only the
// per-sample work (a 32.32 read position, stereo read with linear interpolation, a window value
// from a table, two gains) in the plainest loop, with no scheduling, no wrapping inside a run and
// no window shapes. Read against BM_GrainPoolFull with the same arguments, in the same run.
static void BM_GrainPoolBound (benchmark::State& state)
{
    const int frames = (int) state.range (1);
    FullPool full (frames, (float) state.range (0) / 100.0f);
    const float* c0 = full.sample.buffer.getReadPointer (0);
    const float* c1 = full.sample.buffer.getReadPointer (1);

    constexpr int tableSize = 4096;
    std::vector<float> table (tableSize);

    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i] = (float) (0.5 - 0.5 * std::cos (2.0 * 3.14159265358979323846 * i / tableSize));

    struct Reader
    {
        std::int64_t position, step;
        std::uint32_t windowPhase, windowStep;
        float gainLeft, gainRight;
    };

    std::vector<Reader> readers;

    for (const auto& g : full.pool.grains)
        readers.push_back ({ (std::int64_t) (g.position * 4294967296.0), std::llround (g.speed * 4294967296.0),
                             (std::uint32_t) g.age << 2, 44739u,   // a two-second window at 48 kHz
                             g.gainLeft, g.gainRight });

    // Wrapped once per run, keeping every read of the next run inside the sample.
    const auto lowest = (std::int64_t) 1 << 32;
    const auto highest = (std::int64_t) (frames - 2 - 2 * chunk) << 32;
    float left[chunk] {}, right[chunk] {};

    for (auto _ : state)
    {
        std::fill (std::begin (left), std::end (left), 0.0f);
        std::fill (std::begin (right), std::end (right), 0.0f);

        for (auto& r : readers)
        {
            // Held in locals, so that no store into the output is feared to change them.
            auto position = r.position;
            auto windowPhase = r.windowPhase;
            const auto step = r.step;
            const auto windowStep = r.windowStep;
            const float gainLeft = r.gainLeft, gainRight = r.gainRight;

            for (int j = 0; j < chunk; ++j)
            {
                const auto k = (int) (position >> 32);
                const float f = (float) (int) ((std::uint32_t) position >> 8) * (1.0f / 16777216.0f);
                const float w = table[windowPhase >> 20];
                left[j]  += (c0[k] + (c0[k + 1] - c0[k]) * f) * (w * gainLeft);
                right[j] += (c1[k] + (c1[k + 1] - c1[k]) * f) * (w * gainRight);
                position += step;
                windowPhase += windowStep;
            }

            if (position < lowest || position >= highest)
                position = step > 0 ? lowest : highest - 1;

            r.position = position;
            r.windowPhase = windowPhase;
        }

        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }

    countGrainSamples (state);
}
BENCHMARK (BM_GrainPoolBound)->Args ({ 0, 480000 })->Args ({ 100, 480000 })->Args ({ 0, 8000 });
