#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Draws glyphs as GlyphArrangement::draw does, each one a picture blended in: a glyph in its
    // face and colour, at its offset within a device pixel, is drawn by the software renderer once
    // onto a clear picture of its edge table's bounds. Blending that picture gives the bytes the
    // renderer's own fill gives, which blends every pixel it covers once. A glyph the clip cuts is
    // left to the renderer (a clip through a glyph moves a level at its edge), and so is every
    // glyph where the context is not the software renderer over ARGB pixels with a clip of whole
    // pixel rectangles, or its transform does more than scale uniformly and translate.
    // Every glyph of the arrangement must be set in the font given, as a line laid out in one font is.
    void drawGlyphs (juce::Graphics& g, juce::GlyphArrangement& glyphs, const juce::Font& font);
}
