#include "lx/look/CachedLayer.h"

#include <cmath>
#include <cstring>
#include "lx/look/Painters.h"

namespace lx
{
    namespace
    {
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

    CachedLayer::Placement CachedLayer::place (juce::Graphics& g, juce::Rectangle<int> area)
    {
        Placement p;
        p.device = deviceTransform (g);
        p.scale = p.device.has_value() ? p.device->mat00 : physicalPixelScale (g);

        if (p.device.has_value())
        {
            const auto origin = area.getTopLeft().toFloat().transformedBy (*p.device);
            p.corner = { (int) std::floor (origin.x), (int) std::floor (origin.y) };
            p.phase = origin - p.corner.toFloat();
        }

        // Every device pixel the area touches.
        p.width = juce::jmax (1, (int) std::ceil (p.phase.x + (float) area.getWidth() * p.scale));
        p.height = juce::jmax (1, (int) std::ceil (p.phase.y + (float) area.getHeight() * p.scale));
        return p;
    }

    bool CachedLayer::sameGeometry (const Placement& p, juce::Rectangle<int> area,
                                    float scale, juce::Point<float> phase, juce::Rectangle<int> other)
    {
        return area.getWidth() == other.getWidth() && area.getHeight() == other.getHeight()
            && near (p.scale, scale, 1.0e-5f)
            && near (p.phase.x, phase.x, 1.0e-3f) && near (p.phase.y, phase.y, 1.0e-3f);
    }

    bool CachedLayer::fits (const Placement& p, juce::Rectangle<int> area) const
    {
        return image.isValid() && image.getWidth() == p.width && image.getHeight() == p.height
            && sameGeometry (p, area, paintedScale, paintedPhase, paintedArea);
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
            layer.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                                    .scaled (p.scale).translated (p.phase));
            rendering = true;
            paint (layer);
            rendering = false;
        }

        paintedArea = area;
        paintedScale = p.scale;
        paintedPhase = p.phase;
        baseCount = base != nullptr ? base->paints : 0;
        valid = true;
        ++paints;
    }

    void CachedLayer::prepare (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint)
    {
        if (area.isEmpty())
            return;

        const auto p = place (g, area);

        if (! valid || ! fits (p, area))
            render (p, area, paint, nullptr);
    }

    void CachedLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint, const CachedLayer* base)
    {
        if (area.isEmpty())
            return;

        const auto p = place (g, area);
        const bool drawnAlready = drawnBefore;
        const bool newPlace = ! (drawnBefore && sameGeometry (p, area, lastScale, lastPhase, lastArea));
        drawnBefore = true;
        lastArea = area;
        lastScale = p.scale;
        lastPhase = p.phase;

        if (! valid || ! fits (p, area) || (base != nullptr && base->paints != baseCount))
        {
            // Drawn straight onto the context at a new place or after an edit: a picture that
            // would serve one paint (a resize drag gives each size one) costs more than it saves.
            // The old picture's memory is kept for the next one: freeing and taking pages back
            // costs a paint more than it saves. The very first draw makes the picture, so that
            // every paint of a view that never moved comes from the same picture (the renderer
            // rounds a shape's edge differently a few pixels over).
            if (madeOnSecondDraw && drawnAlready && (newPlace || directNext))
            {
                valid = false;
                directNext = false;

                juce::Graphics::ScopedSaveState state (g);

                if (base != nullptr)
                    base->blit (g, p, area);

                paint (g);
                return;
            }

            render (p, area, paint, base);
            directNext = false;
        }

        blit (g, p, area);
    }

    void CachedLayer::blit (juce::Graphics& g, const Placement& p, juce::Rectangle<int> area) const
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOpacity (1.0f);

        if (p.device.has_value())
        {
            // Only the part within the clip's bounds: the renderer clips an image to a list of
            // rectangles row by row over the whole image, however little of it is shown.
            const auto shown = g.getClipBounds().toFloat().transformedBy (*p.device).getSmallestIntegerContainer()
                                   .getIntersection ({ p.corner.x, p.corner.y, p.width, p.height });

            if (shown.isEmpty())
                return;

            // Image pixel (0, 0) lands on the device pixel at the corner: a plain copy, written
            // straight under the clip's rectangles where the context allows.
            if (copyImageToDevice (g, image, p.corner))
                return;

            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (image.getClippedImage (shown - p.corner),
                                    juce::AffineTransform::translation (shown.getPosition().toFloat()).followedBy (p.device->inverted()));
        }
        else
        {
            g.drawImage (image, area.toFloat().withSize ((float) p.width / p.scale, (float) p.height / p.scale));
        }
    }
}
