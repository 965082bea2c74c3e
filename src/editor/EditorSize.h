#pragma once

#include <juce_core/juce_core.h>

// The editor's fixed design and the window sizes it may take.
namespace velvara::editorSize
{
    constexpr int designWidth = 1248;
    constexpr int designHeight = 696;

    // 60 % and 250 % of the design, rounded.
    constexpr int minimumWidth = 749;
    constexpr int minimumHeight = 418;
    constexpr int maximumWidth = 3120;
    constexpr int maximumHeight = 1740;

    constexpr double aspectRatio = (double) designWidth / (double) designHeight;

    // The height that keeps the design's aspect at this width (halves round to even).
    inline int heightForWidth (int width)
    {
        return juce::roundToInt ((double) width * designHeight / designWidth);
    }

    // The width a new editor opens at: the remembered one, or the design's when none was stored.
    // A host that ignored the limits may have left any width behind, so it is clamped to them.
    inline int openingWidth (int rememberedWidth)
    {
        if (rememberedWidth <= 0)
            return designWidth;

        return juce::jlimit (minimumWidth, maximumWidth, rememberedWidth);
    }

    // The uniform scale that fits the design into a window of this size.
    inline float contentScale (int width, int height)
    {
        return juce::jmin ((float) height / (float) designHeight, (float) width / (float) designWidth);
    }
}
