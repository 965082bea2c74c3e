#pragma once

#include <memory>
#include <juce_audio_processors/juce_audio_processors.h>

#include "lx/look/KnobRenderer.h"
#include "ui/Dial.h"

namespace velvara::ui
{
    // The labelled cell around one dial: owns the dial and its parameter attachment, draws the
    // caption under the knob and, in compact mode, a value pill under the caption.
    class KnobBox : public juce::Component,
                    private juce::Slider::Listener,
                    private juce::ComponentListener
    {
    public:
        KnobBox (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                 const juce::String& label, int style);
        ~KnobBox() override;

        void setCompact (bool shouldBeCompact);
        bool isCompact() const noexcept     { return compact; }

        void setActive (bool shouldBeActive);

        // The pill's text: the value, or the vary depth while a vary drag runs.
        juce::String valueText() const;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        void resized() override;

        juce::String label;
        lx::KnobMetrics metrics;
        bool compact = false;
        Dial dial;
        std::unique_ptr<juce::SliderParameterAttachment> attachment;

        // Room that compact mode leaves under the knob for caption and pill.
        static constexpr int compactTextSpace = 25;
        static constexpr int smallLabelTop = 38;
        static constexpr int pillMinWidth = 42;
        static constexpr int pillHeight = 13;

        // Top of the knob-and-caption group, centred vertically in the box.
        float contentTop() const;
        // Top of the caption line.
        float labelY() const;
        // Where the pill goes (compact mode).
        juce::Rectangle<float> pillBounds() const;

    private:
        void sliderValueChanged (juce::Slider*) override;
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;
        // The caption dims with the dial, so switching the dial redraws the box as well.
        void componentEnablementChanged (juce::Component&) override;

        bool showsEnabled() const;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobBox)
    };
}
