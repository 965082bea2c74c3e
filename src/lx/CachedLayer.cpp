/*
 * Keeps a picture of a painted area in an image sized in device pixels, so later paints can copy
 * it instead of running the painter again. place works out the scale and the sub-pixel position of
 * the area on the device. fits decides whether the stored image still matches. render repaints,
 * optionally on top of another layer's pixels. draw repaints only when the picture is stale or its
 * base layer has been repainted since, then puts the image back on screen.
 */
#include "lx/CachedLayer.h"

#include <cmath>
#include <cstring>
#include "lx/Painters.h"

namespace lx
{
    namespace
    {
        // The software renderer keeps its transform to itself; a member pointer named through a
        // derived class reads it without touching anything else. Never constructed.
        struct TransformReader : juce::LowLevelGraphicsSoftwareRenderer
        {
            static juce::AffineTransform read (juce::LowLevelGraphicsSoftwareRenderer& context)
            {
                // Reads the transform of the renderer's current saved state, which includes any
                // transforms added since the last save.
                return (context.*(&TransformReader::stack))->transform.getTransform();
            }
        };

        bool near (float a, float b, float tolerance)
        {
            return std::abs (a - b) <= tolerance;
        }

        void copyPixels (const juce::Image& from, juce::Image& to)
        {
            const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);
            const auto rowBytes = (size_t) (to.getWidth() * target.pixelStride);

            for (int y = 0; y < to.getHeight(); ++y)
                std::memcpy (target.getLinePointer (y), source.getLinePointer (y), rowBytes);
        }
    }

    std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g)
    {
        auto* software = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

        if (software == nullptr)
            return {};

        const auto t = TransformReader::read (*software);

        // Only an unrotated, unflipped, equal positive scale plus translation maps whole image
        // pixels onto whole device pixels; any other transform falls back to scaled drawing.
        if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 <= 0.0f || t.mat00 != t.mat11)
            return {};

        return t;
    }

    CachedLayer::Placement CachedLayer::place (juce::Graphics& g, juce::Rectangle<int> area)
    {
        Placement p;
        p.device = deviceTransform (g);
        p.scale = p.device.has_value() ? p.device->mat00 : physicalPixelScale (g);

        if (p.device.has_value())
        {
            const auto origin = area.getTopLeft().toFloat().transformedBy (*p.device);
            // Example: top-left (10, 5) under a 1.5 scale with a 0.2 x shift lands at (15.2, 7.5),
            // giving corner (15, 7) and phase (0.2, 0.5).
            p.corner = { (int) std::floor (origin.x), (int) std::floor (origin.y) };
            p.phase = origin - p.corner.toFloat();
        }

        // Every device pixel the area touches.
        p.width = juce::jmax (1, (int) std::ceil (p.phase.x + (float) area.getWidth() * p.scale));
        // With that phase, a 100-wide area at scale 1.5 needs ceil(0.2 + 150) = 151 columns.
        p.height = juce::jmax (1, (int) std::ceil (p.phase.y + (float) area.getHeight() * p.scale));
        return p;
    }

    bool CachedLayer::fits (const Placement& p, juce::Rectangle<int> area) const
    {
        // Only the area's size is compared, not its position, so moving it by whole device pixels
        // with the same phase reuses the picture.
        return image.isValid() && image.getWidth() == p.width && image.getHeight() == p.height
            && area.getWidth() == paintedArea.getWidth() && area.getHeight() == paintedArea.getHeight()
            && near (p.scale, paintedScale, 1.0e-5f)
            && near (p.phase.x, paintedPhase.x, 1.0e-3f) && near (p.phase.y, paintedPhase.y, 1.0e-3f);
    }

    void CachedLayer::render (const Placement& p, juce::Rectangle<int> area, const Painter& paint, const CachedLayer* base)
    {
        const bool startFromBase = base != nullptr && base->isValid() && base->fits (p, area);

        if (! image.isValid() || image.getWidth() != p.width || image.getHeight() != p.height)
            image = juce::Image (juce::Image::ARGB, p.width, p.height, ! startFromBase, juce::SoftwareImageType());
        else if (! startFromBase)
            image.clear (image.getBounds());

        // Painting the base over a clear picture would only copy it, pixel for pixel.
        if (startFromBase)
            copyPixels (base->image, image);

        {
            juce::Graphics layer (image);
            // Moves the area to the origin, scales it to device pixels, then shifts by the phase
            // so each edge falls within a pixel where it will on screen.
            layer.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                    .scaled (p.scale).translated (p.phase));
            paint (layer);
        }

        paintedArea = area;
        paintedScale = p.scale;
        paintedPhase = p.phase;
        // Records which repaint of the base this picture was built on, so draw can tell when the
        // base has changed since.
        baseCount = base != nullptr ? base->paints : 0;
        valid = true;
        ++paints;
    }

    void CachedLayer::prepare (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint)
    {
        if (area.isEmpty())
            return;

        const auto p = place (g, area);

        // Builds the picture ahead of time without drawing it and without a base.
        if (! valid || ! fits (p, area))
            render (p, area, paint, nullptr);
    }

    void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint, const CachedLayer* base)
    {
        if (area.isEmpty())
            return;

        const auto p = place (g, area);

        if (! valid || ! fits (p, area) || (base != nullptr && base->paints != baseCount))
            render (p, area, paint, base);

        juce::Graphics::ScopedSaveState state (g);
        // Draws the stored pixels at full strength, whatever opacity the caller's context had.
        g.setOpacity (1.0f);

        if (p.device.has_value())
        {
            // Image pixel (0, 0) lands on the device pixel at the corner: a plain copy.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (image, juce::AffineTransform::translation (p.corner.toFloat()).followedBy (p.device->inverted()));
        }
        else
        {
            // Without a usable device transform the image is stretched back to the area's logical
            // size, so it may be resampled.
            g.drawImage (image, area.toFloat().withSize ((float) p.width / p.scale, (float) p.height / p.scale));
        }
    }
}
