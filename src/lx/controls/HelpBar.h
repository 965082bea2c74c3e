#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    // Attaches the help bar's title and help sentence to a control. The bar picks them up on its next poll.
    void setHelp (juce::Component& component, const juce::String& name, const juce::String& text);

    // What the help bar shows for one control.
    struct HelpTexts
    {
        juce::String name, text, value;

        bool operator== (const HelpTexts& other) const
        {
            return name == other.name && text == other.text && value == other.value;
        }

        bool operator!= (const HelpTexts& other) const    { return ! operator== (other); }
    };

    // Gathers the help for the hovered component from it and its ancestors below top: help properties
    // first, then tooltips, slider values, button and combo-box texts, then the glossary. Empty when
    // hovered is null or lies outside top.
    HelpTexts gatherHelp (juce::Component* hovered, juce::Component* top);

    // A strip along the bottom of the editor telling what the mouse is over: a title, a help sentence
    // and the control's value. It polls the mouse every 50 ms and repaints only when a text changed.
    class HelpBar : public juce::Component,
                    private juce::Timer
    {
    public:
        HelpBar();
        ~HelpBar() override;

        void setIdleText (const juce::String& text);

        // Shows the help for this component (the poll passes the one under the mouse); returns
        // whether anything changed and the bar was repainted.
        bool showHelpFor (juce::Component* hovered);

        void paint (juce::Graphics& g) override;

        juce::String idleText;
        juce::String name, helpText, valueText;
        float scale = 1.0f;

    private:
        void timerCallback() override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpBar)
    };
}
