/*
 * Exercises lx::getCachedImage and lx::drawFittedImage on one bundled picture: that each fitted
 * copy has the requested size and keeps the centre of the picture, that one decode and each fitted
 * copy are reused, that fitted copies are dropped oldest first past a count or a byte budget, that
 * bad names and empty sizes give invalid images, and that drawing straight into a context works
 * only where its pixels match a fitted copy. Each test runs on an empty cache, so the decode, fit
 * and lookup counters start at zero and count only that test's calls.
 */
#include <gtest/gtest.h>
#include "lx/ImageCache.h"

namespace
{
    // Name of a bundled resource that every test fits.
    constexpr auto backdrop = "backdrop_jpg";

    class ImageCache : public ::testing::Test
    {
    protected:
        // Clearing on both sides keeps copies and counters from another test out of this one's
        // counts.
        void SetUp() override    { lx::imageCache::clear(); }
        void TearDown() override { lx::imageCache::clear(); }
    };

    // The fitting rule's worked examples: the result has the requested size and shows the centre crop.
    struct FitCase { int width, height; };

    // Runs the same check once for each FitCase listed below.
    class ImageCacheFit : public ImageCache, public ::testing::WithParamInterface<FitCase> {};

    TEST_P (ImageCacheFit, CoversTheRequestedSize)
    {
        const auto& image = lx::getCachedImage (backdrop, GetParam().width, GetParam().height);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), GetParam().width);
        EXPECT_EQ (image.getHeight(), GetParam().height);
        // The centre pixel must be opaque: the crop covers the whole requested area with picture.
        EXPECT_FALSE (image.hasAlphaChannel() && image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2).getAlpha() < 255);
    }

    // Sizes at the backdrop's usual shape, smaller, tall and narrow, a single pixel and double
    // size.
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
            // The narrow copy keeps full height, so row y maps to y × 1024 / 500 in the full copy
            // (250 gives 512), and its middle column 50 matches column 768; a tolerance of 12
            // absorbs resampling differences.
            const auto b = full.getPixelAt (768, (int) std::lround (y * 1024.0 / 500.0));
            EXPECT_NEAR (a.getRed(), b.getRed(), 12) << y;
            EXPECT_NEAR (a.getBlue(), b.getBlue(), 12) << y;
        }
    }

    TEST_F (ImageCache, DecodesOnceAndReusesAFittedCopy)
    {
        // Both calls return a reference to the same stored copy, so the addresses are equal.
        const auto* first = &lx::getCachedImage (backdrop, 1248, 696);
        const auto* second = &lx::getCachedImage (backdrop, 1248, 696);
        EXPECT_EQ (first, second);
        EXPECT_EQ (lx::imageCache::counters().decodes, 1);
        EXPECT_EQ (lx::imageCache::counters().fits, 1);
        EXPECT_EQ (lx::imageCache::counters().lookups, 1);
    }

    TEST_F (ImageCache, TheTwentySixthSizeEvictsTheOldest)
    {
        // Fits 25 widths, 40 to 64, at height 30, filling the cache to its count limit.
        for (int i = 0; i < 25; ++i)
            lx::getCachedImage (backdrop, 40 + i, 30);

        EXPECT_EQ (lx::imageCache::numFittedCopies(), 25);
        lx::getCachedImage (backdrop, 40, 30);                          // still cached: a hit
        // The hit made no new fit, so fits is still 25.
        EXPECT_EQ (lx::imageCache::counters().fits, 25);

        lx::getCachedImage (backdrop, 200, 30);                         // 26th size: drops 40 x 30
        // The count stays capped at 25 after the new size.
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 25);
        lx::getCachedImage (backdrop, 41, 30);                          // still there
        // The 41 request was a hit: only the 200 size added a fit.
        EXPECT_EQ (lx::imageCache::counters().fits, 26);

        // Although 40 × 30 was looked up again at the hit above, it was still the copy dropped, so
        // the order is that of fitting, not of last use.
        lx::getCachedImage (backdrop, 40, 30);                          // fitted anew, not decoded anew
        EXPECT_EQ (lx::imageCache::counters().fits, 27);
        // The decoded picture is held apart from the fitted copies, so losing a copy costs only a
        // fit.
        EXPECT_EQ (lx::imageCache::counters().decodes, 1);
    }

    TEST_F (ImageCache, ByteBudgetEvictsOldestFirstButKeepsTheNewest)
    {
        // 2048 x 2048 copies take 16 MiB each: the fourth passes the 48 MiB budget.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE (lx::getCachedImage (backdrop, 2048 + i, 2048).isValid());

        // Each width is a little over 2048, so three copies pass 48 MiB and only the two newest,
        // 2050 and 2051, remain.
        EXPECT_LE (lx::imageCache::fittedBytes(), lx::imageCache::fittedBytesBudget);
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 2);

        lx::getCachedImage (backdrop, 2051, 2048);                      // the newest: kept
        lx::getCachedImage (backdrop, 2050, 2048);
        // fits stays at 4: both remaining copies were hits.
        EXPECT_EQ (lx::imageCache::counters().fits, 4);
        lx::getCachedImage (backdrop, 2048, 2048);                      // the oldest: gone
        EXPECT_EQ (lx::imageCache::counters().fits, 5);

        // A copy larger than the whole budget is still returned.
        const auto& huge = lx::getCachedImage (backdrop, 100000, 5000);
        EXPECT_EQ (huge.getWidth(), lx::imageCache::maxFittedSide);
        EXPECT_EQ (huge.getHeight(), 5000);
        // Every older copy is dropped to make room, yet the oversized newest one is kept.
        EXPECT_EQ (lx::imageCache::numFittedCopies(), 1);
    }

    TEST_F (ImageCache, UnknownNamesAndEmptySizesGiveInvalidImages)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Each round asks a new size, so a fitted-copy hit cannot explain why the name is
            // looked up only once.
            EXPECT_FALSE (lx::getCachedImage ("knobbody_png", 100 + i, 100).isValid());
            EXPECT_FALSE (lx::getCachedImage (nullptr, 100 + i, 100).isValid());
        }

        EXPECT_EQ (lx::imageCache::counters().lookups, 2);              // each name asked once
        EXPECT_EQ (lx::imageCache::counters().decodes, 0);

        // Zero or negative sizes fail before any fit is made.
        EXPECT_FALSE (lx::getCachedImage (backdrop, 0, 100).isValid());
        EXPECT_FALSE (lx::getCachedImage (backdrop, 100, -3).isValid());
        EXPECT_EQ (lx::imageCache::counters().fits, 0);
    }

    // Drawn straight into a context that scales by a power of two, the fitted picture has exactly the
    // pixels of its copy drawn one to one, and no copy is made; elsewhere nothing is drawn.
    TEST_F (ImageCache, DrawsTheFitStraightWhereThePixelsAreTheSame)
    {
        struct Case { float scale; int width, height; bool drawn; };

        // Scales 1 and 2 with matching pixel sizes are drawn straight; 300 × 200 at scale 1, 1.25
        // and 0.5 are refused.
        for (const auto c : { Case { 1.0f, 1248, 696, true }, Case { 2.0f, 2496, 1392, true }, Case { 1.0f, 997, 561, true },
                              Case { 1.0f, 300, 200, false }, Case { 1.25f, 1560, 870, false }, Case { 0.5f, 624, 348, false } })
        {
            juce::Image straight (juce::Image::RGB, c.width, c.height, false);
            {
                // Whatever the memory held must not show.
                juce::Graphics g (straight);
                g.fillAll (juce::Colours::orange);
                g.addTransform (juce::AffineTransform::scale (c.scale));
                // The Graphics lives in its own block so it is done with the image before its
                // pixels are read.
                ASSERT_EQ (lx::drawFittedImage (g, backdrop, c.width, c.height), c.drawn) << c.width;
            }

            if (! c.drawn)
                continue;

            // Checked before the getCachedImage call below, which makes a fit of its own.
            EXPECT_EQ (lx::imageCache::counters().fits, 0);
            const auto copy = lx::getCachedImage (backdrop, c.width, c.height).createCopy();
            const juce::Image::BitmapData a (straight, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData b (copy, juce::Image::BitmapData::readOnly);
            int differing = 0;

            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    differing += a.getPixelColour (x, y) != b.getPixelColour (x, y) ? 1 : 0;

            EXPECT_EQ (differing, 0) << c.width;
            // Clearing here lets the next case's fits check start again from zero.
            lx::imageCache::clear();
        }

        juce::Image image (juce::Image::RGB, 8, 8, true);
        juce::Graphics g (image);
        EXPECT_FALSE (lx::drawFittedImage (g, "no_such_picture", 8, 8));
        // A context moved by one pixel is refused even at scale 1.
        g.setOrigin (1, 0);
        EXPECT_FALSE (lx::drawFittedImage (g, backdrop, 8, 8));
    }
}
