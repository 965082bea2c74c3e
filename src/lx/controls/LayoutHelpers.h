#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lx::layout
{
    // Tags a component with the parameter it shows; the layout cell defaults to the parameter ID.
    void tagParameter (juce::Component& component, const juce::String& parameterID, const juce::String& cellName);

    // One row of previous button, middle control, next button and an optional extra control, centred
    // in the cell. The buttons stay square (cell height) and the middle gets the width of its text;
    // a cell too narrow for that squeezes the middle first.
    void layoutStepper (juce::Rectangle<int> cell, juce::Component& previous, juce::Component& next,
                        juce::Component& middle, juce::Component* extra);
}
