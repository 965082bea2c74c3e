#pragma once

#include "lx/text/VisualOrder.h"
#include "support/GlyphRecorder.h"

namespace quorveltest
{
    // How many characters of a name a line cut short shows: the n for which the glyphs drawn, read
    // from left to right, are the name's first n characters (cut between whole characters of the
    // text as stored, trailing spaces dropped) with the ellipsis when there is one, reordered in the
    // name's direction; -1 when they are no such beginning (a line cut after it was reordered).
    // Spaces draw no glyph and are left out of the comparison.
    inline int shownBeginning (const std::vector<GlyphRecorder::Glyph>& glyphs, const juce::String& name,
                               bool rightToLeft, bool withEllipsis)
    {
        for (int n = name.length() - 1; n > 0; --n)
        {
            const auto expected = lx::visualOrder (name.substring (0, n).trimEnd() + (withEllipsis ? "..." : ""), rightToLeft)
                                      .removeCharacters (" ");

            if (charactersLeftToRight (glyphs, expected) == expected)
                return n;
        }

        return -1;
    }
}
