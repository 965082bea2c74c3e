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

        // Repaints only from where the runs first differ to the end of the longer text.
        void setSegments (std::vector<Segment> newSegments);
        void setText (const juce::String& text, juce::Colour colour);

        const std::vector<Segment>& getSegments() const noexcept   { return segments; }

        // Where the first run starts for a total text width.
        float startX (float totalWidth) const;

        // The area a change from one list of runs to another repaints (empty when none).
        juce::Rectangle<int> changedArea (const std::vector<Segment>& before, const std::vector<Segment>& after) const;

        void paint (juce::Graphics&) override;

        float height;
        int justification;
        std::vector<Segment> segments;

    private:
        // A run as last laid out: the glyphs drawText lays out for its text in its area, kept while
        // both stay, so that a repaint of an unchanged text only draws them.
        struct LaidOutRun
        {
            juce::String text;
            juce::Rectangle<float> area;
            float height = 0.0f;
            bool arrow = false;
            juce::GlyphArrangement glyphs;
        };

        // The runs' faces at the readout's height, made again only when the height changes.
        void updateFonts() const;
        const juce::Font& fontFor (bool arrow) const     { return arrow ? arrowFont : textFont; }

        // Each run's width in its font, kept for the runs last measured.
        const std::vector<float>& widthsOf (const std::vector<Segment>& list) const;

        mutable std::vector<Segment> measured;
        mutable std::vector<float> measuredWidths;
        mutable juce::Font textFont, arrowFont;
        mutable float fontHeight = -1.0f;
        std::vector<LaidOutRun> laidOut;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Readout)
    };
}
