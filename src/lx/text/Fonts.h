#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Font helpers over the embedded faces. Heights are font heights (ascent plus descent). Never call
    // withStyle, boldened or setBold on the fonts they return: that drops the embedded face.

    // The given typeface at the height. With a null typeface: the default sans-serif face with the
    // style flags (juce::Font::bold, italic, underlined); with a typeface the flags have no effect.
    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, int styleFlags = 0);

    // Sora by weight, clamped to 0..3: 0 Light, 1 Regular, 2 Medium, 3 SemiBold.
    juce::Font soraFont (float height, int weight);

    // JetBrains Mono, Medium or Regular.
    juce::Font monoFont (float height, bool medium = false);

    juce::Font captionFont (float height);          // Sora SemiBold at 0.86 x height, kerning 0.24: section captions
    juce::Font titleFont (float height);            // Sora Light, kerning 0.30: product title
    juce::Font subtitleFont (float height);         // Sora Regular, kerning 0.26: product subtitle
    juce::Font brandWordmarkFont (float height);    // Sora Light at 0.74 x height, kerning 0.34: maker wordmark
    juce::Font archivoLightFont (float height);     // Archivo Light: the grain overlay's texts

    // Archivo and Sora have no arrows; JetBrains Mono has them. Draw an arrow
    // ("\u2192") in monoFont.
}
