#include "lx/ImageCache.h"
#include "lx/EmbeddedResources.h"

#include <list>
#include <map>

namespace lx
{
    namespace
    {
        struct FittedCopy
        {
            juce::String name;
            int width = 0, height = 0;
            juce::Image image;
        };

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

            void dropOldest()
            {
                bytes -= bytesOf (fitted.front().image);
                fitted.pop_front();
            }

            const juce::Image& source (const juce::String& name)
            {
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

        juce::Image fit (const juce::Image& source, int width, int height)
        {
            const auto scale = juce::jmax ((float) height / (float) source.getHeight(),
                                           (float) width / (float) source.getWidth());
            const auto cropWidth = juce::jlimit (1, source.getWidth(), juce::roundToInt ((float) width / scale));
            const auto cropHeight = juce::jlimit (1, source.getHeight(), juce::roundToInt ((float) height / scale));

            auto current = source.getClippedImage ({ (source.getWidth() - cropWidth) / 2,
                                                     (source.getHeight() - cropHeight) / 2,
                                                     cropWidth, cropHeight });

            while (current.getWidth() >= 2 * width)
                current = current.rescaled (current.getWidth() / 2, current.getHeight() / 2,
                                            juce::Graphics::highResamplingQuality);

            return current.rescaled (width, height, juce::Graphics::highResamplingQuality);
        }
    }

    const juce::Image& getCachedImage (const char* resourceName, int width, int height)
    {
        auto& c = cache();
        const juce::String name (resourceName != nullptr ? juce::String::fromUTF8 (resourceName) : juce::String());
        width = juce::jmin (width, imageCache::maxFittedSide);
        height = juce::jmin (height, imageCache::maxFittedSide);

        for (auto& copy : c.fitted)
            if (copy.width == width && copy.height == height && copy.name == name)
                return copy.image;

        if ((int) c.fitted.size() >= imageCache::maxFittedCopies)
            c.dropOldest();

        const auto& source = c.source (name);
        juce::Image result;

        if (source.isValid() && width > 0 && height > 0)
        {
            result = fit (source, width, height);
            ++c.counters.fits;
        }

        c.fitted.push_back ({ name, width, height, result });
        c.bytes += bytesOf (result);

        while (c.bytes > imageCache::fittedBytesBudget && c.fitted.size() > 1)
            c.dropOldest();

        return c.fitted.back().image;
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
