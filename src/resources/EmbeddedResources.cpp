/*
 * Hands out font and picture bytes compiled into the build, and builds shared objects from them.
 * fontData and knobBodyPicture map a face or a size flag to an embedded array and its length.
 * createTypeface passes a face's bytes to createTypefaceFromFontData. Each accessor keeps one
 * typeface or decoded picture in a function-local static that is made on the first call.
 */
#include "resources/EmbeddedResources.h"
#include "resources/FontData.h"

#include <QuorvelAssets.h>

namespace lx
{
    namespace
    {
        // A 31-multiplier rolling hash over the bytes, each read as a signed char and wrapping at
        // 32 bits. For example, "ab" gives 31 * 97 + 98 = 3105, and a byte of 0x80 or above adds a
        // negative value.
        uint32_t hashName (const char* name) noexcept
        {
            uint32_t h = 0;

            for (auto* c = name; *c != 0; ++c)
                h = 31u * h + static_cast<uint32_t> (static_cast<int32_t> (static_cast<signed char> (*c)));

            return h;
        }

        constexpr uint32_t backdropHash = 0xb3e71878;
    }

    const char* getNamedResource (const char* resourceName, int& dataSizeInBytes)
    {
        // Only the hash is compared with the fixed value; a null name skips the hash and yields
        // null with a size of 0.
        if (resourceName != nullptr && hashName (resourceName) == backdropHash)
        {
            dataSizeInBytes = QuorvelAssets::backdrop_jpgSize;
            return QuorvelAssets::backdrop_jpg;
        }

        dataSizeInBytes = 0;
        return nullptr;
    }

    EmbeddedData fontData (FontFace face)
    {
        using namespace QuorvelAssets;

        switch (face)
        {
            case FontFace::archivoLight:    return { ArchivoLight_woff,          (size_t) ArchivoLight_woffSize };
            case FontFace::archivoRegular:  return { ArchivoRegular_woff,        (size_t) ArchivoRegular_woffSize };
            case FontFace::archivoMedium:   return { ArchivoMedium_woff,         (size_t) ArchivoMedium_woffSize };
            case FontFace::archivoItalic:   return { ArchivoItalic_woff,         (size_t) ArchivoItalic_woffSize };
            case FontFace::soraLight:       return { SoraLight_woff,             (size_t) SoraLight_woffSize };
            case FontFace::soraRegular:     return { SoraRegular_woff,           (size_t) SoraRegular_woffSize };
            case FontFace::soraMedium:      return { SoraMedium_woff,            (size_t) SoraMedium_woffSize };
            case FontFace::soraSemiBold:    return { SoraSemiBold_woff,          (size_t) SoraSemiBold_woffSize };
            case FontFace::monoRegular:     return { JetBrainsMonoRegular_ttf,   (size_t) JetBrainsMonoRegular_ttfSize };
            case FontFace::monoMedium:      return { JetBrainsMonoMedium_ttf,    (size_t) JetBrainsMonoMedium_ttfSize };
        }

        // Reached only for a value outside the enumerators, giving null data and a size of 0.
        return {};
    }

    juce::Typeface::Ptr createTypeface (FontFace face)
    {
        const auto bytes = fontData (face);
        return createTypefaceFromFontData (bytes.data, bytes.size);
    }

    const juce::Typeface::Ptr& archivoRegularTypeface()
    {
        // C++ initialises a function-local static once, even when first calls race. A null
        // typeface stays null for the module's lifetime, because creation is not retried.
        static const juce::Typeface::Ptr typeface = createTypeface (FontFace::archivoRegular);
        return typeface;
    }

    const juce::Typeface::Ptr& archivoMediumTypeface()
    {
        static const juce::Typeface::Ptr typeface = createTypeface (FontFace::archivoMedium);
        return typeface;
    }

    const juce::Typeface::Ptr& archivoItalicTypeface()
    {
        static const juce::Typeface::Ptr typeface = createTypeface (FontFace::archivoItalic);
        return typeface;
    }

    const juce::Typeface::Ptr& monoRegularTypeface()
    {
        static const juce::Typeface::Ptr typeface = createTypeface (FontFace::monoRegular);
        return typeface;
    }

    EmbeddedData knobBodyPicture (bool small)
    {
        using namespace QuorvelAssets;

        if (small)
            return { knobbodysmall_png, (size_t) knobbodysmall_pngSize };

        return { knobbody_png, (size_t) knobbody_pngSize };
    }

    const juce::Image& embeddedKnobBody (bool small)
    {
        // Both sizes are decoded together on the first call, whichever one was asked for; index 1
        // holds the small one.
        static const juce::Image pictures[2] = {
            [] { auto p = knobBodyPicture (false); return juce::ImageFileFormat::loadFrom (p.data, p.size); }(),
            [] { auto p = knobBodyPicture (true);  return juce::ImageFileFormat::loadFrom (p.data, p.size); }()
        };

        return pictures[small ? 1 : 0];
    }
}
