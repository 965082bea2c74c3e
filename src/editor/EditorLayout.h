#pragma once

#include <juce_graphics/juce_graphics.h>

// The fixed places of the design, in design units: the section panels the backdrop paints and the
// builders fill, and the few rectangles inside them that both the backdrop and a builder use.
namespace velvara::editorLayout
{
    inline const juce::Rectangle<float> morphSection       { 12.0f, 92.0f, 322.0f, 570.0f };
    inline const juce::Rectangle<float> layersSection      { 342.0f, 92.0f, 586.0f, 274.0f };
    inline const juce::Rectangle<float> detailSection      { 342.0f, 374.0f, 586.0f, 288.0f };
    inline const juce::Rectangle<float> envSection         { 936.0f, 92.0f, 300.0f, 288.0f };
    inline const juce::Rectangle<float> ampSection         { 936.0f, 388.0f, 300.0f, 130.0f };
    inline const juce::Rectangle<float> outputSection      { 936.0f, 526.0f, 300.0f, 136.0f };
    inline const juce::Rectangle<float> sourceStrip        { 12.0f, 44.0f, 1224.0f, 40.0f };

    // The four layer tiles of the morph section (layer 0..3).
    inline juce::Rectangle<float> mixTileBounds (int layer)
    {
        return { 24.0f + 76.0f * (float) layer, 440.0f, 70.0f, 38.0f };
    }

    // Top of a layer's row in the layers section.
    inline float layerRowTop (int layer)
    {
        return 118.0f + 60.0f * (float) layer;
    }

    // The two insert-effect slot panels of the detail section (slot 0, 1).
    inline juce::Rectangle<float> fxSlotBounds (int slot)
    {
        return { 354.0f, 500.0f + 78.0f * (float) slot, 562.0f, 72.0f };
    }
}
