/*
 * Tests the editor's header: how the title's width depends on the header's width, where the preset
 * stepper row and the Random button sit between title and wordmark, and how opening the editor,
 * clicking Random and choosing programs or preset files affect the processor and the views. Most
 * tests build on OpenEditor, which catches alerts and questions and points user presets at a fresh
 * temporary folder. GestureLog records the parameters written inside change gestures. Tests that
 * need a real window skip when there is no primary display.
 */
#include "editor/HeaderFixture.h"
#include "editor/HeaderTitle.h"
#include "engine/Shape.h"
#include "lx/look/Brand.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "support/ChooseProgram.h"

using quorveltest::GestureLog;
using quorveltest::OpenEditor;

namespace
{
    // Tests that put the editor on the desktop or move the pointer skip when this is false.
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

TEST (HeaderTitle, TheSubtitleCountsOnlyInAWideHeader)
{
    EXPECT_EQ (headerSubtitle(), "XY MORPH SAMPLER");
    // The 900-wide header keeps the subtitle's width and the 899-wide one drops it, so the
    // subtitle adds more than 60 units only from 900 up.
    EXPECT_GT (headerTitleWidth (1248.0f), headerTitleWidth (899.0f) + 60.0f);
    EXPECT_EQ (headerTitleWidth (900.0f), headerTitleWidth (1248.0f));
    EXPECT_GT (headerTitleWidth (899.0f), 40.0f);
}

TEST (Header, ThePresetRowIsCentredBetweenTitleAndWordmark)
{
    OpenEditor e;
    auto& ed = *e.editor;
    // These asserts leave room from x 502 to 910. The 244-unit group centred on 624 spans 502 to
    // 746, and a 156-wide Random button ending at right starts at 754 or later, so the two never
    // overlap.
    const auto left = headerTitleWidth (1248.0f) + 20.0f;
    const auto right = 1248.0f - (lx::brandWidth (12.5f) + 24.0f);
    ASSERT_LE (left, 502.0f);
    ASSERT_GE (right, 910.0f);

    // With this much room the stepper group is the full 244 units centred on the design's middle.
    const auto group = ed.previousPresetButton.getBounds().getUnion (ed.presetBox.getBounds())
                         .getUnion (ed.nextPresetButton.getBounds()).getUnion (ed.savePresetButton.getBounds());
    // 624 is half the 1248-unit design width, and y 7 with height 22 is the row's band.
    EXPECT_TRUE (juce::Rectangle<int> (502, 7, 244, 22).contains (group)) << group.toString();
    EXPECT_NEAR (group.getCentreX(), 624, 1);
    EXPECT_LT (ed.previousPresetButton.getX(), ed.presetBox.getX());
    EXPECT_LT (ed.presetBox.getRight(), ed.nextPresetButton.getRight());
    EXPECT_LT (ed.nextPresetButton.getRight(), ed.savePresetButton.getX());

    // The Random button's right edge sits exactly at the wordmark's left limit.
    EXPECT_EQ (ed.randomButton.getBounds(), juce::Rectangle<int> (juce::roundToInt (right - 156.0f), 7, 156, 22));
    EXPECT_EQ (ed.sourceBar.getBounds(), juce::Rectangle<int> (12, 44, 1224, 40));

    // The casts give the initializer list a single element type.
    for (juce::Component* c : { (juce::Component*) &ed.presetBox, (juce::Component*) &ed.previousPresetButton,
                                (juce::Component*) &ed.nextPresetButton, (juce::Component*) &ed.savePresetButton,
                                (juce::Component*) &ed.randomButton })
    {
        EXPECT_TRUE (c->isVisible());
        EXPECT_EQ (c->getParentComponent(), &ed.content);
        EXPECT_TRUE ((bool) c->getProperties()[lx::keys::onDark]);
    }

    EXPECT_EQ (ed.randomButton.getProperties()[lx::keys::helpName].toString(), "Random");
}

TEST (Header, OpeningShowsTheCurrentProgramWithoutApplyingItAgain)
{
    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 5);
    processor.apvts.getParameter ("l1_level")->setValueNotifyingHost (0.123f);
    // Opening the editor must not change the state or write any parameter. The generation and XML
    // captured here cover writes made outside gestures, and the empty log covers writes made
    // inside them.
    const int generation = processor.stateGeneration;
    const auto state = processor.buildState().toXmlString();

    GestureLog log (processor);
    auto editor = std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));

    // Box ids are program index plus one, so program 5 shows as id 6.
    EXPECT_EQ (editor->presetBox.getSelectedId(), 6);
    EXPECT_EQ (editor->presetBox.getText(), "Tidal Pad");
    EXPECT_EQ (processor.stateGeneration, generation);
    EXPECT_EQ (processor.buildState().toXmlString(), state);
    EXPECT_TRUE (log.written.empty());
}

TEST (Header, TheRandomButtonOpensTheMenuAndRandomisesNothing)
{
    if (! haveDisplay())
        GTEST_SKIP() << "no display";

    OpenEditor e;
    GestureLog log (e.processor);
    e.editor->setVisible (true);
    e.editor->addToDesktop (0);

    quorveltest::SyntheticMouse mouse (e.editor->randomButton);
    // The click only opens the menu, and the empty log shows that it wrote no parameter in a
    // gesture.
    mouse.click ({ 20.0f, 10.0f });
    EXPECT_TRUE (log.written.empty());

    // dismissAllActiveMenus returns true only when a menu was open, which proves the click opened
    // one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu was open";
    // Pumping lets the dismissal's callbacks run, so a choice made on dismissal would show up in
    // the log.
    quorveltest::pumpMessages (50);
    EXPECT_TRUE (log.written.empty()) << "dismissing chooses nothing";
}

TEST (HeaderPictures, TheHeaderAndThePresetMenu)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    quorveltest::writeSine (samples.file ("Glass Bowl Long.wav"), 1, 256, 44100.0, 440.0);
    e.processor.loadSample (0, samples.file ("Glass Bowl Long.wav"));
    e.presets.file ("Night Drive.vlpreset").replaceWithText ("<PARAMS/>");
    e.presets.file ("Pad.vlpreset").replaceWithText ("<PARAMS/>");
    e.editor->refreshPresetList();
    e.editor->showCurrentProgram();
    e.editor->timerCallback();

    // The kit's look, as the shell installs it.
    lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
    e.editor->setLookAndFeel (&look);

    const auto whole = quorveltest::renderComponent (e.editor->content, 1.0f, juce::Colour (0xff0c0d10));
    EXPECT_TRUE (quorveltest::savePicture (whole.getClippedImage ({ 0, 0, 1248, 120 }), "header.png"));

    const auto large = quorveltest::renderComponent (e.editor->content, 3.0f, juce::Colour (0xff0c0d10));
    // At scale 3 this crop covers design x 460 to 1110 and the top 110 units, around the preset
    // row and the Random button.
    EXPECT_TRUE (quorveltest::savePicture (large.getClippedImage ({ 1380, 0, 1950, 330 }), "header-preset-row-x3.png"));

    // The box's own menu, as it shows it (the selected item ticked, the kit's look), opened
    // inside a plain parent component so it can be drawn without a window manager.
    auto menu = *e.editor->presetBox.getRootMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID != 0)
            it.getItem().isTicked = it.getItem().itemID == e.editor->presetBox.getSelectedId();
    menu.setLookAndFeel (&e.editor->getLookAndFeel());

    juce::Component holder;
    holder.setBounds (0, 0, 300, 560);
    holder.setLookAndFeel (&e.editor->getLookAndFeel());
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&holder)
                                                  .withTargetScreenArea ({ 20, 0, 260, 1 })
                                                  .withMinimumWidth (260));

    // With a parent component set, the menu window is added as that parent's child, so it can be
    // snapshotted right away.
    ASSERT_GT (holder.getNumChildComponents(), 0);
    auto* window = holder.getChildComponent (0);
    const auto picture = window->createComponentSnapshot (window->getLocalBounds(), true, 2.0f);
    EXPECT_TRUE (quorveltest::savePicture (picture, "preset-menu.png"));

    // The menu is closed and the look-and-feels are detached before look and holder leave scope,
    // so nothing is left using a destroyed look-and-feel.
    juce::PopupMenu::dismissAllActiveMenus();
    quorveltest::pumpMessages (20);
    holder.setLookAndFeel (nullptr);
    e.editor->setLookAndFeel (nullptr);
}

// A program or a preset file changes shapes that no attachment carries: the next refresh step
// brings them into the pad and the graph, and the box names the current program without choosing
// it again.
TEST (Header, AChosenProgramOrPresetFileReachesTheShapeViews)
{
    OpenEditor e;
    auto& ed = *e.editor;
    // With envelope 2 selected, the graph shows the shape the lambda compares against
    // getEnvelopeShape (2).
    ed.selectEnvelope (2);

    const auto viewsShowTheProcessor = [&]
    {
        return velvara::formatPointList (ed.morphPad.getPath()) == velvara::formatPointList (e.processor.getMorphPath())
            && velvara::formatPointList (ed.envGraph.getShape()) == velvara::formatPointList (e.processor.getEnvelopeShape (2));
    };

    // The randomised shapes saved here differ from program 5's, so loading the file later changes
    // what the views must show.
    e.processor.randomise ({ false, false, true, true, false, false, false });
    const auto file = e.presets.file ("Shapes.vlpreset");
    ASSERT_TRUE (ed.savePresetTo (file));

    int chosen = 0;
    // Wrapping the original handler counts each call that reaches it.
    const auto choose = ed.presetBox.onChange;
    ed.presetBox.onChange = [&] { ++chosen; choose(); };

    ed.presetBox.setSelectedId (6, juce::sendNotificationSync);
    e.processor.makeRequestedProgram();     // as the message thread does once the box's call has returned
    // No attachment carries shapes, so the views stay stale until the refresh step.
    ASSERT_FALSE (viewsShowTheProcessor());
    ed.timerCallback();
    EXPECT_TRUE (viewsShowTheProcessor());
    EXPECT_EQ (e.processor.getCurrentProgram(), 5);

    ed.presetBox.setSelectedId (1001, juce::sendNotificationSync);
    ASSERT_FALSE (viewsShowTheProcessor());
    ed.timerCallback();
    EXPECT_TRUE (viewsShowTheProcessor());
    // After the file loads, the box still names the current program, id 6. Since chosen is 2,
    // showing it did not fire onChange a third time.
    EXPECT_EQ (ed.presetBox.getSelectedId(), 6);
    EXPECT_EQ (chosen, 2);
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
}
