#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Rows of pixels blended exactly as the software renderer's pixel types blend them, for painters
    // that write pixels themselves; four at a time where SSE2 is there.

    // dest[i].blend (source[i]) for count pixels.
    void blendRow (juce::PixelARGB* dest, const juce::PixelARGB* source, int count) noexcept;

    // dest[i].set (source[i]) for count pixels: opaque copies.
    void setRow (juce::PixelARGB* dest, const juce::PixelRGB* source, int count) noexcept;

    // dest[i].blend (table[index[i]]) for count pixels.
    void blendRowFromTable (juce::PixelARGB* dest, const juce::uint8* index, int count, const juce::PixelARGB* table) noexcept;

    // Asks for the cache lines of `bytes` bytes from `first`, to be read soon; a hint only.
    inline void prefetchBytes (const void* first, size_t bytes) noexcept
    {
        constexpr size_t line = 64;
        const auto* p = static_cast<const char*> (first);
        const auto skew = reinterpret_cast<size_t> (p) % line;

        for (size_t offset = 0; offset < bytes + skew; offset += line)
            __builtin_prefetch (p - skew + offset);
    }
}
