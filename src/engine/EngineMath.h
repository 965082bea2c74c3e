#pragma once

#include <cmath>
#include <juce_core/juce_core.h>

namespace velvara
{
    inline float finiteOr (float value, float fallback) noexcept
    {
        return std::isfinite (value) ? value : fallback;
    }

    // Truncates a value to an index, clamping first so that no float outside the int range
    // reaches the conversion.
    inline int truncatedIndex (float value, int lowest, int highest) noexcept
    {
        return (int) juce::jlimit ((float) lowest, (float) highest, value);
    }
}
