/*
 * Paints a layer's select button as a rounded tag in the layer's colour with its letter,
 * brightened on hover and outlined while its toggle state is on.
 */
#include "ui/LayerBadge.h"

#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/look/Palette.h"
#include "ui/EditorColours.h"

namespace velvara::ui
{
    namespace
    {
        juce::String letterFor (int layer)
        {
            // Adds the layer to the code of 'A': 0 gives "A", 3 gives "D".
            return juce::String::charToString ((juce::juce_wchar) ('A' + layer));
        }
    }

    LayerBadge::LayerBadge (int layerIndex)
        : juce::Button (letterFor (layerIndex)), layer (layerIndex)
    {
        // The same letter is also set as the button text, which paintButton prints.
        setButtonText (letterFor (layer));
        setTooltip ("Select layer " + letterFor (layer));
    }

    LayerBadge::~LayerBadge() = default;

    void LayerBadge::paintButton (juce::Graphics& g, bool highlighted, bool)
    {
        constexpr float corner = 3.0f;
        const auto bounds = getLocalBounds().toFloat();

        auto fill = lx::layerColour (layer);

        // highlighted is the mouse-over flag; the pressed flag is ignored.
        if (highlighted)
            fill = fill.brighter (0.08f);

        g.setColour (fill);
        g.fillRoundedRectangle (bounds, corner);

        if (getToggleState())
        {
            g.setColour (colours::lightInk);
            // The 1.5-unit stroke is inset by half its width on each side so it stays within the
            // bounds; jmax keeps a tiny badge from getting a negative size.
            g.drawRoundedRectangle (0.75f, 0.75f, juce::jmax (0.0f, bounds.getWidth() - 1.5f),
                                    juce::jmax (0.0f, bounds.getHeight() - 1.5f), corner, 1.5f);
        }

        // The letter is drawn in the editor's background colour on every layer colour.
        g.setColour (colours::background);
        g.setFont (lx::makeFont (lx::archivoMediumTypeface(), 11.5f, 1));
        g.drawText (getButtonText(), bounds, juce::Justification::centred, false);
    }
}
