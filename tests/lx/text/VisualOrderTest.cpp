#include <gtest/gtest.h>
#include <functional>

#include "lx/look/LookAndFeel.h"
#include "lx/look/Painters.h"
#include "lx/look/PropertyKeys.h"
#include "lx/text/VisualOrder.h"
#include "support/GlyphRecorder.h"
#include "support/Pictures.h"
#include "support/ShownBeginning.h"

namespace
{
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // Shalom, shir (song), and the same reversed as they show.
    const char* const shalom = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d";
    const char* const shalomShown = "\xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9";
    const char* const shir = "\xd7\xa9\xd7\x99\xd7\xa8";
    const char* const shirShown = "\xd7\xa8\xd7\x99\xd7\xa9";

    juce::String he (const char* before, const char* hebrew, const char* after = "")
    {
        return utf8 (before) + utf8 (hebrew) + utf8 (after);
    }

    struct Case { juce::String logical, shown; const char* what; };

    // A line takes its direction from its first strong character.
    const std::vector<Case>& cases()
    {
        static const std::vector<Case> table = {
            { he ("", shalom, " bells"), he ("bells ", shalomShown), "Hebrew first: a right-to-left line" },
            { he ("", shir, " 12"), he ("12 ", shirShown), "numbers keep their own order" },
            { he ("take 2 ", shalom, ".wav"), he ("take 2 ", shalomShown, ".wav"), "Latin first: a left-to-right line" },
            { he ("(", shalom, ") 3"), he ("3 (", shalomShown, ")"), "brackets mirrored" },
            { utf8 ("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85"), utf8 ("\xef\xbb\xa1\xef\xbb\xbc\xef\xba\xb3"),
              "Arabic joined, lam-alef one ligature" },
            { utf8 ("Dvo\xc5\x99\xc3\xa1k 7 (take 2).wav"), utf8 ("Dvo\xc5\x99\xc3\xa1k 7 (take 2).wav"), "left-to-right unchanged" },
            { utf8 ("\xe6\x97\xa5\xe6\x9c\xac 3"), utf8 ("\xe6\x97\xa5\xe6\x9c\xac 3"), "no right-to-left character" },
            { {}, {}, "empty" },
        };

        return table;
    }

    struct Painter { const char* what; std::function<void (juce::Graphics&, const juce::String&)> paint; };

    // Every way the kit draws a name on one line of this size: the painters' text, a text button, a
    // label on a dark or a light surface, a menu item, a menu's section header.
    std::vector<Painter> kitPainters (lx::LookAndFeel& look, juce::Rectangle<int> line)
    {
        const auto onParent = [&look, line] (juce::Component& c, bool onDark, juce::Graphics& g)
        {
            juce::Component parent;
            parent.setLookAndFeel (&look);
            parent.getProperties().set (lx::keys::onDark, onDark);
            parent.setBounds (line);
            parent.addAndMakeVisible (c);
            c.setBounds (line);
            c.paintEntireComponent (g, false);
            parent.removeAllChildren();
            parent.setLookAndFeel (nullptr);
        };

        return {
            { "drawText", [line] (juce::Graphics& g, const juce::String& name)
              {
                  lx::drawText (g, name, line.toFloat(), juce::Justification::centredLeft, juce::Colours::white, 13.0f);
              } },
            { "text button", [onParent] (juce::Graphics& g, const juce::String& name)
              {
                  juce::TextButton button (name);
                  onParent (button, true, g);
              } },
            { "label on dark", [onParent] (juce::Graphics& g, const juce::String& name)
              {
                  juce::Label label ({}, name);
                  onParent (label, true, g);
              } },
            { "label", [onParent] (juce::Graphics& g, const juce::String& name)
              {
                  juce::Label label ({}, name);
                  label.setColour (juce::Label::textColourId, juce::Colours::white);
                  onParent (label, false, g);
              } },
            { "menu item", [&look, line] (juce::Graphics& g, const juce::String& name)
              {
                  look.drawPopupMenuItem (g, line, false, true, false, false, false, name, {}, nullptr, nullptr);
              } },
            { "menu section", [&look, line] (juce::Graphics& g, const juce::String& name)
              {
                  look.drawPopupMenuSectionHeader (g, line, name);
              } },
        };
    }

    std::vector<quorveltest::GlyphRecorder::Glyph> recordGlyphs (const Painter& painter, juce::Rectangle<int> line,
                                                                 const juce::String& name, juce::Image& image)
    {
        image = juce::Image (juce::Image::ARGB, line.getWidth(), line.getHeight(), true, juce::SoftwareImageType());
        quorveltest::GlyphRecorder recorder (image);

        {
            juce::Graphics g (recorder);
            painter.paint (g, name);
        }

        return std::move (recorder.glyphs);
    }
}

TEST (VisualOrder, NamesComeInTheOrderTheyShow)
{
    for (const auto& c : cases())
        EXPECT_EQ (lx::visualOrder (c.logical), c.shown) << c.what;
}

// Every way the kit draws a name (the painters' text, a text button, a label on a dark or a light
// surface, a menu item or section header) shows it in visual order.
TEST (VisualOrder, KitDrawsNamesInVisualOrder)
{
    lx::LookAndFeel look { juce::Colour (0xffa596d6) };
    const juce::Rectangle<int> line { 0, 0, 300, 24 };
    const auto painters = kitPainters (look, line);

    juce::Image sheet (juce::Image::ARGB, 300 * (int) painters.size(), 24 * (int) cases().size(), true);
    juce::Graphics sheetGraphics (sheet);
    sheetGraphics.fillAll (juce::Colour (0xff0c0d10));

    for (int column = 0; column < (int) painters.size(); ++column)
    {
        const auto& painter = painters[(size_t) column];

        for (int row = 0; row < (int) cases().size(); ++row)
        {
            const auto& c = cases()[(size_t) row];
            SCOPED_TRACE (juce::String (painter.what) + ", " + c.what);

            juce::Image image;
            const auto glyphs = recordGlyphs (painter, line, c.logical, image);

            const auto expected = c.shown.removeCharacters (" ");
            EXPECT_EQ (quorveltest::charactersLeftToRight (glyphs, expected), expected);
            EXPECT_TRUE (quorveltest::missingGlyphs (glyphs).empty());
            sheetGraphics.drawImageAt (image, 300 * column, 24 * row);
        }
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-visual-order.png"));
}

// Part of a line keeps the direction of the line it came from: the ellipsis of a right-to-left
// name cut short stands at its left, even where what is left has no right-to-left letter.
TEST (VisualOrder, PartOfALineTakesTheDirectionGiven)
{
    struct Part { juce::String logical; bool rightToLeft; juce::String shown; const char* what; };
    const Part table[] = {
        { he ("", shalom, " ..."), true, he ("... ", shalomShown), "right to left: the ellipsis at the left" },
        { utf8 ("12 ..."), true, utf8 ("... 12"), "no strong character, right to left" },
        { he ("take 2 ", shalom, "..."), false, he ("take 2 ", shalomShown, "..."), "left to right: the ellipsis at the right" },
        { utf8 ("take 2..."), false, utf8 ("take 2..."), "no right-to-left character, left to right: as it is" },
    };

    for (const auto& c : table)
        EXPECT_EQ (lx::visualOrder (c.logical, c.rightToLeft), c.shown) << c.what;
}

// A name longer than its line keeps its beginning wherever the kit draws it: cut between whole
// characters of the name as stored, then reordered, with the ellipsis where the line ends in the
// name's own direction (at the left of a right-to-left one). An Arabic name shows its last kept
// letter in the form it takes at the end of a word, as a name cut before it was joined does.
TEST (VisualOrder, KitCutsALongNameAtItsEnd)
{
    struct Long { juce::String name; bool rightToLeft; const char* what; };
    const Long names[] = {
        { utf8 ("\xd7\xa9\xd7\x99\xd7\xa8 \xd7\x94\xd7\x9c\xd7\x99\xd7\x9c\xd7\x94 \xd7\x94\xd7\xa9\xd7\xa7\xd7\x98 "
                "\xd7\x91\xd7\xa2\xd7\x99\xd7\xa8 \xd7\x94\xd7\xa2\xd7\xaa\xd7\x99\xd7\xa7\xd7\x94 "
                "\xd7\xa9\xd7\x9c \xd7\x99\xd7\xa8\xd7\x95\xd7\xa9\xd7\x9c\xd7\x99\xd7\x9d \xd7\x94\xd7\x96\xd7\x94\xd7\x91"), true, "Hebrew" },
        { utf8 ("\xd9\x85\xd9\x88\xd8\xb3\xd9\x8a\xd9\x82\xd9\x89 \xd8\xa7\xd9\x84\xd9\x84\xd9\x8a\xd9\x84 "
                "\xd8\xa7\xd9\x84\xd9\x87\xd8\xa7\xd8\xaf\xd8\xa6\xd8\xa9 \xd9\x81\xd9\x8a "
                "\xd8\xa7\xd9\x84\xd9\x85\xd8\xaf\xd9\x8a\xd9\x86\xd8\xa9 "
                "\xd8\xb9\xd9\x84\xd9\x89 \xd8\xb6\xd9\x81\xd8\xa7\xd9\x81 \xd8\xa7\xd9\x84\xd9\x86\xd9\x87\xd8\xb1"), true, "Arabic" },
        { he ("", shalom, " Bells From The Old Harbour At Midnight"), true, "Hebrew first, then Latin" },
        { he ("Take 2 ", shir, " Bells From The Old Harbour At Midnight"), false, "Latin first, then Hebrew" },
    };

    lx::LookAndFeel look { juce::Colour (0xffa596d6) };
    const juce::Rectangle<int> line { 0, 0, 120, 24 };
    const auto painters = kitPainters (look, line);

    juce::Image sheet (juce::Image::ARGB, line.getWidth() * (int) painters.size(), 24 * (int) std::size (names), true);
    juce::Graphics sheetGraphics (sheet);
    sheetGraphics.fillAll (juce::Colour (0xff0c0d10));

    for (int column = 0; column < (int) painters.size(); ++column)
    {
        const auto& painter = painters[(size_t) column];

        for (int row = 0; row < (int) std::size (names); ++row)
        {
            const auto& n = names[row];
            SCOPED_TRACE (juce::String (painter.what) + ", " + n.what);

            juce::Image image;
            const auto glyphs = recordGlyphs (painter, line, n.name, image);
            const auto kept = quorveltest::shownBeginning (glyphs, n.name, n.rightToLeft, true);

            EXPECT_GE (kept, 6) << "a beginning of the name, cut and then reordered";
            EXPECT_TRUE (quorveltest::missingGlyphs (glyphs).empty());

            for (const auto& glyph : glyphs)
            {
                EXPECT_GE (glyph.x, 0.0f);
                EXPECT_LT (glyph.x, (float) line.getWidth());
            }

            sheetGraphics.drawImageAt (image, line.getWidth() * column, 24 * row);
        }
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-cut-at-their-end.png"));
}
