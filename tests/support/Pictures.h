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
}
