#include <gtest/gtest.h>
#include "lx/pixels/ShadedFit.h"
#include "support/Pictures.h"

namespace
{
    // Every byte value, in no order: a source whose every channel and edge shows a rounding slip.
    juce::Image noise (int width, int height)
    {
        juce::Image image (juce::Image::RGB, width, height, false);
        juce::Random random (width * 7919 + height);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < height; ++y)
            for (int i = 0; i < width * data.pixelStride; ++i)
                data.getLinePointer (y)[i] = (juce::uint8) random.nextInt (256);

        return image;
    }

    juce::ColourGradient twoStops (float top, float bottom)
    {
        return juce::ColourGradient (juce::Colours::orange.withAlpha (0.7f), 0.0f, top,
                                     juce::Colours::navy.withAlpha (0.1f), 0.0f, bottom, false);
    }

    // What the renderer gives: the source drawn at high quality over black through a context scaled
    // by scale, then the shade filled over the whole image.
    juce::Image reference (const juce::Image& source, const juce::AffineTransform& transform, int width, int height,
                           float scale, const juce::ColourGradient& shade)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImageTransformed (source, transform, false);
        g.setGradientFill (shade);
        g.fillRect (0.0f, 0.0f, (float) width / scale, (float) height / scale);
        return image;
    }
}

// Transforms that leave the source's edges inside pixels (a row covered 254 / 256 among them, which
// the renderer draws as covered whole), move it off the corner, stretch it or shrink it past half,
// over sources down to a single pixel, and a crop of a larger image: the pass gives the renderer's
// bytes.
TEST (ShadedFit, GivesTheRenderersBytes)
{
    struct Case { int sourceWidth, sourceHeight; float sx, sy, tx, ty, scale; int width, height; bool reversed; };

    const auto cropped = noise (300, 200).getClippedImage ({ 37, 21, 211, 143 });

    for (const auto& c : { Case { 97, 61, 2.37f, 1.61f, 0.0f, 0.0f, 1.0f, 240, 110, false },
                           Case { 97, 61, 2.37f, 1.61f, 3.3f, 2.6f, 1.0f, 240, 110, true },
                           Case { 160, 90, 0.43f, 0.71f, 5.75f, 0.25f, 1.0f, 80, 80, false },
                           Case { 33, 47, 1.5f, 1.25f, 1.5f, 0.75f, 2.0f, 110, 130, false },
                           Case { 33, 47, 3.0f, 0.5f, 0.0f, 0.0f, 4.0f, 396, 100, true },
                           Case { 50, 10, 1.7f, 2.0f, 0.5f, 0.9921875f, 1.0f, 100, 30, false },
                           Case { 50, 10, 1.7f, 2.0f, 0.25f, 0.49609375f, 2.0f, 200, 60, true },
                           Case { 1, 1, 20.0f, 10.0f, 2.0f, 3.0f, 1.0f, 30, 20, false },
                           Case { 2, 1, 11.3f, 7.0f, 0.0f, 0.0f, 1.0f, 30, 20, false },
                           Case { 1, 3, 7.0f, 5.1f, 0.5f, 0.0f, 1.0f, 30, 20, true },
                           Case { 0, 0, 1.3f, 1.7f, 0.0f, 0.0f, 1.0f, 300, 250, false } })
    {
        const auto source = c.sourceWidth > 0 ? noise (c.sourceWidth, c.sourceHeight) : cropped;
        const auto transform = juce::AffineTransform::scale (c.sx, c.sy).translated (c.tx, c.ty);
        const auto h = (float) c.height / c.scale;
        const auto shade = c.reversed ? twoStops (h * 0.8f, h * 0.1f) : twoStops (h * 0.2f, h * 0.9f);

        const auto expected = reference (source, transform, c.width, c.height, c.scale, shade);
        const auto made = lx::renderShadedFit (source, transform.followedBy (juce::AffineTransform::scale (c.scale)),
                                               c.width, c.height, c.scale, shade);
        ASSERT_TRUE (made.isValid()) << c.width;
        EXPECT_EQ (quorveltest::differingBytes (made, expected), 0) << c.sx << " x " << c.sy << " at " << c.tx;
    }
}

TEST (ShadedFit, RefusesWhatItCannotMatch)
{
    const auto source = noise (40, 30);
    const auto scale = juce::AffineTransform::scale (2.0f);
    const auto vertical = twoStops (0.0f, 60.0f);

    EXPECT_TRUE (lx::renderShadedFit (source, scale, 80, 60, 1.0f, vertical).isValid());

    auto radial = vertical;
    radial.isRadial = true;
    auto sloping = vertical;
    sloping.point2.x = 5.0f;
    auto flat = vertical;
    flat.point2.y = flat.point1.y;

    for (const auto& shade : { radial, sloping, flat })
        EXPECT_FALSE (lx::renderShadedFit (source, scale, 80, 60, 1.0f, shade).isValid());

    EXPECT_FALSE (lx::renderShadedFit (source.convertedToFormat (juce::Image::ARGB), scale, 80, 60, 1.0f, vertical).isValid());
    EXPECT_FALSE (lx::renderShadedFit (source, juce::AffineTransform::rotation (0.1f).scaled (2.0f), 80, 60, 1.0f, vertical).isValid());
    EXPECT_FALSE (lx::renderShadedFit (source, juce::AffineTransform::scale (-2.0f, 2.0f), 80, 60, 1.0f, vertical).isValid());
    EXPECT_FALSE (lx::renderShadedFit (source, scale, 0, 60, 1.0f, vertical).isValid());
}
