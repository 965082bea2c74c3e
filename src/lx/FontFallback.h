#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // JUCE 7 has no font fallback: a character the font's face lacks is drawn as that face's
    // missing-glyph box. Names the user brings (samples, presets, folders) can hold any script, so
    // everything that draws them takes its font through fontForText, and measures the text with the
    // same font so that what is measured is what is drawn.

    // The font, when its face has every character of the text. Otherwise the same height, kerning
    // and horizontal scale in a system face that has them all (the one that has the most when none
    // has all, or the font itself when no face does better). Message thread only.
    juce::Font fontForText (const juce::Font& font, const juce::String& text);

    // Whether the typeface draws every character of the text with a glyph of its own rather than
    // its missing glyph. White space always counts as drawn.
    bool canDrawWhole (juce::Typeface& typeface, const juce::String& text);

    // Whether a glyph number the typeface gave (getGlyphPositions) is its missing glyph: the glyph
    // it gives for a character no face maps.
    bool isMissingGlyph (juce::Typeface& typeface, int glyphNumber);
}
