/*
 * Builds the editor's look on top of the kit look: text buttons get one font size set only by
 * scale, and a combo box flagged as the preset name is drawn with no box, in a larger medium face,
 * with its label filling the box and centred. The three combo-box overrides each ask isPresetName,
 * so setting that one property changes the box's drawing, font and label placement together, while
 * every other box falls through to the kit look.
 */
#include "lx/look/LayoutLookAndFeel.h"
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/look/KitColours.h"
#include "lx/look/PropertyKeys.h"

namespace lx::layout
{
    namespace
    {
        // Reads the flag from the component's properties; a box without the property counts as not
        // a preset name.
        bool isPresetName (const juce::ComboBox& box)
        {
            return (bool) box.getProperties().getWithDefault (keys::presetName, false);
        }
    }

    LookAndFeel::LookAndFeel (juce::Colour accentColour)
        : lx::LookAndFeel (accentColour)
    {
    }

    LookAndFeel::~LookAndFeel() = default;

    juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int)
    {
        // The button height is ignored, so the size follows scale alone: scale 2 gives 23,
        // whatever the button's bounds.
        return fontForText (makeFont (archivoRegularTypeface(), 11.5f * scale, 0), button.getButtonText());
    }

    void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                    int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
    {
        // A preset-name box draws nothing here, so only its label shows.
        if (! isPresetName (box))
            lx::LookAndFeel::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
    }

    juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
    {
        if (isPresetName (box))
            return makeFont (archivoMediumTypeface(), 12.5f * scale, juce::Font::bold);

        return makeFont (archivoRegularTypeface(), 12.0f * scale, 0);
    }

    void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        if (! isPresetName (box))
        {
            lx::LookAndFeel::positionComboBoxText (box, label);
            return;
        }

        // The label takes the whole box, with no inset and no room kept for an arrow, since none
        // is drawn.
        label.setBounds (box.getLocalBounds());
        label.setFont (getComboBoxFont (box));

        // Only a change of justification triggers a repaint, so laying the box out again costs
        // nothing extra.
        if (label.getJustificationType() != juce::Justification::centred)
        {
            label.setJustificationType (juce::Justification::centred);
            label.repaint();
        }

        label.setColour (juce::Label::textColourId, colours::controlText);
    }
}
