/*
 * Tests the velvara::Shape point record: piecewise-linear lookup by valueAt, removal by index, and
 * the text form written by formatPointList and read back by parsePointList. The helpers build a
 * shape by writing into the fixed points array and advancing count. They compare only the first
 * count or validCount() points. The valueAt cases and the parse cases each run from a
 * parameterised table that covers empty, malformed, non-finite and out-of-range input. A final
 * round trip checks that four decimals lose at most half a last digit.
 */
#include <gtest/gtest.h>
#include <cmath>
#include <vector>
#include "engine/Shape.h"

using velvara::Shape;

namespace
{
    // Writes each point at index count, then bumps count, so callers must pass no more points than
    // the array holds.
    Shape makeShape (std::initializer_list<Shape::Point> points)
    {
        Shape shape;

        for (const auto& p : points)
            shape.points[(size_t) shape.count++] = p;

        return shape;
    }

    std::vector<Shape::Point> pointsOf (const Shape& shape)
    {
        // Copies only the first validCount() points, the part the parse tests compare, so values
        // left beyond it are never checked.
        return { shape.points.begin(), shape.points.begin() + shape.validCount() };
    }

    void expectPoints (const Shape& shape, std::initializer_list<Shape::Point> expected)
    {
        // ASSERT rather than EXPECT, so a wrong count stops the test before the loop reads points
        // the shape does not have.
        ASSERT_EQ (shape.count, (int) expected.size());
        int i = 0;

        for (const auto& p : expected)
        {
            EXPECT_FLOAT_EQ (shape.points[(size_t) i].x, p.x) << "point " << i;
            EXPECT_FLOAT_EQ (shape.points[(size_t) i].y, p.y) << "point " << i;
            ++i;
        }
    }
}

//==============================================================================
struct ValueAtCase
{
    const char* what;
    Shape shape;
    float x, expected;
};

class ShapeValueAt : public ::testing::TestWithParam<ValueAtCase> {};

TEST_P (ShapeValueAt, InterpolatesBetweenPoints)
{
    const auto& c = GetParam();
    // Example: triangle at 0.25 lies halfway from (0, 0) to (0.5, 1), so it expects 0.5; the 1e-5
    // margin absorbs float error in the interpolation.
    EXPECT_NEAR (c.shape.valueAt (c.x), c.expected, 1.0e-5f) << c.what << " at x = " << c.x;
}

static const Shape triangle = makeShape ({ { 0.0f, 0.0f }, { 0.5f, 1.0f }, { 1.0f, 0.0f } });
// Two points share x = 0.5; the cases expect 0.2 exactly there and 0.8 just past it, so at a tie
// the earlier point wins.
static const Shape step     = makeShape ({ { 0.0f, 0.0f }, { 0.5f, 0.2f }, { 0.5f, 0.8f }, { 1.0f, 1.0f } });
// The line runs from (-0.5, 0) to (1.5, 1), so x = 0 gives 0.5 / 2 = 0.25 and x = 1 gives 0.75.
static const Shape wide     = makeShape ({ { -0.5f, 0.0f }, { 1.5f, 1.0f } });
// A straight interpolation at 0.5000003 would give 0.3 / 0.5 = 0.6; the case expects 1.0, so a
// segment narrower than 1e-6 acts as a step to its right end.
static const Shape tinyGap  = makeShape ({ { 0.0f, 0.0f }, { 0.5f, 0.0f }, { 0.5000005f, 1.0f }, { 1.0f, 1.0f } });

// Sets count without touching points, so valueAt can be fed counts such as 99 and -3 that do not
// match the stored points.
static Shape withCount (Shape shape, int count)
{
    shape.count = count;
    return shape;
}

// Before the first point or after the last, the value holds at that end's y, for example 0 for the
// triangle at -1 and at 2.
INSTANTIATE_TEST_SUITE_P (Cases, ShapeValueAt, ::testing::Values (
    ValueAtCase { "empty",              Shape {}, -1.0f, 0.0f },
    ValueAtCase { "empty",              Shape {}, 0.5f, 0.0f },
    ValueAtCase { "one point",          makeShape ({ { 0.3f, 0.7f } }), -4.0f, 0.7f },
    ValueAtCase { "one point",          makeShape ({ { 0.3f, 0.7f } }), 0.9f, 0.7f },
    ValueAtCase { "triangle",           triangle, 0.25f, 0.5f },
    ValueAtCase { "triangle",           triangle, 0.5f, 1.0f },
    ValueAtCase { "triangle",           triangle, 0.75f, 0.5f },
    ValueAtCase { "triangle, beyond",   triangle, 2.0f, 0.0f },
    ValueAtCase { "triangle, before",   triangle, -1.0f, 0.0f },
    ValueAtCase { "step, at the step",  step, 0.5f, 0.2f },
    ValueAtCase { "step, just beyond",  step, 0.5000001f, 0.8f },
    ValueAtCase { "step, after",        step, 0.75f, 0.9f },
    ValueAtCase { "points outside 0..1", wide, 0.0f, 0.25f },
    ValueAtCase { "points outside 0..1", wide, 1.0f, 0.75f },
    ValueAtCase { "points outside 0..1", wide, 1.6f, 1.0f },
    ValueAtCase { "gap under 1e-6",     tinyGap, 0.5000003f, 1.0f },
    ValueAtCase { "count above 16 reads only the record", withCount (makeShape ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }), 99), 0.5f, 0.5f },
    ValueAtCase { "negative count is empty", withCount (triangle, -3), 0.5f, 0.0f }
));

//==============================================================================
TEST (Shape, RemovePointShiftsTheRest)
{
    auto shape = makeShape ({ { 0.1f, 0.1f }, { 0.2f, 0.2f }, { 0.3f, 0.3f } });

    // Indices -1 and 3 lie outside 0..count-1, so both calls leave all three points in place.
    shape.removePoint (-1);
    shape.removePoint (3);
    EXPECT_EQ (shape.count, 3);

    // The later point moves down to fill index 1 and count drops to 2.
    shape.removePoint (1);
    expectPoints (shape, { { 0.1f, 0.1f }, { 0.3f, 0.3f } });

    shape.removePoint (1);
    shape.removePoint (0);
    EXPECT_EQ (shape.count, 0);
    // Removing from an empty shape keeps count at 0 rather than letting it go negative.
    shape.removePoint (0);
    EXPECT_EQ (shape.count, 0);
}

//==============================================================================
TEST (ShapeText, FormatsFourDecimals)
{
    EXPECT_EQ (velvara::formatPointList ({}), "");
    // Pairs are joined by ";" and x and y by ",", each with four decimals.
    EXPECT_EQ (velvara::formatPointList (makeShape ({ { 0.0f, 1.0f }, { 0.5f, 0.25f } })), "0.0000,1.0000;0.5000,0.2500");
    // 0.12345 rounds to 0.1235.
    EXPECT_EQ (velvara::formatPointList (makeShape ({ { 0.12345f, 1.0f } })), "0.1235,1.0000");
}

struct ParseCase
{
    const char* text;
    std::vector<Shape::Point> expected;
};

class ShapeTextParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P (ShapeTextParse, ReadsWellFormedPairsWithoutNaN)
{
    const auto& c = GetParam();
    const auto shape = velvara::parsePointList (c.text);
    const auto points = pointsOf (shape);

    ASSERT_EQ (points.size(), c.expected.size()) << c.text;

    for (size_t i = 0; i < points.size(); ++i)
    {
        EXPECT_FLOAT_EQ (points[i].x, c.expected[i].x) << c.text << ", point " << i;
        EXPECT_FLOAT_EQ (points[i].y, c.expected[i].y) << c.text << ", point " << i;
    }
}

// Empty tokens are skipped, and a token without exactly two fields is dropped, as with
// "0.1,0.2,0.3" and the lone "0.5". Values clamp to 0..1, text that does not parse reads as 0, and
// the input order is kept. A pair with NaN in either field is dropped, while infinities and
// overflowing exponents clamp to the nearest end.
INSTANTIATE_TEST_SUITE_P (Cases, ShapeTextParse, ::testing::Values (
    ParseCase { "", {} },
    ParseCase { "0.1,0.2;;0.3,0.4;", { { 0.1f, 0.2f }, { 0.3f, 0.4f } } },
    ParseCase { "0.1,0.2,0.3", {} },
    ParseCase { "0.5;0.25,0.75", { { 0.25f, 0.75f } } },
    ParseCase { "-2,5", { { 0.0f, 1.0f } } },
    ParseCase { " 0.25 , 0.75", { { 0.25f, 0.75f } } },
    ParseCase { "abc,0.5", { { 0.0f, 0.5f } } },
    ParseCase { "0.9,0.1;0.2,0.8", { { 0.9f, 0.1f }, { 0.2f, 0.8f } } },
    ParseCase { "nan,0.5;0.2,0.3", { { 0.2f, 0.3f } } },
    ParseCase { "0.5,NaN", {} },
    ParseCase { "inf,0.5", { { 1.0f, 0.5f } } },
    ParseCase { "0.5,-inf", { { 0.5f, 0.0f } } },
    ParseCase { "-INF,Infinity", { { 0.0f, 1.0f } } },
    ParseCase { "1e999,0.5", { { 1.0f, 0.5f } } },
    ParseCase { "0.5,-1e999;nan,inf", { { 0.5f, 0.0f } } },
    ParseCase { "1e300,0.5", { { 1.0f, 0.5f } } }
));

TEST (ShapeText, KeepsAtMostSixteenPoints)
{
    juce::StringArray tokens;

    // Twenty tokens with x from 0.00 to 0.95 in steps of 0.05, four more than a shape can hold.
    for (int i = 0; i < 20; ++i)
        tokens.add (juce::String (i * 0.05f, 2) + ",0.5");

    const auto shape = velvara::parsePointList (tokens.joinIntoString (";"));

    ASSERT_EQ (shape.count, Shape::maxPoints);
    EXPECT_FLOAT_EQ (shape.points[0].x, 0.0f);
    // The 16th kept point, index 15, has x = 15 × 0.05 = 0.75, so the extra tokens are cut from
    // the end.
    EXPECT_FLOAT_EQ (shape.points[15].x, 0.75f);
}

TEST (ShapeText, RoundTripKeepsPointsWithinRounding)
{
    Shape shape;

    for (int i = 0; i < Shape::maxPoints; ++i)
        shape.points[(size_t) shape.count++] = { (float) i / 15.0f, 0.5f + 0.49f * std::sin ((float) i * 1.7f) };

    const auto back = velvara::parsePointList (velvara::formatPointList (shape));

    ASSERT_EQ (back.count, shape.count);

    for (int i = 0; i < shape.count; ++i)
    {
        // Half the last decimal, plus the float's own rounding.
        EXPECT_NEAR (back.points[(size_t) i].x, shape.points[(size_t) i].x, 0.00005f + 1.0e-7f);
        EXPECT_NEAR (back.points[(size_t) i].y, shape.points[(size_t) i].y, 0.00005f + 1.0e-7f);
    }
}
