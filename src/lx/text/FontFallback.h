#pragma once

#include <memory>
#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // JUCE 7 has no font fallback: a character the font's face lacks is drawn as that face's
    // missing-glyph box. Names the user brings (samples, presets) can hold any script, so everything
    // that draws them takes its font through fontForText, and measures the text in that font too, so
    // that what is measured is what is drawn.

    // The font itself when its face draws every character of the text. Otherwise the same height,
    // kerning and horizontal scale in a face that keeps the font's own glyphs and metrics and takes
    // each character the font lacks from the first installed face that has it (broad sans-serif
    // faces and the CJK faces of Windows and Linux first; on Linux, those in fontconfig's folders).
    // A character no face has, or a code beyond Unicode (from a name that is not valid UTF-8), is
    // the font's own missing glyph. Message thread only.
    juce::Font fontForText (const juce::Font& font, const juce::String& text);

    // Whether the typeface draws every character of the text with a glyph of its own rather than
    // its missing glyph. White space always counts as drawn.
    bool canDrawWhole (juce::Typeface& typeface, const juce::String& text);

    // Whether a glyph number the typeface gave (getGlyphPositions) is its missing glyph: the glyph
    // it gives for a character no face maps.
    bool isMissingGlyph (juce::Typeface& typeface, int glyphNumber);

    // What the functions above know: what each face draws, the installed faces in the order they
    // are tried, and which of them draws each character (or that none does), each learnt once and
    // remembered. The functions above share one for the process; one made anew has learnt nothing,
    // and may be given the families to try instead of the installed ones. Fonts it made stay valid
    // after it is gone. Message thread only.
    class FallbackFaces
    {
    public:
        FallbackFaces();
        explicit FallbackFaces (const juce::StringArray& systemFamilies);
        ~FallbackFaces();

        juce::Font fontForText (const juce::Font& font, const juce::String& text);
        bool canDrawWhole (juce::Typeface& typeface, const juce::String& text);
        bool isMissingGlyph (juce::Typeface& typeface, int glyphNumber);

        // The installed families in the order they are tried: broad sans-serif faces, then the CJK
        // faces of Windows and Linux, then every other sans-serif family, then the rest.
        static juce::StringArray installedFamilies();

    private:
        struct Faces;
        std::unique_ptr<Faces> faces;

        JUCE_DECLARE_NON_COPYABLE (FallbackFaces)
    };
}
