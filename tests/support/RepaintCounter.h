#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Counts the repaint requests a component makes. A component repaints through its cached image
    // first, so a counting stand-in sees every request even without a window or a message loop.
    // The component must be visible and have a size; it owns the counter once installed.
    struct RepaintCounter : juce::CachedComponentImage
    {
        static RepaintCounter& install (juce::Component& component)
        {
            auto* counter = new RepaintCounter();
            component.setCachedComponentImage (counter);
            counter->count = 0;     // installing it repaints once
            return *counter;
        }

        void paint (juce::Graphics&) override           {}
        bool invalidateAll() override                   { ++count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override                {}

        int take()                                      { return std::exchange (count, 0); }

        int count = 0;
    };
}
