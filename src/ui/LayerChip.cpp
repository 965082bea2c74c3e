/*
 * Draws the small lettered tag that names a layer, as used by the grain overlay's rows and the
 * morph pad's corners, and picks a dark or light letter for it.
 */
#include "ui/LayerChip.h"

#include <cmath>
#include "resources/EmbeddedResources.h"
#include "lx/look/Theme.h"
#include "ui/EditorColours.h"

namespace velvara::ui
{
    juce::Colour layerChipTextColour (int layer)
    {
        const auto colour = lx::layerColour (layer);
        const auto r = colour.getFloatRed(), g = colour.getFloatGreen(), b = colour.getFloatBlue();
        // Channels are squared, weighted with green strongest and blue weakest, summed and
        // square-rooted: white gives 1.0 and takes the dark ink, pure blue gives about 0.26 and
        // takes the light ink.
        const auto brightness = std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
        return brightness > 0.55f ? colours::darkInk : colours::lightInk;
    }

    void drawLayerChip (juce::Graphics& g, juce::Rectangle<float> area, int layer)
    {
        g.setColour (lx::layerColour (layer));
        g.fillRoundedRectangle (area, 3.0f);

        g.setColour (layerChipTextColour (layer));
        // The letter is 72 % of the chip's height, capped at 11.5: a 16-high chip gives 11.52,
        // capped to 11.5.
        g.setFont (lx::makeFont (lx::archivoMediumTypeface(), juce::jmin (area.getHeight() * 0.72f, 11.5f), 1));
        g.drawText (juce::String::charToString ((juce::juce_wchar) ('A' + layer)), area,
                    juce::Justification::centred, false);
    }
}
