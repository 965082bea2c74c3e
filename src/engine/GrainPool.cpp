#include "engine/GrainPool.h"

#include <algorithm>
#include <cmath>

namespace velvara
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;
        constexpr int maxChunk = 32;

        // Wraps a read position into 0 <= p < frames. A tiny negative position plus a whole number
        // of lengths can round up to exactly `frames`, so the upper wrap runs after the lower one.
        inline double wrapPosition (double p, double frames) noexcept
        {
            if (p < 0.0)
            {
                p += std::ceil (-p / frames) * frames;

                if (p < 0.0)
                    p += frames;
            }

            if (p >= frames)
                p = std::fmod (p, frames);

            return (p >= 0.0 && p < frames) ? p : 0.0;   // also catches a NaN
        }

        // (1 - cos (pi x)) / 2 for 0 <= x <= 1, as sin^2 (pi x / 2) with the sine's series up to the
        // 13th power: below 2e-9 from the exact value before float rounding, and exactly 0 at x = 0.
        inline float hannEdge (float x) noexcept
        {
            const float z = 1.57079633f * x;
            const float z2 = z * z;
            float s = 1.0f / 6227020800.0f;             //  1/13!
            s = s * z2 - 1.0f / 39916800.0f;            // -1/11!
            s = s * z2 + 1.0f / 362880.0f;              //  1/9!
            s = s * z2 - 1.0f / 5040.0f;                // -1/7!
            s = s * z2 + 1.0f / 120.0f;                 //  1/5!
            s = s * z2 - 1.0f / 6.0f;                   // -1/3!
            s = s * z2 + 1.0f;
            s *= z;
            return s * s;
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
            float gain[maxChunk];
            const float edgeScale = (float) (1.0 / ((double) taper * g.length));

            for (int j = 0; j < count; ++j)
            {
                const int age = g.age + j;
                const float x = (float) std::min (age, g.length - age) * edgeScale;
                gain[j] = (x < 1.0f ? hannEdge (x) : 1.0f) * norm;
            }

            const double speed = g.speed;
            const double p0 = wrapPosition (g.position, framesD);
            const double pLast = p0 + (count - 1) * speed;
            const float gl = g.gainLeft;
            const float gr = g.gainRight;
            float* left = outLeft + begin;
            float* right = outRight + begin;

            if (std::min (p0, pLast) >= 0.0 && std::max (p0, pLast) < framesD - 1.0)
            {
                // No wrap inside this run: every frame k has a successor k + 1.
                for (int j = 0; j < count; ++j)
                {
                    const double p = p0 + j * speed;
                    const int k = (int) p;
                    const float f = (float) (p - k);
                    const float w = gain[j];
                    left[j]  += (c0[k] + (c0[k + 1] - c0[k]) * f) * w * gl;
                    right[j] += (c1[k] + (c1[k + 1] - c1[k]) * f) * w * gr;
                }
            }
            else
            {
                for (int j = 0; j < count; ++j)
                {
                    const double p = wrapPosition (g.position + j * speed, framesD);
                    const int k = (int) p;
                    const int k1 = k + 1 < frames ? k + 1 : 0;
                    const float f = (float) (p - k);
                    const float w = gain[j];
                    left[j]  += (c0[k] + (c0[k1] - c0[k]) * f) * w * gl;
                    right[j] += (c1[k] + (c1[k1] - c1[k]) * f) * w * gr;
                }
            }

            g.position += count * speed;
            g.age += count;

            if (g.age >= g.length)
                g.active = false;
        }
    }
}
