#include "editor/VelvaraEditor.h"
#include "editor/EditorSize.h"
#include "editor/HeaderTitle.h"
#include "lx/look/Brand.h"
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/controls/HelpBar.h"
#include "lx/controls/LayoutHelpers.h"
#include "lx/look/PropertyKeys.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    // Measured as the stepper measures its middle text.
    float stepperTextWidth (const juce::String& text)
    {
        return lx::fontForText (lx::makeFont (lx::archivoMediumTypeface(), 12.5f, juce::Font::bold), text).getStringWidthFloat (text);
    }
}

juce::String VelvaraEditor::longestPresetName() const
{
    juce::String longest;

    for (juce::PopupMenu::MenuItemIterator it (*presetBox.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();

        if (item.itemID != 0 && ! item.isSectionHeader && stepperTextWidth (item.text) > stepperTextWidth (longest))
            longest = item.text;
    }

    return longest;
}

void VelvaraEditor::layoutHeader()
{
    presetBox.setJustificationType (juce::Justification::centred);
    presetBox.getProperties().set (lx::keys::presetName, true);
    presetBox.onChange = [this] { onPresetChosen(); };

    // Shows the current program without choosing it again: opening the editor must not reset it.
    refreshPresetList();
    showCurrentProgram();

    previousPresetButton.onClick = [this] { stepPreset (-1); };
    nextPresetButton.onClick = [this] { stepPreset (1); };
    savePresetButton.onClick = [this] { savePresetFile(); };
    randomButton.onClick = [this] { showRandomMenu(); };

    lx::setHelp (randomButton, "Random", "Randomize the chosen scopes (Layers, FX, Morph, Envelopes, Global)");

    createSectionDice();

    // The preset stepper is centred on the design unless that would run into the title block on
    // the left or into the room kept for the Random button before the wordmark on the right.
    const auto width = (float) velvara::editorSize::designWidth;
    const auto left = headerTitleWidth (width) + 20.0f;
    const auto right = width - (lx::brandWidth (12.5f) + 24.0f);
    const auto stepperWidth = juce::jmax (0.0f, juce::jmin (right - 164.0f - left - 8.0f, 244.0f));
    const auto centred = width / 2.0f - stepperWidth / 2.0f;
    const auto stepperX = left > centred ? left : juce::jmin (right - 164.0f - stepperWidth, centred);

    // The stepper sizes its middle for the text shown at layout time; the box is placed once, so it
    // is sized for the longest name it lists instead, or "Init" would leave it too narrow for the rest.
    juce::Component widestName;
    widestName.setName (longestPresetName());
    lx::layout::layoutStepper ({ juce::roundToInt (stepperX), 7, juce::roundToInt (stepperWidth), 22 },
                               previousPresetButton, nextPresetButton, widestName, &savePresetButton);
    presetBox.setBounds (widestName.getBounds());
    randomButton.setBounds (juce::roundToInt (right - 156.0f), 7, 156, 22);

    for (auto* control : std::initializer_list<juce::Component*> { &presetBox, &previousPresetButton, &nextPresetButton,
                                                                   &savePresetButton, &randomButton })
    {
        content.addAndMakeVisible (*control);
        control->getProperties().set (lx::keys::onDark, true);
        control->repaint();
    }

    sourceBar.setBounds (12, 44, 1224, 40);
    sourceBar.onClick = [this] (const juce::String& id) { handleSourceCommand (id); };
    sourceBar.isInterested = [this] (const juce::StringArray& files) { return acceptsDroppedFiles (files); };
    sourceBar.onFilesDropped = [this] (const juce::StringArray& files, const juce::String& id) { onFilesDropped (files, id); };
    content.addAndMakeVisible (sourceBar);
}
