/*
 * Checks that lx::copyImageToDevice writes exactly the pixels Graphics::drawImageAt would, across
 * canvas formats, image opacity, clip shapes and offsets. It must also refuse, writing nothing,
 * when opacity is below one or the clip is a path, and must keep the canvas's own pixels where a
 * leave-out list says so. The helpers rebuild the same textured canvas on each call, so a straight
 * write and a rendered draw can be compared pixel for pixel.
 */
#include <gtest/gtest.h>
#include "lx/pixels/SoftwareContext.h"
#include "support/Pictures.h"

namespace
{
    // The radial gradient and the translucent ellipse outline make neighbouring pixels differ, so
    // a copy that lands one pixel off or blends wrongly changes bytes.
    juce::Image texture (juce::Image::PixelFormat format, int width, int height, juce::Colour from, juce::Colour to)
    {
        juce::Image image (format, width, height, true);
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (from, 0.0f, 0.0f, to, (float) width, (float) height * 0.7f, true));
        g.fillAll();
        g.setColour (juce::Colours::white.withAlpha (0.3f));
        g.drawEllipse (image.getBounds().toFloat().reduced (3.3f), 2.0f);
        return image;
    }

    // A context on a textured canvas, clipped to the given rectangles, with the image drawn at `at`
    // by the renderer or written straight.
    juce::Image draw (juce::Image::PixelFormat canvasFormat, const juce::Image& image, juce::Point<int> at,
                      const juce::RectangleList<int>& clip, bool straight, bool& written)
    {
        // The end colour's 0x80 alpha leaves an ARGB canvas partly transparent, so blending and
        // straight copying would differ there.
        auto canvas = texture (canvasFormat, 90, 70, juce::Colour (0xff202428), juce::Colour (0x80e6a56e));
        juce::Graphics g (canvas);
        g.reduceClipRegion (clip);
        g.setOpacity (1.0f);
        // When straight is false the && skips the call, so written stays false and only the
        // renderer draws.
        written = straight && lx::copyImageToDevice (g, image, at);

        if (! straight)
            g.drawImageAt (image, at.x, at.y);

        return canvas;
    }
}

// Opaque and translucent pictures onto opaque and translucent canvases, under one rectangle, under
// several and with one left out: the renderer's own pixels.
TEST (SoftwareContext, CopiesAnImageAsTheRendererDrawsIt)
{
    const auto opaque = texture (juce::Image::RGB, 50, 40, juce::Colours::teal, juce::Colours::orange);
    const auto translucent = texture (juce::Image::ARGB, 50, 40, juce::Colours::teal.withAlpha (0.8f), juce::Colours::transparentBlack);

    // All three rectangles lie inside the 90 x 70 canvas, spread apart so the clip is a list of
    // separate pieces.
    juce::RectangleList<int> several;
    several.add ({ 10, 5, 23, 17 });
    several.add ({ 30, 30, 41, 29 });
    several.add ({ 61, 2, 7, 9 });
    // The whole canvas minus a 13 x 11 hole gives a clip made of several rectangles around a gap.
    juce::RectangleList<int> holed ({ 0, 0, 90, 70 });
    holed.subtract ({ 22, 21, 13, 11 });

    struct Clip { const char* name; juce::RectangleList<int> region; };
    const Clip clips[] = { { "one", juce::RectangleList<int> ({ 5, 7, 60, 50 }) }, { "several", several }, { "holed", holed } };

    // There are 2 formats × 2 images × 3 clips × 3 offsets, 36 cases in all. At (-9, 44) the 50 x
    // 40 image hangs past the left edge and past the bottom (44 + 40 = 84 > 70).
    for (auto canvasFormat : { juce::Image::ARGB, juce::Image::RGB })
        for (const auto* image : { &opaque, &translucent })
            for (const auto& clip : clips)
                for (const auto at : { juce::Point<int> (0, 0), juce::Point<int> (17, 13), juce::Point<int> (-9, 44) })
                {
                    SCOPED_TRACE (juce::String (clip.name) + (canvasFormat == juce::Image::RGB ? " onto RGB" : " onto ARGB")
                                  + (image == &opaque ? ", opaque" : ", translucent") + " at " + at.toString());
                    bool written = false, unused = false;
                    const auto straight = draw (canvasFormat, *image, at, clip.region, true, written);
                    const auto rendered = draw (canvasFormat, *image, at, clip.region, false, unused);

                    // If the copy refused, the straight canvas would hold only the texture, so the
                    // pixel comparison alone would not say why the case failed.
                    ASSERT_TRUE (written);
                    EXPECT_EQ (quorveltest::difference (straight, rendered).pixels, 0);
                }
}

// Where the renderer would blend with less than full opacity, or the clip is no list of whole
// pixels, nothing is written and the caller draws.
TEST (SoftwareContext, LeavesTranslucentFillsAndShapedClipsToTheRenderer)
{
    const auto image = texture (juce::Image::ARGB, 20, 20, juce::Colours::teal, juce::Colours::orange);
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);

    {
        // Restoring the state brings opacity back to one, so the ellipse check below tests the
        // clip alone.
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (0.5f);
        EXPECT_FALSE (lx::copyImageToDevice (g, image, {}));
    }

    juce::Path ellipse;
    ellipse.addEllipse (2.0f, 2.0f, 30.0f, 30.0f);
    // A path clip has antialiased edges, not whole-pixel rectangles.
    g.reduceClipRegion (ellipse);
    EXPECT_FALSE (lx::copyImageToDevice (g, image, {}));
    // Both refused calls must leave the canvas transparent black.
    EXPECT_TRUE (quorveltest::sameImages (canvas, juce::Image (juce::Image::ARGB, 40, 40, true)));
}

// The pixels left out keep what the canvas held; the others get the image.
TEST (SoftwareContext, LeavesOutWhatItIsTold)
{
    const auto image = texture (juce::Image::RGB, 50, 40, juce::Colours::teal, juce::Colours::orange);
    const juce::RectangleList<int> all ({ 0, 0, 90, 70 });
    juce::RectangleList<int> leaveOut ({ 20, 15, 12, 9 });
    leaveOut.add ({ 40, 30, 30, 5 });

    bool written = false, unused = false;
    // An empty clip region lets drawImageAt draw nothing, so this canvas holds the bare texture
    // that left-out pixels must keep.
    const auto canvas = draw (juce::Image::ARGB, image, { 10, 10 }, juce::RectangleList<int> (), false, unused);
    const auto rendered = draw (juce::Image::ARGB, image, { 10, 10 }, all, false, unused);

    auto straight = texture (juce::Image::ARGB, 90, 70, juce::Colour (0xff202428), juce::Colour (0x80e6a56e));
    {
        juce::Graphics g (straight);
        // No clip is reduced here; only the leave-out list keeps pixels from the image.
        written = lx::copyImageToDevice (g, image, { 10, 10 }, leaveOut);
    }

    ASSERT_TRUE (written);

    // Each pixel inside leaveOut must match the bare texture, and every other pixel must match the
    // full render.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            ASSERT_EQ (straight.getPixelAt (x, y), (leaveOut.containsPoint ({ x, y }) ? canvas : rendered).getPixelAt (x, y)) << x << ", " << y;
}
