#include <gtest/gtest.h>
#include "lx/text/FamilyCharacters.h"
#include "lx/text/FontFallback.h"

namespace
{
    // Latin, Greek, Cyrillic, Hebrew, Arabic, CJK, Hangul, an arrow, and two codes no face maps
    // (unassigned in Unicode).
    const juce::juce_wchar samples[] = { 'A', 0xe9, 0x3a9, 0x416, 0x5e9, 0x627, 0x65e5, 0x3042, 0xac00, 0x2192 };
    const juce::juce_wchar unassigned[] = { 0x378, 0x2fffd };

    bool faceDraws (juce::Typeface* face, juce::juce_wchar c)
    {
        return face != nullptr && lx::canDrawWhole (*face, juce::String::charToString (c));
    }
}

// What the system's font service says about a family agrees with what its face draws: a face that
// draws a character is never passed over, most faces that lack one are never opened to find out,
// and for a code no face maps, no face the service knows is. The first families, the broad ones
// tried first, are known.
TEST (FamilyCharacters, PassOverOnlyFacesThatLackTheCharacter)
{
    const auto families = lx::FallbackFaces::installedFamilies();
    ASSERT_FALSE (families.isEmpty());

    const lx::FamilyCharacters characters (families);
    EXPECT_TRUE (characters.knows (0)) << families[0];
    int passedOver = 0, lacking = 0;

    for (int i = 0; i < families.size(); ++i)
    {
        const auto face = juce::Typeface::createSystemTypefaceFor (juce::Font (families[i], 12.0f, juce::Font::plain));

        for (auto c : samples)
        {
            if (faceDraws (face.get(), c))
            {
                EXPECT_TRUE (characters.mayMap (i, c)) << families[i] << " draws U+" << juce::String::toHexString ((int) c);
            }
            else if (characters.knows (i))
            {
                ++lacking;
                passedOver += characters.mayMap (i, c) ? 0 : 1;
            }
        }

        for (auto c : unassigned)
            EXPECT_NE (characters.mayMap (i, c), characters.knows (i)) << families[i] << " U+" << juce::String::toHexString ((int) c);
    }

    EXPECT_GT (lacking, 0);
    EXPECT_GE (passedOver, lacking * 3 / 4);
}

// A family the service does not know is not ruled out for any character.
TEST (FamilyCharacters, AnUnknownFamilyMayMapAnything)
{
    const lx::FamilyCharacters characters ({ "No Such Family Anywhere" });
    EXPECT_FALSE (characters.knows (0));

    for (auto c : samples)
        EXPECT_TRUE (characters.mayMap (0, c));

    for (auto c : unassigned)
        EXPECT_TRUE (characters.mayMap (0, c));
}
