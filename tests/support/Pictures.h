#pragma once

#include <cstdlib>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Where the tests leave the pictures they draw, for a person to look at: <build>/pictures
    // (the test binaries live in <build>/tests).
    inline juce::File pictureFolder()
    {
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getParentDirectory().getChildFile ("pictures");
        folder.createDirectory();
        return folder;
    }

    inline bool savePicture (const juce::Image& image, const juce::String& fileName)
    {
        const auto file = pictureFolder().getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
    }

    // The component and its children drawn into an image of its size, at the given scale, over the
    // given background (transparent by default).
    inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f,
                                        juce::Colour background = juce::Colours::transparentBlack)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, false);
        return image;
    }

    // The framework's own snapshot of a component, as an ARGB image.
    inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
    {
        return component.createComponentSnapshot (component.getLocalBounds(), true, scale)
                        .convertedToFormat (juce::Image::ARGB);
    }

    // Whether two colours are within tolerance on every channel.
    inline bool close (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance
            && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance
            && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    inline bool sameImages (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // How many bytes of two images' pixels differ, every channel of every pixel compared; -1 when
    // their sizes or formats differ.
    inline int differingBytes (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds() || a.getFormat() != b.getFormat())
            return -1;

        const juce::Image::BitmapData p (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData q (b, juce::Image::BitmapData::readOnly);
        int n = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int i = 0; i < a.getWidth() * p.pixelStride; ++i)
                n += p.getLinePointer (y)[i] != q.getLinePointer (y)[i] ? 1 : 0;

        return n;
    }

    // How two pictures of one size differ: the pixels that differ, those that differ by more than
    // two levels (more than the rounding of blending translucent pixels in another order), and the
    // largest difference of any channel.
    struct Difference
    {
        int pixels = 0;
        int beyondRounding = 0;
        int largest = 0;
    };

    inline Difference difference (const juce::Image& a, const juce::Image& b)
    {
        Difference d;

        for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
            for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
            {
                const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                const auto most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
                d.pixels += most > 0 ? 1 : 0;
                d.beyondRounding += most > 2 ? 1 : 0;
                d.largest = juce::jmax (d.largest, most);
            }

        return d;
    }

    // What a paint function draws into a picture of size (logical units) over an opaque backdrop,
    // with the transform and the clip a window at that scale gives a component of that size at
    // that (possibly fractional) offset.
    template <typename Paint>
    juce::Image paintAt (juce::Rectangle<int> size, float scale, juce::Point<float> offset, Paint&& paint)
    {
        juce::Image image (juce::Image::ARGB, (int) std::ceil ((float) size.getWidth() * scale + 1.0f),
                           (int) std::ceil ((float) size.getHeight() * scale + 1.0f), true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff24211f));
        g.addTransform (juce::AffineTransform::scale (scale).translated (offset));
        g.reduceClipRegion (size);
        paint (g);
        return image;
    }
}
