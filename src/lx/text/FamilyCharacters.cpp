/*
 * Answers, per index into a list of family names, whether the platform's font service knows a
 * family and whether that family may map a character. This lets callers skip families that surely
 * lack a glyph. The constructor builds a platform-specific Maps once: DirectWrite fonts on
 * Windows, merged fontconfig character sets on Linux and BSD, and nothing elsewhere. Both queries
 * forward to it, and a family with no entry answers that it may map anything. Indices are not
 * range-checked and must lie within the list given to the constructor.
 */
#include "lx/text/FamilyCharacters.h"

#include <unordered_map>
#include <vector>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <dwrite.h>
#elif JUCE_LINUX || JUCE_BSD
 #include <fontconfig/fontconfig.h>
#endif

namespace lx
{
   #if JUCE_WINDOWS
    // DirectWrite's first normal-weight upright font of each family: the face the framework opens
    // for a plain font of that family. DWrite.dll is loaded as the framework loads it.
    struct FamilyCharacters::Maps
    {
        // COM objects are released rather than deleted when a Held pointer goes.
        struct Release
        {
            void operator() (IUnknown* object) const    { object->Release(); }
        };

        template <typename Interface>
        using Held = std::unique_ptr<Interface, Release>;

        // Sized up front with null entries, so any early return below leaves every family in range
        // but unknown.
        explicit Maps (const juce::StringArray& families)
            : fonts ((size_t) families.size())
        {
            if (! library.open ("DWrite.dll"))
                return;

            using Create = HRESULT (WINAPI*) (DWRITE_FACTORY_TYPE, REFIID, IUnknown**);
            // The factory function is looked up at run time from the loaded library rather than
            // linked.
            const auto create = (Create) library.getFunction ("DWriteCreateFactory");
            IUnknown* factoryObject = nullptr;

            if (create == nullptr || FAILED (create (DWRITE_FACTORY_TYPE_SHARED, __uuidof (IDWriteFactory), &factoryObject)))
                return;

            // Held so that the factory is released on every return path below.
            const Held<IDWriteFactory> factory (static_cast<IDWriteFactory*> (factoryObject));
            IDWriteFontCollection* collectionObject = nullptr;

            // FALSE asks for the collection as it stands, without checking for newly installed
            // fonts.
            if (FAILED (factory->GetSystemFontCollection (&collectionObject, FALSE)))
                return;

            const Held<IDWriteFontCollection> collection (collectionObject);

            for (int i = 0; i < families.size(); ++i)
                fonts[(size_t) i].reset (findFont (*collection, families[i]));
        }

        // Returns a font the caller owns and must release, or null when the family is absent or
        // any call fails.
        static IDWriteFont* findFont (IDWriteFontCollection& collection, const juce::String& name)
        {
            UINT32 index = 0;
            BOOL exists = FALSE;
            IDWriteFontFamily* family = nullptr;
            IDWriteFont* font = nullptr;

            // FindFamilyName can succeed with exists still FALSE, so both results are checked.
            if (SUCCEEDED (collection.FindFamilyName (name.toWideCharPointer(), &index, &exists)) && exists
                && SUCCEEDED (collection.GetFontFamily (index, &family)))
            {
                // The family is released on leaving this scope; the returned font holds its own
                // reference.
                const Held<IDWriteFontFamily> heldFamily (family);

                if (SUCCEEDED (family->GetFirstMatchingFont (DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                                             DWRITE_FONT_STYLE_NORMAL, &font)))
                    return font;
            }

            return nullptr;
        }

        bool knows (int family) const
        {
            return fonts[(size_t) family] != nullptr;
        }

        bool mayMap (int family, juce::juce_wchar character) const
        {
            const auto& font = fonts[(size_t) family];
            BOOL exists = TRUE;
            // An unknown family, or a failed query, counts as possibly mapping the character, so a
            // face is never skipped on doubt.
            return font == nullptr || FAILED (font->HasCharacter ((UINT32) character, &exists)) || exists;
        }

        juce::DynamicLibrary library;     // outlives the fonts below
        std::vector<Held<IDWriteFont>> fonts;
    };
   #elif JUCE_LINUX || JUCE_BSD
    // The union of the character sets of every font fontconfig lists under the family's name (any
    // style, so never less than the face the framework opens for it).
    struct FamilyCharacters::Maps
    {
        explicit Maps (const juce::StringArray& families)
            : sets ((size_t) families.size(), nullptr)
        {
            // emplace keeps the first index for a repeated name, so a later duplicate stays null
            // and therefore unknown.
            std::unordered_map<juce::String, size_t> indices;

            for (int i = 0; i < families.size(); ++i)
                indices.emplace (families[i], (size_t) i);

            // An empty pattern matches every installed font, and only family and charset are
            // fetched for each font.
            auto* pattern = FcPatternCreate();
            auto* objects = FcObjectSetBuild (FC_FAMILY, FC_CHARSET, nullptr);
            auto* fonts = pattern != nullptr && objects != nullptr ? FcFontList (nullptr, pattern, objects) : nullptr;

            for (int f = 0; fonts != nullptr && f < fonts->nfont; ++f)
            {
                FcCharSet* characters = nullptr;

                // A font that reports no character set adds nothing to any family.
                if (FcPatternGetCharSet (fonts->fonts[f], FC_CHARSET, 0, &characters) != FcResultMatch)
                    continue;

                FcChar8* name = nullptr;

                // A font can carry several family names, and each one that appears in the list
                // receives its characters.
                for (int n = 0; FcPatternGetString (fonts->fonts[f], FC_FAMILY, n, &name) == FcResultMatch; ++n)
                {
                    if (const auto found = indices.find (juce::String::fromUTF8 ((const char*) name)); found != indices.end())
                    {
                        auto& set = sets[found->second];

                        // Created only on a first match, so a family that fontconfig never lists
                        // stays null and unknown.
                        if (set == nullptr)
                            set = FcCharSetCreate();

                        if (set != nullptr)
                            FcCharSetMerge (set, characters, nullptr);
                    }
                }
            }

            // Each object is freed only if it was created, so a partial failure above still cleans
            // up.
            if (fonts != nullptr)       FcFontSetDestroy (fonts);
            if (objects != nullptr)     FcObjectSetDestroy (objects);
            if (pattern != nullptr)     FcPatternDestroy (pattern);
        }

        ~Maps()
        {
            for (auto* set : sets)
                if (set != nullptr)
                    FcCharSetDestroy (set);
        }

        bool knows (int family) const
        {
            return sets[(size_t) family] != nullptr;
        }

        bool mayMap (int family, juce::juce_wchar character) const
        {
            const auto* set = sets[(size_t) family];
            // Null means unknown, and an unknown family may map anything.
            return set == nullptr || FcCharSetHasChar (set, (FcChar32) character);
        }

        std::vector<FcCharSet*> sets;

        JUCE_DECLARE_NON_COPYABLE (Maps)
    };
   #else
    // On other platforms no family is known, so every character may map.
    struct FamilyCharacters::Maps
    {
        explicit Maps (const juce::StringArray&) {}
        bool knows (int) const                        { return false; }
        bool mayMap (int, juce::juce_wchar) const    { return true; }
    };
   #endif

    FamilyCharacters::FamilyCharacters (const juce::StringArray& families)
        : maps (std::make_unique<Maps> (families))
    {
    }

    FamilyCharacters::~FamilyCharacters() = default;

    bool FamilyCharacters::knows (int family) const
    {
        return maps->knows (family);
    }

    bool FamilyCharacters::mayMap (int family, juce::juce_wchar character) const
    {
        return maps->mayMap (family, character);
    }
}
