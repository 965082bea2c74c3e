/*
 * Two layout helpers. One tags a component with the parameter it shows by writing entries into its
 * property set. The other places the previous button, middle control, next button and an optional
 * extra control of a stepper row, centred within a cell and squeezing the middle control first.
 */
#include "lx/controls/LayoutHelpers.h"

#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/look/PropertyKeys.h"

namespace lx::layout
{
    void tagParameter (juce::Component& component, const juce::String& parameterID, const juce::String& cellName)
    {
        auto& properties = component.getProperties();
        properties.set (keys::secondaryView, false);
        // Removes any list of several parameter IDs, so that the single ID set next is the only
        // one the component carries.
        properties.remove (keys::parameterIDs);
        properties.set (keys::parameterID, parameterID);
        // An empty cell name falls back to the parameter ID.
        properties.set (keys::layoutCell, cellName.isNotEmpty() ? cellName : parameterID);
    }

    namespace
    {
        // The text the stepper sizes its middle control for.
        juce::String stepperText (const juce::Component& middle)
        {
            // Buttons are sized by their text, combo boxes by their current text, and anything
            // else by its component name.
            if (auto* button = dynamic_cast<const juce::Button*> (&middle))
                return button->getButtonText();

            if (auto* box = dynamic_cast<const juce::ComboBox*> (&middle))
                return box->getText();

            return middle.getName();
        }
    }

    void layoutStepper (juce::Rectangle<int> cell, juce::Component& previous, juce::Component& next,
                        juce::Component& middle, juce::Component* extra)
    {
        const auto x = cell.getX(), y = cell.getY(), h = cell.getHeight();
        // u is one unit on a 22-px row, so the font is 12.5 px at a height of 22.
        const auto u = (float) h / 22.0f;
        const auto text = stepperText (middle);
        const auto textWidth = fontForText (makeFont (archivoMediumTypeface(), 12.5f * u, 1), text).getStringWidthFloat (text);

        // For example, h = 22 and a 60-px text give 44 + 76 = 120, plus 27 with an extra control
        // (22 for it and a 5-px gap).
        const auto wanted = 2 * h + juce::roundToInt (textWidth + 16.0f * u) + (extra != nullptr ? h + h / 4 : 0);
        auto f = juce::jmin (wanted, cell.getWidth());
        // Whatever is left of the cell is split evenly on both sides to centre the row.
        auto g = x + (cell.getWidth() - f) / 2;

        const auto previousWidth = juce::jmin (f, h);
        previous.setBounds (g, y, previousWidth, h);
        g += previousWidth;
        f -= previousWidth;

        if (extra != nullptr)
        {
            // The extra control sits at the far right. A gap of up to a quarter of the height
            // separates it from the next button.
            const auto e = juce::jmin (f, h);
            extra->setBounds (g + f - e, y, e, h);
            f -= e;
            f -= juce::jmin (f, h / 4);
        }

        const auto n = juce::jmin (f, h);
        next.setBounds (g + f - n, y, n, h);
        // The middle control takes what remains. For a 100-px cell with h = 22 and no extra
        // control, previous is 22, next is 22 and the middle is 56.
        middle.setBounds (g, y, f - n, h);
    }
}
