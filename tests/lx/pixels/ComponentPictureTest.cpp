#include <gtest/gtest.h>
#include "lx/pixels/ComponentPicture.h"

#include <utility>

namespace
{
    struct Striped : juce::Component
    {
        Striped()    { setOpaque (true); }

        void paint (juce::Graphics& g) override
        {
            ++paints;
            g.setGradientFill (juce::ColourGradient (juce::Colours::teal, 0.0f, 0.0f, juce::Colours::orange, 37.0f, 91.0f, true));
            g.fillAll();
            g.setColour (juce::Colours::white.withAlpha (0.4f));
            g.drawEllipse (getLocalBounds().toFloat().reduced (10.3f), 1.5f);
        }

        int paints = 0;
    };

    // A parent's picture, its child drawn through the child's cache, with only the given area in the
    // clip, at the given scale, on a canvas that starts grey.
    juce::Image paintThrough (juce::Component& parent, float scale, juce::Rectangle<int> clip)
    {
        juce::Image canvas (juce::Image::ARGB, 300, 200, true);
        juce::Graphics g (canvas);
        g.fillAll (juce::Colours::grey);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.reduceClipRegion (clip);
        parent.paintEntireComponent (g, false);
        return canvas;
    }
}

// Copying only what the clip shows gives the pixels the standard cached picture gives, at whole and
// at fractional scales, and the component is painted once for all the paints.
TEST (ComponentPicture, GivesTheStandardCachesPixels)
{
    for (const auto scale : { 1.0f, 2.0f, 1.25f, 0.8f })
    {
        Striped ours, standard;
        juce::Component ourParent, standardParent;

        for (auto [parent, child] : { std::pair { &ourParent, &ours }, std::pair { &standardParent, &standard } })
        {
            parent->setBounds (0, 0, 200, 150);
            parent->addAndMakeVisible (*child);
            child->setBounds (3, 5, 120, 80);
        }

        ours.setCachedComponentImage (new lx::ComponentPicture (ours));
        standard.setBufferedToImage (true);

        for (const auto& clip : { juce::Rectangle<int> (0, 0, 120, 80), juce::Rectangle<int> (33, 17, 9, 12),
                                  juce::Rectangle<int> (100, 60, 40, 40) })
        {
            const auto a = paintThrough (ourParent, scale, clip);
            const auto b = paintThrough (standardParent, scale, clip);
            int differing = 0;

            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

            EXPECT_EQ (differing, 0) << scale << " " << clip.toString();
        }

        EXPECT_EQ (ours.paints, 1) << scale;
    }
}
