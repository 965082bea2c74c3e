/*
 * Reaches into the software renderer's current saved state through a graphics context so that
 * painters can write device pixels themselves. softwareState is the shared entry point, and every
 * public function returns nothing, empty or false when it yields null, so callers can fall back to
 * ordinary drawing. directPixels builds on scaleAndTranslation to expose the target image, the
 * transform and a rectangle-list clip. copyImageToDevice builds on directPixels to copy an image
 * straight into those pixels. verticalGradientRows reads back per-row gradient colours from a
 * one-pixel-wide render, and wholePixelsWithin rounds an area inward to whole device pixels.
 */
#include "lx/pixels/SoftwareContext.h"

#include <cmath>

#include "lx/pixels/PixelRows.h"

namespace lx
{
    namespace
    {
        using State = juce::RenderingHelpers::SoftwareRendererSavedState;
        using RectangleListRegion = State::RectangleListRegionType;

        // The software renderer keeps its state to itself; a member pointer named through a derived
        // class reads it without touching anything else. Never constructed.
        struct StateReader : juce::LowLevelGraphicsSoftwareRenderer
        {
            static State& read (juce::LowLevelGraphicsSoftwareRenderer& context)
            {
                // A pointer to the protected member stack, formed through the derived class, is
                // applied to the base object; the stack's operator-> yields its current (top)
                // saved state.
                return *(context.*(&StateReader::stack)).operator->();
            }
        };

        State* softwareState (juce::Graphics& g)
        {
            // Any other low-level context (for example a native one) fails the cast and gives
            // null.
            auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
            return software != nullptr ? &StateReader::read (*software) : nullptr;
        }

        // The state's transform when it only scales uniformly and translates.
        std::optional<juce::AffineTransform> scaleAndTranslation (const State& state)
        {
            const auto t = state.transform.getTransform();

            // Only a positive uniform scale with translation passes: scale 2 with translation (10,
            // 5) has mat00 = mat11 = 2 and zero shear, so it is kept, while a flip (mat11 = -1), a
            // rotation or a non-uniform scale gives nothing.
            if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 <= 0.0f || t.mat00 != t.mat11)
                return {};

            return t;
        }
    }

    const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererState (juce::Graphics& g)
    {
        return softwareState (g);
    }

    std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g)
    {
        auto* state = softwareState (g);
        return state != nullptr ? scaleAndTranslation (*state) : std::nullopt;
    }

    std::optional<DirectPixels> directPixels (juce::Graphics& g)
    {
        auto* state = softwareState (g);

        // A null clip or an invalid target image leaves nothing to write into.
        if (state == nullptr || state->clip == nullptr || ! state->image.isValid())
            return {};

        const auto device = scaleAndTranslation (*state);
        // Only a clip held as a list of integer rectangles is accepted; any other region type
        // fails the cast and gives nothing.
        auto* region = dynamic_cast<RectangleListRegion*> (state->clip.get());

        if (! device.has_value() || region == nullptr)
            return {};

        return DirectPixels { state->image, *device, region->clip };
    }

    namespace
    {
        // A generic path: each side advances by its own pixel stride, and each pixel is blended
        // individually.
        template <typename Dest, typename Source>
        void copyRow (juce::uint8* dest, int destStride, const juce::uint8* source, int sourceStride, int count) noexcept
        {
            for (int x = 0; x < count; ++x, dest += destStride, source += sourceStride)
                reinterpret_cast<Dest*> (dest)->blend (*reinterpret_cast<const Source*> (source));
        }

        // One row as the renderer's image fill copies it at full opacity: each pixel blended over,
        // an opaque one simply set.
        void copyRow (const juce::Image::BitmapData& dest, int destY, const juce::Image::BitmapData& source, int sourceY,
                      int width) noexcept
        {
            auto* d = dest.getLinePointer (destY);
            const auto* s = source.getLinePointer (sourceY);
            const bool destHasAlpha = dest.pixelFormat == juce::Image::ARGB, sourceHasAlpha = source.pixelFormat == juce::Image::ARGB;

            // Both 4-byte layouts go to the row helpers; any other stride or format pairing falls
            // through to the per-pixel template with matching pixel types.
            if (destHasAlpha && sourceHasAlpha && dest.pixelStride == 4 && source.pixelStride == 4)
                blendRow (reinterpret_cast<juce::PixelARGB*> (d), reinterpret_cast<const juce::PixelARGB*> (s), width);
            else if (destHasAlpha && dest.pixelStride == 4 && source.pixelStride == 3)
                setRow (reinterpret_cast<juce::PixelARGB*> (d), reinterpret_cast<const juce::PixelRGB*> (s), width);
            else if (destHasAlpha && sourceHasAlpha)
                copyRow<juce::PixelARGB, juce::PixelARGB> (d, dest.pixelStride, s, source.pixelStride, width);
            else if (destHasAlpha)
                copyRow<juce::PixelARGB, juce::PixelRGB> (d, dest.pixelStride, s, source.pixelStride, width);
            else if (sourceHasAlpha)
                copyRow<juce::PixelRGB, juce::PixelARGB> (d, dest.pixelStride, s, source.pixelStride, width);
            else
                copyRow<juce::PixelRGB, juce::PixelRGB> (d, dest.pixelStride, s, source.pixelStride, width);
        }

        // Only these two layouts are handled by copyRow; single-channel or unknown images are
        // refused.
        bool isPixelImage (const juce::Image& image)
        {
            return image.getFormat() == juce::Image::ARGB || image.getFormat() == juce::Image::RGB;
        }
    }

    bool copyImageToDevice (juce::Graphics& g, const juce::Image& image, juce::Point<int> at,
                            const juce::RectangleList<int>& leaveOut)
    {
        auto* state = softwareState (g);

        // copyRow applies no extra opacity, so a translucent fill colour cannot be reproduced and
        // the caller must draw normally.
        if (state == nullptr || state->fillType.colour.getAlpha() != 0xff || ! isPixelImage (image))
            return false;

        auto target = directPixels (g);

        if (! target.has_value() || ! isPixelImage (target->image))
            return false;

        // The written area is the clip, cut to the image placed at `at`, then to the target image,
        // minus leaveOut; for example, a 100x50 image at (10, 20) limits the area to x 10..110, y
        // 20..70.
        auto region = target->clip;
        region.clipTo (image.getBounds() + at);
        region.clipTo (target->image.getBounds());
        region.subtract (leaveOut);

        // A large picture's rows under a small rectangle lie far apart and are seldom in the cache:
        // rows a few ahead are asked for while one is copied, where each would otherwise wait for
        // memory in turn.
        constexpr int rowsAhead = 6;

        for (const auto& r : region)
        {
            juce::Image::BitmapData dest (target->image, r.getX(), r.getY(), r.getWidth(), r.getHeight(),
                                          juce::Image::BitmapData::readWrite);
            // The source window is the same rectangle shifted back by `at`, so row y of dest and
            // row y of source are the same image pixel.
            const juce::Image::BitmapData source (image, r.getX() - at.x, r.getY() - at.y, r.getWidth(), r.getHeight());
            // For a 200-pixel-wide ARGB rectangle, this is 200 x 4 = 800 bytes per row.
            const auto rowBytes = (size_t) (r.getWidth() * source.pixelStride);

            // Primes the first rows before copying begins; a rectangle shorter than rowsAhead
            // primes only its own rows.
            for (int y = 0; y < juce::jmin (rowsAhead, r.getHeight()); ++y)
                prefetchBytes (source.getLinePointer (y), rowBytes);

            for (int y = 0; y < r.getHeight(); ++y)
            {
                // Stays inside the rectangle, so the last rowsAhead rows prefetch nothing further.
                if (y + rowsAhead < r.getHeight())
                    prefetchBytes (source.getLinePointer (y + rowsAhead), rowBytes);

                copyRow (dest, y, source, y, r.getWidth());
            }
        }

        return true;
    }

    std::vector<juce::PixelARGB> verticalGradientRows (const juce::ColourGradient& gradient,
                                                       const juce::AffineTransform& device, int rowsBelow)
    {
        // A gradient whose two points share x varies only down the page; a radial one, any other
        // linear one, or no rows gives an empty result.
        if (gradient.isRadial || gradient.point1.x != gradient.point2.x || rowsBelow <= 0)
            return {};

        // One column, filled through the same transform but for a horizontal shift, which a
        // vertical gradient does not see: each pixel, blended over nothing, is the row's colour.
        juce::Image column (juce::Image::ARGB, 1, rowsBelow, true, juce::SoftwareImageType());

        {
            juce::Graphics g (column);
            // Keeps the scale and vertical offset but drops the horizontal shift: scale 2 with
            // translation (30, 40) becomes scale 2 with translation (0, 40), so column row y
            // matches device row y.
            g.addTransform (device.withAbsoluteTranslation (0.0f, device.getTranslationY()));
            g.setGradientFill (gradient);
            g.fillAll();
        }

        std::vector<juce::PixelARGB> rows ((size_t) rowsBelow);
        const juce::Image::BitmapData data (column, juce::Image::BitmapData::readOnly);

        // The column was created cleared, so each pixel is the gradient blended over transparency,
        // which is its premultiplied colour.
        for (int y = 0; y < rowsBelow; ++y)
            rows[(size_t) y] = *reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

        return rows;
    }

    // Converts to float and uses the same inward rounding.
    juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<int> area, const juce::AffineTransform& device)
    {
        return wholePixelsWithin (area.toFloat(), device);
    }

    juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<float> area, const juce::AffineTransform& device)
    {
        const auto r = area.transformedBy (device);
        const auto x1 = (int) std::ceil (r.getX()), y1 = (int) std::ceil (r.getY());
        const auto x2 = (int) std::floor (r.getRight()), y2 = (int) std::floor (r.getBottom());
        // Left and top round up and right and bottom round down: area (0.3, 0, 10, 5) at scale 1.5
        // maps to x 0.45..15.45 and y 0..7.5, which gives (1, 0, 14, 7). An area within one pixel,
        // such as x 0.2..0.8, gives width 0 instead of a negative width.
        return { x1, y1, juce::jmax (0, x2 - x1), juce::jmax (0, y2 - y1) };
    }
}
