/*
 * Builds the dark palette from the kit's colour constants and picks accents from a six-entry table
 * indexed cyclically.
 */
#include "lx/look/Palette.h"
#include "lx/look/KitColours.h"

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
        static const std::array<juce::Colour, 6> accents {
            colours::layerLavender, colours::layerSteelBlue, colours::layerSage,
            colours::layerAmber, colours::layerRose, colours::layerSand
        };

        // In C++, -1 % 6 is -1; adding 6 and reducing again gives 5, the last accent.
        return accents[(size_t) (((index % 6) + 6) % 6)];
    }
}
