/*
 * Tests the preset shape builders, pairing each preset name with the builder it comes from, the
 * indices that must select it and its expected points. A single table drives the point check, so
 * adding a preset means adding one row. Two further tests fix the order of the name lists. They
 * also check that every preset survives a round trip through formatPointList and parsePointList.
 */
#include <gtest/gtest.h>
#include <vector>
#include "processor/ShapePresets.h"

using velvara::Shape;

namespace
{
    struct PresetCase
    {
        const char* name;
        std::function<Shape (int)> build;
        std::vector<int> indices;   // every index that must give this preset
        std::vector<Shape::Point> points;
    };

    // The lambdas wrap the two free builders so that both fit the std::function<Shape (int)> field
    // of PresetCase.
    const auto envelope = [] (int i) { return velvara::envelopeShapePoints (i); };
    const auto path     = [] (int i) { return velvara::pathShapePoints (i); };

    // Computed the same way the expected Stairs levels are, so those rows compare against the
    // float that 1.0f / 3.0f gives rather than a rounded literal.
    constexpr float third = 1.0f / 3.0f, twoThirds = 2.0f / 3.0f;

    // Flat and Centre also list 8, 100 and -1, so every index outside 0..7 is checked to fall back
    // to them, including a negative one.
    const PresetCase presetCases[] = {
        { "Ramp Down", envelope, { 0 }, { { 0, 1 }, { 1, 0 } } },
        { "Ramp Up",   envelope, { 1 }, { { 0, 0 }, { 1, 1 } } },
        { "Triangle",  envelope, { 2 }, { { 0, 0 }, { 0.5f, 1 }, { 1, 0 } } },
        { "Pulse",     envelope, { 3 }, { { 0, 1 }, { 0.48f, 1 }, { 0.52f, 0 }, { 1, 0 } } },
        { "Stairs",    envelope, { 4 }, { { 0, 0 }, { 0.24f, 0 }, { 0.25f, third }, { 0.49f, third },
                                          { 0.5f, twoThirds }, { 0.74f, twoThirds }, { 0.75f, 1 }, { 0.99f, 1 } } },
        { "Swell",     envelope, { 5 }, { { 0, 0 }, { 0.6f, 0.15f }, { 0.85f, 0.6f }, { 1, 1 } } },
        { "Bounce",    envelope, { 6 }, { { 0, 1 }, { 0.2f, 0 }, { 0.4f, 0.6f }, { 0.6f, 0 }, { 0.75f, 0.3f },
                                          { 0.9f, 0 }, { 1, 0.1f } } },
        { "Flat",      envelope, { 7, 8, 100, -1 }, { { 0, 0.5f }, { 1, 0.5f } } },

        { "Circle", path, { 0 }, { { 0.900000f, 0.500000f }, { 0.846410f, 0.700000f }, { 0.700000f, 0.846410f },
                                   { 0.500000f, 0.900000f }, { 0.300000f, 0.846410f }, { 0.153590f, 0.700000f },
                                   { 0.100000f, 0.500000f }, { 0.153590f, 0.300000f }, { 0.300000f, 0.153590f },
                                   { 0.500000f, 0.100000f }, { 0.700000f, 0.153590f }, { 0.846410f, 0.300000f } } },
        { "Square", path, { 1 }, { { 0.1f, 0.1f }, { 0.9f, 0.1f }, { 0.9f, 0.9f }, { 0.1f, 0.9f } } },
        { "Figure 8", path, { 2 }, { { 0.500000f, 0.500000f }, { 0.653073f, 0.747487f }, { 0.782843f, 0.850000f },
                                     { 0.869552f, 0.747487f }, { 0.900000f, 0.500000f }, { 0.869552f, 0.252513f },
                                     { 0.782843f, 0.150000f }, { 0.653073f, 0.252513f }, { 0.500000f, 0.500000f },
                                     { 0.346927f, 0.747487f }, { 0.217157f, 0.850000f }, { 0.130448f, 0.747487f },
                                     { 0.100000f, 0.500000f }, { 0.130448f, 0.252513f }, { 0.217157f, 0.150000f },
                                     { 0.346927f, 0.252513f } } },
        { "Zig-Zag", path, { 3 }, { { 0.05f, 0.1f }, { 0.178571f, 0.9f }, { 0.307143f, 0.1f }, { 0.435714f, 0.9f },
                                    { 0.564286f, 0.1f }, { 0.692857f, 0.9f }, { 0.821429f, 0.1f }, { 0.95f, 0.9f } } },
        { "Diagonal", path, { 4 }, { { 0.05f, 0.05f }, { 0.95f, 0.95f } } },
        { "Star", path, { 5 }, { { 0.500000f, 0.050000f }, { 0.605801f, 0.354377f }, { 0.927975f, 0.360942f },
                                 { 0.671190f, 0.555623f }, { 0.764503f, 0.864058f }, { 0.500000f, 0.680000f },
                                 { 0.235497f, 0.864058f }, { 0.328810f, 0.555623f }, { 0.072025f, 0.360942f },
                                 { 0.394199f, 0.354377f } } },
        { "Spiral", path, { 6 }, { { 0.950000f, 0.500000f }, { 0.710938f, 0.865354f }, { 0.303125f, 0.840998f },
                                   { 0.134375f, 0.500000f }, { 0.331250f, 0.207716f }, { 0.654688f, 0.232073f },
                                   { 0.781250f, 0.500000f }, { 0.626563f, 0.719213f }, { 0.387500f, 0.694856f },
                                   { 0.303125f, 0.500000f }, { 0.415625f, 0.353858f }, { 0.570312f, 0.378215f },
                                   { 0.612500f, 0.500000f }, { 0.542188f, 0.573071f }, { 0.471875f, 0.548714f },
                                   { 0.471875f, 0.500000f } } },
        { "Centre", path, { 7, 8, -1 }, { { 0.5f, 0.5f } } },
    };
}

TEST (ShapePresets, GiveTheirExactPointLists)
{
    for (const auto& c : presetCases)
    {
        for (int index : c.indices)
        {
            const auto shape = c.build (index);
            // ASSERT leaves the whole test on a count mismatch, so the point loop never reads past
            // the points the builder set.
            ASSERT_EQ (shape.count, (int) c.points.size()) << c.name << " at index " << index;

            // Only the first count points are compared; slots past the count are not checked.
            for (size_t i = 0; i < c.points.size(); ++i)
            {
                // Six decimals for the computed paths; the listed points are exact.
                EXPECT_NEAR (shape.points[i].x, c.points[i].x, 1.0e-6f) << c.name << ", point " << i;
                // With a tolerance of 1e-6, a computed point such as 0.846410 passes if the
                // builder's float lies within a millionth of it.
                EXPECT_NEAR (shape.points[i].y, c.points[i].y, 1.0e-6f) << c.name << ", point " << i;
            }
        }
    }
}

TEST (ShapePresets, NamesFollowThePresetOrder)
{
    // The order here must match the index order in presetCases, e.g. "Stairs" is fifth because
    // index 4 builds it.
    EXPECT_EQ (velvara::envelopeShapeNames(),
               juce::StringArray ({ "Ramp Down", "Ramp Up", "Triangle", "Pulse", "Stairs", "Swell", "Bounce", "Flat" }));
    EXPECT_EQ (velvara::pathShapeNames(),
               juce::StringArray ({ "Circle", "Square", "Figure 8", "Zig-Zag", "Diagonal", "Star", "Spiral", "Centre" }));
}

TEST (ShapePresets, SurviveTheTextFormWithinRecognitionDistance)
{
    // Indices 0..7 cover each preset of both families once; the fallback indices are left to the
    // first test.
    for (int i = 0; i < 8; ++i)
    {
        // Each iteration builds the envelope preset and the path preset at the same index and
        // round-trips both.
        for (const auto& preset : { velvara::envelopeShapePoints (i), velvara::pathShapePoints (i) })
        {
            const auto back = velvara::parsePointList (velvara::formatPointList (preset));
            // ASSERT stops the test before the loop below reads points from a parsed shape with
            // fewer entries.
            ASSERT_EQ (back.count, preset.count);

            for (int k = 0; k < preset.count; ++k)
            {
                const auto& a = preset.points[(size_t) k];
                const auto& b = back.points[(size_t) k];
                // Compares points by Euclidean distance, so rounding in the text form passes while
                // any point moved by 0.0001 or more fails.
                EXPECT_LT (std::hypot (a.x - b.x, a.y - b.y), 0.0001f) << "preset " << i << ", point " << k;
            }
        }
    }
}
