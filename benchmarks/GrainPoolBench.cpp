#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/GrainPool.h"

// A full pool of 64 grains reading a stereo 48 kHz sample in 32-sample chunks. The grains are
// long enough to sound for the whole run, so every chunk renders exactly 64 x 32 grain-samples;
// the scheduler keeps trying to start grains and counts them as drops.
// Arguments: the window parameter x 100 (0 = Hann, tapering on every sample; 100 = mostly flat)
// and the sample's length in frames (480,000 = ten seconds, beyond the L2 cache; 8,000 within it).
static void BM_GrainPoolFull (benchmark::State& state)
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 32;

    velvara::SampleData sample;
    sample.sampleRate = rate;
    sample.buffer.setSize (2, (int) state.range (1));
    juce::Random noise (1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sample.buffer.getNumSamples(); ++i)
            sample.buffer.setSample (ch, i, noise.nextFloat() * 2.0f - 1.0f);

    velvara::LayerParams params;
    params.size = 2000.0f;
    params.density = 200.0f;
    params.spray = 0.3f;
    params.detune = 0.2f;
    params.reverse = 0.3f;
    params.width = 0.8f;
    params.window = (float) state.range (0) / 100.0f;

    velvara::GrainPool pool;
    juce::Random random (7);

    for (auto& g : pool.grains)
    {
        const double semitones = random.nextFloat() * 24.0f - 12.0f;
        const float pan = random.nextFloat();
        g.active = true;
        g.length = 1 << 30;
        g.age = (1 << 29) + random.nextInt (1 << 20);   // mid-grain: a taper for Hann, flat for window 1
        g.position = random.nextDouble() * sample.buffer.getNumSamples();
        g.speed = std::pow (2.0, semitones / 12.0) * (random.nextBool() ? 1.0 : -1.0);
        g.gainLeft = 1.414f * std::cos (pan * 1.5707964f);
        g.gainRight = 1.414f * std::sin (pan * 1.5707964f);
        g.pan = pan;
    }

    float left[chunk] {}, right[chunk] {};

    for (auto _ : state)
    {
        std::fill (std::begin (left), std::end (left), 0.0f);
        std::fill (std::begin (right), std::end (right), 0.0f);
        pool.render (sample, params, 60, rate, left, right, chunk, random);
        benchmark::DoNotOptimize (left);
        benchmark::DoNotOptimize (right);
        benchmark::ClobberMemory();
    }

    state.counters["grainSamples"] = benchmark::Counter ((double) state.iterations() * velvara::GrainPool::maxGrains * chunk,
                                                         benchmark::Counter::kIsRate);
}
BENCHMARK (BM_GrainPoolFull)->Args ({ 0, 480000 })->Args ({ 100, 480000 })->Args ({ 0, 8000 });
