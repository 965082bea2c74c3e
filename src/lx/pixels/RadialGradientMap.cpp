/*
 * Caches, for an area filled with a two-colour radial gradient, each device pixel's index into the
 * renderer's gradient lookup table, so later fills cost a lookup and a blend per pixel. mapFor
 * records a fill's parameters and builds the positions only when a later call repeats them
 * exactly. It builds them by running the renderer's Radial or TransformedRadial iterator over a
 * table whose entry i carries i in its blue channel. prepare checks that a fill qualifies and
 * fetches the current colours' table and the first entry from which the table is clear.
 * fillPrepared then blends one or more prepared maps row by row, and fill runs prepare and
 * fillPrepared for a single map.
 */
#include "lx/pixels/RadialGradientMap.h"

#include <cmath>

#include "lx/pixels/PixelRows.h"

namespace lx
{
    namespace
    {
        using Radial = juce::RenderingHelpers::GradientPixelIterators::Radial;
        using TransformedRadial = juce::RenderingHelpers::GradientPixelIterators::TransformedRadial;

        // A lookup table of at most 256 entries fits in a byte per pixel: two colours.
        constexpr int maxEntries = 256;

        // The renderer samples gradients at pixel corners, half a pixel off their centres.
        juce::AffineTransform sampling (const juce::AffineTransform& device)
        {
            return device.translated (-0.5f, -0.5f);
        }

        // The gradient as the renderer uses it, and its lookup table: with a transform that only
        // translates, the points are moved into device space and the iterator is the plain one.
        struct Prepared
        {
            juce::ColourGradient gradient;
            juce::AffineTransform transform;
            bool plain = false;
            juce::HeapBlock<juce::PixelARGB> table;
            int entries = 0;
        };

        void prepareGradient (Prepared& p, const juce::ColourGradient& gradient, const juce::AffineTransform& device)
        {
            p.gradient = gradient;
            p.transform = sampling (device);
            // With a translation alone, the offset is folded into the two points and the transform
            // is reset to identity, so the plain Radial iterator is used.
            p.plain = p.transform.isOnlyTranslation();

            if (p.plain)
            {
                p.gradient.point1.applyTransform (p.transform);
                p.gradient.point2.applyTransform (p.transform);
                p.transform = {};
            }

            // Returns the table's entry count, which depends on the transform's scale; mapFor and
            // prepare each compute it and compare the two counts.
            p.entries = p.gradient.createLookupTable (p.transform, p.table);
        }

        bool wholePixel (float v)
        {
            // A tolerance of 0.001 device pixels: 10.0004 counts as whole, 10.01 does not.
            return std::abs (v - std::round (v)) <= 1.0e-3f;
        }

        // The first table entry from which every entry is wholly transparent: blending those changes
        // nothing, so the pixels mapped to them need no visit.
        int firstClearEntry (const juce::PixelARGB* table, int entries)
        {
            int clear = entries;

            // Trailing zero entries are dropped: with five entries where the last two are zero the
            // result is 3, and an all-zero table gives 0, which means nothing is drawn.
            while (clear > 0 && table[clear - 1].getNativeARGB() == 0)
                --clear;

            return clear;
        }

        bool sameTransform (const juce::AffineTransform& a, const juce::AffineTransform& b)
        {
            // Exact float equality, so a transform that differs even slightly makes the map be
            // rebuilt.
            return a.mat00 == b.mat00 && a.mat01 == b.mat01 && a.mat02 == b.mat02
                && a.mat10 == b.mat10 && a.mat11 == b.mat11 && a.mat12 == b.mat12;
        }
    }

    bool RadialGradientMap::mapFor (const juce::Image& image, const juce::AffineTransform& device,
                                    juce::Rectangle<float> area, const juce::ColourGradient& gradient)
    {
        const auto last = gradient.getColour (gradient.getNumColours() - 1);
        const bool toTransparent = last.getAlpha() == 0;

        // A match needs an earlier call, so the first call for any set of parameters can never
        // reuse or build a map.
        const bool same = seen && sameTransform (device, mappedDevice) && area == mappedArea
                       && gradient.point1 == mappedCentre && gradient.point2 == mappedEdge
                       && image.getBounds() == mappedImage && toTransparent == mappedToTransparent;

        if (same && ! positions.empty())
            return true;

        // The parameters are recorded even when no map is built, so the next identical call finds
        // them and builds one.
        positions.clear();
        mappedDevice = device;
        mappedArea = area;
        mappedCentre = gradient.point1;
        mappedEdge = gradient.point2;
        mappedImage = image.getBounds();
        mappedToTransparent = toTransparent;
        seen = true;

        if (! same)
            return false;

        const auto onDevice = area.transformedBy (device);

        if (! (wholePixel (onDevice.getX()) && wholePixel (onDevice.getY())
               && wholePixel (onDevice.getRight()) && wholePixel (onDevice.getBottom())))
            return false;

        // Only pixels inside the image are mapped; positions then holds width * height bytes in
        // this rectangle's row order.
        pixels = onDevice.toNearestInt().getIntersection (image.getBounds());

        // Beyond its reach a gradient that ends transparent changes nothing: only the square
        // around its centre, two pixels wider, is mapped.
        if (toTransparent)
        {
            const auto centre = gradient.point1.transformedBy (device);
            // Only mat00 scales the radius. For example, a radius of 10 units with mat00 = 2 gives
            // a reach of 22 pixels, so a 44-pixel square around the centre is kept.
            const auto reach = gradient.point1.getDistanceFrom (gradient.point2) * device.mat00 + 2.0f;
            pixels = pixels.getIntersection (juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (centre)
                                                 .getSmallestIntegerContainer());
        }

        Prepared prepared;
        prepareGradient (prepared, gradient, device);
        entries = prepared.entries;

        // positions stores indices as bytes, so a table longer than 256 entries cannot be mapped.
        if (entries > maxEntries)
            return false;

        // The renderer's own iterators, given a table whose entries name their own places.
        std::vector<juce::PixelARGB> places ((size_t) entries);

        // Only the blue channel is set, to the entry's own index, so the colour the iterator
        // returns names its table slot.
        for (int i = 0; i < entries; ++i)
            places[(size_t) i] = juce::PixelARGB (0, 0, 0, (juce::uint8) i);

        positions.reserve ((size_t) (pixels.getWidth() * pixels.getHeight()));

        const auto mapRows = [this] (auto&& iterator)
        {
            for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
            {
                iterator.setY (y);

                for (int x = pixels.getX(); x < pixels.getRight(); ++x)
                    positions.push_back (iterator.getPixel (x).getBlue());
            }
        };

        if (prepared.plain)
            mapRows (Radial (prepared.gradient, prepared.transform, places.data(), entries - 1));
        else
            mapRows (TransformedRadial (prepared.gradient, prepared.transform, places.data(), entries - 1));

        // An empty positions list is a failure unless there were no pixels to map at all.
        return ! positions.empty() || pixels.isEmpty();
    }

    bool RadialGradientMap::prepare (const juce::Image& image, const juce::AffineTransform& device,
                                     juce::Rectangle<float> area, const juce::ColourGradient& gradient)
    {
        // Only two-colour radial gradients on ARGB images, with no rotation or shear, qualify.
        if (! gradient.isRadial || gradient.getNumColours() != 2 || image.getFormat() != juce::Image::ARGB
            || device.mat01 != 0.0f || device.mat10 != 0.0f)
            return false;

        if (! mapFor (image, device, area, gradient))
            return false;

        // clearFrom is reset first, so a map with no pixels is skipped by fillPrepared.
        clearFrom = 0;

        if (pixels.isEmpty())
            return true;

        Prepared prepared;
        prepareGradient (prepared, gradient, device);

        // positions index into the table, so a table of another length would not line up with the
        // map.
        if (prepared.entries != entries)
            return false;

        table = std::move (prepared.table);
        clearFrom = firstClearEntry (table, entries);
        return true;
    }

    void RadialGradientMap::fillPrepared (juce::Image& image, const RadialGradientMap* const* maps, size_t count)
    {
        juce::Rectangle<int> rows;

        // Only maps with something to draw contribute to the union of their rectangles; rows
        // outside that union are never touched.
        for (size_t i = 0; i < count; ++i)
            if (maps[i]->clearFrom > 0)
                rows = rows.isEmpty() ? maps[i]->pixels : rows.getUnion (maps[i]->pixels);

        if (rows.isEmpty())
            return;

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);
        jassert (data.pixelStride == (int) sizeof (juce::PixelARGB));

        for (int y = rows.getY(); y < rows.getBottom(); ++y)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));

            for (size_t i = 0; i < count; ++i)
            {
                const auto& map = *maps[i];
                const auto& mapped = map.pixels;

                if (map.clearFrom == 0 || y < mapped.getY() || y >= mapped.getBottom())
                    continue;

                const auto width = mapped.getWidth();
                const auto* row = map.positions.data() + (size_t) (y - mapped.getY()) * (size_t) width;
                int from = 0, to = width;

                // Pixels at each end of the row whose entries are clear are skipped; clear entries
                // between drawn ones are still blended, to no visible effect.
                while (from < to && row[from] >= map.clearFrom)
                    ++from;

                while (to > from && row[to - 1] >= map.clearFrom)
                    --to;

                blendRowFromTable (line + mapped.getX() + from, row + from, to - from, map.table);
            }
        }
    }

    bool RadialGradientMap::fill (juce::Image& image, const juce::AffineTransform& device, juce::Rectangle<float> area,
                                  const juce::ColourGradient& gradient)
    {
        if (! prepare (image, device, area, gradient))
            return false;

        // A single map is passed as an array of one.
        const RadialGradientMap* self = this;
        fillPrepared (image, &self, 1);
        return true;
    }
}
