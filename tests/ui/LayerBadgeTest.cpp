/*
 * Checks that the badge for layer index n shows the nth capital letter as its text, name and
 * tooltip. It also checks that its painting fills with that layer's colour, outlines only when
 * toggled on, and brightens the fill on hover.
 */
#include <gtest/gtest.h>

#include "lx/look/Palette.h"
#include "support/Pictures.h"
#include "ui/LayerBadge.h"

using velvara::ui::LayerBadge;

TEST (LayerBadge, LetterAndTooltip)
{
    for (int layer = 0; layer < 4; ++layer)
    {
        LayerBadge badge (layer);
        const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + layer));
        EXPECT_EQ (badge.getButtonText(), letter);
        EXPECT_EQ (badge.getName(), letter);
        EXPECT_EQ (badge.getTooltip(), "Select layer " + letter);
    }
}

TEST (LayerBadge, FillOutlineAndHover)
{
    LayerBadge badge (2);
    badge.setBounds (0, 0, 22, 18);

    // Paints at four times the 22 x 18 bounds. Image pixel (12, 36) is badge point (3, 9), inside
    // the fill, and (4, 36) is point (1, 9), near the left edge where the chosen outline lands.
    auto render = [&] (bool toggled, bool highlighted)
    {
        badge.setToggleState (toggled, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 88, 72, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (4.0f));
        badge.paintButton (g, highlighted, false);
        return image;
    };

    const auto plain = render (false, false);
    const auto chosen = render (true, false);
    const auto hovered = render (false, true);
    quorveltest::savePicture (chosen, "layer-badge-chosen.png");

    const auto fill = lx::layerColour (2);
    EXPECT_EQ (plain.getPixelAt (12, 36), fill);
    EXPECT_EQ (plain.getPixelAt (4, 36), fill) << "no outline when not chosen";
    EXPECT_TRUE (quorveltest::close (chosen.getPixelAt (4, 36), juce::Colour (0xfff3e7d8), 20))
        << chosen.getPixelAt (4, 36).toDisplayString (true);
    EXPECT_EQ (hovered.getPixelAt (12, 36), fill.brighter (0.08f));
    // Pins brighter's arithmetic: each channel's distance from 255 is divided by 1.08.
    EXPECT_EQ (fill.brighter (0.08f).getRed(), (juce::uint8) (255 - (255 - fill.getRed()) / 1.08));
}
