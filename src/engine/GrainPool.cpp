#include "engine/GrainPool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#if JUCE_USE_SSE_INTRINSICS
 #include <xmmintrin.h>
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

        // out[j] += (c[k] + (c[k + 1] - c[k]) x f) x gain[j] with k = index[j], f = fraction[j]. Four at a
        // time where SSE is there: each frame pair k, k + 1 is one 64-bit load, then the arithmetic is
        // the scalar one, in the same order.
        inline void addInterpolated (const float* c, const int* index, const float* fraction, const float* gain,
                                     float* out, int count) noexcept
        {
            int j = 0;

           #if JUCE_USE_SSE_INTRINSICS
            const auto pair = [c] (__m128 into, int k, bool high)
            {
                const auto* frames = reinterpret_cast<const __m64*> (c + k);
                return high ? _mm_loadh_pi (into, frames) : _mm_loadl_pi (into, frames);
            };

            for (; j + 4 <= count; j += 4)
            {
                const auto low  = pair (pair (_mm_setzero_ps(), index[j],     false), index[j + 1], true);
                const auto high = pair (pair (_mm_setzero_ps(), index[j + 2], false), index[j + 3], true);
                const auto a = _mm_shuffle_ps (low, high, _MM_SHUFFLE (2, 0, 2, 0));
                const auto b = _mm_shuffle_ps (low, high, _MM_SHUFFLE (3, 1, 3, 1));
                const auto value = _mm_add_ps (a, _mm_mul_ps (_mm_sub_ps (b, a), _mm_loadu_ps (fraction + j)));
                _mm_storeu_ps (out + j, _mm_add_ps (_mm_loadu_ps (out + j), _mm_mul_ps (value, _mm_loadu_ps (gain + j))));
            }
           #endif

            for (; j < count; ++j)
            {
                const int k = index[j];
                out[j] += (c[k] + (c[k + 1] - c[k]) * fraction[j]) * gain[j];
            }
        }

        // min (x, 1) for x >= 0, compared as integers: a float compare would keep the window loop
        // from vectorising (it may trap), and the bit patterns of non-negative floats order alike.
        inline float clampToOne (float x) noexcept
        {
            constexpr auto oneBits = std::bit_cast<std::int32_t> (1.0f);
            const auto bits = std::bit_cast<std::int32_t> (x);
            return std::bit_cast<float> (bits < oneBits ? bits : oneBits);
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

            // Window gains for this run, with the overlap normalisation folded in. The edges reach
            // w = 1 at age = taper x length, measured from either end.
            float gainLeft[maxChunk], gainRight[maxChunk];
            const float edgeScale = (float) (1.0 / ((double) taper * g.length));
            const float gl = g.gainLeft;
            const float gr = g.gainRight;
            const int firstAge = g.age;
            const int grainLength = g.length;

            for (int j = 0; j < count; ++j)
            {
                const int age = firstAge + j;
                const int fromEnd = grainLength - age;
                const float w = hannEdge (clampToOne ((float) std::min (age, fromEnd) * edgeScale)) * norm;
                gainLeft[j] = w * gl;
                gainRight[j] = w * gr;
            }

            const double speed = g.speed;
            const double p0 = wrapPosition (g.position, framesD);
            const double pLast = p0 + (count - 1) * speed;
            float* left = outLeft + begin;
            float* right = outRight + begin;

            if (std::min (p0, pLast) >= 1.0 && std::max (p0, pLast) < framesD - 2.0 && std::abs (speed) < 65536.0)
            {
                // No wrap inside this run. The read position steps in 32.32 fixed point from its exact
                // start (drifting less than 1e-8 frames over a chunk), the interpolation fraction kept
                // to 24 bits; the margin of a frame at each end keeps every k and k + 1 inside the sample.
                const int base = (int) p0;
                auto position = (std::int64_t) ((p0 - base) * 4294967296.0);
                const auto step = (std::int64_t) std::llround (speed * 4294967296.0);
                int index[maxChunk];
                float fraction[maxChunk];

                for (int j = 0; j < count; ++j)
                {
                    index[j] = base + (int) (position >> 32);
                    fraction[j] = (float) (int) ((position >> 8) & 0xffffff) * (1.0f / 16777216.0f);
                    position += step;
                }

                addInterpolated (c0, index, fraction, gainLeft, left, count);
                addInterpolated (c1, index, fraction, gainRight, right, count);
            }
            else
            {
                for (int j = 0; j < count; ++j)
                {
                    const double p = wrapPosition (g.position + j * speed, framesD);
                    const int k = (int) p;
                    const int k1 = k + 1 < frames ? k + 1 : 0;
                    const float f = (float) (p - k);
                    left[j]  += (c0[k] + (c0[k1] - c0[k]) * f) * gainLeft[j];
                    right[j] += (c1[k] + (c1[k1] - c1[k]) * f) * gainRight[j];
                }
            }

            g.position += count * speed;
            g.age += count;

            if (g.age >= g.length)
                g.active = false;
        }
    }
}
