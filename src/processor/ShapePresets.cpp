/*
 * Builds the factory envelope shapes and morph paths as point lists in the unit square, with their
 * names in the same index order. Every point goes through append, which drops points past
 * Shape::maxPoints. Envelope shapes are literal lists, while most paths are computed around the
 * centre (0.5, 0.5) from sines and cosines. An index outside the cases gets the default case's
 * shape.
 */
#include "processor/ShapePresets.h"

#include <cmath>
#include <initializer_list>

namespace velvara
{
    namespace
    {
        constexpr float twoPi = 6.2831855f;
        constexpr float halfPi = 1.5707964f;
        constexpr float fourPi = 12.566371f;

        void append (Shape& shape, float x, float y) noexcept
        {
            // A full shape ignores further points, so count never exceeds maxPoints.
            if (shape.count < Shape::maxPoints)
                shape.points[(size_t) shape.count++] = { x, y };
        }

        Shape fromPoints (std::initializer_list<Shape::Point> points) noexcept
        {
            Shape shape;

            for (const auto& p : points)
                append (shape, p.x, p.y);

            return shape;
        }

        // A point around the centre (0.5, 0.5); like every path formula here, in float, left to right.
        void appendPolar (Shape& shape, float radius, float angle) noexcept
        {
            append (shape, 0.5f + radius * std::cos (angle), 0.5f + radius * std::sin (angle));
        }
    }

    Shape envelopeShapePoints (int index)
    {
        switch (index)
        {
            case 0: return fromPoints ({ { 0.0f, 1.0f }, { 1.0f, 0.0f } });
            case 1: return fromPoints ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } });
            case 2: return fromPoints ({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } });
            case 3: return fromPoints ({ { 0.0f, 1.0f }, { 0.48f, 1.0f }, { 0.52f, 0.0f }, { 1.0f, 0.0f } });
            // Four steps of a third each: a level held 0.24 wide, then a rise within 0.01 to the
            // next; the last point sits at x 0.99.
            case 4: return fromPoints ({ { 0.0f, 0.0f },           { 0.24f, 0.0f },
                                         { 0.25f, 1.0f / 3.0f },   { 0.49f, 1.0f / 3.0f },
                                         { 0.5f, 2.0f / 3.0f },    { 0.74f, 2.0f / 3.0f },
                                         { 0.75f, 1.0f },          { 0.99f, 1.0f } });
            case 5: return fromPoints ({ { 0.0f, 0.0f }, { 0.6f, 0.15f }, { 0.85f, 0.6f }, { 1.0f, 1.0f } });
            case 6: return fromPoints ({ { 0.0f, 1.0f }, { 0.2f, 0.0f }, { 0.4f, 0.6f }, { 0.6f, 0.0f },
                                         { 0.75f, 0.3f }, { 0.9f, 0.0f }, { 1.0f, 0.1f } });
            default: return fromPoints ({ { 0.0f, 0.5f }, { 1.0f, 0.5f } });
        }
    }

    Shape pathShapePoints (int index)
    {
        Shape shape;

        switch (index)
        {
            case 0:
                // Twelve points 30 degrees apart at radius 0.4; i = 0 gives (0.9, 0.5).
                for (int i = 0; i < 12; ++i)
                    appendPolar (shape, 0.4f, (float) i * twoPi / 12.0f);
                break;

            case 1:
                return fromPoints ({ { 0.1f, 0.1f }, { 0.9f, 0.1f }, { 0.9f, 0.9f }, { 0.1f, 0.9f } });

            case 2:
                // 0.0625 is 1/16: x runs one sine cycle and y two over the 16 points, e.g. i = 4
                // gives x 0.9, y about 0.5.
                for (int i = 0; i < 16; ++i)
                    append (shape, 0.5f + 0.4f * std::sin ((float) i * twoPi * 0.0625f),
                                   0.5f + 0.35f * std::sin ((float) i * fourPi * 0.0625f));
                break;

            case 3:
                // k = 7 gives x 0.05 + 0.9 = 0.95; y alternates 0.1 and 0.9.
                for (int k = 0; k < 8; ++k)
                    append (shape, 0.05f + ((float) k / 7.0f) * 0.9f, (k % 2 == 0) ? 0.1f : 0.9f);
                break;

            case 4:
                return fromPoints ({ { 0.05f, 0.05f }, { 0.95f, 0.95f } });

            case 5:
                // Ten points alternating radius 0.45 and 0.18, 36 degrees apart; minus halfPi puts
                // i = 0 at (0.5, 0.05).
                for (int i = 0; i < 10; ++i)
                    appendPolar (shape, (i % 2 == 0) ? 0.45f : 0.18f, (float) i * twoPi / 10.0f - halfPi);
                break;

            case 6:
                // The radius falls by 1/16 of 0.45 per point, from 0.45 to about 0.028 at i = 15,
                // while the angle advances a sixth of a turn per point, ending 2.5 turns in.
                for (int i = 0; i < 16; ++i)
                    appendPolar (shape, (1.0f - (float) i * 0.0625f) * 0.45f, (float) i * twoPi / 6.0f);
                break;

            default:
                return fromPoints ({ { 0.5f, 0.5f } });
        }

        return shape;
    }

    juce::StringArray envelopeShapeNames()
    {
        // In the index order of envelopeShapePoints, with the default case's name last.
        return { "Ramp Down", "Ramp Up", "Triangle", "Pulse", "Stairs", "Swell", "Bounce", "Flat" };
    }

    juce::StringArray pathShapeNames()
    {
        return { "Circle", "Square", "Figure 8", "Zig-Zag", "Diagonal", "Star", "Spiral", "Centre" };
    }
}
