#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Pictures the tests draw are kept beside the test binary (in the build folder) for a person to
    // look at: <build>/tests/renders/<name>.png.
    inline juce::File renderFile (const juce::String& name)
    {
        auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                          .getParentDirectory().getChildFile ("renders");
        folder.createDirectory();
        return folder.getChildFile (name + ".png");
    }

    inline bool savePng (const juce::Image& image, const juce::String& name)
    {
        auto file = renderFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (image, out);
    }

    // The component and its children painted into an ARGB image, scale pixels per unit.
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
