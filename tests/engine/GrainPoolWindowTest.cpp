#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/GrainPoolWindow.h"

using velvara::flatDistance;

namespace
{
    bool reachesTop (std::int64_t d, float scale)
    {
        return (float) d * scale >= 4096.0f;
    }
}

TEST (GrainPoolWindow, FlatDistanceIsWhereTheFloatTestFirstHolds)
{
    // Scales of the kind the pool finds (4096 / taper / length) from short grains to grains of
    // hours, where (float) d rounds to steps of 2 to 128 and ties decide the boundary, and the
    // ends: an infinite scale (no taper), one too small for any int.
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> scales { inf, 4096.0f, 1.0f / 131072.0f, (float) (4096.0 / 0.025 / 1073741824.0),
                                (float) (4096.0 / 0.5 / 96000.0), 3.0e-7f, 1.0e-30f };

    for (const double taper : { 0.5, 0.3, 0.0125 })
        for (const int length : { 16, 1000, 96001, 16777217, 33554433, 123456789, 2147483647 })
            scales.push_back ((float) (4096.0 / taper / length));

    for (const float scale : scales)
    {
        const auto from = flatDistance (scale, 4096.0f);

        for (auto d = std::max<std::int64_t> (0, from - 300); d <= std::min<std::int64_t> (2147483647, from + 300); ++d)
            ASSERT_EQ (d >= from, reachesTop (d, scale)) << "scale " << scale << ", distance " << d;

        EXPECT_EQ (from > 2147483647, ! reachesTop (2147483647, scale)) << "scale " << scale;
    }
}

TEST (GrainPoolWindow, NoFlatPartWithoutAPositiveScale)
{
    for (const float scale : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
        EXPECT_GT (flatDistance (scale, 4096.0f), 2147483647) << "scale " << scale;
}
