#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lx/controls/ParameterView.h"

namespace lx
{
    // A segmented row of joined text buttons, one per choice: one radio selection (optionally bound
    // to a choice parameter) or independent toggles.
    class ChoiceButtons : public juce::Component,
                          public layout::ParameterView
    {
    public:
        ChoiceButtons (const juce::StringArray& choices, bool toggles);
        ~ChoiceButtons() override;

        // Shows index as the selection; an index outside the row turns every button off.
        void setSelected (int index);

        // Binds the radio selection to a choice parameter: clicks write it in one gesture, and its
        // changes from anywhere select without calling onClick.
        void attach (juce::RangedAudioParameter& parameter, const juce::String& cellName);

        void resized() override;
        std::optional<int> getParameterValue (const juce::String& parameterID) const override;

        std::function<void (int index, bool toggleState)> onClick;
        const bool toggles;
        int selected = 0;
        std::vector<std::unique_ptr<juce::TextButton>> buttons;
        std::unique_ptr<juce::ParameterAttachment> attachment;
        std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
        std::map<juce::String, int> parameterButtons;

    private:
        void buttonClicked (int index);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceButtons)
    };
}
