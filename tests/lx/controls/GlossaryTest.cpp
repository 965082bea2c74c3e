/*
 * Checks the help glossary: lx::glossaryText matches a control name against the keys of
 * lx::helpGlossary regardless of case and returns that entry's text, or an empty string when no
 * key occurs. Where a name holds both a longer key and a shorter one, such as "rev mix" and "mix",
 * the longer key's text is returned.
 */
#include <gtest/gtest.h>

#include "lx/controls/Glossary.h"

namespace
{
    TEST (Glossary, FirstKeyFoundInTheNameWins)
    {
        const std::pair<const char*, const char*> cases[] = {
            { "Rev Mix",     "Amount of reverb" },                               // "rev mix" before "mix"
            { "Dry/Wet",     "Balance between the dry and processed signal" },
            { "LFO Rate",    "Speed of the LFO" },                               // "lfo rate" before "rate"
            { "Pitch Rnd",   "Pitch shift" },                                    // "pitch rand" does not occur
            { "A Pitch Rand", "Random pitch variation" },
            { "Size",        "Size" },
            { "Amp Attack",  "Time to fade in after a note starts" },
            { "Env 1 Time",  "Time" },
            { "MASTER",      "Output level" },                                   // case does not matter
            { "Xyzzy",       "" },
            { "",            "" },
        };

        // The name is streamed into each failure message, so a failing row can be told apart from
        // the others.
        for (const auto& [name, text] : cases)
            EXPECT_EQ (lx::glossaryText (name), juce::String (text)) << name;
    }

    TEST (Glossary, KeysAreLowerCaseAndEveryEntryHasText)
    {
        for (const auto& entry : lx::helpGlossary)
        {
            // Comparing the key with its own lower-cased copy fails for any key that holds an
            // upper-case character.
            EXPECT_EQ (juce::String (entry.key), juce::String (entry.key).toLowerCase());
            EXPECT_TRUE (juce::String (entry.text).isNotEmpty()) << entry.key;
        }
    }
}
