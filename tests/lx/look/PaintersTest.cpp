/*
 * Renders the theme's free painting functions over a fixed dark backdrop and checks sampled
 * pixels, brightness relations and ink counts. The Painters suite runs at display scales 1 and 2
 * and samples at design coordinates multiplied by the scale; every render is also saved as a
 * picture. FittedCaption checks the caption font's shrinking arithmetic without drawing anything.
 * PanelMiddle paints the same panel twice, with and without a path clip, over random pixels in
 * several formats and scales, and requires identical bytes.
 */
#include <gtest/gtest.h>
#include "lx/look/Theme.h"
#include "support/Pictures.h"

namespace
{
    // Filled before every paint, so untouched pixels compare exactly equal to it.
    const juce::Colour backdrop (0xff0c0d10);

    // Renders at a display scale: the image is scale times the design size and the context is scaled,
    // as a 2x display paints. Saves the picture among the tests' pictures for looking at.
    juce::Image render (int width, int height, float scale, const char* name, std::function<void (juce::Graphics&)> paint)
    {
        // The image size is rounded in device pixels: 240 by 140 at scale 2 gives 480 by 280.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
        {
            // Scoping the Graphics in its own block ends it before the image is saved and
            // returned.
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.fillAll (backdrop);
            paint (g);
        }

        quorveltest::savePicture (image, "painters-" + juce::String (name) + "@" + juce::String (scale) + "x.png");
        return image;
    }

    // Perceived brightness makes "lighter" and "darker" comparable across hues.
    float brightness (juce::Colour c) { return c.getPerceivedBrightness(); }

    // The parameter is the display scale.
    class Painters : public ::testing::TestWithParam<float> {};

    TEST_P (Painters, PanelHasShadowBelowBodyAndGlint)
    {
        const auto s = GetParam();
        const auto image = render (240, 140, s, "panel", [] (juce::Graphics& g)
        {
            lx::drawPanel (g, { 20.0f, 20.0f, 200.0f, 100.0f }, "Layer detail", 1.0f);
        });

        // Scales a design coordinate and truncates it, so both scales sample the same design spot.
        auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * s), (int) (y * s)); };

        EXPECT_EQ (at (120, 17), backdrop);                                         // nothing above the panel
        EXPECT_LT (brightness (at (120, 123)), brightness (backdrop) - 0.005f);     // shadow below it
        EXPECT_NEAR (at (120, 100).getRed(), 0x16, 3);                              // the body's gradient
        EXPECT_GT (brightness (at (120, 60)), brightness (at (120, 115)));          // lighter at the top
        EXPECT_GT (at (90, 20).getRed(), at (90, 20).getBlue() + 4);                // warm glint on the top edge

        // The caption is drawn in the title band and nowhere below it.
        int captionPixels = 0;

        // Title band rows 23 to 43, columns 30 to 119. This is sampled once per design unit at
        // either scale, so the threshold of 30 holds at both.
        for (int y = 23; y < 44; ++y)
            for (int x = 30; x < 120; ++x)
                captionPixels += at ((float) x, (float) y).getRed() > 0x60 ? 1 : 0;

        EXPECT_GT (captionPixels, 30);
    }

    TEST_P (Painters, SurfacesAreInsetAndScreen)
    {
        const auto s = GetParam();
        const auto image = render (240, 140, s, "surfaces", [] (juce::Graphics& g)
        {
            // The last argument picks the variant, as the checks below show: 0 gives the neutral
            // inset, 1 the screen.
            lx::drawSurface (g, { 10.0f, 10.0f, 100.0f, 100.0f }, 1.0f, 0);
            lx::drawSurface (g, { 130.0f, 10.0f, 100.0f, 100.0f }, 1.0f, 1);
        });

        auto at = [&] (float x, float y) { return image.getPixelAt ((int) (x * s), (int) (y * s)); };

        EXPECT_EQ (at (60, 60), juce::Colour (0xff0f1013));                          // neutral inset fill
        EXPECT_GT (brightness (at (60, 10.5f)), brightness (at (60, 60)));          // the outline
        EXPECT_LT (brightness (at (60, 12.2f)), brightness (at (60, 60)));          // the inner top shadow
        EXPECT_GT (brightness (at (60, 109.5f)), brightness (at (60, 60)));

        EXPECT_NEAR (at (180, 80).getRed(), 0x0f, 3);                                // screen body
        EXPECT_LT (brightness (at (131.5f, 80)), brightness (at (180, 80)));        // darkened side edge
        EXPECT_GT (at (180, 13.2f).getRed(), at (180, 13.2f).getBlue());             // amber reflection line
    }

    TEST_P (Painters, BrandKeepsItsMarkWhenNarrow)
    {
        const auto s = GetParam();
        float wide = 0, narrow = 0;
        const auto image = render (400, 80, s, "brand", [&] (juce::Graphics& g)
        {
            // drawBrand returns the width it used: the full brand width for height 20 when there
            // is room, otherwise the width it was given.
            wide = lx::drawBrand (g, { 10.0f, 10.0f, 380.0f, 20.0f }, juce::Colour (0xffefe5d8), juce::Justification::centredLeft);
            narrow = lx::drawBrand (g, { 10.0f, 50.0f, 30.0f, 20.0f }, juce::Colour (0xffefe5d8), juce::Justification::centredLeft);
        });

        EXPECT_FLOAT_EQ (wide, lx::brandWidth (20.0f));
        EXPECT_FLOAT_EQ (narrow, 30.0f);

        // Counts pixels that differ from the backdrop inside a design-unit rectangle mapped to
        // device pixels.
        auto inkIn = [&] (juce::Rectangle<float> r)
        {
            int count = 0;

            for (int y = (int) (r.getY() * s); y < (int) (r.getBottom() * s); ++y)
                for (int x = (int) (r.getX() * s); x < (int) (r.getRight() * s); ++x)
                    count += image.getPixelAt (x, y) != backdrop ? 1 : 0;

            return count;
        };

        // The thresholds grow with s squared, because pixel counts grow with area.
        EXPECT_GT (inkIn ({ 10, 8, 46, 24 }), 100 * s * s);         // the mark
        EXPECT_GT (inkIn ({ 70, 10, 100, 20 }), 60 * s * s);        // the wordmark
        EXPECT_GT (inkIn ({ 10, 48, 46, 24 }), 100 * s * s);        // the whole mark, even when narrow
        EXPECT_EQ (inkIn ({ 70, 48, 300, 24 }), 0);                 // and no wordmark
    }

    TEST_P (Painters, TextAndCaptionsDrawInTheirFaces)
    {
        const auto s = GetParam();
        const auto image = render (240, 60, s, "text", [] (juce::Graphics& g)
        {
            lx::drawText (g, "Grain size 120 ms", { 10.0f, 5.0f, 220.0f, 20.0f }, juce::Justification::centredLeft, juce::Colour (0xffefe5d8), 14.0f);
            // A 60-unit caption box holding one line at scale 1. Any text past x 70 must be
            // clipped.
            lx::drawFittedCaption (g, { 10.0f, 32.0f, 60.0f, 20.0f }, "Envelope modulation", 1.0f, juce::Justification::centredLeft, 1);
        });

        // Counts pixels whose red exceeds 0x80 inside a design-unit box mapped to device pixels.
        auto lit = [&] (int x0, int y0, int x1, int y1)
        {
            int count = 0;
            for (int y = (int) (y0 * s); y < (int) (y1 * s); ++y)
                for (int x = (int) (x0 * s); x < (int) (x1 * s); ++x)
                    count += image.getPixelAt (x, y).getRed() > 0x80 ? 1 : 0;
            return count;
        };

        EXPECT_GT (lit (10, 5, 230, 25), 80 * s * s);
        EXPECT_GT (lit (10, 32, 70, 52), 20 * s * s);
        EXPECT_EQ (lit (71, 32, 240, 52), 0);                        // clipped to its area
    }

    INSTANTIATE_TEST_SUITE_P (DisplayScales, Painters, ::testing::Values (1.0f, 2.0f));

    //==============================================================================
    TEST (FittedCaption, ShrinksInProportionDownToItsFloor)
    {
        const juce::String text ("LAYER DETAIL");
        const auto nominal = lx::captionFont (11.5f);
        const auto width = nominal.getStringWidthFloat (text);

        // With one unit to spare, the nominal 11.5 is kept.
        EXPECT_FLOAT_EQ (lx::fittedCaptionFont (text, width + 1.0f, 1.0f).getHeight(), nominal.getHeight());

        const auto tenPercent = lx::fittedCaptionFont (text, width / 1.1f, 1.0f);
        EXPECT_NEAR (tenPercent.getHeight(), lx::captionFont (11.5f / 1.1f).getHeight(), 1.0e-4);
        // The shrunk font must actually fit the narrower width, within 0.01.
        EXPECT_LE (tenPercent.getStringWidthFloat (text), width / 1.1f + 0.01f);

        // Half the width would need 5.75, which is below the floor of 9, so the floor is used.
        EXPECT_FLOAT_EQ (lx::fittedCaptionFont (text, width / 2.0f, 1.0f).getHeight(), lx::captionFont (9.0f).getHeight());
        // The third argument scales both sizes. The nominal 23 would shrink to 11.5 to fit this
        // width, but the floor is 2 × 9 = 18.
        EXPECT_FLOAT_EQ (lx::fittedCaptionFont (text, width, 2.0f).getHeight(), lx::captionFont (18.0f).getHeight());
        // A zero width yields the nominal size, not the floor.
        EXPECT_FLOAT_EQ (lx::fittedCaptionFont (text, 0.0f, 1.0f).getHeight(), nominal.getHeight());
    }
}

namespace
{
    struct PanelCase
    {
        juce::Image::PixelFormat format;
        float scale;
        bool holes;     // a clip of several rectangles, one cutting through the panel's middle
    };

    // Lets googletest name each case readably in its output.
    void PrintTo (const PanelCase& c, std::ostream* os)
    {
        *os << (c.format == juce::Image::RGB ? "RGB" : "ARGB") << " at " << c.scale << (c.holes ? ", clip with holes" : "");
    }

    class PanelMiddle : public ::testing::TestWithParam<PanelCase> {};

    // The panel's middle (shadows and body) is painted in one pass where the context's pixels can be
    // written directly; a clip given as a path keeps the renderer drawing all of it itself. Both must
    // give the same bytes, over a background that differs in every pixel.
    TEST_P (PanelMiddle, PaintsAsTheRendererWould)
    {
        const auto param = GetParam();
        // Device-pixel size: at scale 1.5 this gives 495 by 375.
        const auto width = juce::roundToInt (330.0f * param.scale), height = juce::roundToInt (250.0f * param.scale);

        const auto paint = [&] (bool pathClip)
        {
            juce::Image image (param.format, width, height, true);
            // The fixed seed gives both paintings the same background. Alpha varies with x + y
            // between 100 and 255.
            juce::Random random (17);

            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (100 + (x + y) % 156)));

            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (param.scale));

            // The exclusions are in design units, because the transform is already applied. They
            // cut a strip at x 120 and a 7-unit band at y 90.
            if (param.holes)
            {
                g.excludeClipRegion ({ 120, 0, 30, 250 });
                g.excludeClipRegion ({ 0, 90, 330, 7 });
            }

            // The path covers the whole design area, so the region it admits matches the clip
            // without it.
            if (pathClip)
            {
                juce::Path whole;
                whole.addRectangle (0.0f, 0.0f, 330.0f, 250.0f);
                g.reduceClipRegion (whole);
            }

            // A fractional origin and size, with no caption.
            lx::drawPanel (g, { 20.5f, 14.25f, 290.0f, 211.5f }, {}, 1.0f);
            return image;
        };

        EXPECT_EQ (quorveltest::differingBytes (paint (false), paint (true)), 0);
    }

    INSTANTIATE_TEST_SUITE_P (Painters, PanelMiddle,
                              ::testing::Values (PanelCase { juce::Image::RGB, 1.0f, false },
                                                 PanelCase { juce::Image::RGB, 2.0f, false },
                                                 PanelCase { juce::Image::RGB, 1.25f, true },
                                                 PanelCase { juce::Image::ARGB, 1.0f, true },
                                                 PanelCase { juce::Image::ARGB, 2.0f, true },
                                                 PanelCase { juce::Image::ARGB, 1.5f, false }));
}
