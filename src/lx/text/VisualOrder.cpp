/*
 * Reorders text for display with FriBidi. characters decodes the string into code points, and
 * reorder runs the bidirectional algorithm over them and rebuilds a string without ligature
 * fillers. The two visualOrder calls choose the paragraph direction and return the text untouched
 * when there is nothing to reorder.
 */
#include "lx/text/VisualOrder.h"

#include <vector>
#include <fribidi.h>

namespace lx
{
    namespace
    {
        std::vector<FriBidiChar> characters (const juce::String& text)
        {
            std::vector<FriBidiChar> logical;
            logical.reserve ((size_t) text.length());

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                logical.push_back ((FriBidiChar) p.getAndAdvance());

            return logical;
        }

        juce::String reorder (const juce::String& text, FriBidiParType direction)
        {
            const auto logical = characters (text);
            std::vector<FriBidiChar> visual (logical.size());

            // A zero result from fribidi_log2vis means failure, and the text is then shown in
            // stored order. Passing direction by address lets FriBidi settle FRIBIDI_PAR_ON from
            // the first strong character.
            if (fribidi_log2vis (logical.data(), (FriBidiStrIndex) logical.size(), &direction, visual.data(),
                                 nullptr, nullptr, nullptr) == 0)
                return text;

            juce::String shown;
            shown.preallocateBytes (text.getNumBytesAsUTF8());

            // A lam-alef ligature leaves a filler where its second letter was.
            for (auto c : visual)
                if (c != FRIBIDI_CHAR_FILL)
                    shown += juce::String::charToString ((juce::juce_wchar) c);

            return shown;
        }
    }

    bool hasRightToLeft (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (FRIBIDI_IS_RTL (fribidi_get_bidi_type ((FriBidiChar) p.getAndAdvance())))
                return true;

        return false;
    }

    bool isRightToLeftLine (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (const auto type = fribidi_get_bidi_type ((FriBidiChar) p.getAndAdvance()); FRIBIDI_IS_LETTER (type))
                return FRIBIDI_IS_RTL (type);

        return false;
    }

    juce::String visualOrder (const juce::String& text)
    {
        if (! hasRightToLeft (text))
            return text;

        return reorder (text, FRIBIDI_PAR_ON);
    }

    juce::String visualOrder (const juce::String& text, bool rightToLeft)
    {
        // A forced right-to-left direction always reorders, even with no right-to-left character,
        // because its neutrals and numbers can still move.
        if (! rightToLeft && ! hasRightToLeft (text))
            return text;

        return reorder (text, rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR);
    }
}
