/*
 * Tests the Dial of a KnobBox bound to the "l1_pitch" parameter. They check how often a modulation
 * preview change asks for a repaint, the tooltip text it gives, and where its ring and marker land
 * in rendered pictures. They also check how often the cached still layer is painted, and whether
 * frames painted region by region through FrameLoop match a direct paint. Each test builds a fresh
 * PitchKnob; preview() makes a shown preview, while a default ModulationPreview stands for none.
 */
#include <gtest/gtest.h>

#include "lx/controls/VaryBinding.h"
#include "processor/VelvaraProcessor.h"
#include "lx/look/PropertyKeys.h"
#include "support/FrameLoop.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/KnobBox.h"

using velvara::ui::Dial;
using velvara::ui::KnobBox;
using quorveltest::SyntheticMouse;

namespace
{
    // The leading true marks the preview as shown. low and high are the range ends on the dial's
    // 0..1 scale, and they may be passed in either order.
    Dial::ModulationPreview preview (float value, float low, float high, const juce::String& source = "Env 1")
    {
        return { true, value, low, high, source };
    }

    // The box is sized and made visible because RepaintCounter and FrameLoop need a visible
    // component with a size. processor is declared before box so that its apvts exists when box is
    // built.
    struct PitchKnob
    {
        PitchKnob()
        {
            box.setBounds (0, 0, 70, 85);
            box.setVisible (true);
        }

        juce::Image render (float scale = 4.0f)
        {
            return quorveltest::snapshot (box.dial, scale);
        }

        VelvaraProcessor processor;
        KnobBox box { processor.apvts, "l1_pitch", "Pitch", 0 };
        Dial& dial = box.dial;
    };

    const juce::String arrow (juce::CharPointer_UTF8 (" \xe2\x86\x92 "));
    const juce::String dash (juce::CharPointer_UTF8 (" \xe2\x80\x93 "));
}

TEST (Dial, PreviewRepaintsOnlyOnVisibleChange)
{
    PitchKnob k;
    auto& repaints = quorveltest::RepaintCounter::install (k.dial);

    k.dial.setModulationPreview (preview (0.5f, 0.2f, 0.8f));
    EXPECT_EQ (repaints.take(), 1);

    // Every field moves by 0.0004 from what is stored, and the test expects no repaint and the
    // stored values untouched. The next step's 0.5008 is therefore measured from 0.5, a move of
    // 0.0008, and does repaint.
    k.dial.setModulationPreview (preview (0.5004f, 0.2004f, 0.7996f));
    EXPECT_EQ (repaints.take(), 0);
    EXPECT_EQ (k.dial.preview.value, 0.5f) << "small moves do not creep into the stored preview";
    EXPECT_EQ (k.dial.preview.high, 0.8f);

    struct Step { Dial::ModulationPreview next; int repaints; };
    const Step steps[] = {
        { preview (0.5008f, 0.2f, 0.8f), 1 },
        { preview (0.5008f, 0.2f, 0.8f, "Env 1, Env 2"), 1 },     // the source alone
        { preview (0.5008f, 0.2f, 0.8f, "Env 1, Env 2"), 0 },
        { Dial::ModulationPreview {}, 1 },
        { Dial::ModulationPreview {}, 0 },
    };

    for (const auto& s : steps)
    {
        k.dial.setModulationPreview (s.next);
        EXPECT_EQ (repaints.take(), s.repaints) << s.next.source << " " << s.next.value;
    }
}

TEST (Dial, Tooltip)
{
    PitchKnob k;
    EXPECT_EQ (k.dial.getTooltip(), "");

    k.dial.helpText = "Transposes the grains.";
    EXPECT_EQ (k.dial.getTooltip(), "Transposes the grains.");

    // The range is reported ends first as given; values outside 0..1 at the nearest end.
    k.dial.setModulationPreview (preview (0.75f, 0.25f, 1.3f, "Env 2"));
    // Worked through the expected text: the dial's own value reads +0.0 st, and 0..1 spans
    // -24..+24 st. So 0.75 shows +12.0, 0.25 shows -12.0, and 1.3, held at 1, shows +24.0.
    EXPECT_EQ (k.dial.getTooltip(), "Modulated by Env 2: +0.0 st" + arrow + "+12.0 st now (range -12.0 st"
                                    + dash + "+24.0 st). Transposes the grains.");

    k.dial.helpText = {};
    // Without help text the tooltip ends at the range. -0.5 is held at 0 and shows -24.0 st.
    k.dial.setModulationPreview (preview (-0.5f, 0.5f, 0.5f, "Env 2"));
    EXPECT_EQ (k.dial.getTooltip(), "Modulated by Env 2: +0.0 st" + arrow + "-24.0 st now (range +0.0 st"
                                    + dash + "+0.0 st)");

    k.box.setActive (false);
    EXPECT_TRUE (k.dial.getTooltip().startsWith ("Modulated by")) << "the tooltip ignores the active flag";
}

TEST (Dial, PreviewRingDoesNotDependOnTheOrderOfItsEnds)
{
    PitchKnob k;
    k.dial.setValue (6.0);

    // The same range is given high end first, then low end first; the two snapshots at scale 4
    // must match pixel for pixel.
    k.dial.setModulationPreview (preview (0.6f, 0.8f, 0.3f));
    const auto swapped = k.render();
    k.dial.setModulationPreview (preview (0.6f, 0.3f, 0.8f));
    const auto ordered = k.render();

    EXPECT_TRUE (quorveltest::sameImages (swapped, ordered));
}

TEST (Dial, PreviewMarkerSitsAtThePreviewValue)
{
    PitchKnob k;
    k.dial.setModulationPreview (preview (0.75f, 0.25f, 0.75f));
    const auto image = k.render (4.0f);
    quorveltest::savePicture (image, "dial-preview.png");

    // The marker: radius 28 units at the preview's angle on the 60-unit grid (the dial is 60 across).
    const auto rotary = k.dial.getRotaryParameters();
    // Three quarters of the way along the rotary sweep. The point 28 units from the centre (30,
    // 30) is then scaled by 4 into the snapshot's pixels, and each channel may differ from the
    // expected colour by up to 24.
    const auto angle = rotary.startAngleRadians + 0.75f * (rotary.endAngleRadians - rotary.startAngleRadians);
    const auto at = juce::Point<float> (30.0f, 30.0f).getPointOnCircumference (28.0f, angle) * 4.0f;
    EXPECT_TRUE (quorveltest::close (image.getPixelAt ((int) at.x, (int) at.y), juce::Colour (0xfff3e7d8), 24))
        << image.getPixelAt ((int) at.x, (int) at.y).toDisplayString (true);

    // An inactive dial draws no preview at all.
    k.box.setActive (false);
    const auto inactive = k.render (4.0f);
    // The inactive picture was taken with the preview still set, so matching the picture without a
    // preview shows that it drew none.
    k.dial.setModulationPreview ({});
    EXPECT_TRUE (quorveltest::sameImages (inactive, k.render (4.0f)));
}

// A moving preview leaves the picture of the still parts alone; a change of what it shows is
// painted directly once (a drag changes it on every paint), and renews the picture when it stays.
TEST (Dial, MovingPreviewKeepsThePictureOfTheStillParts)
{
    PitchKnob k;
    const auto& layer = k.dial.getStillLayer();
    const auto paint = [&] { quorveltest::renderComponent (k.dial, 2.0f); };

    k.dial.setModulationPreview (preview (0.5f, 0.2f, 0.8f));
    paint();
    const auto painted = layer.paintCount();
    // The first paint with a preview builds the still layer once; moving only the preview value
    // afterwards leaves its paint count alone.
    EXPECT_EQ (painted, 1);

    for (const auto value : { 0.55f, 0.61f, 0.3f, 0.2f })
    {
        k.dial.setModulationPreview (preview (value, 0.2f, 0.8f));
        paint();
    }

    k.dial.getProperties().set (lx::keys::knobPreviewState, 3);     // the focus ring is drawn over it
    paint();
    EXPECT_EQ (layer.paintCount(), painted);

    // A new dial value changes the still parts. The range change on the very next paint is
    // expected to share a single new layer paint with it.
    k.dial.setValue (7.0);
    paint();
    k.dial.setModulationPreview (preview (0.6f, 0.1f, 0.8f));
    paint();
    k.dial.setModulationPreview (preview (0.7f, 0.1f, 0.8f));
    paint();
    EXPECT_EQ (layer.paintCount(), painted + 1) << "the range changed right after the value: one picture";

    k.dial.setModulationPreview ({});
    paint();
    EXPECT_FALSE (layer.isValid()) << "a knob without a preview keeps no picture";
}

// Frames of a moving preview painted as a window repaints them, with the value, the hover look,
// the focus and the active flag changing on the way, leave the picture a full paint gives.
TEST (Dial, FramesLeaveThePictureAFullPaintGives)
{
    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        PitchKnob k;
        k.dial.getProperties().set (lx::keys::varyRange, 0.12);
        k.dial.setModulationPreview (preview (0.5f, 0.25f, 0.75f));
        quorveltest::FrameLoop loop (k.dial, scale);

        const auto check = [&] (const char* what)
        {
            // The reference is the whole dial painted once with paintDirect, over a fresh backdrop
            // the size of the loop's picture.
            auto direct = quorveltest::FrameLoop::plainBackground (loop.picture.getBounds());
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                k.dial.paintDirect (g);
            }

            // The picture's translucent parts blend over the backdrop with some rounding.
            const auto d = quorveltest::difference (loop.picture, direct);
            EXPECT_LE (d.largest, 6) << what << " at " << scale;
        };

        const auto play = [&] (float phase)
        {
            for (int frame = 0; frame < 20; ++frame)
            {
                // The value swings between 0.2 and 0.8 around 0.5, and each frame paints only what
                // the dial asked to repaint.
                k.dial.setModulationPreview (preview (0.5f + 0.3f * std::sin (phase + 0.3f * (float) frame), 0.25f, 0.75f));
                loop.paintRequested();
            }
        };

        const auto change = [&] (const juce::Identifier& key, const juce::var& value)
        {
            k.dial.getProperties().set (key, value);
            // repaint() asks for the whole dial, which the counter records as its full bounds for
            // the next frame.
            k.dial.repaint();
        };

        play (0.0f);
        check ("moving");
        k.dial.setValue (9.0);
        play (1.0f);
        check ("value changed");
        change (lx::keys::knobPreviewState, 1);
        play (2.0f);
        check ("hovered");
        change (lx::keys::knobPreviewState, 3);
        play (3.0f);
        check ("focused");
        k.box.setActive (false);
        play (4.0f);
        check ("inactive");
        k.box.setActive (true);
        play (5.0f);
        check ("active again");
    }
}
