#include <gtest/gtest.h>
#include "lx/pixels/ImageCache.h"
#include "support/Pictures.h"

namespace
{
    constexpr auto backdrop = "backdrop_jpg";

    class ImageCache : public ::testing::Test
    {
    protected:
        void SetUp() override    { lx::imageCache::clear(); }
        void TearDown() override { lx::imageCache::clear(); }
    };

    // The fitting rule's worked examples: the result has the requested size and shows the centre crop.
    struct FitCase { int width, height; };

    class ImageCacheFit : public ImageCache, public ::testing::WithParamInterface<FitCase> {};

    TEST_P (ImageCacheFit, CoversTheRequestedSize)
    {
        const auto& image = lx::getCachedImage (backdrop, GetParam().width, GetParam().height);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), GetParam().width);
        EXPECT_EQ (image.getHeight(), GetParam().height);
        EXPECT_FALSE (image.hasAlphaChannel() && image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha() < 255);
    }

    INSTANTIATE_TEST_SUITE_P (Sizes, ImageCacheFit, ::testing::Values (
        FitCase { 1248, 696 }, FitCase { 300, 200 }, FitCase { 100, 500 }, FitCase { 1, 1 }, FitCase { 2496, 1392 }));

    TEST_F (ImageCache, CropKeepsTheCentreOfThePicture)
    {
        // A tall narrow request crops the middle columns: its middle matches the full picture's middle.
        const auto full = lx::getCachedImage (backdrop, 1536, 1024);
        const auto& narrow = lx::getCachedImage (backdrop, 100, 500);
        ASSERT_TRUE (narrow.isValid());

        for (const int y : { 60, 250, 450 })
        {
            const auto a = narrow.getPixelAt (50, y);
            const auto b = full.getPixelAt (768, (int) std::lround (y * 1024.0 / 500.0));
            EXPECT_NEAR (a.getRed(), b.getRed(), 12) << y;
            EXPECT_NEAR (a.getBlue(), b.getBlue(), 12) << y;
        }
    }

    TEST_F (ImageCache, DecodesOnceAndReusesAFittedCopy)
    {
        const auto* first = &lx::getCachedImage (backdrop, 1248, 696);
        const auto* second = &lx::getCachedImage (backdrop, 1248, 696);
        EXPECT_EQ (first, second);
        EXPECT_EQ (lx::imageCache::counters().decodes, 1);
        EXPECT_EQ (lx::imageCache::counters().fits, 1);
        EXPECT_EQ (lx::imageCache::counters().lookups, 1);
    }

    TEST_F (ImageCache, TheTwentySixthSizeEvictsTheOldest)
    {
        for (int i = 0; i < 25; ++i)
            lx::getCachedImage (backdrop, 40 + i, 30);

        EXPECT_EQ (lx::imageCache::numFittedCopies(), 25);
        lx::getCachedImage (backdrop, 40, 30);                          // still cached: a hit
        EXPECT_EQ (lx::imageCache::counters().fits, 25);

        lx::getCachedImage (backdrop, 200, 30);                         // 26th size: drops 40 x 30
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 25);
        lx::getCachedImage (backdrop, 41, 30);                          // still there
        EXPECT_EQ (lx::imageCache::counters().fits, 26);

        lx::getCachedImage (backdrop, 40, 30);                          // fitted anew, not decoded anew
        EXPECT_EQ (lx::imageCache::counters().fits, 27);
        EXPECT_EQ (lx::imageCache::counters().decodes, 1);
    }

    TEST_F (ImageCache, ByteBudgetEvictsOldestFirstButKeepsTheNewest)
    {
        // 2048 x 2048 copies take 16 MiB each: the fourth passes the 48 MiB budget.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE (lx::getCachedImage (backdrop, 2048 + i, 2048).isValid());

        EXPECT_LE (lx::imageCache::fittedBytes(), lx::imageCache::fittedBytesBudget);
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 2);

        lx::getCachedImage (backdrop, 2051, 2048);                      // the newest: kept
        lx::getCachedImage (backdrop, 2050, 2048);
        EXPECT_EQ (lx::imageCache::counters().fits, 4);
        lx::getCachedImage (backdrop, 2048, 2048);                      // the oldest: gone
        EXPECT_EQ (lx::imageCache::counters().fits, 5);

        // A copy larger than the whole budget is still returned.
        const auto& huge = lx::getCachedImage (backdrop, 100000, 5000);
        EXPECT_EQ (huge.getWidth(), lx::imageCache::maxFittedSide);
        EXPECT_EQ (huge.getHeight(), 5000);
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 1);
    }

    TEST_F (ImageCache, UnknownNamesAndEmptySizesGiveInvalidImages)
    {
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_FALSE (lx::getCachedImage ("knobbody_png", 100 + i, 100).isValid());
            EXPECT_FALSE (lx::getCachedImage (nullptr, 100 + i, 100).isValid());
        }

        EXPECT_EQ (lx::imageCache::counters().lookups, 2);              // each name asked once
        EXPECT_EQ (lx::imageCache::counters().decodes, 0);

        EXPECT_FALSE (lx::getCachedImage (backdrop, 0, 100).isValid());
        EXPECT_FALSE (lx::getCachedImage (backdrop, 100, -3).isValid());
        EXPECT_EQ (lx::imageCache::counters().fits, 0);
    }
}

namespace
{
    // The backdrop's darkening over a height in units, with its inner stops, and a plain pair.
    juce::ColourGradient darkening (float height)
    {
        const juce::Colour background (0xff0c0d10);
        juce::ColourGradient g (background.withAlpha (0.18f), 0.0f, 0.0f, background.withAlpha (0.90f), 0.0f, height, false);
        g.addColour (0.28, background.withAlpha (0.38f));
        g.addColour (0.55, background.withAlpha (0.62f));
        return g;
    }

    juce::ColourGradient plainPair (float height)
    {
        return juce::ColourGradient (juce::Colours::white.withAlpha (0.5f), 0.0f, height * 0.25f,
                                     juce::Colours::darkred, 0.0f, height * 0.75f, false);
    }

    // What a context scaled by scale shows of the fitted copy drawn one to one with the shade filled
    // over it, over black.
    juce::Image drawnShadedFit (int width, int height, float scale, const juce::ColourGradient& shade)
    {
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.drawImageTransformed (lx::getCachedImage (backdrop, width, height), juce::AffineTransform::scale (1.0f / scale));
        g.setGradientFill (shade);
        g.fillRect (0.0f, 0.0f, (float) width / scale, (float) height / scale);
        return image;
    }
}

// The shaded fit has exactly the bytes of the fitted copy drawn with the shade filled over it: at
// the design size and twice it, at four times, at odd sizes, a narrow and a tall shape, shrunk and
// enlarged, under the backdrop's own gradient and a plain one.
TEST_F (ImageCache, ShadedFitHasTheBytesOfTheFitDrawnAndShaded)
{
    struct Case { float scale; int width, height; };

    for (const auto c : { Case { 1.0f, 1248, 696 }, Case { 2.0f, 2496, 1392 }, Case { 1.0f, 997, 561 },
                          Case { 2.0f, 1001, 1393 }, Case { 4.0f, 1600, 900 }, Case { 2.0f, 2000, 120 },
                          Case { 4.0f, 300, 1500 }, Case { 1.0f, 800, 700 } })
    {
        for (const auto& shade : { darkening ((float) c.height / c.scale), plainPair ((float) c.height / c.scale) })
        {
            const auto made = lx::getShadedFit (backdrop, c.width, c.height, c.scale, shade);
            ASSERT_TRUE (made.isValid()) << c.width;
            EXPECT_EQ (made.getFormat(), juce::Image::RGB);
            EXPECT_EQ (quorveltest::differingBytes (made, drawnShadedFit (c.width, c.height, c.scale, shade)), 0)
                << c.width << " x " << c.height << " at " << c.scale;
        }
    }
}

// Kept like any fitted copy, one per size, scale and shade; nothing is made where the fit is not a
// single resample through a power-of-two scale of at least 1, or for a gradient other than a
// vertical linear one.
TEST_F (ImageCache, ShadedFitsAreKeptAndRefused)
{
    const auto first = lx::getShadedFit (backdrop, 1248, 696, 1.0f, darkening (696.0f));
    const auto again = lx::getShadedFit (backdrop, 1248, 696, 1.0f, darkening (696.0f));
    EXPECT_EQ (first.getPixelData(), again.getPixelData());
    EXPECT_EQ (lx::imageCache::counters().fits, 1);
    EXPECT_EQ (lx::imageCache::fittedBytes(), (int64_t) 1248 * 696 * 4);

    lx::getShadedFit (backdrop, 1248, 696, 1.0f, plainPair (696.0f));
    lx::getShadedFit (backdrop, 1248, 696, 2.0f, darkening (348.0f));
    lx::getCachedImage (backdrop, 1248, 696);
    EXPECT_EQ (lx::imageCache::counters().fits, 4);
    EXPECT_EQ (lx::imageCache::numFittedCopies(), 4);

    lx::imageCache::clear();
    auto sloping = darkening (696.0f);
    sloping.point2.x = 40.0f;
    auto radial = darkening (696.0f);
    radial.isRadial = true;

    struct Refused { const char* name; int width, height; float scale; juce::ColourGradient shade; };

    for (const auto& r : { Refused { backdrop, 1872, 1044, 1.5f, darkening (696.0f) },
                           Refused { backdrop, 624, 348, 0.5f, darkening (696.0f) },
                           Refused { backdrop, 300, 200, 1.0f, darkening (200.0f) },       // halved first
                           Refused { backdrop, 9000, 5000, 1.0f, darkening (5000.0f) },
                           Refused { backdrop, 0, 696, 1.0f, darkening (696.0f) },
                           Refused { "no_such_picture", 1248, 696, 1.0f, darkening (696.0f) },
                           Refused { nullptr, 1248, 696, 1.0f, darkening (696.0f) },
                           Refused { backdrop, 1248, 696, 1.0f, sloping },
                           Refused { backdrop, 1248, 696, 1.0f, radial } })
        EXPECT_FALSE (lx::getShadedFit (r.name, r.width, r.height, r.scale, r.shade).isValid()) << r.width << " at " << r.scale;

    EXPECT_EQ (lx::imageCache::counters().fits, 0);
    EXPECT_EQ (lx::imageCache::numFittedCopies(), 0);
}
