/*
 * Builds the editor's knobs, toggle buttons and choice boxes from parameter IDs. Each builder
 * makes the control and attaches it to the processor's parameter state. It sets the control's help
 * text, places it on the content component at the given bounds, and hands ownership to the
 * editor's lists together with its layer and envelope numbers. Knobs are also bound to the
 * vary-depth model and given the modulation destination index of their parameter.
 */
#include "editor/VelvaraEditor.h"
#include "lx/controls/HelpBar.h"
#include "lx/controls/LayoutHelpers.h"
#include "lx/look/PropertyKeys.h"
#include "lx/controls/VaryBinding.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    // The modulation destination whose parameter this is, 0 when it is none. Built from the
    // destination table itself so the knobs and the engine can never disagree.
    int destinationOf (const juce::String& parameterID)
    {
        // The search starts at 1 because 0 stands for no destination. It is a linear scan, and the
        // first matching destination wins.
        for (int i = 1; i < velvara::numDestinations; ++i)
            if (velvara::destinationParamId (i) == parameterID)
                return i;

        return 0;
    }

    juce::String helpNameOf (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID)
    {
        // An unknown ID gives no parameter, so the ID itself is used as the help name. Parameter
        // names are cut to 64 characters.
        if (auto* parameter = state.getParameter (parameterID))
            return parameter->getName (64);

        return parameterID;
    }
}

velvara::ui::KnobBox* VelvaraEditor::makeKnob (const juce::String& parameterID, const juce::String& label, int size,
                                               const juce::Rectangle<int>& bounds, int layer, int envelope)
{
    // The knob box attaches itself to the parameter state through the ID it is given.
    auto box = std::make_unique<velvara::ui::KnobBox> (processorRef.apvts, parameterID, label, size);
    // Depths reach the host only in its saved state: every finished vary edit tells it so.
    lx::vary::bind (box->dial, processorRef.varyModel, parameterID, [&p = processorRef] { p.varyDepthsEdited(); });

    box->setBounds (bounds);
    lx::setHelp (*box, label, {});
    content.addAndMakeVisible (*box);

    // The pointer is taken before the unique_ptr moves into the list. It stays valid afterwards
    // because the object itself does not move.
    auto* made = box.get();
    // A parameter that no destination uses is stored with destination 0.
    knobs.push_back ({ std::move (box), layer, envelope, destinationOf (parameterID), -1 });
    return made;
}

void VelvaraEditor::makeToggle (const juce::String& parameterID, const juce::String& label,
                                const juce::Rectangle<int>& bounds, int layer, int envelope)
{
    auto button = std::make_unique<juce::TextButton> (label);
    // Each click flips the toggle state, and the attachment follows that state.
    button->setClickingTogglesState (true);

    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    // For an unknown ID the button is still made and shown, and a null attachment is stored for
    // it.
    if (auto* parameter = processorRef.apvts.getParameter (parameterID))
        attachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, *button, nullptr);

    buttonAttachments.push_back (std::move (attachment));

    lx::layout::tagParameter (*button, parameterID, {});
    lx::setHelp (*button, helpNameOf (processorRef.apvts, parameterID), {});

    button->setBounds (bounds);
    content.addAndMakeVisible (*button);
    controls.push_back ({ std::move (button), layer, envelope });
}

void VelvaraEditor::makeChoiceBox (const juce::String& parameterID, const juce::Rectangle<int>& bounds,
                                   int layer, int envelope)
{
    auto box = std::make_unique<lx::ComboBox> (juce::String());
    auto* parameter = processorRef.apvts.getParameter (parameterID);

    // Item IDs start at 1 because a ComboBox uses 0 for no selection.
    if (parameter != nullptr)
        box->addItemList (parameter->getAllValueStrings(), 1);

    box->getProperties().set (lx::keys::boxed, true);

    std::unique_ptr<juce::ComboBoxParameterAttachment> attachment;

    // The attachment is made after the items are added, because it selects the parameter's current
    // choice as it is created and so needs the list filled.
    if (parameter != nullptr)
        attachment = std::make_unique<juce::ComboBoxParameterAttachment> (*parameter, *box, nullptr);

    comboAttachments.push_back (std::move (attachment));

    lx::layout::tagParameter (*box, parameterID, {});
    lx::setHelp (*box, helpNameOf (processorRef.apvts, parameterID), {});

    box->setBounds (bounds);
    content.addAndMakeVisible (*box);
    controls.push_back ({ std::move (box), layer, envelope });
}
