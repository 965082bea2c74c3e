/*
 * Checks the grain canvas's rectangle filling against JUCE's own software renderer. The canvas
 * begins from a background picture at a scale and logical area, and each fillRect must come out
 * within one level per channel of the same fill done by juce::Graphics under a scale transform. A
 * second test checks that release drops the picture and that the next begin builds it again.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "ui/GrainCanvas.h"

namespace
{
    // An opaque background with some structure, so a wrong blend shows.
    juce::Image background (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff10141a), 0.0f, 0.0f,
                                                 juce::Colour (0xff5a4030), (float) width, (float) height, false));
        // The gradient runs corner to corner, so every pixel differs and a blend that ignores the
        // destination shows up.
        g.fillAll();
        return image;
    }

    // Largest absolute per-channel difference, alpha included, over every pixel. It walks a's
    // size, so both images must be at least that large.
    int largestDifference (const juce::Image& a, const juce::Image& b)
    {
        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                largest = std::max ({ largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) });
            }

        return largest;
    }
}

TEST (GrainCanvas, FillsRectanglesAsTheSoftwareRendererDoes)
{
    struct Case { juce::Rectangle<float> area; juce::uint32 colour; };
    const Case cases[] {
        { { 3.0f, 4.0f, 20.0f, 10.0f }, 0x80a596d6 },        // whole pixels
        { { 2.3f, 5.6f, 17.45f, 8.2f }, 0x59eaa964 },        // fractional edges
        { { 10.2f, 3.1f, 0.4f, 30.0f }, 0xcc79a8b8 },        // narrower than a pixel
        { { 4.7f, 20.25f, 25.0f, 0.3f }, 0xff8fb88d },       // thinner than a pixel
        { { 30.6f, 30.6f, 0.2f, 0.2f }, 0xffffffff },        // inside one pixel
        { { -5.5f, -3.2f, 12.0f, 9.0f }, 0x40dc8a88 },       // over the edge
        { { 50.0f, 40.0f, 30.0f, 30.0f }, 0x33d2c08a },      // past the far edges
        { { 6.99609375f, 8.99609375f, 12.0f, 9.0f }, 0xe0c9a0d8 },         // left and top 255/256 into a pixel at scale 1
        { { 20.498046875f, 26.498046875f, 6.0f, 7.0f }, 0xe0c9a0d8 },      // the same at scale 2
    };

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto source = background (juce::roundToInt (64 * scale), juce::roundToInt (48 * scale));
        velvara::ui::GrainCanvas canvas;
        // The source is in device pixels (128 x 96 at scale 2), but the area stays in logical
        // units of 64 x 48.
        canvas.begin (source, scale, { 0, 0, 64, 48 });

        auto expected = source.createCopy();
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (scale));

            // Cases are filled in order on both pictures, so overlapping ones blend over the
            // earlier fills the same way.
            for (const auto& c : cases)
            {
                canvas.fillRect (c.area, juce::Colour (c.colour));
                g.setColour (juce::Colour (c.colour));
                g.fillRect (c.area);
            }
        }

        // A tolerance of 1 allows rounding differences between the two blend paths.
        EXPECT_LE (largestDifference (canvas.getImage(), expected), 1) << "scale " << scale;
    }
}

TEST (GrainCanvas, ReleasedPictureIsMadeAgainByTheNextBegin)
{
    const auto source = background (40, 30);
    velvara::ui::GrainCanvas canvas;
    // The picture is built and then released before any fill is made.
    canvas.begin (source, 1.0f, { 0, 0, 40, 30 });
    canvas.release();
    EXPECT_FALSE (canvas.getImage().isValid());

    canvas.begin (source, 1.0f, { 0, 0, 40, 30 });
    // The white is opaque, so pixel (8, 8) inside the 5 to 15 square must become exactly white.
    canvas.fillRect ({ 5.0f, 5.0f, 10.0f, 10.0f }, juce::Colours::white);
    ASSERT_TRUE (canvas.getImage().isValid());
    EXPECT_EQ (canvas.getImage().getPixelAt (8, 8), juce::Colour (0xffffffff));
    // Pixel (30, 20) lies outside the fill and must still hold the source picture.
    EXPECT_EQ (canvas.getImage().getPixelAt (30, 20), source.getPixelAt (30, 20));
}
