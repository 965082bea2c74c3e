#include <gtest/gtest.h>

#include <vector>

#include "lx/pixels/RadialGradientMap.h"
#include "support/Pictures.h"

namespace
{
    // A ground with some texture for the gradient to blend over.
    juce::Image ground()
    {
        juce::Image image (juce::Image::ARGB, 200, 160, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff101215), 0.0f, 0.0f, juce::Colour (0x80e6a56e), 200.0f, 160.0f, false));
        g.fillAll();
        return image;
    }

    juce::Image rendererFill (const juce::AffineTransform& device, juce::Rectangle<float> area, const juce::ColourGradient& gradient)
    {
        auto image = ground();
        juce::Graphics g (image);
        g.addTransform (device);
        g.setGradientFill (gradient);
        g.fillRect (area);
        return image;
    }
}

// The map's fill against the renderer's, for transforms that only translate (the renderer's plain
// iterator) and that scale (its transformed one), and again in other colours on the same map: down
// to a glow too faint to show, and over rows whose length is no multiple of four pixels.
TEST (RadialGradientMap, FillsThePixelsTheRendererFills)
{
    struct Case { float scale; juce::Point<float> offset; juce::Rectangle<float> area; };
    const juce::Rectangle<float> even { 4.0f, 4.0f, 112.0f, 92.0f }, odd { 4.0f, 3.0f, 113.0f, 93.0f };
    const Case cases[] = { { 1.0f, {}, even }, { 1.0f, { 3.0f, 2.0f }, even }, { 2.0f, {}, even }, { 1.5f, { 1.0f, 0.0f }, even },
                           { 1.25f, {}, even }, { 1.0f, {}, odd }, { 2.0f, { 1.0f, 0.0f }, odd } };

    const juce::Colour glow (0xffb39ec8);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " at " + c.offset.toString() + " over " + c.area.toString());
        const auto device = juce::AffineTransform::scale (c.scale).translated (c.offset);
        lx::RadialGradientMap map;

        struct Colours { juce::Colour from, to; juce::Point<float> centre; float reach; };
        const Colours fills[] = {
            { glow.withAlpha ((juce::uint8) 41), glow.withAlpha ((juce::uint8) 0), { 16.0f, 16.0f }, 83.3f },
            { glow.withAlpha ((juce::uint8) 7), glow.withAlpha ((juce::uint8) 0), { 16.0f, 16.0f }, 83.3f },     // same map
            { glow.withAlpha ((juce::uint8) 1), glow.withAlpha ((juce::uint8) 0), { 16.0f, 16.0f }, 83.3f },
            { glow.withAlpha ((juce::uint8) 0), glow.withAlpha ((juce::uint8) 0), { 16.0f, 16.0f }, 83.3f },
            { glow, juce::Colour (0x40101215), { 71.4f, 60.2f }, 37.9f },                                          // ends opaque-ish
        };

        for (const auto& f : fills)
        {
            const juce::ColourGradient gradient (f.from, f.centre, f.to, f.centre.translated (f.reach, 0.0f), true);
            auto mapped = ground();

            if (! map.fill (mapped, device, c.area, gradient))
            {
                // A new place: the first fill is left to the renderer, the map is made for the second.
                EXPECT_TRUE (quorveltest::sameImages (mapped, ground()));
                ASSERT_TRUE (map.fill (mapped, device, c.area, gradient));
            }

            EXPECT_EQ (quorveltest::difference (mapped, rendererFill (device, c.area, gradient)).pixels, 0) << f.from.toString();
        }
    }
}

// Glows from four corners that overlap, filled together in one pass over the rows, against the
// renderer filling them one after another: the order of blends in every pixel is kept.
TEST (RadialGradientMap, FillsPreparedMapsTogetherAsOneAfterAnother)
{
    const juce::Rectangle<float> area { 4.0f, 4.0f, 112.0f, 92.0f };
    const juce::Point<float> corners[] = { { 10.0f, 10.0f }, { 110.0f, 10.0f }, { 10.0f, 90.0f }, { 110.0f, 90.0f } };
    const juce::Colour colours[] = { juce::Colour (0x5cb39ec8), juce::Colour (0x307ec8b3), juce::Colour (0xffe6a56e), juce::Colour (0x10c8c8c8) };

    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        const auto device = juce::AffineTransform::scale (scale);
        lx::RadialGradientMap maps[4];
        std::vector<juce::ColourGradient> gradients;
        auto expected = ground();

        {
            juce::Graphics g (expected);
            g.addTransform (device);

            for (size_t i = 0; i < 4; ++i)
            {
                gradients.emplace_back (colours[i], corners[i], colours[i].withAlpha ((juce::uint8) 0), corners[i].translated (86.0f, 0.0f), true);
                g.setGradientFill (gradients.back());
                g.fillRect (area);
            }
        }

        auto together = ground();
        std::vector<const lx::RadialGradientMap*> prepared;

        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_FALSE (maps[i].prepare (together, device, area, gradients[i])) << "the first time is the renderer's";
            ASSERT_TRUE (maps[i].prepare (together, device, area, gradients[i]));
            prepared.push_back (&maps[i]);
        }

        lx::RadialGradientMap::fillPrepared (together, prepared.data(), prepared.size());
        EXPECT_EQ (quorveltest::difference (together, expected).pixels, 0);
    }
}

TEST (RadialGradientMap, LeavesPartlyCoveredEdgesToTheRenderer)
{
    lx::RadialGradientMap map;
    auto image = ground();
    const juce::ColourGradient gradient (juce::Colours::white, 50.0f, 50.0f, juce::Colours::transparentWhite, 80.0f, 50.0f, true);

    struct Case { juce::AffineTransform device; juce::Rectangle<float> area; };
    const Case cases[] = { { juce::AffineTransform::scale (1.2f), { 4.0f, 4.0f, 100.0f, 100.0f } },
                           { {}, { 4.5f, 4.0f, 100.0f, 100.0f } } };

    for (const auto& c : cases)
        for (int twice = 0; twice < 2; ++twice)
            EXPECT_FALSE (map.fill (image, c.device, c.area, gradient));

    EXPECT_TRUE (quorveltest::sameImages (image, ground()));
}
