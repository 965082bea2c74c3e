#pragma once

#include <array>

namespace velvara
{
    // A drawn shape of at most 16 points: the morph path or one envelope shape.
    struct Shape
    {
        static constexpr int maxPoints = 16;

        struct Point { float x = 0.0f, y = 0.0f; };

        int count = 0;
        std::array<Point, maxPoints> points {};
    };
}
