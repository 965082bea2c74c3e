#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <emmintrin.h>
#include <vector>

#include "engine/GrainPool.h"

namespace
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 32;

    // A stereo 48 kHz noise sample and a pool of 64 grains reading it. The grains are long enough
    // to sound for the whole run, so every chunk renders exactly 64 x 32 grain-samples; the
    // scheduler keeps trying to start grains and counts them as drops. They start at least four
    // chunks' travel from either end, so that the first chunk wraps no grain.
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
            const double margin = 4.0 * chunk * 2.0;   // frames; no grain is faster than 2

            for (auto& g : pool.grains)
            {
                const double semitones = random.nextFloat() * 24.0f - 12.0f;
                const float pan = random.nextFloat();
                g.active = true;
                g.length = 1 << 30;
                g.age = (1 << 29) + random.nextInt (1 << 20);   // mid-grain: a taper for Hann, flat for window 1
                g.position = margin + random.nextDouble() * (frames - 2.0 * margin);
                g.speed = std::pow (2.0, semitones / 12.0) * (random.nextBool() ? 1.0 : -1.0);
                g.gainLeft = 1.414f * std::cos (pan * 1.5707964f);
                g.gainRight = 1.414f * std::sin (pan * 1.5707964f);
                g.pan = pan;
            }
        }

        // The pool's overlap normalisation, folded into the gains as the pool does.
        float norm() const
        {
            return 1.0f / std::sqrt (std::max (1.0f, params.size * params.density * 0.001f));
        }
    };

    void countGrainSamples (benchmark::State& state)
    {
        state.counters["grainSamples"] = benchmark::Counter ((double) state.iterations() * velvara::GrainPool::maxGrains * chunk,
                                                             benchmark::Counter::kIsRate);
    }

    // The calling thread's processor time, the clock the benchmark library's CPU column reads.
    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    //==============================================================================
    // The least work any renderer of these grains must do, four samples at a time in SSE2 as the
    // pool does: per grain and run, its positions set up in registers, the next run kept inside the
    // sample, the window's place kept up and, as the pool does, the first and last frames of the
    // grain's next chunk asked for (only beyond 2^16 frames); per sample, a stereo read at a 32.32
    // position with linear interpolation, two gains and, off the flat part, the window interpolated
    // from a table at its own 32.32 position. It keeps the positions in fixed point from run to
    // run, so it has no wrap to compute, no window to classify and no grain to schedule.
    struct Bound
    {
        struct Reader
        {
            std::int64_t position, step;
            std::int64_t windowPosition, windowStep, windowStart;
            float gainLeft, gainRight;
        };

        static constexpr int windowSteps = 4096;

        const float* c0;
        const float* c1;
        int frames;
        std::int64_t lastPosition;   // the highest whose frame and the next are both in the sample
        bool windowed = false;
        bool fits = true;            // the grains suit this loop (see the constructor)
        std::vector<Reader> readers;
        std::vector<float> table;    // (1 - cos (pi x)) / 2 at x = i / windowSteps, one entry past x = 1

        explicit Bound (const FullPool& full)
            : c0 (full.sample.buffer.getReadPointer (0)),
              c1 (full.sample.buffer.getReadPointer (1)),
              frames (full.sample.buffer.getNumSamples()),
              lastPosition (((std::int64_t) frames - 1) * 4294967296 - 1),
              table ((size_t) windowSteps + 2, 1.0f)
        {
            for (int i = 0; i < windowSteps; ++i)
            {
                const double s = std::sin (3.14159265358979323846 * 0.5 * i / windowSteps);
                table[(size_t) i] = (float) (s * s);
            }

            // The pool's table position of a window edge: the distance from the nearer end of the
            // grain over the taper's length, stepping towards the top on the rising edge. On the
            // flat part it is kept too, to know when the part ends.
            const double stepsPerLength = windowSteps / (double) velvara::windowTaper (full.params.window);
            const float norm = full.norm();

            for (const auto& g : full.pool.grains)
            {
                const double scale = stepsPerLength / g.length;
                const bool rising = g.age < g.length - g.age;
                const int distance = std::min (g.age, g.length - g.age);
                const auto fixedScale = scale * 4294967296.0;
                Reader r {};
                r.position = (std::int64_t) (g.position * 4294967296.0);
                r.step = std::llround (g.speed * 4294967296.0);
                r.windowPosition = r.windowStart = (std::int64_t) ((double) distance * fixedScale);
                r.windowStep = std::llround (rising ? fixedScale : -fixedScale);
                r.gainLeft = g.gainLeft * norm;
                r.gainRight = g.gainRight * norm;

                // Every grain on the flat part or every grain on an edge (where each stays for
                // millions of chunks); no grain so fast that a run from either end of its travel
                // leaves the sample.
                const bool onEdge = (double) distance * scale < windowSteps;
                fits = fits && (readers.empty() || onEdge == windowed) && std::abs (r.step) * chunk < lastPosition / 2;
                windowed = onEdge;
                keepInside (r.position, r.step, lastPosition);
                readers.push_back (r);
            }
        }

        void render (float* left, float* right) noexcept
        {
            if (windowed)
                renderRuns<true> (left, right);
            else
                renderRuns<false> (left, right);
        }

        // Where the run from p would leave the sample (read beyond `last`, or before frame 0), it
        // starts again from where the grain's travel begins (frame 0 forward, the last pair of
        // frames reversed), as a wrap would take it. Returns the run's last position.
        static std::int64_t keepInside (std::int64_t& p, std::int64_t s, std::int64_t last) noexcept
        {
            const auto end = p + (chunk - 1) * s;

            if (p >= 0 && p <= last && end >= 0 && end <= last)
                return end;

            p = s > 0 ? 0 : last;
            return p + (chunk - 1) * s;
        }

        // Four 32.32 positions' fractions: the top 24 bits of each low half, which a float holds.
        static forcedinline __m128 fractions (__m128i p01, __m128i p23) noexcept
        {
            const auto low = _mm_shuffle_ps (_mm_castsi128_ps (p01), _mm_castsi128_ps (p23), _MM_SHUFFLE (2, 0, 2, 0));
            return _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (_mm_castps_si128 (low), 8)), _mm_set1_ps (1.0f / 16777216.0f));
        }

        // c[k] + (c[k + 1] - c[k]) f in four lanes, k the whole part of p + lane x s.
        static forcedinline __m128 readFour (const float* c, std::int64_t p, std::int64_t s, __m128 f) noexcept
        {
            const auto pair = [c] (std::int64_t q) { return reinterpret_cast<const __m64*> (c + (q >> 32)); };
            const auto low = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (p)), pair (p + s));
            const auto high = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (p + 2 * s)), pair (p + 3 * s));
            const auto a = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
            const auto b = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
            return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f));
        }

        template <bool window>
        void renderRuns (float* left, float* right) noexcept
        {
            // In locals, so that no store into the output is feared to change them.
            const float* const left0 = c0;
            const float* const right0 = c1;
            const float* const windowTable = table.data();
            const auto last = lastPosition;
            const bool prefetch = frames > (1 << 16);   // as the pool: only beyond 2^16 frames

            for (auto& r : readers)
            {
                auto p = r.position;
                const auto s = r.step;
                auto p01 = _mm_set_epi64x (p + s, p);
                auto p23 = _mm_add_epi64 (p01, _mm_set1_epi64x (2 * s));
                const auto s4 = _mm_set1_epi64x (4 * s);
                auto w = r.windowPosition;
                const auto ws = r.windowStep;
                auto w01 = _mm_set_epi64x (w + ws, w);
                auto w23 = _mm_add_epi64 (w01, _mm_set1_epi64x (2 * ws));
                const auto ws4 = _mm_set1_epi64x (4 * ws);
                const auto gl = _mm_set1_ps (r.gainLeft);
                const auto gr = _mm_set1_ps (r.gainRight);

                for (int j = 0; j < chunk; j += 4)
                {
                    const auto f = fractions (p01, p23);
                    auto valueLeft = _mm_mul_ps (readFour (left0, p, s, f), gl);
                    auto valueRight = _mm_mul_ps (readFour (right0, p, s, f), gr);

                    if constexpr (window)
                    {
                        const auto windowValue = readFour (windowTable, w, ws, fractions (w01, w23));
                        valueLeft = _mm_mul_ps (valueLeft, windowValue);
                        valueRight = _mm_mul_ps (valueRight, windowValue);
                        w += 4 * ws;
                        w01 = _mm_add_epi64 (w01, ws4);
                        w23 = _mm_add_epi64 (w23, ws4);
                    }

                    _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), valueLeft));
                    _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), valueRight));
                    p += 4 * s;
                    p01 = _mm_add_epi64 (p01, s4);
                    p23 = _mm_add_epi64 (p23, s4);
                }

                // The next run kept inside the sample.
                const auto end = keepInside (p, s, last);

                // The window's place kept up: an edge about to pass its end, or a flat part about to
                // end, goes back to where it began.
                if constexpr (! window)
                    w += chunk * ws;

                const auto windowEnd = w + (chunk - 1) * ws;

                if (window ? (windowEnd < 0 || windowEnd > ((std::int64_t) windowSteps << 32))
                           : windowEnd < ((std::int64_t) windowSteps << 32))
                    w = r.windowStart;

                r.windowPosition = w;

                r.position = p;

                if (prefetch)
                {
                    _mm_prefetch (reinterpret_cast<const char*> (left0 + (p >> 32)), _MM_HINT_T0);
                    _mm_prefetch (reinterpret_cast<const char*> (right0 + (p >> 32)), _MM_HINT_T0);
                    _mm_prefetch (reinterpret_cast<const char*> (left0 + (end >> 32)), _MM_HINT_T0);
                    _mm_prefetch (reinterpret_cast<const char*> (right0 + (end >> 32)), _MM_HINT_T0);
                }
            }
        }
    };
}

//==============================================================================
// The full pool in 32-sample chunks.
// Arguments: the window parameter x 100 (0 = Hann, the grains on a window edge; 100 = their flat
// part) and the sample's length in frames (480,000 = ten seconds, beyond the L2 cache; 8,000 within it).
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
BENCHMARK (BM_GrainPoolFull)->Args ({ 0, 480000 })->Args ({ 100, 480000 })->Args ({ 0, 8000 })->Args ({ 100, 8000 });

// The pool against what it cannot beat (see Bound), with the same arguments: they take turns of
// 128 chunks, each timed on this thread's processor clock, so that both meet the machine in the same
// state however busy it is. An iteration is a chunk of each: the time is the bound's per chunk (the
// CPU column both together), poolNs the pool's per chunk and poolShare the pool's speed as a share
// of the bound's (bound time / pool time). The bound's first chunk must equal the pool's: the same
// grains, an identical sample, the same sums.
static void BM_GrainPoolBound (benchmark::State& state)
{
    // The bound reads a sample of its own: in step with the pool, it would find in the cache the
    // frames the pool has just read.
    FullPool full ((int) state.range (1), (float) state.range (0) / 100.0f);
    const FullPool boundSource ((int) state.range (1), (float) state.range (0) / 100.0f);
    Bound bound (boundSource);

    if (! bound.fits)
    {
        state.SkipWithError ("the grains do not suit the bound");
        return;
    }

    {
        auto pool = full.pool;
        auto first = bound;
        juce::Random random (7);
        float left[chunk] {}, right[chunk] {}, boundLeft[chunk] {}, boundRight[chunk] {};
        pool.render (full.sample, full.params, 60, rate, left, right, chunk, random);
        first.render (boundLeft, boundRight);
        float worst = 0.0f;

        for (int i = 0; i < chunk; ++i)
            worst = std::max ({ worst, std::abs (left[i] - boundLeft[i]), std::abs (right[i] - boundRight[i]) });

        if (worst > 1.0e-7f)
        {
            state.SkipWithError ("the bound renders other sums than the pool");
            return;
        }
    }

    constexpr benchmark::IterationCount turn = 128;
    juce::Random random (7);
    float left[chunk] {}, right[chunk] {};
    double poolSeconds = 0.0, boundSeconds = 0.0;

    const auto renderTurn = [&] (benchmark::IterationCount chunks, auto&& renderChunk)
    {
        const auto started = threadSeconds();

        for (benchmark::IterationCount i = 0; i < chunks; ++i)
        {
            std::fill (std::begin (left), std::end (left), 0.0f);
            std::fill (std::begin (right), std::end (right), 0.0f);
            renderChunk();
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
            benchmark::ClobberMemory();
        }

        return threadSeconds() - started;
    };

    // An iteration is a chunk of each; a turn's time goes to its first iteration.
    benchmark::IterationCount iteration = 0, nextTurn = 0;

    for (auto _ : state)
    {
        double seconds = 0.0;

        if (iteration++ == nextTurn)
        {
            const auto chunks = std::min (turn, state.max_iterations - nextTurn);
            poolSeconds += renderTurn (chunks, [&] { full.pool.render (full.sample, full.params, 60, rate, left, right, chunk, random); });
            seconds = renderTurn (chunks, [&] { bound.render (left, right); });
            boundSeconds += seconds;
            nextTurn += chunks;
        }

        state.SetIterationTime (seconds);
    }

    state.counters["poolNs"] = 1.0e9 * poolSeconds / (double) state.iterations();
    state.counters["poolShare"] = boundSeconds / poolSeconds;
}
BENCHMARK (BM_GrainPoolBound)->Args ({ 0, 480000 })->Args ({ 100, 480000 })->Args ({ 0, 8000 })->Args ({ 100, 8000 })
    ->UseManualTime();
