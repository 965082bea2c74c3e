/*
 * Title-cases an all-capitals caption: it lower-cases the text, splits it on single spaces,
 * capitalises each word's first letter or restores a listed abbreviation whole, and joins the
 * words again.
 */
#include "lx/text/TitleCase.h"

namespace lx
{
    juce::String titleCaseLabel (const juce::String& text)
    {
        if (text.isEmpty() || text != text.toUpperCase())
            return text;

        static const juce::StringArray keptInCapitals { "lfo", "daw", "bpm", "adsr", "lp", "hp", "bp", "fx" };

        juce::StringArray tokens;
        tokens.addTokens (text.toLowerCase(), " ", {});

        for (auto& token : tokens)
        {
            // A token starting with a digit stays lower case ("8TH" gives "8th"). The empty tokens
            // between doubled spaces pass through, so the join restores the run of spaces.
            if (token.isEmpty() || ! juce::CharacterFunctions::isLetter (token[0]))
                continue;

            if (keptInCapitals.contains (token))
                token = token.toUpperCase();
            else
                token = token.substring (0, 1).toUpperCase() + token.substring (1);
        }

        return tokens.joinIntoString (" ");
    }
}
