/*
 * Drives lx::ChoiceButtons rows and an lx::SelectionBar with synthetic mouse clicks, checking
 * their layout, toggle states, the onClick and onSelect callbacks and the parameter an attached
 * row writes, then paints a radio row, a toggle row and a tab bar under lx::layout::LookAndFeel.
 * click makes one press and release at a button's centre, toggleStates reads the buttons back in
 * order, GestureCounter counts the processor's begin and end of change gestures, and Clicks
 * records each onClick call. The painting test builds the rows on a light panel and on one marked
 * as dark, renders the whole sheet at scales 1 and 2, saves each picture and samples the lit and
 * unlit segments.
 */
#include <gtest/gtest.h>

#include "lx/controls/ChoiceButtons.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "lx/controls/SelectionBar.h"
#include "processor/VelvaraProcessor.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"

namespace
{
    // Press and release at the same point inside the button make one complete click.
    void click (juce::Component& button)
    {
        quorveltest::SyntheticMouse mouse (button);
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        mouse.down (centre);
        mouse.up (centre);
    }

    // Takes the base row type, so a SelectionBar is read the same way as a plain row.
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

        // Counted apart so a test can see that one click opens and closes exactly one gesture.
        int begins = 0, ends = 0;
    };

    // Every onClick call is kept as an (index, state) pair in call order.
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

    // For 100 px over three segments the expected edges are 0, 33 and 67 (100/3 = 33.3, 200/3 =
    // 66.7 rounded), giving widths 33, 34 and 33 that sum to exactly 100.
    const int x[] = { 0, 33, 67 }, w[] = { 33, 34, 33 };
    // The middle segment joins on both sides, each end segment only on its inner side.
    const int edges[] = { juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight,
                          juce::Button::ConnectedOnLeft };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (row.buttons[i]->getBounds(), juce::Rectangle<int> (x[i], 0, w[i], 22));
        EXPECT_EQ (row.buttons[i]->getConnectedEdgeFlags(), edges[i]);
        EXPECT_TRUE ((bool) row.buttons[i]->getProperties()[lx::keys::compactChoice]);
    }

    // A single button has no neighbour, so no edge is joined.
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
    // std::ref makes the row call this object, so clicks.seen fills here and not in a copy.
    row.onClick = std::ref (clicks);

    // Unattached, a radio row lights its first choice but has no parameter value to report.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { true, false, false }));
    EXPECT_FALSE (row.getParameterValue ("path_mode").has_value());

    // An empty cell name makes the layout cell fall back to the parameter's ID.
    row.attach (*mode, {});
    EXPECT_EQ (row.getProperties()[lx::keys::parameterID].toString(), "path_mode");
    EXPECT_EQ (row.getProperties()[lx::keys::layoutCell].toString(), "path_mode");

    click (*row.buttons[2]);
    // The value is read back in choice units: the normalised value converted and rounded gives
    // index 2.
    EXPECT_EQ (juce::roundToInt (mode->convertFrom0to1 (mode->getValue())), 2);
    // One click makes exactly one begin and one end gesture.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (clicks.seen, (std::vector<std::pair<int, bool>> { { 2, true } }));
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (row.getParameterValue ("path_mode"), 2);
    EXPECT_EQ ((int) row.getProperties()[lx::keys::choiceValue], 2);

    // The button already on stays on and the click is still reported; the value does not change.
    click (*row.buttons[2]);
    // A second click on the lit button leaves it lit: one radio choice always stays on.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (clicks.seen.size(), 2u);
    EXPECT_EQ (clicks.seen.back(), (std::pair<int, bool> { 2, true }));

    processor.removeListener (&gestures);
}

TEST (ChoiceButtons, HostChangesSelectWithoutReportingAClick)
{
    VelvaraProcessor processor;
    auto* mode = processor.apvts.getParameter ("path_mode");
    // Set before attach, so attach must show the current value at once.
    mode->setValueNotifyingHost (mode->convertTo0to1 (2.0f));

    lx::ChoiceButtons row (juce::StringArray { "Loop", "Ping-Pong", "One Shot" }, false);
    Clicks clicks;
    row.onClick = std::ref (clicks);
    row.attach (*mode, "path-mode-cell");

    // The current choice shows at once.
    EXPECT_EQ (row.selected, 2);
    EXPECT_EQ (row.getProperties()[lx::keys::layoutCell].toString(), "path-mode-cell");

    // A change from the host moves the lit button without calling onClick.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, true, false }));
    EXPECT_TRUE (clicks.seen.empty());

    // Index 7 lies outside the three choices, so every button goes dark.
    row.setSelected (7);
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, false }));
}

TEST (ChoiceButtons, TogglesFlipOnlyTheClickedButton)
{
    // true makes a toggle row: all buttons start off and each click flips only its own button.
    lx::ChoiceButtons row ({ "Layers", "FX", "Morph" }, true);
    row.setBounds (0, 0, 120, 22);
    Clicks clicks;
    row.onClick = std::ref (clicks);

    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, false }));

    click (*row.buttons[1]);
    click (*row.buttons[2]);
    click (*row.buttons[1]);

    // Trace: 1 on, 2 on, 1 off, leaving only button 2 lit.
    EXPECT_EQ (toggleStates (row), (std::vector<bool> { false, false, true }));
    EXPECT_EQ (clicks.seen, (std::vector<std::pair<int, bool>> { { 1, true }, { 2, true }, { 1, false } }));
}

TEST (SelectionBar, SelectsTheTabThenReportsIt)
{
    // The bar starts on its third tab of four.
    lx::SelectionBar bar ({ 0.0f, "layer-tabs", { "A", "B", "C", "D" }, 2 });
    bar.setBounds (0, 0, 160, 24);
    EXPECT_EQ (bar.choiceCount, 4);
    EXPECT_EQ (toggleStates (bar), (std::vector<bool> { false, false, true, false }));

    std::vector<int> reported;
    std::vector<bool> statesWhenReported;
    // The states are read inside the callback, proving the new tab is lit before it is reported.
    bar.onSelect = [&] (int index) { reported.push_back (index); statesWhenReported = toggleStates (bar); };

    click (*bar.buttons[0]);
    EXPECT_EQ (reported, (std::vector<int> { 0 }));
    EXPECT_EQ (statesWhenReported, (std::vector<bool> { true, false, false, false }));
}

TEST (ChoiceButtons, RendersRowsForALook)
{
    // A radio row, a toggle row and a tab bar, on an ordinary panel and on the dark header.
    lx::layout::LookAndFeel look (juce::Colour (0xffa596d6));
    // The look is set on the sheet only; both panels and their rows paint with it from there.
    juce::Component sheet, light, dark;
    sheet.setLookAndFeel (&look);
    sheet.setBounds (0, 0, 360, 120);
    light.setBounds (0, 0, 360, 60);
    dark.setBounds (0, 60, 360, 60);
    // The property on the bottom panel is what marks its rows as sitting on the dark header.
    dark.getProperties().set (lx::keys::onDark, true);
    sheet.addAndMakeVisible (light);
    sheet.addAndMakeVisible (dark);

    // The rows are owned here and destroyed before the look is removed from the sheet.
    std::vector<std::unique_ptr<lx::ChoiceButtons>> rows;

    for (auto* panel : { &light, &dark })
    {
        rows.push_back (std::make_unique<lx::ChoiceButtons> (juce::StringArray { "Loop", "Ping-Pong", "One Shot" }, false));
        // The radio row on each panel lights its middle choice.
        rows.back()->setSelected (1);
        rows.back()->setBounds (10, 6, 200, 22);
        panel->addAndMakeVisible (*rows.back());

        rows.push_back (std::make_unique<lx::ChoiceButtons> (juce::StringArray { "LAYERS", "FX", "MORPH" }, true));
        // First and third toggles set on without notification, so no callback runs during setup.
        rows.back()->buttons[0]->setToggleState (true, juce::dontSendNotification);
        rows.back()->buttons[2]->setToggleState (true, juce::dontSendNotification);
        rows.back()->setBounds (10, 32, 200, 22);
        panel->addAndMakeVisible (*rows.back());

        rows.push_back (std::make_unique<lx::SelectionBar> (lx::layout::Selection { 0.0f, "layer-tabs", { "A", "B", "C", "D" }, 0 }));
        rows.back()->setBounds (230, 6, 120, 24);
        panel->addAndMakeVisible (*rows.back());
    }

    // A plain juce::Component paints nothing of its own, so this fills the backdrop: a dark band
    // over the bottom panel's bounds.
    const auto painter = [&sheet] (juce::Graphics& g)
    {
        g.fillAll (juce::Colour (0xff17181c));
        g.setColour (juce::Colour (0xff0b0c0f));
        g.fillRect (0, 60, 360, 60);
    };

    for (auto scale : { 1, 2 })
    {
        juce::Image image (juce::Image::ARGB, 360 * scale, 120 * scale, true);
        {
            juce::Graphics g (image);
            // The transform keeps component coordinates unchanged while the image holds scale
            // times the pixels.
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            painter (g);
            sheet.paintEntireComponent (g, false);
        }
        quorveltest::savePicture (image, "choice-buttons-x" + juce::String (scale) + ".png");

        // On the panel the selected segment is lit amber; its neighbours stay dark.
        const auto selected = image.getPixelAt ((10 + 70) * scale, (6 + 4) * scale);
        const auto other = image.getPixelAt ((10 + 4) * scale, (6 + 11) * scale);
        EXPECT_GT (selected.getRed(), 150) << selected.toDisplayString (true);
        EXPECT_LT (other.getRed(), 60) << other.toDisplayString (true);
    }

    // Rows go first so no row outlives the look it was painted with.
    rows.clear();
    sheet.setLookAndFeel (nullptr);
}
