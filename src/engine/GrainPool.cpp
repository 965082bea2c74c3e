#include "engine/GrainPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#if JUCE_USE_SSE_INTRINSICS
 #include <emmintrin.h>
#endif

namespace velvara
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;
        constexpr int maxChunk = 32;

        // Wraps a read position into 0 <= p < frames (the same as adding whole lengths to a negative
        // position or taking the remainder of a long one, up to rounding). A tiny negative position
        // plus one length can round up to exactly `frames`: that must wrap again, to 0, or frame
        // `frames` would be read.
        inline double wrapPosition (double p, double frames) noexcept
        {
            if (p >= 0.0 && p < frames)
                return p;

            p -= std::floor (p / frames) * frames;

            if (p < 0.0)
                p += frames;

            if (p >= frames)
                p -= frames;

            return (p >= 0.0 && p < frames) ? p : 0.0;   // also catches a NaN or an infinity
        }

        // (1 - cos (pi x)) / 2 for 0 <= x <= 1, as 1 - cos^2 (pi x / 2) with the cosine's series up to
        // the 12th power: within 1e-8 of the exact value before float rounding (2e-7 after), and
        // exactly 0 at x = 0 and exactly 1 at x = 1.
        inline float hannEdge (float x) noexcept
        {
            const float z = 1.57079633f * x;
            const float z2 = z * z;
            float c = 1.0f / 479001600.0f;          //  1/12!
            c = c * z2 - 1.0f / 3628800.0f;         // -1/10!
            c = c * z2 + 1.0f / 40320.0f;           //  1/8!
            c = c * z2 - 1.0f / 720.0f;             // -1/6!
            c = c * z2 + 1.0f / 24.0f;              //  1/4!
            c = c * z2 - 0.5f;                      // -1/2!
            c = c * z2 + 1.0f;
            return 1.0f - c * c;
        }

       #if JUCE_USE_SSE_INTRINSICS
        // The same, four at a time, in the same order of operations (adding a negated coefficient
        // rounds exactly as subtracting it).
        inline __m128 hannEdge (__m128 x) noexcept
        {
            const auto z = _mm_mul_ps (_mm_set1_ps (1.57079633f), x);
            const auto z2 = _mm_mul_ps (z, z);
            const auto next = [z2] (__m128 c, float coefficient) { return _mm_add_ps (_mm_mul_ps (c, z2), _mm_set1_ps (coefficient)); };

            auto c = _mm_set1_ps (1.0f / 479001600.0f);
            c = next (c, -1.0f / 3628800.0f);
            c = next (c, 1.0f / 40320.0f);
            c = next (c, -1.0f / 720.0f);
            c = next (c, 1.0f / 24.0f);
            c = next (c, -0.5f);
            c = next (c, 1.0f);
            return _mm_sub_ps (_mm_set1_ps (1.0f), _mm_mul_ps (c, c));
        }
       #endif

        // min (x, 1) for x >= 0, compared as integers: the bit patterns of non-negative floats order
        // alike, and no float compare (which may trap) is needed.
        inline float clampToOne (float x) noexcept
        {
            constexpr auto oneBits = std::bit_cast<std::int32_t> (1.0f);
            const auto bits = std::bit_cast<std::int32_t> (x);
            return std::bit_cast<float> (bits < oneBits ? bits : oneBits);
        }

        // The window of one grain over one run, the overlap normalisation folded in. The edges reach
        // w = 1 at age = taper x length, measured from either end.
        struct GrainWindow
        {
            int length;
            float edgeScale;   // 1 / (taper x length)
            float norm;

            float at (int age) const noexcept
            {
                return hannEdge (clampToOne ((float) std::min (age, length - age) * edgeScale)) * norm;
            }

            // True when every age of a run lies on the flat part, where w is the same for all: the
            // smallest distance from either end decides, since the scaling is monotonic.
            bool flatOver (int firstAge, int count) const noexcept
            {
                return (float) std::min (firstAge, length - (firstAge + count - 1)) * edgeScale >= 1.0f;
            }
        };

        // One run of a grain that neither wraps nor comes within a frame of either end of the
        // sample, added into left and right in one pass: window, read position and interpolation
        // per sample. The read position steps in 32.32 fixed point from its exact start (drifting
        // less than 1e-8 frames over a chunk); the interpolation fraction keeps its top 24 bits.
        // Four samples at a time where SSE2 is there, each lane doing exactly the scalar arithmetic.
        void addRun (const float* c0, const float* c1, float* left, float* right, int count, double start,
                     double speed, const GrainWindow& window, int firstAge, float gainLeft, float gainRight) noexcept
        {
            const int base = (int) start;
            const auto first = (std::int64_t) ((start - base) * 4294967296.0);
            const auto step = (std::int64_t) std::llround (speed * 4294967296.0);
            const bool flat = window.flatOver (firstAge, count);
            const float flatGain = hannEdge (1.0f) * window.norm;
            int j = 0;

           #if JUCE_USE_SSE_INTRINSICS
            if (count >= 4)
            {
                // Lane l holds sample l of each group of four: its frame index, the fraction's 32 bits
                // and its age, stepped by four samples with the index's carry taken from the unsigned
                // overflow of the fraction.
                alignas (16) std::int32_t indices[4], fractions[4], ages[4];

                for (int l = 0; l < 4; ++l)
                {
                    const auto position = first + l * step;
                    indices[l] = base + (std::int32_t) (position >> 32);
                    fractions[l] = (std::int32_t) (std::uint32_t) position;
                    ages[l] = firstAge + l;
                }

                auto index = _mm_load_si128 (reinterpret_cast<const __m128i*> (indices));
                auto fraction = _mm_load_si128 (reinterpret_cast<const __m128i*> (fractions));
                auto age = _mm_load_si128 (reinterpret_cast<const __m128i*> (ages));
                const auto step4 = 4 * step;
                const auto indexStep = _mm_set1_epi32 ((std::int32_t) (step4 >> 32));
                const auto fractionStep = _mm_set1_epi32 ((std::int32_t) (std::uint32_t) step4);
                const auto signBit = _mm_set1_epi32 (std::numeric_limits<std::int32_t>::min());
                const auto unsignedFractionStep = _mm_xor_si128 (fractionStep, signBit);
                const auto four = _mm_set1_epi32 (4);
                const auto length = _mm_set1_epi32 (window.length);
                const auto edgeScale = _mm_set1_ps (window.edgeScale);
                const auto norm = _mm_set1_ps (window.norm);
                const auto one = _mm_set1_ps (1.0f);
                const auto fractionScale = _mm_set1_ps (1.0f / 16777216.0f);
                const auto flatWindow = _mm_set1_ps (flatGain);
                const auto gl = _mm_set1_ps (gainLeft);
                const auto gr = _mm_set1_ps (gainRight);

                // Frames k and k + 1 of four lanes, as the vectors (c[k]) and (c[k + 1]).
                const auto pairs = [] (const float* c, int k0, int k1, int k2, int k3, __m128& a, __m128& b)
                {
                    const auto low = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (c + k0)),
                                                   reinterpret_cast<const __m64*> (c + k1));
                    const auto high = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (c + k2)),
                                                    reinterpret_cast<const __m64*> (c + k3));
                    a = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
                    b = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
                };

                for (; j + 4 <= count; j += 4)
                {
                    __m128 w;

                    if (flat)
                    {
                        w = flatWindow;
                    }
                    else
                    {
                        const auto edge = _mm_min_ps (_mm_cvtepi32_ps (age), _mm_cvtepi32_ps (_mm_sub_epi32 (length, age)));
                        const auto x = _mm_min_ps (_mm_mul_ps (edge, edgeScale), one);
                        w = _mm_mul_ps (hannEdge (x), norm);
                    }

                    const auto f = _mm_mul_ps (_mm_cvtepi32_ps (_mm_srli_epi32 (fraction, 8)), fractionScale);
                    const int k0 = _mm_cvtsi128_si32 (index);
                    const int k1 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (1, 1, 1, 1)));
                    const int k2 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (2, 2, 2, 2)));
                    const int k3 = _mm_cvtsi128_si32 (_mm_shuffle_epi32 (index, _MM_SHUFFLE (3, 3, 3, 3)));

                    __m128 a, b;
                    pairs (c0, k0, k1, k2, k3, a, b);
                    const auto valueLeft = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f));
                    pairs (c1, k0, k1, k2, k3, a, b);
                    const auto valueRight = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), f));

                    _mm_storeu_ps (left + j, _mm_add_ps (_mm_loadu_ps (left + j), _mm_mul_ps (valueLeft, _mm_mul_ps (w, gl))));
                    _mm_storeu_ps (right + j, _mm_add_ps (_mm_loadu_ps (right + j), _mm_mul_ps (valueRight, _mm_mul_ps (w, gr))));

                    // Next four: fraction += step (mod 2^32), index += step's whole part + the carry.
                    const auto stepped = _mm_add_epi32 (fraction, fractionStep);
                    const auto carry = _mm_cmplt_epi32 (_mm_xor_si128 (stepped, signBit), unsignedFractionStep);
                    index = _mm_sub_epi32 (_mm_add_epi32 (index, indexStep), carry);
                    fraction = stepped;
                    age = _mm_add_epi32 (age, four);
                }
            }
           #endif

            for (; j < count; ++j)
            {
                const auto position = first + j * step;
                const int k = base + (int) (position >> 32);
                const float f = (float) (int) ((position >> 8) & 0xffffff) * (1.0f / 16777216.0f);
                const float w = flat ? flatGain : window.at (firstAge + j);
                left[j]  += (c0[k] + (c0[k + 1] - c0[k]) * f) * (w * gainLeft);
                right[j] += (c1[k] + (c1[k + 1] - c1[k]) * f) * (w * gainRight);
            }
        }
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

        const double scanned = scanPhase + (double) params.scan * 0.25 * n / sampleRate;
        scanPhase = scanned - std::floor (scanned);

        if (! (scanPhase >= 0.0 && scanPhase < 1.0))
            scanPhase = 0.0;

        const float taper = windowTaper (params.window);
        const double framesD = (double) frames;
        const float* c0 = sample.buffer.getReadPointer (0);
        const float* c1 = sample.buffer.getReadPointer (1);

        for (auto& g : grains)
        {
            if (! g.active)
                continue;

            const int begin = g.startOffset;
            const int count = std::min (n - begin, g.length - g.age);
            g.startOffset = 0;

            if (count <= 0)
            {
                g.active = g.age < g.length;
                continue;
            }

            const GrainWindow window { g.length, (float) (1.0 / ((double) taper * g.length)), norm };
            const double speed = g.speed;
            const double p0 = wrapPosition (g.position, framesD);
            const double pLast = p0 + (count - 1) * speed;
            float* left = outLeft + begin;
            float* right = outRight + begin;

            // A frame of margin at each end keeps every k and k + 1 of the run inside the sample.
            if (std::min (p0, pLast) >= 1.0 && std::max (p0, pLast) < framesD - 2.0 && std::abs (speed) < 65536.0)
            {
                addRun (c0, c1, left, right, count, p0, speed, window, g.age, g.gainLeft, g.gainRight);
            }
            else
            {
                for (int j = 0; j < count; ++j)
                {
                    const double p = wrapPosition (g.position + j * speed, framesD);
                    const int k = (int) p;
                    const int k1 = k + 1 < frames ? k + 1 : 0;
                    const float f = (float) (p - k);
                    const float w = window.at (g.age + j);
                    left[j]  += (c0[k] + (c0[k1] - c0[k]) * f) * (w * g.gainLeft);
                    right[j] += (c1[k] + (c1[k1] - c1[k]) * f) * (w * g.gainRight);
                }
            }

            g.position += count * speed;
            g.age += count;

            if (g.age >= g.length)
                g.active = false;
        }
    }
}
