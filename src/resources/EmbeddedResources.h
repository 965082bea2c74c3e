#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The fonts and pictures compiled into the module (src/resources). Message-thread code: every
    // typeface and picture below is a function-local static made on first use and released when the
    // module unloads.

    //==============================================================================
    // The kit's name lookup. It hashes the name (h = 31 h + c over the bytes as signed chars, 32-bit
    // wrapping) and answers only "backdrop_jpg"; every other name, an empty name and null give null
    // and a size of 0.
    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes);

    //==============================================================================
    // Shared typefaces, created on first use. Null when the platform cannot create the face: the font
    // helpers (lx/text/Fonts.h) then fall back to the default sans-serif face. Each weight names itself as
    // its own family, so hold these pointers; never look a face up by family name.
    const juce::Typeface::Ptr& archivoRegularTypeface();
    const juce::Typeface::Ptr& archivoMediumTypeface();
    const juce::Typeface::Ptr& archivoItalicTypeface();
    const juce::Typeface::Ptr& monoRegularTypeface();

    // The embedded faces, for the font helpers (which hold the Sora, Archivo Light and mono Medium
    // faces themselves) and for tests.
    enum class FontFace
    {
        archivoLight, archivoRegular, archivoMedium, archivoItalic,
        soraLight, soraRegular, soraMedium, soraSemiBold,
        monoRegular, monoMedium
    };

    inline constexpr int numFontFaces = 10;

    struct EmbeddedData
    {
        const void* data = nullptr;
        size_t size = 0;
    };

    // The face's bytes as embedded (WOFF 1.0 for Archivo and Sora, TrueType for JetBrains Mono).
    EmbeddedData fontData (FontFace face);

    // A new typeface from the face's bytes (not shared), or null when they do not hold a usable font.
    juce::Typeface::Ptr createTypeface (FontFace face);

    //==============================================================================
    // The knob body pictures: PNG, 8-bit RGBA, 512 x 512 (small: 256 x 256). A dark disc centred in
    // the square, exactly 0.75 of the side across; outside it only a faint shadow, the rest fully
    // transparent. knobBodyPicture gives the encoded bytes; embeddedKnobBody the picture decoded once,
    // which the knob renderer's lx::knobBodyImage scales to each pixel size.
    EmbeddedData knobBodyPicture (bool small);
    const juce::Image& embeddedKnobBody (bool small);

    inline constexpr float knobBodyDiscRatio = 0.75f;
}
