#include <gtest/gtest.h>

#include "lx/RadialGradientMap.h"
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
