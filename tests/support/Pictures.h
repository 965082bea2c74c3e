#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Where the tests leave the pictures they render, for a person to look at: "pictures" beside the
    // test binary's working directory (the build folder's tests/ when run by ctest).
    inline juce::File pictureFolder()
    {
        auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("pictures");
        folder.createDirectory();
        return folder;
    }

    inline void savePicture (const juce::Image& image, const juce::String& fileName)
    {
        const auto file = pictureFolder().getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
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
}
