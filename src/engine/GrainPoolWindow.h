#pragma once

#include <cstdint>
#include <cstring>

namespace velvara
{
    // The least whole distance d from a grain's end at which its window is on the flat part, where
    // (float) d x scale >= top in float, as the pool finds a sample's place in the window; past
    // every int where there is none. (float) d only grows with d, and so does its product with a
    // positive scale: the least float t whose product reaches the top is found from the quotient
    // and a step or two, then the least d that rounds to t or above (between two floats, from
    // half-way up, a tie going to the even one).
    inline std::int64_t flatDistance (float scale, float top) noexcept
    {
        constexpr std::int64_t never = (std::int64_t) 1 << 32;

        if (! (scale > 0.0f && top > 0.0f))
            return never;

        // The float next to a positive one (or to 0, going up), by its bits.
        const auto step = [] (float x, int by)
        {
            std::int32_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            bits += by;
            std::memcpy (&x, &bits, sizeof (bits));
            return x;
        };

        const auto reaches = [scale, top] (float x) { return x * scale >= top; };
        auto t = top / scale;

        while (t > 0.0f && reaches (step (t, -1)))
            t = step (t, -1);

        while (! reaches (t))
            t = step (t, 1);

        if (t > 2147483648.0f)   // beyond every int, an infinity too
            return never;

        if (t <= 16777216.0f)    // every whole number up to 2^24 is a float
        {
            const auto whole = (std::int64_t) t;
            return (float) whole < t ? whole + 1 : whole;
        }

        const auto below = step (t, -1);
        const auto halfway = (std::int64_t) below + (std::int64_t) ((t - below) * 0.5f);
        std::int32_t bits;
        std::memcpy (&bits, &t, sizeof (bits));
        return halfway + ((bits & 1) == 0 ? 0 : 1);
    }
}
