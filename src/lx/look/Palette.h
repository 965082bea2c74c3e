#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The dark theme's six colours; the look-and-feels build their colour schemes from the same values.
    struct Palette
    {
        juce::Colour background;    // window background
        juce::Colour panel;         // widget background
        juce::Colour raised;        // menus and raised controls
        juce::Colour outline;
        juce::Colour text;
        juce::Colour muted;         // secondary text
    };

    Palette darkPalette();

    // One of six accent colours, any integer index reduced modulo 6 (so -1 gives the last). Layers A
    // to D use 0 to 3; index 0 is the kit's default accent.
    juce::Colour layerColour (int index);
}
