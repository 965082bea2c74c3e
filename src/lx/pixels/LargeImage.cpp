/*
 * Keeps image pixels in a platform::LargeBlock and plugs that storage into the framework's image
 * system. LargeImageType::create hands out LargePixelData, which lays rows out with a stride
 * rounded up to four bytes and points each bitmap request into the block. Writing to or drawing
 * into the data sends a change message first. Clones copy the whole block and report
 * LargeImageType, so images derived from one keep this storage. makeLargeImage picks this type or
 * a plain software image by estimated size.
 */
#include "lx/pixels/LargeImage.h"
#include "platform/LargeBlock.h"

#include <cstring>

namespace lx
{
    namespace
    {
        // As the framework's software pixels, in a platform::LargeBlock.
        class LargePixelData : public juce::ImagePixelData
        {
        public:
            LargePixelData (juce::Image::PixelFormat format, int w, int h)
                : juce::ImagePixelData (format, w, h),
                  pixelStride (format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1)),
                  lineStride ((pixelStride * juce::jmax (1, w) + 3) & ~3),
                  memory ((std::size_t) lineStride * (std::size_t) juce::jmax (1, h))
            {
            }

            std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
            {
                // Listeners are told before the renderer gets the chance to change the pixels.
                sendDataChangeMessage();
                return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (juce::Image (*this));
            }

            void initialiseBitmapData (juce::Image::BitmapData& bitmap, int x, int y,
                                       juce::Image::BitmapData::ReadWriteMode mode) override
            {
                // For RGB at width 5, pixel (2, 1) lies 2 * 3 + 1 * 16 = 22 bytes in.
                const auto offset = (std::size_t) x * (std::size_t) pixelStride + (std::size_t) y * (std::size_t) lineStride;
                bitmap.data = memory.data() + offset;
                // Counts the bytes from the requested pixel to the end of the last row, padding
                // included.
                bitmap.size = (std::size_t) height * (std::size_t) lineStride - offset;
                bitmap.pixelFormat = pixelFormat;
                bitmap.lineStride = lineStride;
                bitmap.pixelStride = pixelStride;

                if (mode != juce::Image::BitmapData::readOnly)
                    sendDataChangeMessage();
            }

            juce::ImagePixelData::Ptr clone() override
            {
                auto* copy = new LargePixelData (pixelFormat, width, height);
                // Both blocks come from the same format and size, so their sizes match and the row
                // padding is copied too.
                std::memcpy (copy->memory.data(), memory.data(), memory.size());
                return *copy;
            }

            std::unique_ptr<juce::ImageType> createType() const override
            {
                return std::make_unique<LargeImageType>();
            }

        private:
            const int pixelStride, lineStride;
            velvara::platform::LargeBlock memory;

            JUCE_LEAK_DETECTOR (LargePixelData)
        };
    }

    // The memory always starts zeroed, so clearing asks for nothing.
    juce::ImagePixelData::Ptr LargeImageType::create (juce::Image::PixelFormat format, int width, int height, bool) const
    {
        return *new LargePixelData (format, width, height);
    }

    int LargeImageType::getTypeID() const
    {
        return 0x4c58;
    }

    juce::Image makeLargeImage (juce::Image::PixelFormat format, int width, int height)
    {
        // Four bytes a pixel whatever the format, with zero sides counted as one: 1000 x 500 gives
        // 2,000,000 bytes.
        const auto bytes = (std::size_t) juce::jmax (1, width) * (std::size_t) juce::jmax (1, height) * 4;

        // Images smaller than one huge page gain nothing from the large block, so they stay plain
        // software images.
        if (bytes < velvara::platform::LargeBlock::hugePageSize)
            return juce::Image (format, width, height, true, juce::SoftwareImageType());

        return juce::Image (format, width, height, true, LargeImageType());
    }
}
