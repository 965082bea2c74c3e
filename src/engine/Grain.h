#pragma once

#include <cmath>

namespace velvara
{
    // One grain slot of a pool.
    struct Grain
    {
        bool active = false;
        double position = 0.0;       // read position in frames, unwrapped (wrapped only when read)
        double speed = 1.0;          // frames per output sample, negative when reversed
        int length = 0;              // in output samples
        int age = 0;                 // output samples already rendered
        int startOffset = 0;         // where it begins inside the current chunk; 0 from its second chunk on
        float gainLeft = 1.0f;
        float gainRight = 1.0f;
        double startPosition = 0.0;  // in frames
        float pitch = 0.0f;          // semitones, key tracking and detune jitter included
        float pan = 0.5f;            // 0..1
    };

    // The taper of the grain window: the fraction of a grain faded in (and out) at each end,
    // 0.5 for window 0 (a Hann window), 0.025 for window 1.
    inline float windowTaper (float window) noexcept
    {
        return (1.0f - 0.95f * window) * 0.5f;
    }

    // The window gain at progress u = age / length for a taper t.
    inline float windowGain (double u, float taper) noexcept
    {
        constexpr double pi = 3.14159265358979323846;
        const double t = taper;

        if (u < t)
            return (float) (0.5 * (1.0 - std::cos (pi * u / t)));

        if (u > 1.0 - t)
            return (float) (0.5 * (1.0 - std::cos (pi * (1.0 - u) / t)));

        return 1.0f;
    }
}
