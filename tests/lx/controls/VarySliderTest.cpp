/*
 * Tests a rotary slider bound to a processor's vary model, where Alt-drag sets a per-parameter
 * depth instead of the value, Alt-double-click clears it, and a shared ticker mirrors the model's
 * depth and live values into slider properties for drawing. Each test builds a BoundSlider fixture
 * that binds one parameter id and counts begin and edit callbacks. Mouse events go through
 * SyntheticMouse. The depth is then read both from the model array and from the "lxVaryRange"
 * property the slider shows.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "lx/controls/VaryBinding.h"
#include "processor/VelvaraProcessor.h"
#include "support/MessagePump.h"
#include "support/RepaintCounter.h"
#include "support/SyntheticMouse.h"

using quorveltest::SyntheticMouse;

namespace
{
    // Members are declared with the processor first, so its vary model exists before the
    // constructor binds to it and is destroyed after the slider.
    struct BoundSlider
    {
        explicit BoundSlider (const juce::String& id = "l1_size")
        {
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setRange (0.0, 1.0);
            // A 60 by 60 slider puts its centre at (30, 30), the press point every test uses.
            slider.setBounds (0, 0, 60, 60);
            parent.setBounds (0, 0, 100, 100);
            parent.addAndMakeVisible (slider);
            // The edit callback counts committed edits; the tests expect it only on mouse-up or a
            // clearing double-click, never during a drag.
            bound = lx::vary::bind (slider, processor.varyModel, id, [this] { ++edits; });
            // Set after binding so that it replaces any begin handler; a test may override it
            // again with its own recorder.
            slider.onVaryBegin = [this] { ++begins; };
            // Stays -1 for ids the model lacks, so depth() and setDepth() are only meaningful on a
            // bound id.
            index = processor.varyModel.indexOf (id);
        }

        float depth() const          { return processor.varyModel.depth[(size_t) index].load(); }
        // Recounting after the raw write keeps activeCount consistent with the depths, as setVary
        // would.
        void setDepth (float d)      { processor.varyModel.depth[(size_t) index] = d; processor.varyModel.recount(); }
        // Reads -1 until the slider has mirrored a depth, so an unmirrored slider never matches an
        // expected depth.
        double shownDepth() const    { return slider.getProperties().getWithDefault ("lxVaryRange", -1.0); }

        VelvaraProcessor processor;
        juce::Component parent;
        lx::VarySlider slider;
        SyntheticMouse mouse { slider };
        bool bound = false;
        int index = -1, begins = 0, edits = 0;
    };
}

TEST (VarySlider, AltDragSetsTheDepth)
{
    // Traced: 100 px up with Alt gives 0.25, so 0.0025 per pixel. From 0.25, 40 px down gives
    // 0.15. With Alt+Shift, 100 px gives 0.05, a fifth of the rate. 350 px would be 0.875 but
    // stops at 0.5, and 300 px down from 0.25 stops at 0.
    struct Case { float start; float up; juce::ModifierKeys mods; float expected; };
    const Case cases[] = {
        { 0.0f,   100.0f, SyntheticMouse::alt(),      0.25f },
        { 0.0f,   199.0f, SyntheticMouse::alt(),      0.4975f },
        { 0.0f,   350.0f, SyntheticMouse::alt(),      0.5f },     // stops at the top
        { 0.25f,  -40.0f, SyntheticMouse::alt(),      0.15f },
        { 0.25f, -300.0f, SyntheticMouse::alt(),      0.0f },     // and at the bottom
        { 0.0f,   100.0f, SyntheticMouse::altShift(), 0.05f },
        { 0.0f,  1000.0f, SyntheticMouse::altShift(), 0.5f },
    };

    for (const auto& c : cases)
    {
        BoundSlider s;
        ASSERT_TRUE (s.bound);
        s.setDepth (c.start);
        // Set without notification so the check after the drag can show the value untouched.
        s.slider.setValue (0.4, juce::dontSendNotification);

        s.mouse.down ({ 30, 30 }, c.mods);
        EXPECT_TRUE (s.slider.varyDragging);
        EXPECT_EQ (s.begins, 1);
        s.mouse.drag ({ 30, 30 - c.up }, c.mods);

        EXPECT_NEAR (s.depth(), c.expected, 1e-6f) << "start " << c.start << ", up " << c.up;
        EXPECT_NEAR (s.shownDepth(), c.expected, 1e-6);
        EXPECT_EQ (s.slider.getValue(), 0.4) << "a vary drag leaves the value alone";
        EXPECT_EQ (s.edits, 0);

        s.mouse.up ({ 30, 30 - c.up }, c.mods);
        EXPECT_FALSE (s.slider.varyDragging);
        EXPECT_EQ (s.edits, 1);
    }
}

TEST (VarySlider, ReleasingAltKeepsTheDragGoing)
{
    BoundSlider s;
    s.mouse.down ({ 30, 30 }, SyntheticMouse::alt());
    s.mouse.drag ({ 30, -10 });
    // 40 px up (30 to -10) at the Alt rate: 40 * 0.0025 = 0.1, even though the drag event carries
    // no modifiers.
    EXPECT_FLOAT_EQ (s.depth(), 0.1f);
    s.mouse.up ({ 30, -10 });
    EXPECT_EQ (s.edits, 1);
}

TEST (VarySlider, AltDoubleClickClears)
{
    BoundSlider s;
    s.setDepth (0.3f);
    // Pushes the 0.3 depth into the shown property first, so the assertion after the double-click
    // shows the ring cleared, not merely never set.
    s.slider.mirrorVary();
    ASSERT_DOUBLE_EQ (s.shownDepth(), (double) 0.3f);

    s.mouse.doubleClick ({ 30, 30 }, SyntheticMouse::alt());

    EXPECT_EQ (s.depth(), 0.0f);
    EXPECT_EQ (s.shownDepth(), 0.0) << "the ring goes at once";
    EXPECT_EQ (s.begins, 1);
    EXPECT_EQ (s.edits, 1);
    // Only this slider's depth was non-zero, so clearing it leaves no active depth.
    EXPECT_EQ (s.processor.varyModel.activeCount.load(), 0);
}

TEST (VarySlider, RecountsOnlyWhenADepthCrossesZero)
{
    BoundSlider s;
    auto& model = s.processor.varyModel;

    s.slider.setVary (0.1f);
    // 0 to 0.1 crosses zero, so it recounts.
    EXPECT_EQ (model.activeCount.load(), 1);

    // A depth slipped in without a recount shows whether the next write recounts.
    model.depth[(size_t) model.indexOf ("master")] = 0.2f;
    s.slider.setVary (0.2f);
    EXPECT_EQ (model.activeCount.load(), 1) << "0.1 -> 0.2 must not recount";

    s.slider.setVary (0.0f);
    // The recount finds the master depth written earlier, so the count stays at one, not zero.
    EXPECT_EQ (model.activeCount.load(), 1) << "0.2 -> 0 recounts, and finds master's depth";
    model.depth[(size_t) model.indexOf ("master")] = 0.0f;
    s.slider.setVary (0.7f);
    // 0.7 is clamped to the 0.5 top. Crossing from zero recounts, and master was zeroed, so only
    // this depth counts.
    EXPECT_EQ (s.depth(), 0.5f);
    EXPECT_EQ (model.activeCount.load(), 1);
    s.slider.setVary (std::numeric_limits<float>::quiet_NaN());
    // NaN is stored as 0 and recounts as a crossing to zero.
    EXPECT_EQ (s.depth(), 0.0f);
    EXPECT_EQ (model.activeCount.load(), 0);
}

TEST (VarySlider, UnvariedParametersStayPlainSliders)
{
    for (auto id : { "path_on", "l1_fx1type", "no_such_parameter" })
    {
        BoundSlider s (id);
        EXPECT_FALSE (s.bound) << id;
        EXPECT_FALSE (s.slider.canVary());
        EXPECT_FALSE (s.slider.isMirroring());

        s.slider.setValue (0.5, juce::dontSendNotification);
        s.mouse.down ({ 30, 30 }, SyntheticMouse::alt());
        EXPECT_FALSE (s.slider.varyDragging) << id;
        s.mouse.drag ({ 30, 10 }, SyntheticMouse::alt());
        s.mouse.up ({ 30, 10 }, SyntheticMouse::alt());
        // A 20 px upward drag moved the value up, showing the Alt press was not taken as a vary
        // drag.
        EXPECT_GT (s.slider.getValue(), 0.5) << "the slider itself took the drag";
    }
}

TEST (VarySlider, DisabledSliderStartsNoVaryDragButCanBeCleared)
{
    BoundSlider s;
    s.setDepth (0.2f);
    // Disabling the parent disables the slider too.
    s.parent.setEnabled (false);

    s.mouse.down ({ 30, 30 }, SyntheticMouse::alt());
    EXPECT_FALSE (s.slider.varyDragging);
    s.mouse.drag ({ 30, 10 }, SyntheticMouse::alt());
    s.mouse.up ({ 30, 10 }, SyntheticMouse::alt());
    EXPECT_FLOAT_EQ (s.depth(), 0.2f);
    EXPECT_EQ (s.begins, 0);
    EXPECT_EQ (s.edits, 0);

    // The ring still shows on a disabled knob, so Alt-double-click still takes it off.
    s.mouse.doubleClick ({ 30, 30 }, SyntheticMouse::alt());
    EXPECT_EQ (s.depth(), 0.0f);
    EXPECT_EQ (s.begins, 1);
    EXPECT_EQ (s.edits, 1);
}

TEST (VarySlider, APressDuringAStaleDragEndsItFirst)
{
    BoundSlider s;
    juce::StringArray calls;
    s.slider.onVaryBegin = [&] { calls.add ("begin"); };
    s.slider.onVaryEnd = [&] { calls.add ("end"); };

    s.mouse.down ({ 30, 30 }, SyntheticMouse::alt());
    s.mouse.drag ({ 30, 10 }, SyntheticMouse::alt());
    // The mouse-up went to another client; the next press arrives with the drag still open.
    s.mouse.down ({ 30, 30 }, SyntheticMouse::alt());

    EXPECT_EQ (calls.joinIntoString (","), "begin,end,begin");
    EXPECT_TRUE (s.slider.varyDragging);
    // The first drag went 20 px up: 20 * 0.0025 = 0.05, which becomes the next drag's starting
    // depth.
    EXPECT_FLOAT_EQ (s.slider.varyStartRange, 0.05f);
}

TEST (VarySlider, MirrorsTheModelAndRepaintsOnlyOnChange)
{
    BoundSlider s;
    EXPECT_TRUE (s.slider.isMirroring());

    auto& repaints = quorveltest::RepaintCounter::install (s.slider);
    s.setDepth (0.25f);
    s.processor.varyModel.live[(size_t) s.index] = -0.5f;

    s.slider.mirrorVary();
    // The first mirror after both the depth and the live value changed repaints once.
    EXPECT_EQ (repaints.take(), 1);
    EXPECT_DOUBLE_EQ (s.shownDepth(), 0.25);
    EXPECT_DOUBLE_EQ ((double) s.slider.getProperties()["lxVaryLive"], -0.5);

    s.slider.mirrorVary();
    EXPECT_EQ (repaints.take(), 0) << "an idle knob is not repainted";

    s.processor.varyModel.live[(size_t) s.index] = 0.75f;
    s.slider.mirrorVary();
    // A change to the live value alone is enough to repaint.
    EXPECT_EQ (repaints.take(), 1);
}

// Every bound knob rides on one timer, which runs while any of them lives.
TEST (VarySlider, BoundSlidersShareOneTickerThatRunsWhileAnyLives)
{
    // Holding this pointer keeps the shared ticker alive across the block, so its counts before
    // and after can be compared. It may already count sliders from elsewhere.
    juce::SharedResourcePointer<lx::VaryTicker> ticker;
    const auto before = ticker->sliderCount();

    {
        // Heap-held so it can be destroyed while the second slider still lives.
        auto first = std::make_unique<BoundSlider> ("l1_size");
        BoundSlider second ("l2_size");
        EXPECT_EQ (ticker->sliderCount(), before + 2);
        EXPECT_TRUE (ticker->isTicking());

        first->setDepth (0.2f);
        second.setDepth (0.3f);
        // setDepth does not mirror, so the shown depths only change once the ticker's timer has
        // run on the message thread.
        quorveltest::pumpMessagesUntil ([&] { return std::abs (first->shownDepth() - 0.2) < 1.0e-6
                                                    && std::abs (second.shownDepth() - 0.3) < 1.0e-6; });
        EXPECT_NEAR (first->shownDepth(), 0.2, 1.0e-6);
        EXPECT_NEAR (second.shownDepth(), 0.3, 1.0e-6);

        first.reset();
        EXPECT_EQ (ticker->sliderCount(), before + 1);
        EXPECT_TRUE (ticker->isTicking());
    }

    EXPECT_EQ (ticker->sliderCount(), before);
    // Whether it still ticks depends only on whether other sliders were registered before the
    // test.
    EXPECT_EQ (ticker->isTicking(), before > 0);
}

// The ticker reads a bound knob's depth where the model keeps it: a knob bound again follows the
// parameter it is bound to now, not the one it was bound to first.
TEST (VarySlider, ASliderBoundAgainFollowsItsNewParameter)
{
    BoundSlider s ("l1_size");
    const auto other = s.processor.varyModel.indexOf ("l2_size");
    ASSERT_GE (other, 0);
    ASSERT_TRUE (lx::vary::bind (s.slider, s.processor.varyModel, "l2_size", {}));

    // Writes through the index taken at construction, the old l1_size parameter; the shown depth
    // must ignore it.
    s.setDepth (0.1f);
    s.processor.varyModel.depth[(size_t) other] = 0.35f;
    s.processor.varyModel.recount();
    quorveltest::pumpMessagesUntil ([&] { return std::abs (s.shownDepth() - 0.35) < 1.0e-6; });
    EXPECT_NEAR (s.shownDepth(), 0.35, 1.0e-6);

    // Still followed after it has been read once.
    s.processor.varyModel.depth[(size_t) other] = 0.05f;
    quorveltest::pumpMessagesUntil ([&] { return std::abs (s.shownDepth() - 0.05) < 1.0e-6; });
    EXPECT_NEAR (s.shownDepth(), 0.05, 1.0e-6);
}
