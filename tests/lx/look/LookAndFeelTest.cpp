/*
 * Checks the plugin's look-and-feel classes through real JUCE components. Each test builds
 * components or fonts, renders them into images or reads their properties, and compares colours,
 * typefaces, label geometry and mouse behaviour against fixed expectations. Helpers in the
 * anonymous namespace snapshot a component, compare colours within a tolerance, find a combo box's
 * label, and mount a component under a parent that carries the layout look. Each test declares its
 * component before its Host, so the Host is destroyed first and detaches the component while both
 * are still alive.
 */
#include <gtest/gtest.h>
#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/look/LookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "lx/controls/VarySlider.h"
#include "support/SyntheticMouse.h"

using quorveltest::SyntheticMouse;

namespace
{
    // Accent handed to every look constructed in these tests.
    const juce::Colour accent { 0xffa596d6 };

    // Paints c and its children into a transparent image of c's own size. Pixels it leaves
    // unpainted keep alpha zero, which the corner and clear-area checks below rely on.
    juce::Image snapshot (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // A component placed on a parent that carries the look, as in the editor.
    struct Host
    {
        // bounds must fit inside the 400 by 200 parent. onDark is stored as a property on the
        // parent, not on the component itself.
        explicit Host (juce::Component& c, juce::Rectangle<int> bounds, bool onDark = false)
        {
            parent.setLookAndFeel (&look);
            parent.setBounds (0, 0, 400, 200);
            parent.getProperties().set (lx::keys::onDark, onDark);
            parent.addAndMakeVisible (c);
            c.setBounds (bounds);
        }

        // Removes the component and clears the parent's look before the members are destroyed.
        // Members go in reverse order, parent before look, so the look is never destroyed while
        // the parent still uses it.
        ~Host() { parent.removeAllChildren(); parent.setLookAndFeel (nullptr); }

        lx::layout::LookAndFeel look { accent };
        juce::Component parent;
    };

    // Compares each channel, alpha included, so a half-transparent pixel does not match an opaque
    // one of the same hue. The tolerance absorbs anti-aliasing and gradient rounding.
    bool near (juce::Colour a, juce::Colour b, int tolerance = 6)
    {
        return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
            && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
    }

    // Returns the first Label child, which is the box's text label, or null if there is none.
    juce::Label* labelOf (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }
}

//==============================================================================
TEST (LookAndFeel, ColourForEveryOverriddenId)
{
    // Colour ids paired with the exact ARGB both looks must return for them.
    const std::pair<int, juce::uint32> expected[] =
    {
        { 0x1005700, 0xff0c0d10 }, { 0x1005701, 0xffefe5d8 }, { 0x1000281, 0xffd0bfa6 }, { 0x1000283, 0xff24252b },
        { 0x1000284, 0xffefe5d8 }, { 0x1000285, 0xffc9783f }, { 0x1001311, 0xffc9783f }, { 0x1001312, 0xff2a2b31 },
        { 0x1001310, 0xffc9783f }, { 0x1001200, 0xff0f1013 }, { 0x1001300, 0xff24252b }, { 0x1001400, 0xffd0bfa6 },
        { 0x1001700, 0x00000000 }, { 0x1001500, 0x00000000 }, { 0x1001600, 0x59c9783f }, { 0x1000100, 0xff24252b },
        { 0x1000101, 0xffc9783f }, { 0x1000102, 0xfff3e7d8 }, { 0x1000103, 0xfff3e7d8 }, { 0x1006501, 0xffd0bfa6 },
        { 0x1006502, 0xffc9783f }, { 0x1006503, 0xff6d665e }, { 0x1000b00, 0x00000000 }, { 0x1000c00, 0x00000000 },
        { 0x1000a00, 0xfff3e7d8 }, { 0x1000e00, 0xffd0bfa6 }, { 0x1000d00, 0xff24252b }, { 0x1000700, 0xff18191d },
        { 0x1000600, 0xfff3e7d8 }, { 0x1000601, 0xffa09689 }, { 0x1000900, 0xffc9783f }, { 0x1000800, 0xfff3e7d8 },
        { 0x1000200, 0xff24252b }, { 0x1000201, 0xffefe5d8 }, { 0x1000205, 0xff2d2e33 }, { 0x1000206, 0xffc9783f },
        { 0x1000202, 0x4cc9783f }, { 0x1000204, 0xffefe5d8 }, { 0x1001800, 0xff17181c }, { 0x1001810, 0xffefe5d8 },
        { 0x1001820, 0xff2d2e33 }, { 0x1001b00, 0xff131418 }, { 0x1001c00, 0xfff3e7d8 }, { 0x1001c10, 0xff0b0c0f },
        { 0x1000400, 0x996a5d50 }, { 0x1002800, 0xff17181c }, { 0x1002810, 0x00000000 }, { 0x1005813, 0xffa09689 },
        { 0x1005815, 0xffefe5d8 }, { 0x1005801, 0xff2d2e33 }, { 0x1005400, 0xff2d2e33 }, { 0x1005410, 0xffa09689 },
    };

    lx::LookAndFeel look (accent);
    lx::layout::LookAndFeel layoutLook (accent);

    // Each entry is checked on the base look and on the layout look. The streamed hex id names the
    // failing entry.
    for (auto [id, argb] : expected)
    {
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << std::hex << id;
        EXPECT_EQ (layoutLook.findColour (id).getARGB(), argb) << std::hex << id;
    }

    // Values outside findColour: the colour scheme's highlighted fill and the palette's muted
    // colour.
    EXPECT_EQ (look.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::highlightedFill).getARGB(),
               0xff1d1e23u);
    EXPECT_EQ (look.palette.muted.getARGB(), 0xff9b8f81u);
}

TEST (LookAndFeel, FontsComeFromTheEmbeddedFaces)
{
    lx::LookAndFeel look (accent);
    lx::layout::LookAndFeel layoutLook (accent);
    const auto* regular = lx::archivoRegularTypeface().get();
    const auto* medium = lx::archivoMediumTypeface().get();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (medium, nullptr);

    juce::TextButton button ("Go");
    button.setSize (80, 20);
    juce::ComboBox box, presetBox;
    box.setSize (120, 20);
    presetBox.setSize (120, 20);
    presetBox.getProperties().set (lx::keys::presetName, true);
    juce::Label label ({}, "x");
    label.setFont (juce::Font (17.0f));

    // getter only labels failure messages. face and height are what each font must carry.
    struct Case { const char* getter; juce::Font font; const juce::Typeface* face; float height; };

    // The same getter can differ between the two looks: 10.4 against 11.5 for a text button. A box
    // tagged presetName gets the medium face from the layout look.
    const Case cases[] =
    {
        { "text button",          look.getTextButtonFont (button, 20),      regular, 10.4f },
        { "layout text button",   layoutLook.getTextButtonFont (button, 20), regular, 11.5f },
        { "combo box",            look.getComboBoxFont (box),               regular, 10.4f },
        { "layout combo box",     layoutLook.getComboBoxFont (box),         regular, 12.0f },
        { "layout preset name",   layoutLook.getComboBoxFont (presetBox),   medium,  12.5f },
        { "label",                look.getLabelFont (label),                regular, 17.0f },
        { "popup menu",           look.getPopupMenuFont(),                  regular, 13.5f },
        { "alert title",          look.getAlertWindowTitleFont(),           medium,  15.0f },
        { "alert message",        look.getAlertWindowMessageFont(),         regular, 12.5f },
        { "alert",                look.getAlertWindowFont(),                regular, 12.5f },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefacePtr().get(), c.face) << c.getter;
        EXPECT_NEAR (c.font.getHeight(), c.height, 1.0e-4) << c.getter;
    }

    // A long text shrinks to 0.86 of the button's width, never below 8.
    button.setButtonText ("A rather long caption for this");
    const auto fitted = look.getTextButtonFont (button, 20);
    // Only bounds are checked, since the exact height depends on the measured text width.
    EXPECT_LT (fitted.getHeight(), 10.4f);
    EXPECT_GE (fitted.getHeight(), 8.0f);

    // The default sans-serif family resolves to the embedded faces by style.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f)).get(), regular);
    // Bold resolves to the medium face and italic to the italic face.
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f, juce::Font::bold)).get(), medium);
    EXPECT_EQ (look.getTypefaceForFont (juce::Font (12.0f, juce::Font::italic)).get(), lx::archivoItalicTypeface().get());
}

TEST (LookAndFeel, MenuSectionHeadingsKeepTheEmbeddedFace)
{
    // The framework boldens the menu font for headings, which drops the embedded face; the preset
    // box's "Factory" and "User" headings must come out in Archivo Medium all the same.
    lx::LookAndFeel look (accent);
    const juce::Rectangle<int> area (0, 0, 160, 24);

    // Each drawing starts from its own transparent image of the same area, so the two results can
    // be compared pixel for pixel.
    auto render = [&] (std::function<void (juce::Graphics&)> draw)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (image);
        draw (g);
        return image;
    };

    const auto heading = render ([&] (juce::Graphics& g) { look.drawPopupMenuSectionHeader (g, area, "Factory"); });
    // Reference drawing in a fixed colour with the bold-marked medium face at 13.5. Text is fitted
    // from x 12, 16 units narrower than the area, bottom-left, in (int) (24 * 0.8) = 19 rows.
    const auto expected = render ([&] (juce::Graphics& g)
    {
        g.setColour (juce::Colour (0xffa09689));
        g.setFont (lx::makeFont (lx::archivoMediumTypeface(), 13.5f, juce::Font::bold));
        g.drawFittedText ("Factory", 12, 0, area.getWidth() - 16, (int) (area.getHeight() * 0.8f),
                          juce::Justification::bottomLeft, 1);
    });

    // inked guards against both images being blank, which would pass the equality check trivially.
    // differing demands an exact match.
    int inked = 0, differing = 0;

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
        {
            inked += heading.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
            differing += heading.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;
        }

    EXPECT_GT (inked, 50);
    EXPECT_EQ (differing, 0);
}

TEST (LookAndFeel, SliderTextBoxIsMonospacedWithoutFrame)
{
    lx::LookAndFeel look (accent);
    juce::Slider slider;
    // The caller owns the label that createSliderTextBox returns, hence the unique_ptr.
    std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));

    EXPECT_EQ (box->getFont().getTypefacePtr().get(), lx::monoRegularTypeface().get());
    // Outline and background are fully transparent; only the outline shown while editing has a
    // colour.
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId).getARGB(), 0u);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId).getARGB(), 0u);
    EXPECT_EQ (box->findColour (juce::Label::outlineWhenEditingColourId).getARGB(), 0xffc9783fu);
}

//==============================================================================
TEST (LookAndFeel, ButtonVariants)
{
    struct Case
    {
        const char* name;
        bool toggled, onDark, ownOnColour, enabled;
        juce::Colour centre;
    };

    // centre is the expected colour at pixel (40, 11). The disabled case expects the dark fill at
    // 45% alpha.
    const Case cases[] =
    {
        { "raised",              false, false, false, true,  juce::Colour (0xff232428) },
        { "themed toggled",      true,  false, false, true,  juce::Colour (0xffbd8458) },
        { "dark",                false, true,  false, true,  juce::Colour (0xff24252b) },
        { "dark toggled",        true,  true,  false, true,  juce::Colour (0xffc9783f) },
        { "own on colour",       true,  false, true,  true,  juce::Colour (0xff3070d0) },
        { "dark disabled",       false, true,  false, false, juce::Colour (0xff24252b).withMultipliedAlpha (0.45f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::TextButton button;
        Host host (button, { 0, 0, 80, 24 }, c.onDark);
        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (c.enabled);

        // Setting the on colour on the button itself makes the toggled button show it instead of
        // the look's own colour.
        if (c.ownOnColour)
            button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff3070d0));

        const auto image = snapshot (button);
        // On failure, prints the colour that was actually found.
        EXPECT_TRUE (near (image.getPixelAt (40, 11), c.centre)) << image.getPixelAt (40, 11).toDisplayString (true);

        // Rounded ends: the corners stay clear.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    }

    // The raised button's hairline sits one unit in from its edge.
    juce::TextButton raised;
    Host host (raised, { 0, 0, 80, 24 });
    // A wider tolerance of 14 here, for the one-unit hairline row at y 1.
    EXPECT_TRUE (near (snapshot (raised).getPixelAt (40, 1), juce::Colour (0xff3a3a3d), 14))
        << snapshot (raised).getPixelAt (40, 1).toDisplayString (true);
}

TEST (LookAndFeel, ChevronTextsAreDrawnAsStrokes)
{
    // " < " checks that surrounding spaces are trimmed before a chevron is recognised. ">>" is
    // ordinary text and must not be stroked.
    for (auto [text, chevron] : { std::pair { ">", true }, std::pair { " < ", true }, std::pair { ">>", false } })
    {
        juce::TextButton button (text);
        Host host (button, { 0, 0, 60, 60 }, true);
        const auto image = snapshot (button);

        // A chevron's arms start 9.6 above the centre, higher than any glyph of the 13-unit font.
        const auto armX = juce::String (text).trim() == "<" ? 34 : 25;
        // Tolerance 40 accepts anti-aliased stroke pixels. For ">>" the same pixel must not match.
        EXPECT_EQ (near (image.getPixelAt (armX, 20), juce::Colour (0xfff3e7d8), 40), chevron) << text;
    }
}

TEST (LookAndFeel, ToggleSwitchPlacement)
{
    // trackX is the track's expected left edge. With no text it is (100 - 22.32) / 2 ≈ 39; with
    // text beside the switch it is 2.
    for (auto [text, trackX] : { std::pair { "", 39 }, std::pair { "Loop", 2 } })
    {
        juce::ToggleButton toggle (text);
        Host host (toggle, { 0, 0, 100, 20 });
        toggle.setToggleState (true, juce::dontSendNotification);
        const auto image = snapshot (toggle);

        // Track 12.4 high and 22.32 wide (centred without text), filled with the accent left of the thumb.
        EXPECT_TRUE (near (image.getPixelAt (trackX + 4, 10), juce::Colour (0xffc9783f), 10)) << text;
        // Two units left of the edge must stay untouched.
        EXPECT_EQ (image.getPixelAt (trackX - 2, 10).getAlpha(), 0) << text;
    }
}

//==============================================================================
TEST (LookAndFeel, ComboBoxTextPosition)
{
    struct Case { int width, height; bool centred; juce::Rectangle<int> expected; };

    // At width 200, 8 units each side and 20 for the arrow leave 164. Centred text moves the label
    // to 18, leaving 18 on both sides. Width 30 is under 2.4 × 20 = 48, so only 3 units each side:
    // 30 - 6 = 24.
    const Case cases[] =
    {
        { 200, 24, false, { 8, 0, 164, 24 } },      // arrow space 20, inset 8
        { 200, 24, true,  { 18, 0, 164, 24 } },
        { 30,  20, false, { 3, 0, 24, 20 } },       // narrower than 2.4 x height: no arrow
    };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        Host host (box, { 0, 0, c.width, c.height });
        box.setJustificationType (c.centred ? juce::Justification::centred : juce::Justification::centredLeft);
        // Justification is set after Host has sized the box, so resized is called again to lay the
        // label out with it.
        box.resized();

        auto* label = labelOf (box);
        ASSERT_NE (label, nullptr);
        EXPECT_EQ (label->getBounds(), c.expected);
        // The label carries no border of its own; its bounds alone place the text.
        EXPECT_TRUE (label->getBorderSize().isEmpty());
        EXPECT_EQ (label->findColour (juce::Label::textColourId).getARGB(), 0xfff3e7d8u);
    }
}

TEST (LookAndFeel, PresetNameBoxIsBorderlessAndCentred)
{
    juce::ComboBox box;
    // presetName is set before mounting, so the first layout already sees it.
    box.getProperties().set (lx::keys::presetName, true);
    Host host (box, { 0, 0, 200, 24 });
    box.resized();

    auto* label = labelOf (box);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getBounds(), box.getLocalBounds());
    EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);

    juce::Image image (juce::Image::ARGB, 200, 24, true);
    juce::Graphics g (image);
    // Draws the box body directly at full size. With presetName set, nothing may be inked, which
    // the loop checks on a grid of every 7th column and every 3rd row.
    host.look.drawComboBox (g, 200, 24, false, 0, 0, 0, 0, box);

    for (int x = 0; x < 200; x += 7)
        for (int y = 0; y < 24; y += 3)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

//==============================================================================
TEST (LookAndFeel, RotarySliderSizeByRole)
{
    // A void role means no role at all. bodyPixel is a point that is inked only when the knob is
    // drawn.
    struct Case { juce::var role; int width, height; bool drawn; juce::Point<int> bodyPixel; };

    const Case cases[] =
    {
        { {}, 7,   40,  false, { 3, 20 } },     // under 8 units: nothing
        { 3,  7,   40,  false, { 3, 20 } },     // an unknown role counts as none
        { 1,  7,   40,  true,  { 3, 20 } },     // a role draws into the full bounds whatever their size
        { {}, 100, 60,  true,  { 50, 30 } },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        Host host (slider, { 0, 0, c.width, c.height });

        // A void role leaves the property unset rather than setting it to an empty var.
        if (! c.role.isVoid())
            slider.getProperties().set (lx::keys::knobRole, c.role);

        const auto image = snapshot (slider);
        EXPECT_EQ (image.getPixelAt (c.bodyPixel.x, c.bodyPixel.y).getAlpha() > 0, c.drawn);
    }
}

TEST (LookAndFeel, LinearBarsStartAtZeroWhenBipolar)
{
    // With the property unset, x 20 must stay unfilled, so the bar starts at zero. Set to false,
    // the fill reaches x 20 from the track's start. x 70 lies between zero and the value, so it is
    // filled either way.
    for (auto bipolar : { juce::var(), juce::var (false) })
    {
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setRange (-1.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);

        if (! bipolar.isVoid())
            slider.getProperties().set (lx::keys::bipolar, bipolar);

        Host host (slider, { 0, 0, 120, 20 });
        const auto image = snapshot (slider);

        // The track runs from 10 to 110 (thumb indent 10): zero at 60, the value at 85.
        EXPECT_TRUE (near (image.getPixelAt (70, 10), juce::Colour (0xffc9783f), 10));
        EXPECT_EQ (near (image.getPixelAt (20, 10), juce::Colour (0xffc9783f), 10), ! bipolar.isVoid());
    }
}

//==============================================================================
TEST (LookAndFeel, AltClickOnAnUnboundKnobKeepsItsValue)
{
    lx::VarySlider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.8, juce::dontSendNotification);
    slider.setDoubleClickReturnValue (true, 0.3);   // Alt single-click by the framework's default
    Host host (slider, { 0, 0, 60, 60 });

    // An Alt click must leave the knob at 0.8, while a real double-click still jumps to the return
    // value 0.3.
    SyntheticMouse mouse (slider);
    mouse.down ({ 30, 30 }, SyntheticMouse::alt());
    mouse.up ({ 30, 30 }, SyntheticMouse::alt());
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.8);

    mouse.doubleClick ({ 30, 30 });
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.3);
}
