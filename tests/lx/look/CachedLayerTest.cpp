#include <gtest/gtest.h>

#include "lx/look/CachedLayer.h"
#include "support/Pictures.h"

namespace
{
    const juce::Rectangle<int> area { 0, 0, 60, 40 };

    // Anti-aliased shapes and text on an opaque ground: their edges fall anywhere within a pixel.
    void paintShapes (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xff101215));
        g.fillRect (area);
        g.setColour (juce::Colour (0xffe6a56e));
        g.fillEllipse (7.3f, 5.6f, 21.7f, 17.2f);
        g.setColour (juce::Colour (0x8079a8b8));
        g.drawLine (3.2f, 36.1f, 57.4f, 8.9f, 1.3f);
        g.setColour (juce::Colours::white);
        g.setFont (11.0f);
        g.drawText ("Ag 42", juce::Rectangle<float> (30.4f, 20.2f, 28.0f, 14.0f), juce::Justification::centred, false);
    }
}

// A window at a scale that is not whole puts a component's corner inside a device pixel; the
// picture must be painted at that offset to copy onto the device as the shapes themselves would.
TEST (CachedLayer, CopiesWhatPaintingDirectlyGives)
{
    struct Case { float scale; juce::Point<float> offset; };
    const Case cases[] = {
        { 1.0f, {} }, { 2.0f, {} }, { 1.5f, {} }, { 1.5f, { 3.0f, 1.5f } },
        { 1.2019231f, { 33.65f, 146.63f } }, { 1.0f, { 0.25f, 0.75f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " at " + c.offset.toString());
        lx::CachedLayer layer;
        const auto direct = quorveltest::paintAt (area, c.scale, c.offset, paintShapes);
        const auto cached = quorveltest::paintAt (area, c.scale, c.offset, [&] (juce::Graphics& g) { layer.draw (g, area, paintShapes); });

        const auto d = quorveltest::difference (direct, cached);
        EXPECT_EQ (d.pixels, 0) << "largest difference " << d.largest;
    }
}

TEST (CachedLayer, PaintsAgainOnlyWhenTold)
{
    lx::CachedLayer layer;
    int paints = 0;
    const auto paint = [&] (juce::Graphics& g) { ++paints; paintShapes (g); };
    const auto drawAt = [&] (float scale, juce::Point<float> offset)
    {
        quorveltest::paintAt (area, scale, offset, [&] (juce::Graphics& g) { layer.draw (g, area, paint); });
    };

    drawAt (1.0f, {});
    drawAt (1.0f, {});
    drawAt (1.0f, { 5.0f, 2.0f });       // moved by whole pixels: still a copy
    EXPECT_EQ (paints, 1);

    layer.invalidate();
    drawAt (1.0f, {});
    EXPECT_EQ (paints, 2);

    drawAt (1.0f, { 0.5f, 0.0f });       // half a pixel over
    drawAt (2.0f, { 0.5f, 0.0f });       // another scale
    EXPECT_EQ (paints, 4);
    EXPECT_EQ (layer.paintCount(), 4);
}

// A layer on a base starts from the base's picture and follows it when the base is painted again.
TEST (CachedLayer, StartsFromItsBase)
{
    lx::CachedLayer base, layer;
    auto ground = juce::Colour (0xff101215);

    const auto paintBase = [&] (juce::Graphics& g) { g.setColour (ground); g.fillRect (area); };
    const auto paintOver = [] (juce::Graphics& g) { g.setColour (juce::Colour (0x80e6a56e)); g.fillEllipse (7.3f, 5.6f, 21.7f, 17.2f); };
    const auto both = [&] (juce::Graphics& g) { paintBase (g); paintOver (g); };
    const auto layered = [&] (juce::Graphics& g)
    {
        base.prepare (g, area, paintBase);
        layer.draw (g, area, paintOver, &base);
    };

    for (const auto scale : { 1.0f, 1.5f })
    {
        EXPECT_EQ (quorveltest::difference (quorveltest::paintAt (area, scale, {}, both),
                                            quorveltest::paintAt (area, scale, {}, layered)).pixels, 0) << scale;
    }

    ground = juce::Colour (0xff3a1d12);
    base.invalidate();
    EXPECT_EQ (quorveltest::difference (quorveltest::paintAt (area, 1.5f, {}, both),
                                        quorveltest::paintAt (area, 1.5f, {}, layered)).pixels, 0);
}

TEST (CachedLayer, DeviceTransformOfAnImageContext)
{
    juce::Image image (juce::Image::ARGB, 8, 8, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (1.5f).translated (0.25f, 2.0f));

    const auto t = lx::deviceTransform (g);
    ASSERT_TRUE (t.has_value());
    EXPECT_FLOAT_EQ (t->mat00, 1.5f);
    EXPECT_FLOAT_EQ (t->mat02, 0.25f);
    EXPECT_FLOAT_EQ (t->mat12, 2.0f);

    g.addTransform (juce::AffineTransform::rotation (0.3f));
    EXPECT_FALSE (lx::deviceTransform (g).has_value()) << "a rotated context has no pixel grid to keep to";
}

// Each new place, and each edit, gets one direct paint: a resize drag or an edit makes no picture
// it would use once. The very first draw makes one.
TEST (CachedLayer, MadeOnTheSecondDrawAtAPlace)
{
    lx::CachedLayer layer (true);
    int paints = 0, intoPicture = 0;
    const auto paint = [&] (juce::Graphics& g)
    {
        ++paints;
        intoPicture += layer.pictureBeingPainted() != nullptr ? 1 : 0;
        paintShapes (g);
    };
    const auto drawAt = [&] (float scale)
    {
        return quorveltest::paintAt (area, scale, {}, [&] (juce::Graphics& g) { layer.draw (g, area, paint); });
    };

    drawAt (1.0f);
    EXPECT_EQ (layer.paintCount(), 1);

    const auto direct = drawAt (1.5f);
    EXPECT_EQ (layer.paintCount(), 1);

    EXPECT_EQ (quorveltest::difference (drawAt (1.5f), direct).pixels, 0);
    EXPECT_EQ (layer.paintCount(), 2);

    drawAt (1.5f);
    layer.invalidate();                 // an edit: painted directly, then a picture
    drawAt (1.5f);
    EXPECT_EQ (layer.paintCount(), 2);
    drawAt (1.5f);
    EXPECT_EQ (layer.paintCount(), 3);

    layer.remake();                     // a change that stays: a picture at once
    drawAt (1.5f);
    EXPECT_EQ (layer.paintCount(), 4);

    for (const auto scale : { 1.6f, 1.7f, 1.8f })
        drawAt (scale);

    EXPECT_EQ (layer.paintCount(), 4);
    EXPECT_EQ (paints, 9);
    EXPECT_EQ (intoPicture, 4) << "the painter knows when it paints the picture";
}
