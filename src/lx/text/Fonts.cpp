/*
 * Builds fonts from embedded faces. Each face is created once, in a function-local static on its
 * first call, and then handed to makeFont at the requested height. The named fonts scale that
 * height and add extra kerning on top of soraFont.
 */
#include "lx/text/Fonts.h"
#include "resources/EmbeddedResources.h"

#include <array>

namespace lx
{
    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height, int styleFlags)
    {
        // A null face falls back to the default sans-serif face, which is the only case where
        // styleFlags take effect.
        if (typeface == nullptr)
            return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);

        return juce::Font (typeface).withHeight (height);
    }

    juce::Font soraFont (float height, int weight)
    {
        // The array order gives the weight index, 0 to 3, used below.
        static const std::array<juce::Typeface::Ptr, 4> faces {
            createTypeface (FontFace::soraLight),
            createTypeface (FontFace::soraRegular),
            createTypeface (FontFace::soraMedium),
            createTypeface (FontFace::soraSemiBold)
        };

        // A weight out of range is clamped: 7 gives SemiBold and -1 gives Light.
        return makeFont (faces[(size_t) juce::jlimit (0, 3, weight)], height, 0);
    }

    juce::Font monoFont (float height, bool medium)
    {
        if (medium)
        {
            static const juce::Typeface::Ptr monoMediumTypeface = createTypeface (FontFace::monoMedium);
            // The bold flag only applies if this face is null.
            return makeFont (monoMediumTypeface, height, juce::Font::bold);
        }

        return makeFont (monoRegularTypeface(), height, juce::Font::plain);
    }

    juce::Font captionFont (float height)
    {
        // For example, a height of 20 gives a SemiBold font 17.2 high.
        return soraFont (0.86f * height, 3).withExtraKerningFactor (0.24f);
    }

    juce::Font titleFont (float height)
    {
        return soraFont (height, 0).withExtraKerningFactor (0.30f);
    }

    juce::Font subtitleFont (float height)
    {
        return soraFont (height, 1).withExtraKerningFactor (0.26f);
    }

    juce::Font brandWordmarkFont (float height)
    {
        return soraFont (0.74f * height, 0).withExtraKerningFactor (0.34f);
    }

    juce::Font archivoLightFont (float height)
    {
        static const juce::Typeface::Ptr archivoLight = createTypeface (FontFace::archivoLight);
        return makeFont (archivoLight, height, 0);
    }
}
