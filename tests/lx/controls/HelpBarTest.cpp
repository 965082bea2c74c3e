#include <gtest/gtest.h>

#include "lx/controls/HelpBar.h"
#include "lx/controls/IconButton.h"
#include "lx/controls/VarySlider.h"
#include "support/GlyphRecorder.h"
#include "support/Pictures.h"
#include "support/RepaintCounter.h"
#include "support/ShownBeginning.h"

namespace
{
    // A small editor: a panel holding a slider, a combo box and a tooltip-only button, and the bar.
    struct Tree
    {
        Tree()
        {
            top.setBounds (0, 0, 400, 200);
            panel.setBounds (0, 0, 400, 160);
            top.addAndMakeVisible (panel);

            slider.setName ("A Size");
            slider.setRange (5.0, 2000.0);
            slider.setValue (120.0, juce::dontSendNotification);
            slider.setTextValueSuffix (" ms");
            knob.setBounds (10, 10, 80, 80);
            slider.setBounds (0, 0, 80, 80);
            knob.addAndMakeVisible (slider);
            panel.addAndMakeVisible (knob);

            box.addItemList ({ "Loop", "Ping-Pong", "One Shot" }, 1);
            box.setSelectedId (2, juce::dontSendNotification);
            box.setBounds (100, 10, 80, 24);
            panel.addAndMakeVisible (box);

            button.setTooltip ("Rev Mix");
            button.setBounds (200, 10, 24, 24);
            panel.addAndMakeVisible (button);

            bar.setBounds (0, 170, 400, 26);
            top.addAndMakeVisible (bar);
        }

        juce::Component top, panel, knob;
        juce::Slider slider;
        juce::ComboBox box;
        juce::TextButton button;
        lx::HelpBar bar;
    };

    using Help = lx::HelpTexts;
}

TEST (HelpBar, GathersHelpFromTheControlAndItsAncestors)
{
    Tree t;
    const auto sliderValue = t.slider.getTextFromValue (120.0);

    // Nothing attached: the slider's name, its value and the glossary's sentence for "size".
    EXPECT_EQ (lx::gatherHelp (&t.slider, &t.top), (Help { "A Size", "Size", sliderValue }));

    // Help on an ancestor wins over the slider's name; the slider met on the way still gives the value.
    lx::setHelp (t.knob, "Grain Size", "Length of each grain");
    EXPECT_EQ (lx::gatherHelp (&t.slider, &t.top), (Help { "Grain Size", "Length of each grain", sliderValue }));

    // The control's own help, written in capitals, comes out in title case and is completed by the glossary.
    lx::setHelp (t.slider, "LFO RATE", {});
    EXPECT_EQ (lx::gatherHelp (&t.slider, &t.top), (Help { "LFO Rate", "Speed of the LFO", sliderValue }));

    // A combo box without help or name: "Choice" and its current item.
    EXPECT_EQ (lx::gatherHelp (&t.box, &t.top), (Help { "Choice", "", "Ping-Pong" }));
    t.box.setName ("Path Mode");
    EXPECT_EQ (lx::gatherHelp (&t.box, &t.top).name, "Path Mode");

    // A button whose only text is its tooltip: the tooltip is the name, the glossary the sentence.
    EXPECT_EQ (lx::gatherHelp (&t.button, &t.top), (Help { "Rev Mix", "Amount of reverb", "" }));

    // A named tooltip client keeps its name as the title and the tooltip as the sentence.
    t.button.setName ("Reverb Amount");
    EXPECT_EQ (lx::gatherHelp (&t.button, &t.top), (Help { "Reverb Amount", "Rev Mix", "" }));
}

TEST (HelpBar, FindsTheTooltipsOfIconButtonsAndVarySliders)
{
    // Their tooltips are the framework base's own: one tooltip client each, so the walk sees them.
    Tree t;
    lx::IconButton dice (lx::iconDice, "Randomise");
    dice.setTooltip ("Roll every section");
    t.panel.addAndMakeVisible (dice);

    EXPECT_EQ (lx::gatherHelp (&dice, &t.top), (Help { "Randomise", "Roll every section", "" }));

    lx::VarySlider knob;
    knob.setName ("Spray");
    knob.setTooltip ("Alt-drag to vary");
    t.panel.addAndMakeVisible (knob);

    EXPECT_EQ (lx::gatherHelp (&knob, &t.top).text, "Alt-drag to vary");
}

TEST (HelpBar, NothingOutsideTheEditor)
{
    Tree t;
    juce::Slider stranger;
    stranger.setName ("Size");

    EXPECT_EQ (lx::gatherHelp (nullptr, &t.top), Help {});
    EXPECT_EQ (lx::gatherHelp (&stranger, &t.top), Help {});
    EXPECT_EQ (lx::gatherHelp (&t.slider, nullptr), Help {});
    EXPECT_EQ (lx::gatherHelp (&t.top, &t.top), Help {});        // the editor's own background
}

TEST (HelpBar, RepaintsOnlyWhenATextChanges)
{
    Tree t;
    auto& repaints = quorveltest::RepaintCounter::install (t.bar);

    EXPECT_TRUE (t.bar.showHelpFor (&t.slider));
    EXPECT_EQ (t.bar.name, "A Size");
    EXPECT_EQ (repaints.take(), 1);

    EXPECT_FALSE (t.bar.showHelpFor (&t.slider));
    EXPECT_FALSE (t.bar.showHelpFor (&t.slider));
    EXPECT_EQ (repaints.take(), 0);

    t.slider.setValue (250.0, juce::dontSendNotification);
    EXPECT_TRUE (t.bar.showHelpFor (&t.slider));
    EXPECT_EQ (t.bar.valueText, t.slider.getTextFromValue (250.0));
    EXPECT_EQ (repaints.take(), 1);

    // The mouse leaves: every text empties and the idle text shows.
    EXPECT_TRUE (t.bar.showHelpFor (nullptr));
    EXPECT_EQ ((Help { t.bar.name, t.bar.helpText, t.bar.valueText }), Help {});
    EXPECT_FALSE (t.bar.showHelpFor (nullptr));
    EXPECT_EQ (repaints.take(), 1);
}

TEST (HelpBar, NeverTheComponentUnderTheMouse)
{
    Tree t;
    t.top.setVisible (true);
    EXPECT_EQ (t.top.getComponentAt (200, 180), &t.top);
}

TEST (HelpBar, PaintsTheIdleTextOrTheNameValueAndSentence)
{
    Tree t;
    t.bar.setBounds (0, 0, 640, 26);
    t.bar.setIdleText ("granular morph sampler");

    const auto render = [&t] { return quorveltest::renderComponent (t.bar, 1.0f, juce::Colour (0xff0c0d10)); };

    // Whether a column range holds a pixel close to the colour (text is anti-aliased).
    const auto holds = [] (const juce::Image& image, int x0, int x1, juce::Colour colour)
    {
        for (int x = x0; x < x1; ++x)
            for (int y = 0; y < image.getHeight(); ++y)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                      + std::abs (p.getBlue() - colour.getBlue()) < 24)
                    return true;
            }
        return false;
    };

    const auto idle = render();

    // The info disc at x = 14, the idle text after it in the muted colour, no amber name.
    EXPECT_EQ (idle.getPixelAt (16, 13), juce::Colour (0xffa29684));
    EXPECT_TRUE (holds (idle, 38, 200, juce::Colour (0xffa29684)));
    EXPECT_FALSE (holds (idle, 38, 600, juce::Colour (0xffe6a56e)));

    t.bar.showHelpFor (&t.slider);
    const auto help = render();
    EXPECT_TRUE (holds (help, 38, 80, juce::Colour (0xffe6a56e)));      // the name in amber
    EXPECT_TRUE (holds (help, 80, 600, juce::Colour (0xfff3e7d8)));     // the value in bright text

    quorveltest::savePicture (idle, "help-bar-idle.png");
    quorveltest::savePicture (help, "help-bar-slider.png");
}

// A combo box's text may be a name the user brought: the bar shows it in the faces that have its
// characters (Hebrew, Japanese) and in visual order (a line that starts right to left).
TEST (HelpBar, ShowsAForeignNameInSystemFacesAndVisualOrder)
{
    Tree t;
    t.bar.setBounds (0, 0, 640, 26);

    const auto name = juce::String::fromUTF8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xe6\x97\xa5\xe6\x9c\xac");
    const auto shown = juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9");
    t.box.addItem (name, 9);
    t.box.setSelectedId (9, juce::dontSendNotification);
    ASSERT_TRUE (t.bar.showHelpFor (&t.box));

    const auto picture = quorveltest::recordComponent (t.bar, 2.0f, juce::Colour (0xff0c0d10));
    std::vector<quorveltest::GlyphRecorder::Glyph> fromSystemFaces;

    for (const auto& glyph : picture.glyphs)
        if (glyph.font.getTypefaceName().contains (" with system faces"))
            fromSystemFaces.push_back (glyph);

    EXPECT_EQ (quorveltest::charactersLeftToRight (fromSystemFaces, shown), shown);
    EXPECT_TRUE (quorveltest::missingGlyphs (picture.glyphs).empty());
    quorveltest::savePicture (picture.image, "help-bar-foreign-name.png");
}

// A right-to-left value longer than the room the bar has left keeps its beginning, cut between
// whole characters and then reordered, as a left-to-right one keeps its own.
TEST (HelpBar, ALongRightToLeftValueKeepsItsBeginning)
{
    Tree t;
    t.bar.setBounds (0, 0, 240, 26);

    const auto name = juce::String::fromUTF8 ("\xd7\xa9\xd7\x99\xd7\xa8 \xd7\x94\xd7\x9c\xd7\x99\xd7\x9c\xd7\x94 "
                                              "\xd7\x94\xd7\xa9\xd7\xa7\xd7\x98 \xd7\x91\xd7\xa2\xd7\x99\xd7\xa8 "
                                              "\xd7\x94\xd7\xa2\xd7\xaa\xd7\x99\xd7\xa7\xd7\x94 \xd7\xa9\xd7\x9c "
                                              "\xd7\x99\xd7\xa8\xd7\x95\xd7\xa9\xd7\x9c\xd7\x99\xd7\x9d");
    t.box.addItem (name, 9);
    t.box.setSelectedId (9, juce::dontSendNotification);
    ASSERT_TRUE (t.bar.showHelpFor (&t.box));

    const auto picture = quorveltest::recordComponent (t.bar, 1.0f, juce::Colour (0xff0c0d10));
    std::vector<quorveltest::GlyphRecorder::Glyph> value;

    for (const auto& glyph : picture.glyphs)
        if (glyph.font.getTypefaceName().contains (" with system faces"))
            value.push_back (glyph);

    EXPECT_GE (quorveltest::shownBeginning (value, name, true, false), 4);

    for (const auto& glyph : value)
        EXPECT_LT (glyph.x, (float) t.bar.getWidth());

    quorveltest::savePicture (picture.image, "help-bar-long-right-to-left-value.png");
}
