#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The named picture (looked up with lx::getNamedResource, so today only "backdrop_jpg")
    // cover-fitted to width x height physical pixels: scaled to cover, centre-cropped, halved while at
    // least twice the target, then resampled once. Invalid when the name is unknown or a side is not
    // positive; sides above maxFittedSide are clamped to it.
    //
    // Each name is decoded once for the module's life (an unknown name too: it is asked for once).
    // Fitted copies are kept oldest first: a miss with 25 copies held drops the oldest, and the copies
    // together stay within fittedBytesBudget (the newest copy is never dropped). So the reference stays
    // valid through the next miss at least; draw it at once and never store it. Message thread only.
    const juce::Image& getCachedImage (const char* resourceName, int width, int height);

    // What a context scaled by scale shows when getCachedImage's copy of width x height is drawn
    // into it one to one over black and shade is filled over the same area, as an RGB image of
    // width x height device pixels: the same bytes, made in one pass and kept among the fitted copies
    // (one per name, size, scale and shade), so that a picture repainted in part copies it. Only
    // where the fit is a single resample and the scale a power of two of at least 1 (which leaves the
    // resample's transform as it is); invalid, and nothing kept, otherwise, for an unknown name, or
    // for a shade that is not a vertical linear gradient. Message thread only.
    juce::Image getShadedFit (const char* resourceName, int width, int height, float scale,
                              const juce::ColourGradient& shade);

    namespace imageCache
    {
        inline constexpr int maxFittedCopies = 25;
        inline constexpr int64_t fittedBytesBudget = 48 * 1024 * 1024;
        inline constexpr int maxFittedSide = 8192;

        // What the cache has done since the module loaded (or since clear), for tests and diagnostics.
        struct Counters
        {
            int lookups = 0;        // names asked of getNamedResource
            int decodes = 0;        // pictures decoded successfully
            int fits = 0;           // fitted copies made, shaded ones too
        };

        Counters counters();
        int64_t fittedBytes();
        int numFittedCopies();

        // Drops every decoded picture and fitted copy and zeroes the counters.
        void clear();
    }
}
