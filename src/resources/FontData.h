#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Turns embedded font bytes into a plain sfnt (TrueType or CFF) that every platform's loader reads.
    // WOFF 1.0 is unpacked (zlib tables inflated); a plain sfnt is copied. Either way the table
    // directory is checked: every table inside the data, the tables a renderer needs present, a sane
    // cmap and head. Returns an empty block for anything else, including WOFF2 and truncated data.
    juce::MemoryBlock unpackFontData (const void* data, size_t size);

    // A typeface from font bytes, or null when the bytes do not hold a usable font. Unlike
    // juce::Typeface::createSystemTypefaceFor, never hands bad bytes to the platform's loader (FreeType
    // dereferences a null face on them).
    juce::Typeface::Ptr createTypefaceFromFontData (const void* data, size_t size);
}
