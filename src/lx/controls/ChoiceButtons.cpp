/*
 * Builds a row of joined buttons that flip their own state when clicked. In radio mode the row
 * keeps one selection, mirrored in the choiceValue property and written to the parameter once one
 * is attached; in toggle mode each button stands alone and reports through onClick. Once attach
 * runs, the parameter is the source of truth: its callback calls setSelected, and clicks write it.
 * getParameterValue answers first for IDs mapped to single buttons, then for the attached
 * parameter.
 */
#include "lx/controls/ChoiceButtons.h"

#include "lx/controls/LayoutHelpers.h"
#include "lx/look/PropertyKeys.h"

namespace lx
{
    ChoiceButtons::ChoiceButtons (const juce::StringArray& choices, bool togglesToUse)
        : toggles (togglesToUse)
    {
        const auto count = choices.size();

        for (int i = 0; i < count; ++i)
        {
            auto button = std::make_unique<juce::TextButton> (choices[i]);
            button->setClickingTogglesState (true);
            button->getProperties().set (keys::compactChoice, true);
            // The first button connects only right, the last only left, and a lone button not at
            // all.
            button->setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                       | (i < count - 1 ? juce::Button::ConnectedOnRight : 0));
            // The buttons are owned by this component, so the captured this outlives them.
            button->onClick = [this, i] { buttonClicked (i); };
            addAndMakeVisible (*button);
            buttons.push_back (std::move (button));
        }

        // A radio row starts on the first choice; a toggle row starts all off.
        if (! toggles && count > 0)
            setSelected (0);
    }

    ChoiceButtons::~ChoiceButtons() = default;

    void ChoiceButtons::setSelected (int index)
    {
        selected = index;
        // Readers of the component's properties see the same index.
        getProperties().set (keys::choiceValue, index);

        for (size_t j = 0; j < buttons.size(); ++j)
            buttons[j]->setToggleState ((int) j == index, juce::dontSendNotification);
    }

    void ChoiceButtons::buttonClicked (int index)
    {
        // The framework has already flipped the button; in radio mode the selection turns it on again.
        if (! toggles)
        {
            setSelected (index);

            if (attachment != nullptr)
                attachment->setValueAsCompleteGesture ((float) index);
        }

        if (onClick)
            onClick (index, buttons[(size_t) index]->getToggleState());
    }

    void ChoiceButtons::attach (juce::RangedAudioParameter& parameter, const juce::String& cellName)
    {
        layout::tagParameter (*this, parameter.getParameterID(), cellName);

        // The old attachment is destroyed before the new one registers with the parameter.
        attachment.reset();
        attachment = std::make_unique<juce::ParameterAttachment> (parameter,
                                                                  [this] (float value) { setSelected (juce::roundToInt (value)); },
                                                                  nullptr);
        // Selects the parameter's current value at once, so the row matches it before any change.
        attachment->sendInitialUpdate();
    }

    void ChoiceButtons::resized()
    {
        const auto n = (int) buttons.size();
        const auto w = (double) getWidth();

        for (int i = 0; i < n; ++i)
        {
            // Edges come from the running fraction, so widths differ by at most one and sum
            // exactly: width 100 over 3 gives x 0, 33, 67 and widths 33, 34, 33.
            const auto x = juce::roundToInt (i * w / n);
            buttons[(size_t) i]->setBounds (x, 0, juce::roundToInt ((i + 1) * w / n) - x, getHeight());
        }
    }

    std::optional<int> ChoiceButtons::getParameterValue (const juce::String& parameterID) const
    {
        // A mapped ID reports its button as 1 or 0; an index outside the row falls through.
        if (const auto found = parameterButtons.find (parameterID); found != parameterButtons.end())
            if (juce::isPositiveAndBelow (found->second, (int) buttons.size()))
                return buttons[(size_t) found->second]->getToggleState() ? 1 : 0;

        // Once attached, every other ID gets the radio selection; without an attachment there is
        // no value.
        if (attachment != nullptr)
            return selected;

        return std::nullopt;
    }
}
