#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velvara::ui
{
    // A layer's lettered tag ("A".."D") on its accent colour, the letter dark or light by the
    // colour's perceived brightness.
    void drawLayerChip (juce::Graphics& g, juce::Rectangle<float> area, int layer);

    // The letter's colour on a layer's chip.
    juce::Colour layerChipTextColour (int layer);
}
