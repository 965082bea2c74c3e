/*
 * Gives a software ARGB image to paint grains onto, over a copy of a background. begin reuses the
 * image while its size stays the same, copies the background in, turns the clip into physical
 * pixels and keeps a writable BitmapData open. fillRect and drawImageAt then blend into that image
 * until the next begin or release. Both do nothing before begin, because pixels is still null.
 * fillRect reproduces the renderer's edge coverage: whole pixels are filled as runs, and partly
 * covered edge pixels are blended at their coverage.
 */
#include "ui/GrainCanvas.h"

namespace velvara::ui
{
    namespace
    {
        // Plain loops over whole rows of pixels, for the compiler to turn into vector code. The
        // arithmetic is the renderer's blend of premultiplied pixels, minus its clamping, which
        // never acts on premultiplied colours.
       #if defined (__GNUC__) && ! defined (__clang__)
        #define QUORVEL_VECTORISED __attribute__ ((optimize ("O3")))
       #else
        #define QUORVEL_VECTORISED
       #endif

        // Premultiplied source-over: each channel becomes source + dest × (256 − source alpha) /
        // 256. Red with blue, and alpha with green, are each handled as two 8-bit lanes in one
        // 32-bit multiply. Masking after the shift stops the lower lane's bits from reaching the
        // upper lane. With source alpha 0x80, a dest channel of 200 scales to 100.
        QUORVEL_VECTORISED juce::uint32 blended (juce::uint32 dest, juce::uint32 source) noexcept
        {
            const auto keep = 0x100u - (source >> 24);
            const auto rb = (source & 0x00ff00ffu) + ((((dest & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
            const auto ag = ((source >> 8) & 0x00ff00ffu) + (((((dest >> 8) & 0x00ff00ffu) * keep) >> 8) & 0x00ff00ffu);
            return rb | (ag << 8);
        }

        // Blends one premultiplied colour across a row of pixels.
        QUORVEL_VECTORISED void blendRow (juce::uint32* dest, int width, juce::uint32 colour) noexcept
        {
            for (int i = 0; i < width; ++i)
                dest[i] = blended (dest[i], colour);
        }

        // Blends a row of source pixels onto a row of dest pixels, one to one.
        QUORVEL_VECTORISED void blendRow (juce::uint32* dest, int width, const juce::uint32* source) noexcept
        {
            for (int i = 0; i < width; ++i)
                dest[i] = blended (dest[i], source[i]);
        }

        // A rectangle's edges in 1/256 of a pixel, split into whole pixels and the partly covered
        // ones at either end, rounded the way the software renderer rounds them.
        struct Rasterised
        {
            // Each edge is converted to fixed point in 256ths of a pixel: x = 10.5 becomes 2688.
            explicit Rasterised (juce::Rectangle<float> area)
                : left (juce::roundToInt (256.0f * area.getX())), top (juce::roundToInt (256.0f * area.getY())),
                  right (juce::roundToInt (256.0f * area.getRight())), bottom (juce::roundToInt (256.0f * area.getBottom()))
            {
                split (top, bottom, topAlpha, bottomAlpha, totalTop, totalBottom);
                split (left, right, leftAlpha, rightAlpha, totalLeft, totalRight);
            }

            static void split (int& low, int& high, int& lowAlpha, int& highAlpha, int& totalLow, int& totalHigh)
            {
                // When both edges fall in one pixel, the whole coverage goes to lowAlpha. low and
                // high are then both set past that pixel, so no whole pixels remain. For example,
                // 10.5..10.75 gives lowAlpha 64, totalLow 10 and low = high = 11.
                if ((low >> 8) == (high >> 8))
                {
                    lowAlpha = high - low;
                    highAlpha = 0;
                    totalLow = low >> 8;
                    totalHigh = high = low = totalLow + 1;
                    return;
                }

                // Whole pixels start after a partly covered one even when its alpha comes to 0
                // (an edge 255/256 into it): the renderer then draws nothing there.
                const auto fullFirst = (low & 255) == 0;
                // For 10.5..13.25: lowAlpha is 127 at pixel 10, the whole pixels are 11 and 12,
                // highAlpha is 64 at pixel 13, and totalHigh is 14.
                lowAlpha = fullFirst ? 0 : 255 - (low & 255);
                totalLow = low >> 8;
                low = fullFirst ? totalLow : totalLow + 1;
                highAlpha = high & 255;
                high >>= 8;
                totalHigh = high + (highAlpha != 0 ? 1 : 0);
            }

            // Combines two coverages for a corner pixel: coverages of 127 and 64 give 31.
            int corner (int a, int b) const noexcept    { return (a * b) >> 8; }

            // After split, left..right and top..bottom hold the whole pixels. The total* fields
            // hold every touched pixel, including the partly covered ones.
            int left, top, right, bottom;
            int leftAlpha, topAlpha, rightAlpha, bottomAlpha;
            int totalLeft, totalTop, totalRight, totalBottom;
        };
    }

    GrainCanvas::GrainCanvas() = default;
    GrainCanvas::~GrainCanvas() = default;

    void GrainCanvas::begin (const juce::Image& background, float pixelScale, juce::Rectangle<int> clip)
    {
        // The old BitmapData is released before the image may be replaced.
        pixels.reset();

        if (image.getWidth() != background.getWidth() || image.getHeight() != background.getHeight())
            image = juce::Image (juce::Image::ARGB, background.getWidth(), background.getHeight(), false, juce::SoftwareImageType());

        scale = pixelScale;
        // The logical clip is scaled to physical pixels and cut to the image: at scale 1.5, a clip
        // of (10, 10, 20, 20) becomes (15, 15, 30, 30).
        clipArea = (clip.toFloat() * scale).getSmallestIntegerContainer().getIntersection (image.getBounds());
        pixels = std::make_unique<juce::Image::BitmapData> (image, juce::Image::BitmapData::writeOnly);
        const juce::Image::BitmapData source (background, juce::Image::BitmapData::readOnly);
        jassert (pixels->pixelStride == (int) sizeof (juce::PixelARGB) && source.pixelFormat == juce::Image::ARGB);

        // Whole rows are copied at four bytes a pixel, which the assert above checks. The entire
        // image is copied, not just the clip.
        for (int y = 0; y < image.getHeight(); ++y)
            std::memcpy (pixels->getLinePointer (y), source.getLinePointer (y), (size_t) image.getWidth() * sizeof (juce::PixelARGB));
    }

    void GrainCanvas::release()
    {
        pixels.reset();
        image = {};
    }

    // pixelAt does no bounds check and needs begin to have run.
    juce::PixelARGB* GrainCanvas::pixelAt (int x, int y) const noexcept
    {
        return reinterpret_cast<juce::PixelARGB*> (pixels->getPixelPointer (x, y));
    }

    // Mirrors the software renderer's fill of a float rectangle through one clip rectangle: runs of
    // pixels take the colour at their coverage, lone edge pixels blend with theirs.
    void GrainCanvas::fillRect (juce::Rectangle<float> area, juce::Colour colour)
    {
        if (pixels == nullptr || clipArea.isEmpty())
            return;

        const Rasterised f (area * scale);
        const auto clipLeft = clipArea.getX(), clipRight = clipArea.getRight();
        const auto clipTop = clipArea.getY(), clipBottom = clipArea.getBottom();

        // The fill is skipped when the rectangle's full extent, partly covered pixels included,
        // misses the clip.
        if (! (f.totalBottom > clipTop && f.totalTop < clipBottom && f.totalRight > clipLeft && f.totalLeft < clipRight))
            return;

        const auto source = colour.getPixelARGB();

        const auto pixel = [&] (int x, int y, int level)
        {
            pixelAt (x, y)->blend (source, (juce::uint32) level);
        };

        // The colour is scaled by the coverage once, then each row is blended through the row
        // loop.
        const auto run = [&] (int x, int y, int width, int height, int level)
        {
            auto p = source;
            p.multiplyAlpha (level);

            for (int row = y; row < y + height; ++row)
                blendRow (reinterpret_cast<juce::uint32*> (pixelAt (x, row)), width, p.getNativeARGB());
        };

        // Only the whole-pixel columns are clipped here. An edge column is drawn only when it
        // falls inside the clip.
        const auto clippedLeft = juce::jmax (f.left, clipLeft);
        const auto clippedWidth = juce::jmin (f.right, clipRight) - clippedLeft;
        const auto doLeftAlpha = f.leftAlpha != 0 && f.totalLeft >= clipLeft;
        const auto doRightAlpha = f.rightAlpha != 0 && f.right < clipRight;
        // This case is a fill of exactly one whole column with no partly covered columns beside
        // it.
        const auto onePixelWide = f.right - f.left == 1 && f.leftAlpha + f.rightAlpha == 0;

        // The partly covered rows at the top and bottom.
        const auto edgeRow = [&] (int y, int rowAlpha)
        {
            if (onePixelWide)
            {
                pixel (f.left, y, rowAlpha);
                return;
            }

            // Corner pixels take the product of the row's coverage and the column's coverage.
            if (doLeftAlpha)        pixel (f.totalLeft, y, f.corner (rowAlpha, f.leftAlpha));
            if (clippedWidth > 0)   run (clippedLeft, y, clippedWidth, 1, rowAlpha);
            if (doRightAlpha)       pixel (f.right, y, f.corner (rowAlpha, f.rightAlpha));
        };

        // The partly covered top row is at totalTop, just above the whole rows.
        if (f.topAlpha != 0 && f.totalTop >= clipTop)
            edgeRow (f.totalTop, f.topAlpha);

        const auto y1 = juce::jmax (clipTop, f.top);
        const auto h = juce::jmin (f.bottom, clipBottom) - y1;

        // A single whole row blends its edge pixels one at a time. Taller fills blend the edge
        // columns as one-pixel-wide runs at the column's coverage.
        if (h > 0)
        {
            if (onePixelWide)
            {
                run (f.left, y1, 1, h, 255);
            }
            else if (h == 1)
            {
                if (doLeftAlpha)        pixel (f.totalLeft, y1, f.leftAlpha);
                if (clippedWidth > 0)   run (clippedLeft, y1, clippedWidth, 1, 255);
                if (doRightAlpha)       pixel (f.right, y1, f.rightAlpha);
            }
            else
            {
                if (doLeftAlpha)        run (f.totalLeft, y1, 1, h, f.leftAlpha);
                if (clippedWidth > 0)   run (clippedLeft, y1, clippedWidth, h, 255);
                if (doRightAlpha)       run (f.right, y1, 1, h, f.rightAlpha);
            }
        }

        // The partly covered bottom row is the first row after the whole rows.
        if (f.bottomAlpha != 0 && f.bottom < clipBottom)
            edgeRow (f.bottom, f.bottomAlpha);
    }

    void GrainCanvas::drawImageAt (const juce::Image& source, int x, int y)
    {
        if (pixels == nullptr)
            return;

        // The source is placed at (x, y) in physical pixels, without scaling, and only its part
        // inside the clip is drawn.
        const auto area = clipArea.getIntersection ({ x, y, source.getWidth(), source.getHeight() });

        if (area.isEmpty())
            return;

        const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
        jassert (from.pixelFormat == juce::Image::ARGB);

        // Each clipped row blends the source row offset by the clip's distance from (x, y). The
        // source's pixels are used as premultiplied values.
        for (int row = area.getY(); row < area.getBottom(); ++row)
            blendRow (reinterpret_cast<juce::uint32*> (pixelAt (area.getX(), row)), area.getWidth(),
                      reinterpret_cast<const juce::uint32*> (from.getPixelPointer (area.getX() - x, row - y)));
    }
}
