/*
 * Builds juce::MouseEvent values by hand and calls a component's mouse handlers with them
 * directly. down and doubleClick record the press position, which each later event carries as its
 * mouse-down position. down and drag add the left-button flag to the caller's modifiers, while up
 * and doubleClick pass them on unchanged. click and pressTwice chain these calls in the order the
 * framework sends them.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quorveltest
{
    // Mouse events made by hand and handed straight to a component's handlers: no window, no
    // display and no message loop are needed, and the widget sees exactly what a press would give it.
    struct SyntheticMouse
    {
        explicit SyntheticMouse (juce::Component& c) : component (c) {}

        // The component is both the event component and the originator, so all positions are in
        // its own coordinates. The event time and the press time are both the current time.
        juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1, bool dragged = false) const
        {
            const auto now = juce::Time::getCurrentTime();
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                     downPosition, now, clicks, dragged);
        }

        void down (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            downPosition = p;
            component.mouseDown (event (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier)));
        }

        void drag (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            component.mouseDrag (event (p, mods.withFlags (juce::ModifierKeys::leftButtonModifier), 1, true));
        }

        void up (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            // Every release is marked as dragged, including the one that comes straight after down
            // when click sends it.
            component.mouseUp (event (p, mods, 1, true));
        }

        void doubleClick (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            downPosition = p;
            component.mouseDoubleClick (event (p, mods, 2));
        }

        void click (juce::Point<float> p, juce::ModifierKeys mods = {})
        {
            down (p, mods);
            up (p, mods);
        }

        // What the framework sends for a double-click: press, release, press, double-click, release.
        void pressTwice (juce::Point<float> p)
        {
            click (p);
            down (p);
            doubleClick (p);
            up (p);
        }

        // When these are passed to down or drag, they also gain the left-button flag, so right()
        // held in a press gives both buttons.
        static juce::ModifierKeys right()      { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
        static juce::ModifierKeys alt()        { return juce::ModifierKeys (juce::ModifierKeys::altModifier); }
        static juce::ModifierKeys altShift()   { return juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::shiftModifier); }

        juce::Component& component;
        juce::Point<float> downPosition;
    };
}
