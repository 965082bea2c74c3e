#pragma once

#include <memory>
#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Which characters installed font families map, as the system's font service keeps them
    // (fontconfig's character sets on Linux, DirectWrite on Windows), so that finding a face for a
    // character need not open and try every family: opening one and asking the framework for a
    // glyph costs a glyph load and, on Linux, a scan of the face's whole kerning table. A family the
    // service does not know may map anything.
    class FamilyCharacters
    {
    public:
        explicit FamilyCharacters (const juce::StringArray& families);
        ~FamilyCharacters();

        // Whether the service knows the family (its index in the list).
        bool knows (int family) const;

        // False only when the family is known to map no glyph to the character.
        bool mayMap (int family, juce::juce_wchar character) const;

    private:
        struct Maps;
        std::unique_ptr<Maps> maps;

        JUCE_DECLARE_NON_COPYABLE (FamilyCharacters)
    };
}
