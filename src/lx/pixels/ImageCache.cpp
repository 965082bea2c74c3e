/*
 * Decodes embedded pictures once and keeps cover-fitted copies of them in one process-wide cache.
 * getCachedImage crops with coverCrop and halves in fit before one final resample. getShadedFit
 * accepts only crops that need no halving and passes them to renderShadedFit. Both search the
 * fitted list, then call makeRoom, build the image and store it through keep, which trims oldest
 * first by count and by byte budget. Decoded sources stay until imageCache::clear.
 */
#include "lx/pixels/ImageCache.h"
#include "resources/EmbeddedResources.h"
#include "lx/pixels/LargeImage.h"
#include "lx/pixels/ShadedFit.h"

#include <cmath>
#include <list>
#include <map>
#include <optional>

namespace lx
{
    namespace
    {
        // Plain fits leave scale at 0 and shade empty, which is how the two lookups tell them
        // apart.
        struct FittedCopy
        {
            juce::String name;
            int width = 0, height = 0;
            float scale = 0.0f;                             // a shaded fit's, for a context of that scale
            std::optional<juce::ColourGradient> shade;      // a shaded fit's
            juce::Image image;
        };

        // Counts four bytes per pixel whatever the format; an invalid image, as kept for an
        // unknown name, counts as zero.
        int64_t bytesOf (const juce::Image& image)
        {
            return image.isValid() ? (int64_t) image.getWidth() * image.getHeight() * 4 : 0;
        }

        struct Cache
        {
            std::map<juce::String, juce::Image> sources;
            std::list<FittedCopy> fitted;
            int64_t bytes = 0;
            imageCache::Counters counters;

            // Precondition: fitted is not empty. bytes stays the sum of bytesOf over the list.
            void dropOldest()
            {
                bytes -= bytesOf (fitted.front().image);
                fitted.pop_front();
            }

            // Before a copy is made: a full list lets its oldest go first.
            void makeRoom()
            {
                if ((int) fitted.size() >= imageCache::maxFittedCopies)
                    dropOldest();
            }

            const juce::Image& keep (FittedCopy copy)
            {
                bytes += bytesOf (copy.image);
                fitted.push_back (std::move (copy));

                // Trims oldest first until the copies fit the budget, but stops at one copy, so a
                // copy larger than the whole budget is still kept and returned.
                while (bytes > imageCache::fittedBytesBudget && fitted.size() > 1)
                    dropOldest();

                // The reference points into a list node, which std::list keeps in place until that
                // copy is erased.
                return fitted.back().image;
            }

            const juce::Image& source (const juce::String& name)
            {
                // A name seen before returns its stored image, even an invalid one, so an unknown
                // name is looked up and counted only once.
                if (auto found = sources.find (name); found != sources.end())
                    return found->second;

                int size = 0;
                const auto* data = getNamedResource (name.toRawUTF8(), size);
                ++counters.lookups;

                juce::Image decoded;

                if (data != nullptr && size > 4)
                    decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);

                if (decoded.isValid())
                    ++counters.decodes;

                return sources.emplace (name, decoded).first->second;
            }
        };

        Cache& cache()
        {
            static Cache instance;
            return instance;
        }

        // The centre of the source with the target's aspect.
        juce::Image coverCrop (const juce::Image& source, int width, int height)
        {
            // The larger ratio makes the scaled source cover both sides. For example, a 2000x1000
            // source fitted to 500x500 gives scale 0.5 and a 1000x1000 crop starting at x 500.
            const auto scale = juce::jmax ((float) height / (float) source.getHeight(),
                                           (float) width / (float) source.getWidth());
            const auto cropWidth = juce::jlimit (1, source.getWidth(), juce::roundToInt ((float) width / scale));
            const auto cropHeight = juce::jlimit (1, source.getHeight(), juce::roundToInt ((float) height / scale));

            return source.getClippedImage ({ (source.getWidth() - cropWidth) / 2,
                                             (source.getHeight() - cropHeight) / 2,
                                             cropWidth, cropHeight });
        }

        // The single resample of a fit, as drawn into a context that scales by the given factor.
        juce::AffineTransform resampling (const juce::Image& crop, int width, int height, float scale)
        {
            // Maps the crop onto width x height, then divides by the context's scale, so that once
            // the context multiplies it back, one unit is one device pixel.
            return juce::AffineTransform::scale ((float) width / (float) crop.getWidth(),
                                                 (float) height / (float) crop.getHeight())
                       .scaled (1.0f / scale);
        }

        // The crop a fit resamples once, drawn through a context that scales by a power of two of at
        // least 1 (which only moves the exponent of the transform's scale): invalid for another
        // scale, a size out of range, an unknown picture, or a crop that must be halved first.
        juce::Image singleResampleCrop (const juce::String& name, int width, int height, float scale)
        {
            // exp2 of the rounded log2 gives back only an exact power of two. Scale 2 passes; 1.5
            // gives log2 0.58, which rounds to 1, and exp2 of that is 2, so it fails. The negated
            // comparison also rejects NaN.
            if (width <= 0 || height <= 0 || width > imageCache::maxFittedSide || height > imageCache::maxFittedSide
                  || ! (scale >= 1.0f) || std::exp2 (std::round (std::log2 (scale))) != scale)
                return {};

            const auto& source = cache().source (name);

            if (! source.isValid())
                return {};

            auto crop = coverCrop (source, width, height);
            // A crop at least twice the target width would need fit's halving, which a single
            // resample cannot reproduce.
            return crop.getWidth() >= 2 * width ? juce::Image() : crop;
        }

        juce::Image fit (const juce::Image& source, int width, int height)
        {
            auto current = coverCrop (source, width, height);

            // Halves each side while the width is at least twice the target: a 4000-wide crop for
            // a 1000-wide target becomes 2000, then 1000, and stops there.
            while (current.getWidth() >= 2 * width)
                current = current.rescaled (current.getWidth() / 2, current.getHeight() / 2,
                                            juce::Graphics::highResamplingQuality);

            // As Image::rescaled does it, but over black: the resample's last column and row may be
            // covered only in part, and rescaled leaves what memory held beneath them.
            auto result = makeLargeImage (current.getFormat(), width, height);
            juce::Graphics g (result);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (current, resampling (current, width, height, 1.0f), false);
            return result;
        }
    }

    const juce::Image& getCachedImage (const char* resourceName, int width, int height)
    {
        auto& c = cache();
        const juce::String name (resourceName != nullptr ? juce::String::fromUTF8 (resourceName) : juce::String());
        // The sides are clamped before the lookup, so oversized requests share one copy at the
        // limit.
        width = juce::jmin (width, imageCache::maxFittedSide);
        height = juce::jmin (height, imageCache::maxFittedSide);

        // A linear search over at most 25 copies; only plain fits match here.
        for (auto& copy : c.fitted)
            if (! copy.shade.has_value() && copy.width == width && copy.height == height && copy.name == name)
                return copy.image;

        // Room is made before the source is fetched, so even a miss that yields an invalid image
        // takes a slot and is kept.
        c.makeRoom();
        const auto& source = c.source (name);
        juce::Image result;

        if (source.isValid() && width > 0 && height > 0)
        {
            result = fit (source, width, height);
            ++c.counters.fits;
        }

        return c.keep ({ name, width, height, 0.0f, std::nullopt, result });
    }

    juce::Image getShadedFit (const char* resourceName, int width, int height, float scale, const juce::ColourGradient& shade)
    {
        if (resourceName == nullptr)
            return {};

        auto& c = cache();
        const auto name = juce::String::fromUTF8 (resourceName);

        // Scale is compared exactly, so a shaded fit is reused only for an identical scale and
        // gradient.
        for (auto& copy : c.fitted)
            if (copy.shade.has_value() && copy.width == width && copy.height == height && copy.scale == scale
                  && *copy.shade == shade && copy.name == name)
                return copy.image;

        const auto crop = singleResampleCrop (name, width, height, scale);

        if (! crop.isValid())
            return {};

        // The context's scale follows the resample, as the renderer combines them.
        c.makeRoom();
        auto result = renderShadedFit (crop, resampling (crop, width, height, scale).followedBy (juce::AffineTransform::scale (scale)),
                                       width, height, scale, shade);

        // A failed render returns an invalid image after makeRoom may already have dropped the
        // oldest copy.
        if (! result.isValid())
            return {};

        ++c.counters.fits;
        return c.keep ({ name, width, height, scale, shade, result });
    }

    namespace imageCache
    {
        Counters counters()     { return cache().counters; }
        int64_t fittedBytes()   { return cache().bytes; }
        int numFittedCopies()   { return (int) cache().fitted.size(); }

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
