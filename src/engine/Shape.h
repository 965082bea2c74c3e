#pragma once

#include <array>
#include <juce_core/juce_core.h>

namespace velvara
{
    // A drawn shape of at most 16 points: the morph path or one envelope shape.
    // A plain fixed-size value: copying it never allocates.
    struct Shape
    {
        static constexpr int maxPoints = 16;

        struct Point { float x = 0.0f, y = 0.0f; };

        int count = 0;
        std::array<Point, maxPoints> points {};

        // Linear interpolation between the points, flat before the first and after the last.
        // At a vertical step the earlier point's y holds at the step's x itself.
        float valueAt (float x) const noexcept;

        // Removes point i; an index outside the valid points is ignored.
        void removePoint (int i) noexcept;

        // The number of points that may be read, whatever count holds.
        int validCount() const noexcept { return juce::jlimit (0, maxPoints, count); }
    };

    // Text form of a shape: "x,y" pairs with four decimals, joined by ";".
    juce::String formatPointList (const Shape& shape);

    // Reads the text form; malformed or non-finite pairs are skipped, coordinates are clamped
    // to 0..1 and pairs beyond the sixteenth are ignored.
    Shape parsePointList (const juce::String& text);
}
