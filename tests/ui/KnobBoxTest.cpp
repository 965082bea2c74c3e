/*
 * Tests the labelled knob box bound to a parameter in the processor's apvts. The cases cover where
 * the dial and caption go for each style with compact on and off, how wide the value pill is, and
 * what the pill shows during an Alt vary drag. They also check that a double click resets the
 * parameter, that an unknown ID gives an unbound knob, how the active flag is passed on, and that
 * the caption repaints when the dial is switched on or off.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/controls/VaryBinding.h"
#include "processor/VelvaraProcessor.h"
#include "support/Pictures.h"
#include "support/RepaintCounter.h"
#include "support/SyntheticMouse.h"
#include "ui/KnobBox.h"

using velvara::ui::KnobBox;
using quorveltest::SyntheticMouse;

TEST (KnobBox, Geometry)
{
    struct Case { int style; bool compact; int w, h; juce::Rectangle<int> dial; float labelY; };
    // Dial sizes are 60, 46 and 34 for styles 0, 1 and 2, centred across the box: (70 - 60) / 2 =
    // 5, (60 - 46) / 2 = 7, (50 - 34) / 2 = 8, and compact (71 - 15) / 2 = 28.
    const Case cases[] = {
        { 0, false, 70, 85, { 5, 5, 60, 60 }, 68.0f },      // content top (85 - 67 - 14 - 2) / 2 = 1
        { 1, false, 60, 71, { 7, 5, 46, 46 }, 54.0f },
        { 2, false, 50, 60, { 8, 6, 34, 34 }, 41.0f },      // small knobs: label at 38, not 40
        { 0, false, 70, 40, { 5, 4, 60, 60 }, 67.0f },      // too short: the group starts at the top
        { 0, true,  71, 40, { 28, 0, 15, 15 }, 15.0f },     // compact: knob at the top, 25 units left below
        { 1, true,  60, 90, { 7, 0, 46, 46 }, 46.0f },
    };

    VelvaraProcessor processor;

    for (const auto& c : cases)
    {
        KnobBox box (processor.apvts, "l1_size", "Size", c.style);
        box.setCompact (c.compact);
        box.setBounds (0, 0, c.w, c.h);

        EXPECT_EQ (box.dial.getBounds(), c.dial) << "style " << c.style << (c.compact ? " compact " : " ") << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ (box.labelY(), c.labelY);
        // The dial carries its style in the lxKnobRole property.
        EXPECT_EQ ((int) box.dial.getProperties()["lxKnobRole"], c.style);
    }
}

TEST (KnobBox, PillKeepsItsMinimumWidthInNarrowBoxes)
{
    VelvaraProcessor processor;

    struct Case { int width; float pillWidth; float pillX; };
    // The pill is at least 42 wide and centred on the box, so a 30 box gives x (30 - 42) / 2 = -6,
    // 44 gives 1 and 46 gives 2.
    const Case cases[] = {
        { 30, 42.0f, -6.0f },       // overhangs both sides equally
        { 44, 42.0f, 1.0f },        // width - 4 is below the minimum: the minimum wins
        { 46, 42.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        KnobBox box (processor.apvts, "master", "Master", 2);
        box.setCompact (true);
        box.setBounds (0, 0, c.width, 60);

        const auto pill = box.pillBounds();
        EXPECT_FLOAT_EQ (pill.getWidth(), c.pillWidth) << c.width;
        EXPECT_FLOAT_EQ (pill.getX(), c.pillX) << c.width;
        // The pill always sits 12 below the caption and is 13 high.
        EXPECT_FLOAT_EQ (pill.getY(), box.labelY() + 12.0f);
        EXPECT_FLOAT_EQ (pill.getHeight(), 13.0f);
    }

    // A wide box gives a long value text its own width plus 10.
    KnobBox wide (processor.apvts, "l1_pitch", "Pitch", 0);
    wide.setCompact (true);
    wide.setBounds (0, 0, 200, 60);
    wide.dial.setValue (-23.5);
    ASSERT_EQ (wide.valueText(), "-23.5 st");
    // The width is measured in the same mono font at size 10 that the pill uses.
    const auto textWidth = lx::makeFont (lx::monoRegularTypeface(), 10.0f, 0).getStringWidthFloat ("-23.5 st");
    // This only holds if the text plus its margin is wider than the minimum, so the width rule
    // under test really applies.
    ASSERT_GT (textWidth + 10.0f, 42.0f);
    EXPECT_FLOAT_EQ (wide.pillBounds().getWidth(), textWidth + 10.0f);
}

TEST (KnobBox, PillShowsTheDepthDuringAVaryDrag)
{
    VelvaraProcessor processor;
    KnobBox box (processor.apvts, "l1_size", "Size", 1);
    box.setBounds (0, 0, 60, 90);
    box.setCompact (true);
    // Binds the dial to the vary model so that an Alt drag edits a depth instead of the value.
    ASSERT_TRUE (lx::vary::bind (box.dial, processor.varyModel, "l1_size", {}));

    box.setVisible (true);
    auto& repaints = quorveltest::RepaintCounter::install (box);

    // The pill turns to the depth at the press, before the mouse moves.
    SyntheticMouse mouse (box.dial);
    mouse.down ({ 20, 20 }, SyntheticMouse::alt());
    // The press alone must repaint the pill, because its text switches to the depth before any
    // movement.
    EXPECT_TRUE (repaints.takeAreas().intersects (box.pillBounds().getSmallestIntegerContainer()));

    struct Step { float up; juce::String text; };
    const Step steps[] = {
        { 1.6f,  juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1" "0 %")) },     // depth 0.004
        { 100.0f, juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1" "25 %")) },
        { 400.0f, juce::String (juce::CharPointer_UTF8 ("Vary \xc2\xb1" "50 %")) },
    };

    for (const auto& s : steps)
    {
        mouse.drag ({ 20, 20 - s.up }, SyntheticMouse::alt());
        EXPECT_EQ (box.valueText(), s.text);
    }

    // After the release without Alt the pill goes back to the parameter's value text.
    mouse.up ({ 20, -380 });
    EXPECT_EQ (box.valueText(), "120 ms");
}

TEST (KnobBox, DoubleClickReturnsToTheDefault)
{
    VelvaraProcessor processor;

    for (auto id : { "l1_size", "l1_pitch", "voices", "master" })
    {
        KnobBox box (processor.apvts, id, "Knob", 0);
        box.setBounds (0, 0, 70, 85);
        auto* parameter = processor.apvts.getParameter (id);
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

        // The dial is sent to whichever end is further from the default: the maximum when the
        // normalised default is below 0.5, otherwise the minimum.
        const auto farEnd = parameter->getDefaultValue() < 0.5f ? box.dial.getMaximum() : box.dial.getMinimum();
        // A synchronous notification makes the parameter follow at once, so the check below can
        // see it moved.
        box.dial.setValue (farEnd, juce::sendNotificationSync);
        ASSERT_NE (parameter->getValue(), parameter->getDefaultValue()) << id;

        SyntheticMouse (box.dial).doubleClick ({ 30, 30 });

        // The reset must reach both the dial and the parameter behind it.
        EXPECT_NEAR (box.dial.getValue(), defaultValue, 1e-4) << id;
        EXPECT_NEAR (parameter->getValue(), parameter->getDefaultValue(), 1e-6) << id;
    }
}

TEST (KnobBox, UnknownParameterGivesAnUnboundKnob)
{
    VelvaraProcessor processor;
    KnobBox box (processor.apvts, "no_such_parameter", "Nothing", 0);
    box.setBounds (0, 0, 70, 85);
    box.setCompact (true);

    // An unknown ID gives no attachment and no parameter, yet the box still has a value text and
    // can be painted.
    EXPECT_EQ (box.attachment, nullptr);
    EXPECT_EQ (box.dial.parameter, nullptr);
    EXPECT_FALSE (box.valueText().isEmpty());
    quorveltest::snapshot (box);
}

TEST (KnobBox, ActiveFlag)
{
    VelvaraProcessor processor;
    KnobBox box (processor.apvts, "l1_fx1a", "Amount", 1);
    box.setBounds (0, 0, 60, 71);
    // setActive is passed on to the dial's active flag.
    box.setActive (false);
    EXPECT_FALSE (box.dial.active);
    box.setActive (true);
    EXPECT_TRUE (box.dial.active);
    // The box carries its parameter ID as a property.
    EXPECT_EQ (box.getProperties()["lxParameterID"].toString(), "l1_fx1a");
}

// The caption is drawn dim while the dial is switched off (the morph knobs while the path runs):
// switching the dial must redraw the caption too, not only the knob.
TEST (KnobBox, CaptionRedrawsWhenTheDialIsSwitchedOnOrOff)
{
    VelvaraProcessor processor;
    KnobBox box (processor.apvts, "morph_x", "Morph X", 1);
    box.setBounds (0, 0, 99, 70);
    box.setVisible (true);
    auto& repaints = quorveltest::RepaintCounter::install (box);
    // The caption band runs the full box width from labelY and is 12 high.
    const auto caption = juce::Rectangle<float> (0.0f, box.labelY(), 99.0f, 12.0f).toNearestInt();

    for (const bool enabled : { false, true })
    {
        box.dial.setEnabled (enabled);
        // Each switch must ask for a repaint that crosses the caption, not only the dial.
        EXPECT_TRUE (repaints.takeAreas().intersects (caption)) << "enabled " << enabled;
    }

    // Setting the state the dial already has asks for no repaint.
    box.dial.setEnabled (true);
    EXPECT_TRUE (repaints.takeAreas().isEmpty());
}
