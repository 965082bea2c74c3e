/*
 * Tests the editor's outer shell. They cover the opening size taken from the processor's
 * remembered width, the resize limits and fixed aspect, the corner handle, the count of open
 * editors, the layout built at construction and the member declaration order. They also check that
 * the 1248 x 696 design content scales uniformly, and how the editor closes with menus or a file
 * dialog open. Each test makes its own VelvaraProcessor and opens an editor through createEditor.
 * The tests that need real windows skip when no primary display exists, and two parameterised
 * suites supply width cases and pairs of menu kinds.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include "editor/Backdrop.h"
#include "editor/EditorSize.h"
#include "editor/VelvaraEditor.h"
#include "processor/VelvaraProcessor.h"
#include "support/MessagePump.h"
#include "support/SyntheticMouse.h"

namespace
{
    struct OpeningCase
    {
        // The width stored in the processor before the editor opens, followed by the size the
        // editor is expected to open at.
        int rememberedWidth;
        int width, height;
    };

    std::unique_ptr<VelvaraEditor> openEditor (VelvaraProcessor& processor)
    {
        return std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    }

    bool haveDisplay()
    {
        // Used to skip tests that put windows on the desktop.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

class EditorOpening : public ::testing::TestWithParam<OpeningCase> {};

TEST_P (EditorOpening, OpensAtTheRememberedWidthWithinTheLimits)
{
    const auto c = GetParam();
    VelvaraProcessor processor;
    processor.editorWidth = c.rememberedWidth;

    auto editor = openEditor (processor);
    ASSERT_NE (editor, nullptr);

    EXPECT_EQ (editor->getWidth(), c.width);
    EXPECT_EQ (editor->getHeight(), c.height);
    EXPECT_EQ (processor.editorWidth, c.width);
    // The content keeps the design size whatever the window size, so a resize scales it rather
    // than laying it out again.
    EXPECT_EQ (editor->content.getBounds(), juce::Rectangle<int> (0, 0, 1248, 696));
}

// A width of zero or less opens at the design size. Other widths are clamped to 749..3120 and the
// height follows at 696/1248 of the width, rounded. For example, 800 * 696 / 1248 = 446.15 gives
// 446, 1000 gives 557.7 and so 558, 300 clamps to 749 and so 418, and 5000 clamps to 3120 and so
// 1740.
INSTANTIATE_TEST_SUITE_P (Widths, EditorOpening, ::testing::Values (
    OpeningCase { 0, 1248, 696 },       // never sized
    OpeningCase { -3, 1248, 696 },
    OpeningCase { 800, 800, 446 },
    OpeningCase { 962, 962, 536 },      // 536.5 rounds to the even neighbour
    OpeningCase { 1000, 1000, 558 },
    OpeningCase { 749, 749, 418 },
    OpeningCase { 5000, 3120, 1740 },   // left behind by a host that ignored the limits
    OpeningCase { 300, 749, 418 }));

TEST (EditorShell, TheNextEditorOpensAtTheWidthTheUserLeft)
{
    VelvaraProcessor processor;
    EXPECT_TRUE (processor.hasEditor());

    // The temporary editor is destroyed at the end of this statement. The resize alone has already
    // written its width back to the processor.
    openEditor (processor)->setSize (1000, 558);
    EXPECT_EQ (processor.editorWidth, 1000);

    auto next = openEditor (processor);
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (0, 0, 1000, 558));
}

TEST (EditorShell, ResizeLimitsAndAspect)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    // The limits are the design scaled by about 0.6 and by exactly 2.5 (3120 = 1248 * 2.5, 1740 =
    // 696 * 2.5).
    EXPECT_EQ (constrainer->getMinimumWidth(), 749);
    EXPECT_EQ (constrainer->getMinimumHeight(), 418);
    EXPECT_EQ (constrainer->getMaximumWidth(), 3120);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1740);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1248.0 / 696.0);
    EXPECT_TRUE (editor->isResizable());

    // The corner handle is there and takes the mouse; the help bar draws its grip.
    editor->setVisible (true);
    int corners = 0;

    for (auto* child : editor->getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
        {
            ++corners;
            EXPECT_TRUE (corner->isVisible());
            // The point two pixels in from the 1248 x 696 window's bottom-right corner finds the
            // corner handle, not the help bar underneath it.
            EXPECT_EQ (editor->getComponentAt (1246, 694), corner);
        }

    EXPECT_EQ (corners, 1);
}

TEST (EditorShell, CountsItselfInTheProcessor)
{
    VelvaraProcessor processor;
    // The count is atomic and goes up on each editor's construction and down on its destruction,
    // as the nested scopes show.
    EXPECT_EQ (processor.editorsOpen.load(), 0);

    {
        auto first = openEditor (processor);
        EXPECT_EQ (processor.editorsOpen.load(), 1);

        {
            auto second = openEditor (processor);
            EXPECT_EQ (processor.editorsOpen.load(), 2);
        }

        EXPECT_EQ (processor.editorsOpen.load(), 1);
    }

    EXPECT_EQ (processor.editorsOpen.load(), 0);
}

TEST (EditorShell, BuiltAsTheDesignSays)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    EXPECT_TRUE (editor->isTimerRunning());
    // A 16 ms interval gives about 60 refreshes a second.
    EXPECT_EQ (editor->getTimerInterval(), 16);
    ASSERT_NE (editor->backdrop, nullptr);
    // Index 0 puts the backdrop behind every other child of the content.
    EXPECT_EQ (editor->content.getIndexOfChildComponent (editor->backdrop.get()), 0);
    EXPECT_EQ (editor->backdrop->getBounds(), juce::Rectangle<int> (0, 0, 1248, 696));
    bool clicks = true, childClicks = true;
    editor->backdrop->getInterceptsMouseClicks (clicks, childClicks);
    // The backdrop does not take clicks itself, so they reach the parent content instead.
    EXPECT_FALSE (clicks);
    EXPECT_NE (editor->backdrop->getCachedComponentImage(), nullptr);

    // The kit's look on the editor and everything in it, never on the whole process.
    EXPECT_EQ (&editor->getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_EQ (&editor->helpBar.getLookAndFeel(), &editor->lookAndFeel);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &editor->lookAndFeel);

    EXPECT_EQ (editor->helpBar.getParentComponent(), &editor->content);
    EXPECT_EQ (editor->helpBar.getBounds(), juce::Rectangle<int> (0, 670, 1248, 26));
    EXPECT_EQ (editor->helpBar.idleText, "granular morph sampler");
    EXPECT_EQ (editor->previousPresetButton.getName(), "Previous preset");
    EXPECT_EQ (editor->savePresetButton.kind, 6);
    EXPECT_EQ (editor->layerTabs.tabCount, 4);
    EXPECT_EQ (editor->envTabs.tabCount, 8);
    EXPECT_EQ (editor->xyReadout.justification, juce::Justification::centredLeft);
    EXPECT_EQ (editor->voicesReadout.height, 11.5f);
    EXPECT_EQ (editor->envGraph.getEnvelope(), 0);
    EXPECT_FALSE (editor->envGraph.getPlayhead().has_value());
    EXPECT_EQ (editor->envGraph.getSelected(), -1);

    for (auto& list : editor->grainFeed.layerGrains)
        EXPECT_GE (list.capacity(), 1024u);

    EXPECT_TRUE (editor->randomScopes.layers && editor->randomScopes.fx && editor->randomScopes.morph
                 && editor->randomScopes.envelopes);
    EXPECT_FALSE (editor->randomScopes.global || editor->randomScopes.amp || editor->randomScopes.output);
}

// Members are built in declaration order and torn down in reverse: the attachments before the
// controls they bind, every child (the row views too) before the content, the content before the
// feed the views read, the snapshot the feed points at and the look they draw with.
TEST (EditorShell, MembersAreDeclaredInTheirTeardownOrder)
{
    VelvaraProcessor processor;
    auto e = openEditor (processor);

    // Non-static data members of one object lie at increasing addresses in declaration order, so
    // comparing their addresses checks that order.
    const auto at = [] (const auto& member) { return reinterpret_cast<std::uintptr_t> (&member); };

    const std::pair<const char*, std::uintptr_t> members[] = {
        { "lookAndFeel", at (e->lookAndFeel) },     { "grainFeed", at (e->grainFeed) },
        { "feedSnapshot", at (e->feedSnapshot) },   { "content", at (e->content) },             { "backdrop", at (e->backdrop) },
        { "presetBox", at (e->presetBox) },         { "randomButton", at (e->randomButton) },
        { "diceButtons", at (e->diceButtons) },     { "sourceBar", at (e->sourceBar) },
        { "waveViews", at (e->waveViews) },         { "layerBadges", at (e->layerBadges) },
        { "padMixReadouts", at (e->padMixReadouts) }, { "morphPad", at (e->morphPad) },
        { "pathModeButtons", at (e->pathModeButtons) }, { "layerTabs", at (e->layerTabs) },
        { "envGraph", at (e->envGraph) },           { "helpBar", at (e->helpBar) },
        { "grainLens", at (e->grainLens) },         { "knobs", at (e->knobs) },
        { "controls", at (e->controls) },           { "buttonAttachments", at (e->buttonAttachments) },
        { "comboAttachments", at (e->comboAttachments) }, { "fileChooser", at (e->fileChooser) },
    };

    // Each member is compared with the one before it, so a single misplaced declaration fails with
    // the pair named.
    for (size_t i = 1; i < std::size (members); ++i)
        EXPECT_LT (members[i - 1].second, members[i].second) << members[i - 1].first << " before " << members[i].first;
}

// The design scales uniformly from the top-left corner; a window of another aspect shows the
// editor's background in the rest.
TEST (EditorShell, ContentScaleAndPixelsAfterAResize)
{
    struct Block : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::red); }
    };

    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    editor->setSize (800, 446);
    // The scale is the smaller of the height ratio 446 / 696 = 0.6408 and the width ratio 800 /
    // 1248 = 0.6410, so the height decides here. Both axes take the same factor.
    EXPECT_NEAR (editor->content.getTransform().mat00, 0.6408f, 0.0001f);
    EXPECT_EQ (editor->content.getTransform().mat00, editor->content.getTransform().mat11);

    // A host that forces 1000 x 800: scale min(800 / 696, 1000 / 1248).
    Block block;
    block.setBounds (1148, 596, 100, 100);   // the design's bottom-right corner
    editor->content.addAndMakeVisible (block);
    editor->setBounds (0, 0, 1000, 800);

    const float scale = editor->content.getTransform().mat00;
    // Here 1000 / 1248 = 0.801 is less than 800 / 696 = 1.149, so the width decides. The design
    // spans 557.7 pixels of the 800 high window and sits at the top with no horizontal offset.
    EXPECT_FLOAT_EQ (scale, 1000.0f / 1248.0f);
    EXPECT_EQ (editor->content.getTransform().getTranslationX(), 0.0f);
    EXPECT_EQ (processor.editorWidth, 1000);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (image.getWidth(), 1000);
    ASSERT_EQ (image.getHeight(), 800);

    // Dividing by 0.801 maps window points back to design units: 990 becomes about 1235.5, inside
    // the block from 1148 to 1248, and 915 becomes about 1142, left of it. Row 700 lies below the
    // design's 557.7 pixels, where only the editor's background shows.
    EXPECT_EQ (image.getPixelAt (990, 550), juce::Colour (juce::Colours::red));        // design (1235, 686)
    EXPECT_NE (image.getPixelAt (915, 480), juce::Colour (juce::Colours::red));        // design (1142, 599): left of the block
    EXPECT_EQ (image.getPixelAt (500, 700), juce::Colour (0xff0c0d10));                // below the design

    editor->content.removeChildComponent (&block);
}

// Closing the editor while a menu or a file dialog is open: both go away first and their
// callbacks find the editor gone.
TEST (EditorShell, ClosesWithAMenuAndAFileDialogOpen)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";

    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    auto& desktop = juce::Desktop::getInstance();
    // Taken after the editor's own window joins the desktop, so this count includes it.
    const int windowsBefore = desktop.getNumComponents();

    // The editor's own menu and sample dialog, whose answers would reach back into it.
    editor->showRandomMenu();
    editor->browseSample (0);
    // The menu and the dialog each add one desktop window.
    quorveltest::pumpMessagesUntil ([&] { return desktop.getNumComponents() >= windowsBefore + 2; });
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore + 2) << "the menu and the dialog are open";

    editor.reset();
    quorveltest::pumpMessagesUntil ([&] { return desktop.getNumComponents() <= windowsBefore - 1; });
    quorveltest::pumpMessages (100);

    EXPECT_EQ (processor.editorsOpen.load(), 0);
    EXPECT_EQ (processor.samples[0].load(), nullptr);
    // The editor's window, its menu and its dialog all leave the desktop, and the dialog's
    // callback loads no sample into layer 0.
    EXPECT_EQ (desktop.getNumComponents(), windowsBefore - 1);
}

// Closing an editor closes its own menus, and only those: a menu open in another instance's
// editor in the same module stays.
namespace
{
    // The three menus that an editor can open; each case pairs the kind closed with the kind kept.
    enum class MenuKind { random, waveView, comboBox };

    struct MenuCase
    {
        const char* name;
        MenuKind closed, kept;
    };

    // Opens one of the editor's menus as its control does; returns the menu's window.
    juce::Component* openMenu (VelvaraEditor& editor, MenuKind kind)
    {
        switch (kind)
        {
            case MenuKind::random:
                editor.showRandomMenu();
                break;

            case MenuKind::waveView:
            {
                auto& view = *editor.waveViews[1];
                const quorveltest::SyntheticMouse mouse (view);
                // A right-button release at the wave view's centre opens its menu, as a real click
                // would.
                view.mouseUp (mouse.event (view.getLocalBounds().getCentre().toFloat(), quorveltest::SyntheticMouse::right()));
                break;
            }

            case MenuKind::comboBox:
                editor.presetBox.showPopup();
                break;
        }

        // The window opened last is the current modal one, which is the menu just shown.
        return juce::Component::getCurrentlyModalComponent();
    }

    bool isOpen (const juce::Component* menu)
    {
        // A menu counts as open only when it exists, is visible and is still registered as modal.
        return menu != nullptr && menu->isVisible() && juce::ModalComponentManager::getInstance()->isModal (menu);
    }
}

class EditorMenus : public ::testing::TestWithParam<MenuCase> {};

TEST_P (EditorMenus, ClosingOneEditorLeavesAnotherInstancesMenuOpen)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";

    VelvaraProcessor closingProcessor, stayingProcessor;
    auto closing = openEditor (closingProcessor);
    auto staying = openEditor (stayingProcessor);

    for (auto* editor : { closing.get(), staying.get() })
    {
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    // A process without the foreground closes its menus at once, as when the user turns to
    // another application.
    staying->setWantsKeyboardFocus (true);
    staying->grabKeyboardFocus();

    // A background process closes its menus at once, so the test skips if the foreground is never
    // reached.
    if (! quorveltest::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 2000))
        GTEST_SKIP() << "the editors' windows did not get the foreground";

    // A SafePointer becomes null when its component is deleted, so the checks after the reset
    // never touch a freed menu.
    juce::Component::SafePointer<juce::Component> closed (openMenu (*closing, GetParam().closed));
    juce::Component::SafePointer<juce::Component> kept (openMenu (*staying, GetParam().kept));
    ASSERT_TRUE (isOpen (closed) && isOpen (kept));
    // Two editors must hold separate menus, or the test proves nothing about which one closes.
    ASSERT_NE (closed.getComponent(), kept.getComponent());

    closing.reset();
    quorveltest::pumpMessages (100);

    // The menu passes when it is either deleted or hidden.
    EXPECT_TRUE (closed == nullptr || ! closed->isVisible()) << "the closed editor's menu is gone";
    EXPECT_TRUE (isOpen (kept)) << "the other editor's menu stays";

    if (kept != nullptr)
        kept->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));

    quorveltest::pumpMessagesUntil ([&] { return kept == nullptr; });
}

INSTANTIATE_TEST_SUITE_P (Kinds, EditorMenus, ::testing::Values (
    MenuCase { "RandomMenuClosedWaveViewMenuKept", MenuKind::random, MenuKind::waveView },
    MenuCase { "WaveViewMenuClosedComboBoxListKept", MenuKind::waveView, MenuKind::comboBox },
    MenuCase { "ComboBoxListClosedRandomMenuKept", MenuKind::comboBox, MenuKind::random },
    MenuCase { "ComboBoxListClosedComboBoxListKept", MenuKind::comboBox, MenuKind::comboBox }),
    [] (const ::testing::TestParamInfo<MenuCase>& c) { return std::string (c.param.name); });
