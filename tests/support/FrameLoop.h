#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/RepaintCounter.h"

namespace quorveltest
{
    // Paints a view's frames as a window does: what the view asks to repaint between two frames is
    // collected, and only that region is painted again, clipped, over the background, into one
    // picture that persists from frame to frame. A stale cache or a missed repaint shows in the
    // picture. The view must be visible and sized; it owns the counter installed on it.
    class FrameLoop
    {
    public:
        FrameLoop (juce::Component& viewToPaint, float scaleToUse, const juce::Image& backgroundToUse = {})
            : view (viewToPaint), scale (scaleToUse),
              picture (juce::Image::ARGB, juce::roundToInt ((float) view.getWidth() * scale),
                       juce::roundToInt ((float) view.getHeight() * scale), true),
              background (backgroundToUse.isValid() ? backgroundToUse : plainBackground (picture.getBounds())),
              requests (RepaintCounter::install (view))
        {
            paint (view.getLocalBounds());
        }

        // Paints the region asked for since the last frame; returns its area in the view's pixels.
        int paintRequested()
        {
            const auto areas = requests.takeAreas();
            juce::RectangleList<int> region;

            for (const auto& r : areas)
                region.add (r.getIntersection (view.getLocalBounds()));

            if (region.isEmpty())
                return 0;

            paint (region);

            int area = 0;

            for (const auto& r : region)
                area += r.getWidth() * r.getHeight();

            return area;
        }

        // Paints the whole view again, as after a resize or a window expose.
        void paintAll()
        {
            requests.takeAreas();
            paint (view.getLocalBounds());
        }

        // A dark backdrop with some texture, so that what the view blends over it shows.
        static juce::Image plainBackground (juce::Rectangle<int> size)
        {
            juce::Image image (juce::Image::ARGB, juce::jmax (1, size.getWidth()), juce::jmax (1, size.getHeight()), false);
            juce::Graphics g (image);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a1c21), 0.0f, 0.0f,
                                                     juce::Colour (0xff2b2724), (float) size.getWidth(), (float) size.getHeight(), false));
            g.fillAll();
            return image;
        }

        juce::Component& view;
        const float scale;
        juce::Image picture;

    private:
        void paint (const juce::RectangleList<int>& region)
        {
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (scale));
            g.reduceClipRegion (region);

            {
                juce::Graphics::ScopedSaveState state (g);
                g.addTransform (juce::AffineTransform::scale (1.0f / scale));
                g.drawImageAt (background, 0, 0);
            }

            view.paintEntireComponent (g, false);
        }

        juce::Image background;
        RepaintCounter& requests;
    };
}
