#include "lx/ImageCache.h"
#include "lx/EmbeddedResources.h"

#include <cstring>
#include <list>
#include <map>
#include <thread>
#include <vector>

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

        // Pixel data over another image's pixels. Drawing tells an image's listeners, and one
        // listener list must never be walked by two threads at once: each thread drawing into the
        // image draws through a pixel data of its own.
        class SharedPixels : public juce::ImagePixelData
        {
        public:
            explicit SharedPixels (const juce::Image::BitmapData& target)
                : ImagePixelData (target.pixelFormat, target.width, target.height), pixels (target) {}

            std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
            {
                sendDataChangeMessage();
                return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (this));
            }

            void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                       juce::Image::BitmapData::ReadWriteMode mode) override
            {
                bitmap.data = pixels.getPixelPointer (x, y);
                bitmap.size = pixels.size - (size_t) (bitmap.data - pixels.data);
                bitmap.pixelFormat = pixels.pixelFormat;
                bitmap.lineStride = pixels.lineStride;
                bitmap.pixelStride = pixels.pixelStride;

                if (mode != juce::Image::BitmapData::readOnly)
                    sendDataChangeMessage();
            }

            juce::ImagePixelData::Ptr clone() override
            {
                juce::Image copy (pixelFormat, width, height, false, juce::SoftwareImageType());
                juce::Image::BitmapData out (copy, juce::Image::BitmapData::writeOnly);

                for (int y = 0; y < height; ++y)
                    memcpy (out.getLinePointer (y), pixels.getLinePointer (y), (size_t) (width * pixels.pixelStride));

                return copy.getPixelData();
            }

            std::unique_ptr<juce::ImageType> createType() const override
            {
                return std::make_unique<juce::SoftwareImageType>();
            }

        private:
            const juce::Image::BitmapData& pixels;
        };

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
                current = rescaledInBands (current, current.getWidth() / 2, current.getHeight() / 2);

            return rescaledInBands (current, width, height);
        }
    }

    juce::Image rescaledInBands (const juce::Image& source, int width, int height)
    {
        const int bands = (juce::int64) width * height < 512 * 512 ? 1
                                                                  : juce::jlimit (1, 4, (int) std::thread::hardware_concurrency());

        if (bands == 1 || ! source.isValid() || source.getBounds() == juce::Rectangle<int> (width, height))
            return source.rescaled (width, height, juce::Graphics::highResamplingQuality);

        // As the framework's rescale makes and draws it, over cleared pixels: a picture this large
        // always gets fresh, zeroed memory there, and the edge pixels that the drawing covers only in
        // part blend with what lies under them.
        juce::Image result (source.getPixelData()->createType()->create (source.getFormat(), width, height, false));
        const auto transform = juce::AffineTransform::scale ((float) width / (float) source.getWidth(),
                                                             (float) height / (float) source.getHeight());
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);

        const auto drawBand = [&] (int band)
        {
            const int top = height * band / bands, bottom = height * (band + 1) / bands;

            for (int y = top; y < bottom; ++y)
                memset (pixels.getLinePointer (y), 0, (size_t) (width * pixels.pixelStride));

            juce::Graphics g (juce::Image (new SharedPixels (pixels)));
            g.reduceClipRegion (0, top, width, bottom - top);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (source, transform, false);
        };

        std::vector<std::thread> helpers;

        for (int band = 1; band < bands; ++band)
        {
            try
            {
                helpers.emplace_back (drawBand, band);
            }
            catch (const std::system_error&)
            {
                drawBand (band);
            }
        }

        drawBand (0);

        for (auto& helper : helpers)
            helper.join();

        return result;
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
