#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Counts the repaint requests a component makes. A component repaints through its cached image
    // first, so a counting stand-in sees every request even without a window or a message loop.
    // The component must be visible and have a size; it owns the counter once installed.
    // Requests from children without a cached image of their own arrive here too, in the
    // component's coordinates; `areas` keeps where they were.
    struct RepaintCounter : juce::CachedComponentImage
    {
        static RepaintCounter& install (juce::Component& component)
        {
            auto* counter = new RepaintCounter();
            counter->owner = &component;
            component.setCachedComponentImage (counter);
            counter->count = 0;     // installing it repaints once
            counter->areas.clear();
            return *counter;
        }

        void paint (juce::Graphics&) override           {}
        bool invalidateAll() override                   { ++count; areas.add (owner->getLocalBounds()); return false; }
        bool invalidate (const juce::Rectangle<int>& area) override { ++count; areas.add (area); return false; }
        void releaseResources() override                {}

        int take()                                      { areas.clear(); return std::exchange (count, 0); }
        juce::RectangleList<int> takeAreas()            { count = 0; return std::exchange (areas, {}); }

        juce::Component* owner = nullptr;
        int count = 0;
        juce::RectangleList<int> areas;
    };
}
