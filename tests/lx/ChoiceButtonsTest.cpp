/*
 * Drives lx::ChoiceButtons rows and an lx::SelectionBar with synthetic mouse clicks and checks
 * their layout, their buttons' toggle states, the callbacks they report to and, once a row is
 * attached, the parameter it writes. The helpers work together: click makes one press and release,
 * toggleStates reads the row back in button order, GestureCounter listens on the processor for the
 * begin and end of each change gesture, and Clicks records every onClick call so a test can
 * compare the whole sequence.
 */
#include <gtest/gtest.h>

#include "lx/ChoiceButtons.h"
#include "lx/PropertyKeys.h"
#include "lx/SelectionBar.h"
#include "processor/VelvaraProcessor.h"
#include "support/SyntheticMouse.h"

namespace
{
    // Press and release land on the same point inside the button, so the button sees one complete
    // click.
    void click (juce::Component& button)
    {
        quorveltest::SyntheticMouse mouse (button);
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        mouse.down (centre);
        mouse.up (centre);
    }

    // Takes the base row type, so a SelectionBar is read the same way as any other row.
    std::vector<bool> toggleStates (const lx::ChoiceButtons& row)
    {
        std::vector<bool> states;

        for (auto& b : row.buttons)
            states.push_back (b->getToggleState());

        return states;
    }

    // Counts the change gestures the processor tells its host about.
    struct GestureCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override  { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override    { ++ends; }

        // Begins and ends are counted apart so a test can check that one click opens and closes
        // exactly one gesture.
        int begins = 0, ends = 0;
    };

    // Each call is kept as an (index, state) pair in call order, so repeats and the state passed
    // are both visible.
    struct Clicks
    {
        void operator() (int index, bool state)  { seen.push_back ({ index, state }); }
        std::vector<std::pair<int, bool>> seen;
    };
}

TEST (ChoiceButtons, JoinedSegmentsShareTheWidthExactly)
{
    lx::ChoiceButtons row ({ "Loop", "Ping-Pong", "One Shot" }, false);
    row.setBounds (0, 0, 100, 22);

    // Expected edges for 100 px over three segments are 0, 33 and 67 (100/3 = 33.3 and 200/3 =
    // 66.7 rounded), so the widths 33, 34 and 33 add up to exactly 100 with no gap.
    const int x[] = { 0, 33, 67 }, w[] = { 33, 34, 33 };
    const int edges[] = { juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row.buttons[i]->getBounds(), juce::Rectangle<int> (x[i], 0, w[i], 22));
        EXPECT_EQ (row.buttons[i]->getConnectedEdgeFlags(), edges[i]);
        EXPECT_TRUE ((bool) row.buttons[i]->getProperties()[lx::keys::compactChoice]);
    }

    // A lone button has no neighbour, so none of its edges is joined.
    lx::ChoiceButtons single ({ "Only" }, false);
    EXPECT_EQ (single.buttons[0]->getConnectedEdgeFlags(), 0);
}

TEST (ChoiceButtons, RadioClickWritesTheParameterInOneGesture)
{
    VelvaraProcessor processor;
    GestureCounter gestures;
    processor.addListener (&gestures);
    auto* mode = processor.apvts.getParameter ("path_mode");
    ASSERT_NE (mode, nullptr);

    lx::ChoiceButtons row (juce::StringArray { "Loop", "Ping-Pong", "One Shot" }, false);
    row.setBounds (0, 0, 120, 22);
    Clicks clicks;
    // std::ref makes the row call this Clicks object, not a copy, so clicks.seen fills here.
    row.onClick = std::ref (clicks);

    // Before attach a radio row shows its first choice, yet reports no value for the parameter.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { true, false, false }));
    EXPECT_FALSE (row.getParameterValue ("path_mode").has_value());

    // An empty cell name makes the layout cell take the parameter's ID, as the next two checks
    // show.
    row.attach (*mode, {});
    EXPECT_EQ (row.getProperties()[lx::keys::parameterID].toString(), "path_mode");
    EXPECT_EQ (row.getProperties()[lx::keys::layoutCell].toString(), "path_mode");

    click (*row.buttons[2]);
    // The stored value is read back in choice units: normalised value converted and rounded to
    // index 2.
    EXPECT_EQ (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())), 2);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (clicks.seen, (std::vector<std::pair<int, bool>> { { 2, true } }));
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (row.getParameterValue ("path_mode"), 2);
    EXPECT_EQ ((int) row.getProperties()[lx::keys::choiceValue], 2);

    // The button already on stays on and the click is still reported; the value does not change.
    click (*row.buttons[2]);
    // Clicking the lit button again must not turn it off: a radio row always keeps one choice lit.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (clicks.seen.size(), 2u);
    EXPECT_EQ (clicks.seen.back(), (std::pair<int, bool> { 2, true }));

    processor.removeListener (&gestures);
}

TEST (ChoiceButtons, HostChangesSelectWithoutReportingAClick)
{
    VelvaraProcessor processor;
    auto* mode = processor.apvts.getParameter ("path_mode");
    // The value is set before attach, so attach has to read the current value rather than wait for
    // a change.
    mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

    lx::ChoiceButtons row (juce::StringArray { "Loop", "Ping-Pong", "One Shot" }, false);
    Clicks clicks;
    row.onClick = std::ref (clicks);
    row.attach (*mode, "path-mode-cell");

    // The current choice shows at once.
    EXPECT_EQ (row.selected, 2);
    EXPECT_EQ (row.getProperties()[lx::keys::layoutCell].toString(), "path-mode-cell");

    // A change from the host moves the lit button but must not count as a click.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, true, false }));
    EXPECT_TRUE (clicks.seen.empty());

    // Index 7 is out of range for three choices, so every button goes dark.
    row.setSelected (7);
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, false }));
}

TEST (ChoiceButtons, TogglesFlipOnlyTheClickedButton)
{
    lx::ChoiceButtons row ({ "Layers", "FX", "Morph" }, true);
    row.setBounds (0, 0, 120, 22);
    Clicks clicks;
    row.onClick = std::ref (clicks);

    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, false }));

    click (*row.buttons[1]);
    click (*row.buttons[2]);
    click (*row.buttons[1]);

    // Trace: button 1 on, button 2 on, button 1 off again, leaving only button 2 on.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (clicks.seen, (std::vector<std::pair<int, bool>> { { 1, true }, { 2, true }, { 1, false } }));
}

TEST (SelectionBar, SelectsTheTabThenReportsIt)
{
    // The bar starts with its third tab selected.
    lx::SelectionBar bar ({ 0.0f, "layer-tabs", { "A", "B", "C", "D" }, 2 });
    bar.setBounds (0, 0, 160, 24);
    EXPECT_EQ (bar.choiceCount, 4);
    EXPECT_EQ (toggleStates (bar), (std::vector<bool> { false, false, true, false }));

    std::vector<int> reported;
    std::vector<bool> statesWhenReported;
    // The states are read inside the callback, so the check shows the new tab was already lit when
    // it was reported.
    bar.onSelect = [&] (int index) { reported.push_back (index); statesWhenReported = toggleStates (bar); };

    click (*bar.buttons[0]);
    EXPECT_EQ (reported, (std::vector<int> { 0 }));
    EXPECT_EQ (statesWhenReported, (std::vector<bool> { true, false, false, false }));
}
