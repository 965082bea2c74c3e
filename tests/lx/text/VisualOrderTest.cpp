#include <gtest/gtest.h>
#include <functional>

#include "lx/look/LookAndFeel.h"
#include "lx/look/Painters.h"
#include "lx/look/PropertyKeys.h"
#include "lx/text/VisualOrder.h"
#include "support/GlyphRecorder.h"
#include "support/Pictures.h"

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
}

TEST (VisualOrder, NamesComeInTheOrderTheyShow)
{
    for (const auto& c : cases())
        EXPECT_EQ (lx::visualOrder (c.logical), c.shown) << c.what;
}

// Every way the kit draws a name (the painters' text, a text button, a label on a dark or a light
// surface, a menu item) shows it in visual order.
TEST (VisualOrder, KitDrawsNamesInVisualOrder)
{
    lx::LookAndFeel look { juce::Colour (0xffa596d6) };
    const juce::Rectangle<int> line { 0, 0, 300, 24 };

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

    struct Painter { const char* what; std::function<void (juce::Graphics&, const juce::String&)> paint; };
    const Painter painters[] = {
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
    };

    juce::Image sheet (juce::Image::ARGB, 300 * (int) std::size (painters), 24 * (int) cases().size(), true);
    juce::Graphics sheetGraphics (sheet);
    sheetGraphics.fillAll (juce::Colour (0xff0c0d10));

    for (int column = 0; column < (int) std::size (painters); ++column)
    {
        const auto& painter = painters[column];

        for (int row = 0; row < (int) cases().size(); ++row)
        {
            const auto& c = cases()[(size_t) row];
            SCOPED_TRACE (juce::String (painter.what) + ", " + c.what);

            juce::Image image (juce::Image::ARGB, line.getWidth(), line.getHeight(), true, juce::SoftwareImageType());
            quorveltest::GlyphRecorder recorder (image);

            {
                juce::Graphics g (recorder);
                painter.paint (g, c.logical);
            }

            const auto expected = c.shown.removeCharacters (" ");
            EXPECT_EQ (quorveltest::charactersLeftToRight (recorder.glyphs, expected), expected);
            EXPECT_TRUE (quorveltest::missingGlyphs (recorder.glyphs).empty());
            sheetGraphics.drawImageAt (image, 300 * column, 24 * row);
        }
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-visual-order.png"));
}
