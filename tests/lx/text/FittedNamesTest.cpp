#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "lx/text/FittedNames.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/text/VisualOrder.h"

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    juce::Font fontFor (const juce::String& name)
    {
        return lx::fontForText (lx::makeFont (lx::archivoRegularTypeface(), 13.0f, 0), lx::visualOrder (name));
    }

    // The length of the beginning of the name a fitted line shows, -1 when it shows none.
    int keptLength (const juce::String& line, const juce::String& name, bool rightToLeft)
    {
        for (int n = name.length(); n >= 0; --n)
            if (lx::visualOrder (name.substring (0, n).trimEnd() + "...", rightToLeft) == line)
                return n;

        return -1;
    }

    // Hebrew points and Arabic short vowels, the marks these names carry.
    bool isMark (juce::juce_wchar c)
    {
        return (c >= 0x05b0 && c <= 0x05c7 && c != 0x05be && c != 0x05c0 && c != 0x05c3 && c != 0x05c6)
            || (c >= 0x064b && c <= 0x065f) || c == 0x0670;
    }
}

// A name with no right-to-left character goes to the framework as it is, however long, so that the
// framework draws and cuts it exactly as before.
TEST (FittedNames, LeftToRightNamesGoToTheFrameworkAsTheyAre)
{
    for (const auto& name : { utf8 ("Slow Mirror Drift With A Very Long Tail Of Words.wav"),
                              utf8 ("Dvo\xc5\x99\xc3\xa1k Cello Take 12 (Room Mic, Far Left)"),
                              utf8 ("\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c \xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c 3") })
    {
        const auto font = fontFor (name);

        for (const float width : { 0.0f, 12.0f, 40.0f, 90.0f, 400.0f })
        {
            EXPECT_EQ (lx::fitNameForText (name, font, width, true), name);
            EXPECT_EQ (lx::fitNameForText (name, font, width, false), name);
            EXPECT_EQ (lx::fitNameForFittedText (name, font, width, 0.0f), name);
            EXPECT_EQ (lx::fitNameForFittedText (name, font, width, 1.0f), name);
        }
    }
}

// A name with vowel points (Hebrew) or short vowels and a shadda (Arabic) is cut only where a
// character starts: at every width, what the line keeps is a beginning that no mark is parted from.
TEST (FittedNames, AMarkStaysWithItsLetter)
{
    const juce::String names[] = {
        utf8 ("\xd7\xa9\xd7\x81\xd6\xb8\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d \xd7\xa2\xd6\xb7\xd7\x9c\xd6\xb5\xd7\x99\xd7\x9b\xd6\xb6\xd7\x9d "
              "\xd7\xa9\xd7\x81\xd6\xb8\xd7\x9c\xd7\x95\xd6\xb9\xd7\x9d \xd7\xa2\xd6\xb7\xd7\x9c\xd6\xb5\xd7\x99\xd7\x9b\xd6\xb6\xd7\x9d"),
        utf8 ("\xd9\x85\xd9\x8f\xd9\x88\xd8\xb3\xd9\x90\xd9\x8a\xd9\x82\xd9\x8e\xd9\x89 \xd8\xa7\xd9\x84\xd9\x84\xd9\x91\xd9\x8e\xd9\x8a\xd9\x92\xd9\x84 "
              "\xd9\x85\xd9\x8f\xd9\x88\xd8\xb3\xd9\x90\xd9\x8a\xd9\x82\xd9\x8e\xd9\x89 \xd8\xa7\xd9\x84\xd9\x84\xd9\x91\xd9\x8e\xd9\x8a\xd9\x92\xd9\x84"),
    };

    for (const auto& name : names)
    {
        const auto font = fontFor (name);
        const auto whole = font.getStringWidthFloat (lx::visualOrder (name));
        int cuts = 0;

        for (float width = 20.0f; width < whole; width += 3.0f)
        {
            const auto line = lx::fitNameForText (name, font, width, true);
            const auto kept = keptLength (line, name, true);

            ASSERT_GE (kept, 0) << width;
            EXPECT_TRUE (kept == name.length() || ! isMark (name[kept])) << width;
            EXPECT_LE (font.getStringWidthFloat (line), width + 1.0f) << width;
            cuts += kept < name.length() ? 1 : 0;
        }

        EXPECT_GT (cuts, 10);
    }
}
