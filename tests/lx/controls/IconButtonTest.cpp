#include <gtest/gtest.h>

#include "lx/controls/IconButton.h"
#include "lx/look/PropertyKeys.h"
#include "support/Pictures.h"

namespace
{
    struct Probe : lx::IconButton
    {
        using IconButton::IconButton;
        using IconButton::paintButton;
    };

    // An icon button on a dark (header) or ordinary background.
    struct Placed
    {
        Placed (int kind, int w, int h, bool dark) : button (kind, "icon")
        {
            parent.getProperties().set (lx::keys::onDark, dark);
            parent.setBounds (0, 0, w, h);
            button.setBounds (0, 0, w, h);
            parent.addAndMakeVisible (button);
        }

        juce::Image paint (bool highlighted = false, bool down = false)
        {
            juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
            juce::Graphics g (image);
            button.paintButton (g, highlighted, down);
            return image;
        }

        juce::Component parent;
        Probe button;
    };

    bool near (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getAlpha() - b.getAlpha()) <= 2 && std::abs (a.getRed() - b.getRed()) <= 2
            && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2;
    }

    juce::Rectangle<int> paintedArea (const juce::Image& image)
    {
        juce::Rectangle<int> area;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });

        return area;
    }
}

TEST (IconButton, IconColourFollowsBackgroundStateAndActivity)
{
    struct Case { bool dark, enabled, toggled, highlighted; juce::uint32 argb; };
    const Case cases[] = {
        { true,  true,  false, false, 0xfff3e7d8 },
        { true,  true,  true,  false, 0xffffffff },
        { true,  true,  false, true,  0xffffffff },
        { true,  false, true,  false, 0x66a29684 },     // disabled wins over toggled
        { false, true,  false, false, 0xffd0bfa6 },
        { false, true,  true,  false, 0xfff3e7d8 },
        { false, true,  false, true,  0xfff3e7d8 },
        { false, false, false, false, 0x806d665e },
    };

    for (const auto& c : cases)
    {
        // A plus at 48 units: its centre pixel lies fully on both strokes. No pill, so the pixel is the icon's alone.
        Placed p (lx::iconPlus, 48, 48, c.dark);
        p.button.getProperties().set (lx::keys::iconPill, false);
        p.button.setToggleState (c.toggled, juce::dontSendNotification);
        p.button.setEnabled (c.enabled);

        EXPECT_TRUE (near (p.paint (c.highlighted).getPixelAt (24, 24), juce::Colour (c.argb)))
            << "dark " << c.dark << " enabled " << c.enabled << " toggled " << c.toggled << " highlighted " << c.highlighted
            << ": " << p.paint (c.highlighted).getPixelAt (24, 24).toDisplayString (true);
    }

    // Disabled through its parent counts as disabled.
    Placed p (lx::iconPlus, 48, 48, true);
    p.parent.setEnabled (false);
    EXPECT_TRUE (near (p.paint().getPixelAt (24, 24), juce::Colour (0x66a29684)));
}

TEST (IconButton, PillOnlyOnLightBackgroundsAboveTwentyUnits)
{
    struct Case { int side; bool dark; bool pillProperty; bool absent; bool pill; };
    const Case cases[] = {
        { 20, false, true,  true,  false },
        { 24, false, true,  true,  true },      // the property reads true when absent
        { 24, false, true,  false, true },
        { 24, false, false, false, false },
        { 24, true,  true,  true,  false },
        { 40, true,  true,  false, false },
    };

    for (const auto& c : cases)
    {
        Placed p (lx::iconPlus, c.side, c.side, c.dark);

        if (! c.absent)
            p.button.getProperties().set (lx::keys::iconPill, c.pillProperty);

        // A point inside the pill's circle, left of the icon.
        const auto inside = p.paint().getPixelAt (3 * c.side / 16, c.side / 2);
        EXPECT_EQ (inside.getAlpha() == 0xff, c.pill) << "side " << c.side << " dark " << c.dark;
        EXPECT_EQ (inside.getAlpha() == 0, ! c.pill) << "side " << c.side << " dark " << c.dark;
    }

    // Pressed: the pill keeps its place (same painted area), only its gradient darkens.
    Placed p (lx::iconClose, 32, 32, false);
    const auto up = p.paint(), down = p.paint (false, true);
    EXPECT_EQ (paintedArea (up), paintedArea (down));
    EXPECT_LT (down.getPixelAt (16, 5).getBrightness(), up.getPixelAt (16, 5).getBrightness());
}

TEST (IconButton, IconSitsInTheCentredSquare)
{
    // 40 x 24 on dark: the icon stays inside the centred 24 x 24 square.
    for (int kind = lx::iconArrowBack; kind <= lx::iconClose; ++kind)
    {
        Placed p (kind, 40, 24, true);
        const auto area = paintedArea (p.paint());
        EXPECT_FALSE (area.isEmpty()) << kind;
        EXPECT_TRUE (juce::Rectangle<int> (8, 0, 24, 24).contains (area)) << kind << ": " << area.toString();
    }

    // Unknown kinds draw no icon: nothing on dark, only the pill on a light background.
    for (int kind : { -1, 13 })
    {
        EXPECT_TRUE (paintedArea (Placed (kind, 24, 24, true).paint()).isEmpty());

        // The pill's gradient is vertical: along a row its middle matches its side, so nothing is drawn over it.
        const auto image = Placed (kind, 24, 24, false).paint();
        EXPECT_EQ (image.getPixelAt (12, 12), image.getPixelAt (6, 12));
        EXPECT_EQ (image.getPixelAt (12, 12).getAlpha(), 0xff);
    }
}

TEST (IconButton, RendersEveryIconForALook)
{
    // Rows: dark normal, toggled, disabled; light normal, highlighted, pressed, disabled; then small (16) dark.
    constexpr int cell = 40, kinds = 13, rows = 8;
    juce::Image sheet (juce::Image::ARGB, cell * kinds, cell * rows, true);
    juce::Graphics g (sheet);

    for (int row = 0; row < rows; ++row)
    {
        const auto dark = row < 3 || row == 7;
        g.setColour (juce::Colour (dark ? 0xff0b0c0f : 0xff17181c));
        g.fillRect (0, row * cell, sheet.getWidth(), cell);

        for (int kind = 0; kind < kinds; ++kind)
        {
            const auto side = row == 7 ? 16 : 32;
            Placed p (kind, side, side, dark);
            p.button.setToggleState (row == 1, juce::dontSendNotification);
            p.button.setEnabled (row != 2 && row != 6);

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (kind * cell + (cell - side) / 2, row * cell + (cell - side) / 2);
            p.button.paintButton (g, row == 4, row == 5);
        }
    }

    quorveltest::savePicture (sheet, "icon-buttons.png");
    quorveltest::savePicture (sheet.rescaled (sheet.getWidth() * 2, sheet.getHeight() * 2, juce::Graphics::lowResamplingQuality),
                              "icon-buttons-zoomed.png");
}
