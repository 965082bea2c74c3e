#pragma once

#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velvara::ui
{
    // One line of text made of coloured runs. The editor sets every readout on each refresh tick,
    // so it repaints only when the runs actually changed.
    class Readout : public juce::Component,
                    public juce::SettableTooltipClient
    {
    public:
        struct Segment
        {
            juce::String text;
            juce::Colour colour;
        };

        // justification: only horizontally centred and right are looked at; anything else is left.
        Readout (float fontHeight, int justificationFlags);
        ~Readout() override;

        void setSegments (std::vector<Segment> newSegments);
        void setText (const juce::String& text, juce::Colour colour);

        const std::vector<Segment>& getSegments() const noexcept   { return segments; }

        // Where the first run starts for a total text width.
        float startX (float totalWidth) const;

        void paint (juce::Graphics&) override;

        float height;
        int justification;
        std::vector<Segment> segments;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Readout)
    };
}
