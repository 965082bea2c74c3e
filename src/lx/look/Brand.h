#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The maker's mark: nine wave strokes fanning apart at the crests, in a gradient of the colour
    // (its own alpha ignored). The mark is min(2.3 x height, area width) wide.
    void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

    // The mark in warm gold followed by the wordmark "BRISKLANE AUDIO" in the text colour. Only the
    // placement's horizontal flags count (right, horizontally centred, else left). The mark is always
    // drawn whole; the wordmark is clipped to what the area leaves. Returns the width used.
    float drawBrand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour,
                     juce::Justification placement);

    // The width drawBrand needs at this height, not limited by any area.
    float brandWidth (float height);
}
