#include "engine/GrainPool.h"
#include "engine/GrainPoolWindow.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

// The four-wide path wants SSE2 and 64-bit registers, which every x86-64 processor has.
#if JUCE_USE_SSE_INTRINSICS && JUCE_64BIT
 #define VELVARA_GRAIN_SSE2 1
 #include <emmintrin.h>
#else
 #define VELVARA_GRAIN_SSE2 0
#endif

namespace velvara
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;
        constexpr int maxChunk = 32;

        // Wraps a read position into 0 <= p < frames (the same as adding whole lengths to a negative
        // position or taking the remainder of a long one, up to rounding), given 1 / frames. The
        // whole lengths are counted by truncation, which the two corrections make a floor (and which
        // they also mend when the reciprocal's rounding leaves the count one off); what remains is
        // exact. A tiny negative position plus one length can round up to exactly `frames`: that must
        // wrap again, to 0, or frame `frames` would be read.
        inline double wrapPosition (double p, double frames, double inverse) noexcept
        {
            if (p >= 0.0 && p < frames)
                return p;

            const double lengths = p * inverse;

            if (! (std::abs (lengths) < 4.0e18))
                return 0.0;   // a NaN, an infinity or a position no grain reaches

            p -= (double) (std::int64_t) lengths * frames;

            if (p < 0.0)
                p += frames;

            if (p >= frames)
                p -= frames;

            return (p >= 0.0 && p < frames) ? p : 0.0;
        }

        // The rising half of the grain window, (1 - cos (pi x)) / 2, tabulated at x = i / windowSteps
        // and read with linear interpolation: within 4e-8 of the exact value between entries before
        // float rounding, exactly 0 at x = 0 and exactly 1 at x = 1. Filled at compile time, so the
        // audio thread never waits for it.
        constexpr int windowSteps = 4096;

        struct WindowTable
        {
            // One entry past x = 1, so that the pair read there stays inside and gives 1.
            std::array<float, windowSteps + 2> values {};

            constexpr WindowTable()
            {
                for (int i = 0; i < windowSteps; ++i)
                {
                    // sin (pi x / 2) by its series, to double precision over 0..pi/2.
                    const double z = pi * 0.5 * i / windowSteps;
                    double term = z, sine = z;

                    for (int n = 1; n < 14; ++n)
                    {
                        term *= -z * z / (double) ((2 * n) * (2 * n + 1));
                        sine += term;
                    }

                    values[(size_t) i] = (float) (sine * sine);
                }

                values[windowSteps] = values[windowSteps + 1] = 1.0f;
            }
        };

        alignas (64) constexpr WindowTable windowTable;

        // The window at a table position 0 <= x <= windowSteps.
        inline float windowAt (float x) noexcept
        {
            const int i = (int) x;
            const float a = windowTable.values[(size_t) i];
            const float b = windowTable.values[(size_t) i + 1];
            return a + (b - a) * (x - (float) i);
        }

        // The interpolation fraction of a 32.32 position: its top 24 bits, which a float holds exactly.
        inline float fractionOf (std::int64_t position) noexcept
        {
            return (float) (int) ((position >> 8) & 0xffffff) * (1.0f / 16777216.0f);
        }

        // The window at a table position in 32.32 fixed point, 0..windowSteps.
        inline float windowAt (std::int64_t x) noexcept
        {
            const auto* entry = windowTable.values.data() + (x >> 32);
            return entry[0] + (entry[1] - entry[0]) * fractionOf (x);
        }

        // Rounds to the nearest integer in one instruction where SSE2 is there (ties to even, the
        // processor's default), for |x| < 2^63.
        inline std::int64_t roundedToInt64 (double x) noexcept
        {
           #if VELVARA_GRAIN_SSE2
            return _mm_cvtsd_si64 (_mm_set_sd (x));
           #else
            return std::llround (x);
           #endif
        }

        // Truncates towards zero in one instruction where SSE2 is there; outside the range of 64 bits
        // (a NaN too), the indefinite value, the least int64.
        inline std::int64_t truncatedToInt64 (double x) noexcept
        {
           #if VELVARA_GRAIN_SSE2
            return _mm_cvttsd_si64 (_mm_set_sd (x));
           #else
            return x > -9.2e18 && x < 9.2e18 ? (std::int64_t) x : std::numeric_limits<std::int64_t>::min();
           #endif
        }

        // How a run meets the window: all on the flat part; all on one edge, where the table position
        // moves by the same step every sample; or across a bend (the top of a Hann window, or the end
        // of an edge), where every sample finds its own place.
        enum class WindowSpan : std::uint8_t { flat, edge, bend };

        // The window of the grains of one length, as each sample finds it. The edges reach the top of
        // the table at age = taper x length, measured from either end.
        struct WindowShape
        {
            int length;
            float scale;   // table steps per sample: windowSteps / (taper x length), +inf for no taper

            // The table position at an age, held at the top over the flat part; a NaN lands there too.
            // Ages and lengths count exactly in float up to 2^24 samples (almost six minutes at 48 kHz).
            float position (int age) const noexcept
            {
                const float a = (float) age;
                const float x = std::min (a, (float) length - a) * scale;
                return x < (float) windowSteps ? x : (float) windowSteps;
            }

            float at (int age) const noexcept   { return windowAt (position (age)); }
        };

        // The window of the grains of one length over their runs in a chunk, with what every run
        // along an edge needs worked out once for them all.
        struct GrainWindow
        {
            WindowShape shape;
            double scale;
            double fixedScale;                        // scale in 32.32 fixed point
            bool steady;                              // steps far above their rounding, and far inside
                                                      // the range of the fixed point (a NaN fails)
            std::int64_t risingStep = 0, fallingStep = 0;
            std::int64_t flatFrom;                    // the least distance from an end on the flat part

            GrainWindow (int length, double stepsPerSample) noexcept
                : shape { length, (float) stepsPerSample }, scale (stepsPerSample),
                  fixedScale (stepsPerSample * 4294967296.0), steady (stepsPerSample > 1.0e-6 && stepsPerSample < 1.0e6),
                  flatFrom (flatDistance (shape.scale, (float) windowSteps))
            {
                if (steady)
                {
                    risingStep = roundedToInt64 (fixedScale);
                    fallingStep = roundedToInt64 (-fixedScale);
                }
            }

            // Classifies the run of `count` samples from `firstAge`; for an edge, also gives the table
            // position of its first sample and the step per sample, in 32.32 fixed point. The smallest
            // distance from either end decides flatness, since the scaling is monotonic.
            WindowSpan span (int firstAge, int count, std::int64_t& first, std::int64_t& step) const noexcept
            {
                const int length = shape.length;
                const int lastAge = firstAge + count - 1;

                if (std::min (firstAge, length - lastAge) >= flatFrom)
                    return WindowSpan::flat;

                if (! steady)
                    return WindowSpan::bend;

                const bool rising = lastAge <= length - lastAge;

                if (! rising && firstAge < length - firstAge)
                    return WindowSpan::bend;

                const int nearest = rising ? lastAge : length - firstAge;   // the distance nearest the top

                if ((double) nearest * scale > (double) windowSteps)
                    return WindowSpan::bend;

                first = (std::int64_t) ((double) (rising ? firstAge : length - firstAge) * fixedScale);
                step = rising ? risingStep : fallingStep;
                return WindowSpan::edge;
            }
        };

        // One grain's share of a chunk, planned for every grain before any reads the sample: a run's
        // reads then wait only for loading its plan, not for the arithmetic that made it, and the
        // plans of many grains are made side by side.
        struct Run
        {
            std::int64_t first, step;                       // inside: read position and step, 32.32

            union
            {
                struct { std::int64_t first, step; } edge;  // inside, along an edge: table position and step, 32.32
                struct { double start, speed; } wrapping;   // not inside: the unwrapped position and the speed
            };

            float gainLeft, gainRight;                      // the overlap normalisation folded in
            int begin, count;                               // where it starts in the chunk, its samples
            WindowShape window;                             // on a bend and wrapping only, as is the age
            int age;
            WindowSpan span;                                // inside only
            bool inside;                                    // neither wraps nor comes within a frame of either end
        };

       #if VELVARA_GRAIN_SSE2
        // c[k] + (c[k + 1] - c[k]) x f for four lanes, each with its own k and f.
        forcedinline __m128 interpolate (const float* c, int k0, int k1, int k2, int k3, __m128 f) noexcept
        {
            const auto low = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (c + k0)),
                                           reinterpret_cast<const __m64*> (c + k1));
            const auto high = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (c + k2)),
                                            reinterpret_cast<const __m64*> (c + k3));
            const auto a = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
            const auto b = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
            return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f));
        }

        // The window at four ages (in float), each lane as WindowShape::at finds it.
        forcedinline __m128 windowAt (__m128 age, __m128 length, __m128 scale) noexcept
        {
            const auto edge = _mm_min_ps (age, _mm_sub_ps (length, age));
            const auto x = _mm_min_ps (_mm_mul_ps (edge, scale), _mm_set1_ps ((float) windowSteps));
            const auto entry = _mm_cvttps_epi32 (x);
            const auto entries01 = _mm_cvtsi128_si64 (entry);
            const auto entries23 = _mm_cvtsi128_si64 (_mm_unpackhi_epi64 (entry, entry));
            return interpolate (windowTable.values.data(), (int) entries01, (int) (entries01 >> 32), (int) entries23,
                                (int) (entries23 >> 32), _mm_sub_ps (x, _mm_cvtepi32_ps (entry)));
        }

        // Two read positions wrapped into the sample, each lane as wrapPosition does it, where
        // none is so far off that its count of lengths leaves 32 bits; false (and nothing) if one is.
        forcedinline bool wrapTwo (__m128d& p, __m128d frames, __m128d inverse) noexcept
        {
            const auto zero = _mm_setzero_pd();
            const auto inside = _mm_and_pd (_mm_cmpge_pd (p, zero), _mm_cmplt_pd (p, frames));

            if (_mm_movemask_pd (inside) == 3)
                return true;

            const auto lengths = _mm_mul_pd (p, inverse);
            const auto absolute = _mm_andnot_pd (_mm_set1_pd (-0.0), lengths);

            if (_mm_movemask_pd (_mm_or_pd (inside, _mm_cmplt_pd (absolute, _mm_set1_pd (2147483647.0)))) != 3)
                return false;

            const auto blend = [] (__m128d mask, __m128d a, __m128d b) { return _mm_or_pd (_mm_and_pd (mask, a), _mm_andnot_pd (mask, b)); };
            auto q = _mm_sub_pd (p, _mm_mul_pd (_mm_cvtepi32_pd (_mm_cvttpd_epi32 (lengths)), frames));
            q = blend (_mm_cmplt_pd (q, zero), _mm_add_pd (q, frames), q);
            q = blend (_mm_cmpge_pd (q, frames), _mm_sub_pd (q, frames), q);
            q = _mm_and_pd (_mm_and_pd (_mm_cmpge_pd (q, zero), _mm_cmplt_pd (q, frames)), q);
            p = blend (inside, p, q);
            return true;
        }

        // Four 32.32 positions, one per lane, stepped four samples at a time: the whole parts index
        // a table, the fractions interpolate in it, each lane exactly as fractionOf and the scalar
        // reads do. The fractions need only the low halves, which step alike in 32-bit lanes (the
        // sums agree modulo 2^32), so one register holds all four.
        struct FixedLanes
        {
            std::int64_t position, step;   // lane 0's, in a general register, for the indices
            __m128i lows, step4;

            FixedLanes (std::int64_t first, std::int64_t stepPerSample) noexcept
                : position (first), step (stepPerSample)
            {
                // The lanes' offsets 0, s, 2s and 3s, made from s in every lane by shifting and adding.
                const auto steps = _mm_set1_epi32 ((int) stepPerSample);
                const auto upOne = _mm_slli_si128 (steps, 4);
                const auto upTwo = _mm_add_epi32 (upOne, _mm_slli_si128 (upOne, 4));
                lows = _mm_add_epi32 (_mm_set1_epi32 ((int) first), _mm_add_epi32 (upTwo, _mm_slli_si128 (upOne, 8)));
                step4 = _mm_slli_epi32 (steps, 2);
            }

            forcedinline __m128 fractions() const noexcept
            {
                return _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (lows, 8)), _mm_set1_ps (1.0f / 16777216.0f));
            }

            // The interpolated reads of a table at the four positions.
            forcedinline __m128 read (const float* c) const noexcept
            {
                return interpolate (c, index (0), index (1), index (2), index (3), fractions());
            }

            forcedinline int index (int lane) const noexcept   { return (int) ((position + lane * step) >> 32); }

            forcedinline void advance() noexcept
            {
                position += 4 * step;
                lows = _mm_add_epi32 (lows, step4);
            }
        };

        // The whole groups of four of a run (see addRun), every vector built in registers. Lane l
        // holds sample l of each group, doing exactly the scalar arithmetic. Returns the samples done.
        template <WindowSpan span>
        forcedinline int addFours (const float* c0, const float* c1, float* left, float* right, const Run& run) noexcept
        {
            const int fours = run.count & ~3;
            FixedLanes reads (run.first, run.step), windowReads (0, 0);
            __m128 age {}, length {}, scale {};

            if constexpr (span == WindowSpan::edge)
                windowReads = FixedLanes (run.edge.first, run.edge.step);

            if constexpr (span == WindowSpan::bend)
            {
                age = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (run.age), _mm_set_epi32 (3, 2, 1, 0)));
                length = _mm_set1_ps ((float) run.window.length);
                scale = _mm_set1_ps (run.window.scale);
            }

            const auto gl = _mm_set1_ps (run.gainLeft);
            const auto gr = _mm_set1_ps (run.gainRight);

            for (int j = 0; j < fours; j += 4)
            {
                auto valueLeft = _mm_mul_ps (reads.read (c0), gl);
                auto valueRight = _mm_mul_ps (reads.read (c1), gr);

                if constexpr (span != WindowSpan::flat)
                {
                    __m128 w;

                    if constexpr (span == WindowSpan::edge)
                    {
                        w = windowReads.read (windowTable.values.data());
                        windowReads.advance();
                    }
                    else
                    {
                        w = windowAt (age, length, scale);
                        age = _mm_add_ps (age, _mm_set1_ps (4.0f));
                    }

                    valueLeft = _mm_mul_ps (valueLeft, w);
                    valueRight = _mm_mul_ps (valueRight, w);
                }

                _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), valueLeft));
                _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), valueRight));
                reads.advance();
            }

            return fours;
        }

        // The same in a function of its own: the window's lanes need more registers than are left
        // where the runs are gone through, and would be kept in memory.
        template <WindowSpan span>
        [[gnu::noinline]] int addFoursApart (const float* c0, const float* c1, float* left, float* right, const Run& run) noexcept
        {
            return addFours<span> (c0, c1, left, right, run);
        }
       #endif

        // The samples of an inside run from j on, one at a time, exactly as the groups of four do.
        [[gnu::noinline]] void addRest (const float* c0, const float* c1, float* left, float* right, const Run& run, int j) noexcept
        {
            for (; j < run.count; ++j)
            {
                const auto position = run.first + j * run.step;
                const int k = (int) (position >> 32);
                const float f = fractionOf (position);
                const float w = run.span == WindowSpan::flat ? 1.0f
                              : run.span == WindowSpan::edge ? windowAt (run.edge.first + j * run.edge.step)
                                                             : run.window.at (run.age + j);
                left[j]  += (c0[k] + (c0[k + 1] - c0[k]) * f) * run.gainLeft * w;
                right[j] += (c1[k] + (c1[k + 1] - c1[k]) * f) * run.gainRight * w;
            }
        }

        // A run that is inside, added into left and right in one pass: read position,
        // interpolation, the gains and the window per sample. The read position steps in 32.32 fixed
        // point from its exact start (drifting less than 1e-8 frames over a chunk), and so does the
        // window's place in its table along an edge; the interpolation fractions keep their top 24
        // bits. Four samples at a time where SSE2 is there.
        forcedinline void addRun (const float* c0, const float* c1, float* left, float* right, const Run& run) noexcept
        {
            int j = 0;

           #if VELVARA_GRAIN_SSE2
            if (run.span == WindowSpan::flat)
                j = addFours<WindowSpan::flat> (c0, c1, left, right, run);
            else if (run.span == WindowSpan::edge)
                j = addFoursApart<WindowSpan::edge> (c0, c1, left, right, run);
            else
                j = addFoursApart<WindowSpan::bend> (c0, c1, left, right, run);
           #endif

            if (j < run.count)
                addRest (c0, c1, left, right, run, j);
        }

        // A run that wraps around the sample or reads within a frame of its ends: every sample
        // wraps its own double position. Four at a time where SSE2 is there, each lane doing what
        // one sample at a time does; a group with a position too far off goes one at a time.
        [[gnu::noinline]] void addWrappingRun (const float* c0, const float* c1, int frames, double inverseFrames, float* left,
                                               float* right, const Run& run) noexcept
        {
            const double framesD = (double) frames;
            const double start = run.wrapping.start, speed = run.wrapping.speed;

            const auto addOne = [&] (int j)
            {
                const double p = wrapPosition (start + j * speed, framesD, inverseFrames);
                const int k = (int) p;
                const int k1 = k + 1 < frames ? k + 1 : 0;
                const float f = (float) (p - k);
                const float w = run.window.at (run.age + j);
                left[j]  += (c0[k] + (c0[k1] - c0[k]) * f) * run.gainLeft * w;
                right[j] += (c1[k] + (c1[k1] - c1[k]) * f) * run.gainRight * w;
            };

            int j = 0;

           #if VELVARA_GRAIN_SSE2
            const auto framesPair = _mm_set1_pd (framesD), inversePair = _mm_set1_pd (inverseFrames);
            const auto startPair = _mm_set1_pd (start), speedPair = _mm_set1_pd (speed);
            const auto length = _mm_set1_ps ((float) run.window.length), scale = _mm_set1_ps (run.window.scale);
            const auto gl = _mm_set1_ps (run.gainLeft), gr = _mm_set1_ps (run.gainRight);
            const auto lastFrame = _mm_set1_epi32 (frames);

            // The window's place rises and then falls with age, so the run's least is at an end;
            // where both are at the top, every sample's window is exactly 1.
            const float top = (float) windowSteps;
            const bool flat = run.window.position (run.age) == top && run.window.position (run.age + run.count - 1) == top;

            for (; j + 4 <= run.count; j += 4)
            {
                auto p01 = _mm_add_pd (startPair, _mm_mul_pd (_mm_set_pd (j + 1, j), speedPair));
                auto p23 = _mm_add_pd (startPair, _mm_mul_pd (_mm_set_pd (j + 3, j + 2), speedPair));

                if (! (wrapTwo (p01, framesPair, inversePair) && wrapTwo (p23, framesPair, inversePair)))
                {
                    for (int i = j; i < j + 4; ++i)
                        addOne (i);

                    continue;
                }

                const auto k01 = _mm_cvttpd_epi32 (p01), k23 = _mm_cvttpd_epi32 (p23);
                const auto f = _mm_movelh_ps (_mm_cvtpd_ps (_mm_sub_pd (p01, _mm_cvtepi32_pd (k01))),
                                              _mm_cvtpd_ps (_mm_sub_pd (p23, _mm_cvtepi32_pd (k23))));
                const auto k = _mm_unpacklo_epi64 (k01, k23);
                const auto next = _mm_add_epi32 (k, _mm_set1_epi32 (1));
                const auto k1 = _mm_and_si128 (next, _mm_cmpgt_epi32 (lastFrame, next));
                alignas (16) int ks[4], k1s[4];
                _mm_store_si128 (reinterpret_cast<__m128i*> (ks), k);
                _mm_store_si128 (reinterpret_cast<__m128i*> (k1s), k1);

                // Away from the seam every lane's second frame follows its first, and the pair is
                // read at once.
                const bool seam = _mm_movemask_epi8 (_mm_cmpeq_epi32 (k1, next)) != 0xffff;

                const auto read = [&] (const float* c)
                {
                    if (! seam)
                        return interpolate (c, ks[0], ks[1], ks[2], ks[3], f);

                    const auto a = _mm_setr_ps (c[ks[0]], c[ks[1]], c[ks[2]], c[ks[3]]);
                    const auto b = _mm_setr_ps (c[k1s[0]], c[k1s[1]], c[k1s[2]], c[k1s[3]]);
                    return _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f));
                };

                auto valueLeft = _mm_mul_ps (read (c0), gl);
                auto valueRight = _mm_mul_ps (read (c1), gr);

                if (! flat)
                {
                    const auto age = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (run.age + j), _mm_set_epi32 (3, 2, 1, 0)));
                    const auto w = windowAt (age, length, scale);
                    valueLeft = _mm_mul_ps (valueLeft, w);
                    valueRight = _mm_mul_ps (valueRight, w);
                }

                _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), valueLeft));
                _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), valueRight));
            }
           #endif

            for (; j < run.count; ++j)
                addOne (j);
        }

        // A sample of up to 2^16 frames a channel (512 KB for both) stays in the second-level cache
        // from one chunk to the next, so its grains ask for nothing ahead.
        constexpr int prefetchFrom = 1 << 16;

        // Asks for the cache lines that hold both channels' frame at a 32.32 position, held inside
        // the sample.
        forcedinline void prefetchFrames (const float* c0, const float* c1, std::int64_t position, int frames) noexcept
        {
           #if VELVARA_GRAIN_SSE2
            const auto k = (size_t) std::clamp (position >> 32, (std::int64_t) 0, (std::int64_t) frames - 1);
            _mm_prefetch (reinterpret_cast<const char*> (c0 + k), _MM_HINT_T0);
            _mm_prefetch (reinterpret_cast<const char*> (c1 + k), _MM_HINT_T0);
           #else
            juce::ignoreUnused (c0, c1, position, frames);
           #endif
        }

        // Adds the runs of a chunk in slot order, as the sums have always been made. A function of
        // its own, so that the vector loops keep their registers.
        [[gnu::noinline]] void addRuns (const float* c0, const float* c1, int frames, double inverseFrames,
                                        float* outLeft, float* outRight, const Run* runs, int numRuns) noexcept
        {
            for (int r = 0; r < numRuns; ++r)
            {
                const auto& run = runs[r];
                float* left = outLeft + run.begin;
                float* right = outRight + run.begin;

                if (run.inside)
                {
                    addRun (c0, c1, left, right, run);

                    // The first and the last frame of the grain's next chunk (in wrapping arithmetic:
                    // a grain too fast for the sample lands far outside, and is held at an end).
                    if (frames > prefetchFrom)
                    {
                        const auto step = (std::uint64_t) run.step;
                        const auto next = (std::uint64_t) run.first + (std::uint64_t) run.count * step;
                        prefetchFrames (c0, c1, (std::int64_t) next, frames);
                        prefetchFrames (c0, c1, (std::int64_t) (next + (std::uint64_t) (maxChunk - 1) * step), frames);
                    }
                }
                else
                    addWrappingRun (c0, c1, frames, inverseFrames, left, right, run);
            }
        }
    }

    // The grain's position wrapped into the sample, where the whole lengths last taken off it no
    // longer bring it there (see wrapLengths): its new count is noted, kept below 2^20 lengths, where
    // wrapPosition's count by the reciprocal is never more than one off.
    double GrainPool::rewrap (size_t slot, double frames, double inverseFrames) noexcept
    {
        const double p = grains[slot].position;
        const double wrapped = wrapPosition (p, frames, inverseFrames);
        const double lengths = std::round ((p - wrapped) * inverseFrames);
        wrapLengths[slot] = std::abs (lengths) < 1048576.0 ? lengths : 0.0;
        return wrapped;
    }

    void GrainPool::reset() noexcept
    {
        for (auto& grain : grains)
            grain.active = false;

        countdown = 0.0;
        scanPhase = 0.0;
    }

    void GrainPool::spawn (const SampleData& sample, const LayerParams& params, int note, double sampleRate,
                           int length, int offset, juce::Random& random) noexcept
    {
        auto* slot = std::find_if (grains.begin(), grains.end(), [] (const Grain& g) { return ! g.active; });

        if (slot == grains.end())
        {
            ++dropped;
            return;
        }

        const auto frames = (double) sample.buffer.getNumSamples();

        const double d1 = random.nextDouble();
        const double s = (double) params.position + scanPhase + (2.0 * d1 - 1.0) * (double) params.spray * 0.5;
        const double start = (s - std::floor (s)) * frames;

        const float d2 = random.nextFloat();
        const float semitones = params.pitch + (params.keytrack ? (float) (note - 60) : 0.0f)
                                  + (2.0f * d2 - 1.0f) * params.detune;

        const float d3 = random.nextFloat();
        const bool reversed = params.reverse > d3;

        const double speed = std::pow (2.0, (double) semitones / 12.0) * sample.sampleRate / sampleRate;

        const float d4 = random.nextFloat();
        const float pan = 0.5f + (d4 - 0.5f) * params.width;
        const auto panAngle = (double) pan * pi * 0.5;

        auto& g = *slot;
        g.length = length;
        g.position = start;
        g.speed = reversed ? -speed : speed;
        g.active = true;
        g.age = 0;
        g.startOffset = offset;
        g.gainLeft = (float) (1.414 * std::cos (panAngle));
        g.gainRight = (float) (1.414 * std::sin (panAngle));
        g.startPosition = start;
        g.pitch = semitones;
        g.pan = pan;
    }

    void GrainPool::render (const SampleData& sample, const LayerParams& params, int note, double sampleRate,
                            float* outLeft, float* outRight, int n, juce::Random& random) noexcept
    {
        const int frames = sample.buffer.getNumSamples();

        if (frames < 2 || sample.buffer.getNumChannels() < 2 || n <= 0 || ! (sampleRate > 0.0))
            return;

        n = std::min (n, maxChunk);

        const float overlap = std::max (1.0f, params.size * params.density * 0.001f);
        const float norm = 1.0f / std::sqrt (overlap);
        const int length = (int) std::clamp ((double) params.size * 0.001 * sampleRate, 16.0, 1.0e9);
        const double interval = sampleRate / std::max ((double) params.density, 0.1);

        // With no start due in the chunk, the n steps of 1 come to one subtraction: each is exact
        // while the countdown stays above 1 (and below 2^52).
        if (countdown > (double) n && countdown < 4.0e15)
        {
            countdown -= (double) n;
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                countdown -= 1.0;

                if (countdown <= 0.0)
                {
                    spawn (sample, params, note, sampleRate, length, i, random);
                    const float r = random.nextFloat();
                    countdown += interval * (1.0 + ((double) r - 0.5) * (double) params.spray);
                }
            }
        }

        const double scanned = scanPhase + (double) params.scan * 0.25 * n / sampleRate;
        scanPhase = scanned - std::floor (scanned);

        if (! (scanPhase >= 0.0 && scanPhase < 1.0))
            scanPhase = 0.0;

        // Table steps per sample for a grain of length 1; no taper at all leaves every grain flat.
        const float taper = windowTaper (params.window);
        const double stepsPerLength = taper > 0.0f ? windowSteps / (double) taper : std::numeric_limits<double>::infinity();
        const double framesD = (double) frames;
        const double inverseFrames = 1.0 / framesD;
        const double highest = framesD - 2.0;

        // The fixed-point test of a run's reads (see below): positions from 1 + 1/1024 frame to
        // `highest` - 1/1024, steps of less than 2^15 frames.
        constexpr std::uint64_t margin = (std::uint64_t) 1 << 22;
        constexpr std::uint64_t slowest = (std::uint64_t) 1 << 47;
        const std::uint64_t clearFrom = ((std::uint64_t) 1 << 32) + margin;
        const std::uint64_t clearTo = frames > 3 ? ((std::uint64_t) (frames - 2) << 32) - margin : 0;
        const auto clearSpan = clearTo > clearFrom ? clearTo - clearFrom : (std::uint64_t) 0;
        const auto lastFirst = ((std::uint64_t) frames << 32) - 1;
        const float* c0 = sample.buffer.getReadPointer (0);
        const float* c1 = sample.buffer.getReadPointer (1);

        GrainWindow window { 0, 0.0 };
        std::array<Run, maxGrains> runs;
        auto* run = runs.data();

        for (size_t slot = 0; slot < grains.size(); ++slot)
        {
            auto& g = grains[slot];

            if (! g.active)
                continue;

            const int age = g.age, grainLength = g.length;
            const int begin = g.startOffset;
            const int count = std::min (n - begin, grainLength - age);
            g.startOffset = 0;

            if (count <= 0)
            {
                g.active = age < grainLength;
                continue;
            }

            // Grains started with the same size share a length: one division serves them all.
            if (grainLength != window.shape.length)
                window = GrainWindow (grainLength, stepsPerLength / grainLength);

            // The read position, also in 32.32 fixed point, which tells whether the kept count of
            // lengths still brings it into the sample: 0 <= p0 < frames exactly where the fixed
            // point lies in 1 .. frames x 2^32 - 1, or is 0 from a p0 of 0 or more.
            const double position = g.position;
            double p0 = position - wrapLengths[slot] * framesD;
            auto first = truncatedToInt64 (p0 * 4294967296.0);

            if ((std::uint64_t) first - 1 >= lastFirst && ! (first == 0 && p0 >= 0.0))
            {
                p0 = rewrap (slot, framesD, inverseFrames);
                first = truncatedToInt64 (p0 * 4294967296.0);
            }

            const double speed = g.speed;
            g.position = position + count * speed;
            g.age = age + count;
            g.active = age + count < grainLength;

            run->begin = begin;
            run->count = count;
            run->gainLeft = g.gainLeft * norm;
            run->gainRight = g.gainRight * norm;
            run->first = first;
            run->step = roundedToInt64 (speed * 4294967296.0);   // a NaN or a huge speed gives the indefinite value

            // A frame of margin at each end keeps every k and k + 1 of the run inside the sample:
            // judged in fixed point where the run is clear of the margins by 1/1024 frame, far more
            // than the two forms differ by (under 2^-22 frames), so in the integer unit; otherwise in
            // double, exactly as the reads will be made.
            const auto step = (std::uint64_t) run->step;
            const auto last = (std::uint64_t) first + (std::uint64_t) (count - 1) * step;
            run->inside = (step + slowest < 2 * slowest) & ((std::uint64_t) first - clearFrom < clearSpan) & (last - clearFrom < clearSpan);

            if (! run->inside)
            {
                const double pLast = p0 + (count - 1) * speed;
                run->inside = (std::min (p0, pLast) >= 1.0) & (std::max (p0, pLast) < highest) & (std::abs (speed) < 65536.0);
            }

            if (run->inside)
            {
                run->span = window.span (age, count, run->edge.first, run->edge.step);

                if (run->span == WindowSpan::bend)
                {
                    run->window = window.shape;
                    run->age = age;
                }
            }
            else
            {
                run->wrapping = { position, speed };
                run->window = window.shape;
                run->age = age;
            }

            ++run;
        }

        addRuns (c0, c1, frames, inverseFrames, outLeft, outRight, runs.data(), (int) (run - runs.data()));
    }
}
