#include "lx/text/VisualOrder.h"

#include <vector>
#include <fribidi.h>

namespace lx
{
    namespace
    {
        bool hasRightToLeft (const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                if (FRIBIDI_IS_RTL (fribidi_get_bidi_type ((FriBidiChar) p.getAndAdvance())))
                    return true;

            return false;
        }
    }

    juce::String visualOrder (const juce::String& text)
    {
        if (! hasRightToLeft (text))
            return text;

        std::vector<FriBidiChar> logical;
        logical.reserve ((size_t) text.length());

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            logical.push_back ((FriBidiChar) p.getAndAdvance());

        std::vector<FriBidiChar> visual (logical.size());
        FriBidiParType direction = FRIBIDI_PAR_ON;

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
