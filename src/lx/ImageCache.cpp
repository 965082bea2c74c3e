/*
 * Keeps decoded embedded images and resized copies of them, and draws those copies straight into a
 * scaled context. getCachedImage turns a resource name into a source image, which the process-wide
 * Cache decodes once and memoises, failures included. It then makes a copy: the source's centre is
 * cropped to the target aspect, halved while the crop is at least twice the target width, and
 * resampled once over black. The copies sit in a list in insertion order and the oldest go first,
 * by count and by byte budget. drawFittedImage repeats that last resample directly into a context
 * scaled by a power of two, but only when the fit would need no halving.
 */
#include "lx/ImageCache.h"
#include "lx/CachedLayer.h"
#include "lx/EmbeddedResources.h"

#include <cmath>
#include <list>
#include <map>

namespace lx
{
    namespace
    {
        // One entry of the fitted list, keyed by name and clamped size; its image is invalid when
        // the source failed or the size was not positive, so those outcomes are cached too.
        struct FittedCopy
        {
            juce::String name;
            int width = 0, height = 0;
            juce::Image image;
        };

        int64_t bytesOf (const juce::Image& image)
        {
            // Counts four bytes per pixel whatever the image format, and zero for an invalid
            // image: 100x50 gives 20000.
            return image.isValid() ? (int64_t) image.getWidth() * image.getHeight() * 4 : 0;
        }

        struct Cache
        {
            // Never evicted except by clear; a name whose resource is missing or fails to decode
            // is stored as an invalid image, so the lookup is not repeated.
            std::map<juce::String, juce::Image> sources;
            // The front is the oldest copy.
            std::list<FittedCopy> fitted;
            // Running sum of bytesOf over fitted, kept in step by every push and by dropOldest.
            int64_t bytes = 0;
            imageCache::Counters counters;

            void dropOldest()
            {
                // Needs a non-empty list; every caller checks the size first.
                bytes -= bytesOf (fitted.front().image);
                fitted.pop_front();
            }

            const juce::Image& source (const juce::String& name)
            {
                // A hit returns before the counter moves, so lookups counts only names not yet
                // held.
                if (auto found = sources.find (name); found != sources.end())
                    return found->second;

                int size = 0;
                const auto* data = getNamedResource (name.toRawUTF8(), size);
                ++counters.lookups;

                juce::Image decoded;

                // Resources of four bytes or fewer never reach the decoder and stay an invalid
                // image.
                if (data != nullptr && size > 4)
                    decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);

                if (decoded.isValid())
                    ++counters.decodes;

                // std::map nodes do not move on insert, so the returned reference stays valid
                // until clear.
                return sources.emplace (name, decoded).first->second;
            }
        };

        Cache& cache()
        {
            // Built on first use and shared by every caller.
            static Cache instance;
            return instance;
        }

        // The centre of the source with the target's aspect.
        juce::Image coverCrop (const juce::Image& source, int width, int height)
        {
            // The larger ratio makes the crop cover the target both ways. Source 400x200, target
            // 100x100: scale is max (0.5, 0.25) = 0.5, so the crop is 200x200, taken at x 100, y
            // 0.
            const auto scale = juce::jmax ((float) height / (float) source.getHeight(),
                                           (float) width / (float) source.getWidth());
            // Clamping keeps rounding from asking for more than the source or for an empty crop.
            const auto cropWidth = juce::jlimit (1, source.getWidth(), juce::roundToInt ((float) width / scale));
            const auto cropHeight = juce::jlimit (1, source.getHeight(), juce::roundToInt ((float) height / scale));

            return source.getClippedImage ({ (source.getWidth() - cropWidth) / 2,
                                             (source.getHeight() - cropHeight) / 2,
                                             cropWidth, cropHeight });
        }

        // The single resample of a fit, drawn into a context that scales by the given factor.
        void resample (juce::Graphics& g, const juce::Image& crop, int width, int height, float scale)
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.setOpacity (1.0f);
            // Maps the crop onto width x height, then divides by the context's own scale, so that
            // the two multiply back to the same mapping; with scale 1 it is the plain fit.
            g.drawImageTransformed (crop, juce::AffineTransform::scale ((float) width / (float) crop.getWidth(),
                                                                        (float) height / (float) crop.getHeight())
                                              .scaled (1.0f / scale), false);
        }

        juce::Image fit (const juce::Image& source, int width, int height)
        {
            auto current = coverCrop (source, width, height);

            // Only the width is tested. A 1000-wide crop for a 100-wide target halves to 500, 250,
            // then 125, which is under 200, so the last resample shrinks 125 to 100.
            while (current.getWidth() >= 2 * width)
                current = current.rescaled (current.getWidth() / 2, current.getHeight() / 2,
                                            juce::Graphics::highResamplingQuality);

            // As Image::rescaled does it, but over black: the resample's last column and row may be
            // covered only in part, and rescaled leaves what memory held beneath them.
            juce::Image result (current.getFormat(), width, height, true);
            juce::Graphics g (result);
            // Scale 1: the result image is drawn into with no context scaling.
            resample (g, current, width, height, 1.0f);
            return result;
        }
    }

    const juce::Image& getCachedImage (const char* resourceName, int width, int height)
    {
        auto& c = cache();
        const juce::String name (resourceName != nullptr ? juce::String::fromUTF8 (resourceName) : juce::String());
        // Each side is clamped before the lookup, so requests that differ only above the cap share
        // one entry.
        width = juce::jmin (width, imageCache::maxFittedSide);
        height = juce::jmin (height, imageCache::maxFittedSide);

        // Linear search; a hit does not move the entry, so eviction follows insertion, not recent
        // use.
        for (auto& copy : c.fitted)
            if (copy.width == width && copy.height == height && copy.name == name)
                return copy.image;

        // Dropping one before inserting keeps the count from passing maxFittedCopies.
        if ((int) c.fitted.size() >= imageCache::maxFittedCopies)
            c.dropOldest();

        const auto& source = c.source (name);
        juce::Image result;

        // A failed source or a size of zero or less still gets an entry, holding an invalid image
        // that costs zero bytes.
        if (source.isValid() && width > 0 && height > 0)
        {
            result = fit (source, width, height);
            ++c.counters.fits;
        }

        c.fitted.push_back ({ name, width, height, result });
        c.bytes += bytesOf (result);

        // The size guard keeps the newest entry even when it alone exceeds the budget, so the
        // reference returned below still points into the list.
        while (c.bytes > imageCache::fittedBytesBudget && c.fitted.size() > 1)
            c.dropOldest();

        // Valid until a later call evicts this entry or clear runs.
        return c.fitted.back().image;
    }

    bool drawFittedImage (juce::Graphics& g, const char* resourceName, int width, int height)
    {
        // False means nothing was drawn.
        const auto device = deviceTransform (g);

        // Only an untranslated device transform can repeat the copy's pixel grid.
        if (! device.has_value() || device->getTranslationX() != 0.0f || device->getTranslationY() != 0.0f)
            return false;

        // The horizontal factor stands for the context's scale.
        const auto scale = device->mat00;

        // The scale must be a power of two, at least one. For 2, log2 is 1 and exp2 gives 2 back,
        // so it passes; for 1.5, log2 rounds to 1 and gives 2, so it fails. The negated test also
        // rejects NaN.
        if (resourceName == nullptr || width <= 0 || height <= 0
              || width > imageCache::maxFittedSide || height > imageCache::maxFittedSide
              || ! (scale >= 1.0f) || std::exp2 (std::round (std::log2 (scale))) != scale)
            return false;

        // The same memoised source as getCachedImage, counted in the same counters.
        const auto& source = cache().source (juce::String::fromUTF8 (resourceName));

        if (! source.isValid())
            return false;

        const auto crop = coverCrop (source, width, height);

        // A fit that halves first resamples more than once: only its copy has those pixels.
        if (crop.getWidth() >= 2 * width)
            return false;

        // The copy's resample over the copy's black, with a transform that the context's scale turns
        // back into exactly the copy's (a power of two only moves the exponent).
        juce::Graphics::ScopedSaveState state (g);
        // One device pixel in the context's user units.
        const auto pixel = 1.0f / scale;
        g.setColour (juce::Colours::black);
        // Paints the copy's last column and row black, as the cleared image in fit is, before the
        // resample covers them in part.
        g.fillRect (juce::Rectangle<float> ((float) (width - 1) * pixel, 0.0f, pixel, (float) height * pixel));
        g.fillRect (juce::Rectangle<float> (0.0f, (float) (height - 1) * pixel, (float) width * pixel, pixel));
        // Passing scale makes the transform divide it back out.
        resample (g, crop, width, height, scale);
        return true;
    }

    namespace imageCache
    {
        // These return snapshots; fittedBytes is the bytesOf estimate, not measured memory.
        Counters counters()     { return cache().counters; }
        int64_t fittedBytes()   { return cache().bytes; }
        int numFittedCopies()   { return (int) cache().fitted.size(); }

        // Drops sources and copies and zeroes the counters; every reference getCachedImage
        // returned becomes dangling.
        void clear()
        {
            auto& c = cache();
            c.sources.clear();
            c.fitted.clear();
            c.bytes = 0;
            c.counters = {};
        }
    }
}
