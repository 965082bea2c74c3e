#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // A cleared software image for the editor's big pictures (window-sized caches, fitted photos):
    // its pixels live in memory that is given back to the system when the image goes and, where the
    // system offers them, in huge pages, so the first paint at a new size does not pay a page fault
    // for every 4 KB it draws. Small images are plain software images.
    juce::Image makeLargeImage (juce::Image::PixelFormat format, int width, int height);

    // The image type of those pictures; images made from one (copies, rescales) are of it too.
    class LargeImageType : public juce::ImageType
    {
    public:
        juce::ImagePixelData::Ptr create (juce::Image::PixelFormat, int width, int height, bool clearImage) const override;
        int getTypeID() const override;
    };
}
