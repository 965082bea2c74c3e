/*
 * Builds the dark theme's palette from kit colours, and a fixed cycle of six layer colours indexed
 * by layer number.
 */
#include "lx/Palette.h"
#include "lx/KitColours.h"

#include <array>

namespace lx
{
    Palette darkPalette()
    {
        return { colours::windowBackground, colours::panel, colours::raised,
                 colours::outline, colours::text, colours::mutedText };
    }

    juce::Colour layerColour (int index)
    {
        static const std::array<juce::Colour, 6> colours {
            juce::Colour (0xffa596d6),      // lavender
            juce::Colour (0xff79a8b8),      // steel blue
            juce::Colour (0xff8fb88d),      // sage green
            juce::Colour (0xffeaa964),      // amber
            juce::Colour (0xffdc8a88),      // rose
            juce::Colour (0xffd2c08a)       // sand
        };

        // The double modulo wraps negative indices: -1 gives ((-1 % 6) + 6) % 6 = 5, the last
        // colour.
        return colours[(size_t) (((index % 6) + 6) % 6)];
    }
}
