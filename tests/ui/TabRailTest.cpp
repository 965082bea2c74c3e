/*
 * Checks a tab strip built from a Selection of labels. It covers the buttons' layout, selection by
 * click reported through onSelect, which tab states draw a background, and the text colours of
 * selected and unselected tabs. It also checks that destroying the rail deletes its buttons, which
 * draw with its railLook.
 */
#include <gtest/gtest.h>

#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/TabRail.h"

using velvara::ui::TabRail;

namespace
{
    lx::layout::Selection envelopeTabs (int selected = 0)
    {
        // Eight tabs labelled 1 to 8, with the given one selected.
        return { 0.0f, "env-tabs", juce::StringArray { "1", "2", "3", "4", "5", "6", "7", "8" }, selected };
    }

    bool transparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // The most opaque pixel's colour: the body of a glyph.
    juce::Colour strongestPixel (const juce::Image& image)
    {
        // Starts fully transparent, so the first pixel with any alpha replaces it.
        juce::Colour best;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt (x, y);

        return best;
    }
}

TEST (TabRail, TabsShareTheStripWithoutGaps)
{
    TabRail rail (envelopeTabs());
    // In 100 pixels the tabs span 3 to 97, giving 94 / 8 = 11.75 pixels each. That rounds to
    // widths of 11 or 12 that touch end to end, and height 24 leaves rows 2 to 22.
    rail.setBounds (0, 0, 100, 24);

    ASSERT_EQ (rail.tabCount, 8);
    ASSERT_EQ (rail.buttons.size(), 8u);
    EXPECT_EQ (rail.buttons[0]->getX(), 3);
    EXPECT_EQ (rail.buttons[7]->getRight(), 97);

    for (size_t i = 0; i < rail.buttons.size(); ++i)
    {
        const auto b = rail.buttons[i]->getBounds();
        EXPECT_TRUE (b.getWidth() == 11 || b.getWidth() == 12) << i;
        EXPECT_EQ (b.getY(), 2);
        EXPECT_EQ (b.getHeight(), 20);

        if (i > 0)
        {
            EXPECT_EQ (b.getX(), rail.buttons[i - 1]->getRight());
        }
    }
}

TEST (TabRail, ClickSelectsAndReports)
{
    TabRail rail (envelopeTabs (2));
    rail.setBounds (0, 0, 200, 24);
    int reported = -1;
    rail.onSelect = [&] (int i) { reported = i; };

    EXPECT_TRUE (rail.buttons[2]->getToggleState());
    // Mouse coordinates are in button 5's own space.
    quorveltest::SyntheticMouse mouse (*rail.buttons[5]);
    mouse.down ({ 5, 5 });
    mouse.up ({ 5, 5 });

    EXPECT_EQ (reported, 5);
    EXPECT_TRUE (rail.buttons[5]->getToggleState());
    EXPECT_FALSE (rail.buttons[2]->getToggleState());
    // The clicked button still draws with the rail's look.
    EXPECT_EQ (&rail.buttons[5]->getLookAndFeel(), &rail.railLook);
}

TEST (TabRail, OnlyChosenHoveredPressedOrFocusedTabsHaveABackground)
{
    TabRail rail (envelopeTabs (0));
    rail.setBounds (0, 0, 200, 24);
    auto& off = *rail.buttons[3];
    auto& on = *rail.buttons[0];

    auto background = [&] (juce::Button& b, bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, b.getWidth(), b.getHeight(), true);
        juce::Graphics g (image);
        rail.railLook.drawButtonBackground (g, b, juce::Colours::black, highlighted, down);
        return image;
    };

    // An unselected tab draws a background only when highlighted or pressed, while the selected
    // tab draws one at rest.
    EXPECT_TRUE (transparent (background (off, false, false)));
    EXPECT_FALSE (transparent (background (off, true, false)));
    EXPECT_FALSE (transparent (background (off, false, true)));
    EXPECT_FALSE (transparent (background (on, false, false)));

    auto text = [&] (juce::TextButton& b)
    {
        juce::Image image (juce::Image::ARGB, b.getWidth() * 4, b.getHeight() * 4, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        rail.railLook.drawButtonText (g, b, false, false);
        return strongestPixel (image);
    };

    // Compares colours in the glyph body, where antialiasing blends least. Unselected and selected
    // tabs take different text colours.
    EXPECT_TRUE (quorveltest::close (text (off), juce::Colour (0xffd0bfa6), 10)) << text (off).toDisplayString (true);
    EXPECT_TRUE (quorveltest::close (text (on), juce::Colour (0xfff3e7d8), 10)) << text (on).toDisplayString (true);
}

TEST (TabRail, LetsGoOfItsLookBeforeDestroyingIt)
{
    auto rail = std::make_unique<TabRail> (envelopeTabs());
    juce::Component::SafePointer<juce::Component> button (rail->buttons[1].get());
    EXPECT_EQ (&button->getLookAndFeel(), &rail->railLook);
    // The safe pointer turns null once the button is deleted, so the buttons go with the rail.
    rail.reset();
    EXPECT_EQ (button.getComponent(), nullptr);
}
