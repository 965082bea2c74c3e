#include "lx/text/FittedNames.h"

#include <fribidi.h>
#include "lx/text/VisualOrder.h"

namespace lx
{
    namespace
    {
        const juce::String ellipsis ("...");

        // A mark (a vowel point, a shadda) belongs to the letter before it: no cut falls before one.
        bool startsACharacter (juce::juce_wchar c)
        {
            return fribidi_get_bidi_type ((FriBidiChar) c) != FRIBIDI_TYPE_NSM;
        }

        // The longest beginning of the name, cut where a character starts, that fits with its
        // ellipsis; the ellipsis alone, or nothing, when no beginning does.
        template <typename Fits>
        juce::String fit (const juce::String& name, bool useEllipsis, Fits&& fits)
        {
            const auto whole = visualOrder (name);

            if (! hasRightToLeft (name) || fits (whole))
                return whole;

            const auto rightToLeft = isRightToLeftLine (name);
            const auto tail = useEllipsis ? ellipsis : juce::String();
            const auto shown = [&] (int length)
            {
                return visualOrder (name.substring (0, length).trimEnd() + tail, rightToLeft);
            };

            juce::Array<int> cuts;

            for (int i = 1; i < name.length(); ++i)
                if (startsACharacter (name[i]))
                    cuts.add (i);

            // Widths grow with the length (a letter's joined form changes at the cut, never by much).
            int low = 0, high = cuts.size() - 1, best = -1;

            while (low <= high)
            {
                const auto middle = (low + high) / 2;

                if (fits (shown (cuts[middle])))
                {
                    best = middle;
                    low = middle + 1;
                }
                else
                {
                    high = middle - 1;
                }
            }

            if (best >= 0)
                return shown (cuts[best]);

            return fits (tail) ? tail : juce::String();
        }
    }

    juce::String fitNameForText (const juce::String& name, const juce::Font& font, float width, bool useEllipsis)
    {
        // As the framework curtails a line: a glyph that ends more than a unit beyond the width goes.
        return fit (name, useEllipsis, [&] (const juce::String& line)
        {
            juce::Array<int> glyphs;
            juce::Array<float> offsets;
            font.getGlyphPositions (line, glyphs, offsets);
            return offsets.isEmpty() || offsets.getLast() <= width + 1.0f;
        });
    }

    juce::String fitNameForFittedText (const juce::String& name, const juce::Font& font, float width,
                                       float minimumHorizontalScale)
    {
        const auto scale = minimumHorizontalScale == 0.0f ? juce::Font::getDefaultMinimumHorizontalScaleFactor()
                                                          : minimumHorizontalScale;

        // As the framework fits one line: whatever squashing to the scale brings inside the width is
        // squashed, not cut.
        return fit (name, true, [&] (const juce::String& line)
        {
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (font, line.trim(), 0.0f, 0.0f);
            const auto count = glyphs.getNumGlyphs();

            if (count == 0)
                return true;

            const auto lineWidth = glyphs.getGlyph (count - 1).getRight() - glyphs.getGlyph (0).getLeft();
            return lineWidth <= 0.0f || lineWidth * scale < width;
        });
    }
}
