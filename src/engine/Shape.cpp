/*
 * Evaluates, edits, writes and reads the points of a Shape. Each loop reads only the first
 * validCount() points, so a count outside 0..16 never indexes past the array.
 */
#include "engine/Shape.h"

#include <cmath>

namespace velvara
{
    float Shape::valueAt (float x) const noexcept
    {
        const int n = validCount();

        if (n == 0)
            return 0.0f;

        if (x <= points[0].x)
            return points[0].y;

        for (int i = 1; i < n; ++i)
        {
            const auto& a = points[(size_t) (i - 1)];
            const auto& b = points[(size_t) i];

            if (x <= b.x)
            {
                const float dx = b.x - a.x;

                // x is already past a.x here, since x <= a.x returned at the earlier point; a gap
                // under 1e-6 would make the division blow up, so b.y is taken.
                if (dx <= 1.0e-6f)
                    return b.y;

                // a = (0.2, 0), b = (0.6, 1), x = 0.3 gives 0 + 1 x 0.1 / 0.4 = 0.25.
                return a.y + (b.y - a.y) * (x - a.x) / dx;
            }
        }

        return points[(size_t) (n - 1)].y;
    }

    void Shape::removePoint (int i) noexcept
    {
        const int n = validCount();

        if (i < 0 || i >= n)
            return;

        // Later points shift down one; the last old slot keeps its value but falls outside the new
        // count.
        for (int k = i; k < n - 1; ++k)
            points[(size_t) k] = points[(size_t) (k + 1)];

        count = n - 1;
    }

    juce::String formatPointList (const Shape& shape)
    {
        juce::StringArray pairs;

        for (int i = 0; i < shape.validCount(); ++i)
        {
            const auto& p = shape.points[(size_t) i];
            pairs.add (juce::String (p.x, 4) + "," + juce::String (p.y, 4));
        }

        return pairs.joinIntoString (";");
    }

    Shape parsePointList (const juce::String& text)
    {
        Shape shape;

        for (const auto& token : juce::StringArray::fromTokens (text, ";", {}))
        {
            const auto fields = juce::StringArray::fromTokens (token, ",", {});

            // Tokens such as "0.5" or "1,2,3" are skipped.
            if (fields.size() != 2)
                continue;

            const auto x = fields[0].getDoubleValue();
            const auto y = fields[1].getDoubleValue();

            // Text comes from host states and preset files: a pair with NaN has no place to go,
            // while an infinity is as far as the range goes.
            if (std::isnan (x) || std::isnan (y))
                continue;

            // Clamped before narrowing, so a huge number cannot overflow the float.
            if (shape.count < Shape::maxPoints)
                shape.points[(size_t) shape.count++] = { (float) juce::jlimit (0.0, 1.0, x),
                                                         (float) juce::jlimit (0.0, 1.0, y) };
        }

        return shape;
    }
}
