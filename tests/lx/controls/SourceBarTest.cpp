/*
 * Tests lx::SourceBar, which builds one child component per SourceItem and leaves a null slot for
 * each spacer. It lays the items out in units of a fortieth of its height and reports clicks and
 * selections by item id through onClick and onSelect. Dropped files go to the item under the drop
 * point. sourceStrip builds the editor's four-layer strip that most tests share. click drives a
 * synthetic mouse press, and boundsOf turns an unknown id into a sentinel rectangle. The last test
 * renders the strip at two scales, with and without a drag outline, and saves the pictures.
 */
#include <gtest/gtest.h>

#include "lx/controls/ChoiceButtons.h"
#include "lx/controls/IconButton.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/look/Palette.h"
#include "lx/look/PropertyKeys.h"
#include "lx/controls/SourceBar.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"

namespace
{
    using Item = lx::layout::SourceItem;

    // The editor's source strip: per layer a badge, previous, the sample name, next, load and clear,
    // with a flexible spacer between two layers.
    std::vector<Item> sourceStrip()
    {
        // Items follow the field order id, text, kind, width, choices, layer. A width of 0 marks a
        // flexible item, and the last field is the layer index used for badge colours (-1
        // elsewhere).
        std::vector<Item> items;

        // Four layers give 24 items plus 3 spacers, 27 in all, which is where the layout test's 26
        // gaps come from.
        for (int n = 0; n < 4; ++n)
        {
            const auto id = "source" + juce::String (n);
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + n));

            // Spacers go only between layers, never before the first or after the last.
            if (n > 0)
                items.push_back ({ id + "gap", {}, Item::spacer, 0.0f, {}, -1 });

            // The badge is the only item that carries its layer index n. Its fixed 20 units plus
            // four 24-unit buttons make the 116 units per layer that the layout test subtracts.
            items.push_back ({ id + "badge", letter, Item::badge, 20.0f, {}, n });
            items.push_back ({ id + "prev", "<", 8, 24.0f, {}, -1 });
            // The name is a combo-box item with no choices, which the bar turns into a text
            // button. Its width of 0 makes it one of the seven flexible items.
            items.push_back ({ id + "name", "Sample " + letter, Item::comboBox, 0.0f, {}, -1 });
            items.push_back ({ id + "next", ">", 8, 24.0f, {}, -1 });
            items.push_back ({ id + "load", "...", 3, 24.0f, {}, -1 });
            items.push_back ({ id + "clear", "x", 3, 24.0f, {}, -1 });
        }

        return items;
    }

    // Presses and releases at the centre through a synthetic mouse, so the click goes through the
    // component's mouse handling rather than a direct call to the callback.
    void click (juce::Component& c)
    {
        quorveltest::SyntheticMouse mouse (c);
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        mouse.down (centre);
        mouse.up (centre);
    }

    juce::Rectangle<int> boundsOf (const lx::SourceBar& bar, const juce::String& id)
    {
        auto* c = bar.findComponent (id);
        // An id the bar does not know yields {-1, -1, 0, 0}, a rectangle no layout produces, so a
        // missing component fails the comparison instead of crashing the test.
        return c != nullptr ? c->getBounds() : juce::Rectangle<int> { -1, -1, 0, 0 };
    }
}

TEST (SourceBar, LaysTheStripOutOnUnitsOfAFortiethOfItsHeight)
{
    struct Case { int w, h; std::vector<std::pair<const char*, juce::Rectangle<int>>> expected; };
    const Case cases[] = {
        // 7 flexible items share (1224 - 16 - 26 gaps x 4 - 4 x 116) / 7 = 91.43 units.
        { 1224, 40, { { "source0badge", { 8, 12, 20, 16 } },    { "source0prev", { 32, 8, 24, 24 } },
                      { "source0name",  { 60, 8, 91, 24 } },    { "source0next", { 155, 8, 24, 24 } },
                      { "source0load",  { 183, 8, 24, 24 } },   { "source0clear", { 211, 8, 24, 24 } },
                      { "source1badge", { 335, 12, 20, 16 } },  { "source2name", { 714, 8, 91, 24 } },
                      { "source3clear", { 1192, 8, 24, 24 } } } },
        { 2448, 80, { { "source0badge", { 16, 24, 40, 32 } },   { "source0prev", { 64, 16, 48, 48 } },
                      { "source0name",  { 120, 16, 183, 48 } }, { "source0next", { 311, 16, 48, 48 } },
                      { "source0load",  { 367, 16, 48, 48 } },  { "source0clear", { 423, 16, 48, 48 } },
                      { "source1badge", { 670, 24, 40, 32 } },  { "source2name", { 1427, 16, 183, 48 } },
                      { "source3clear", { 2384, 16, 48, 48 } } } },
    };

    // At height 40 the unit is 1. The 8-unit margin puts source0badge at x 8, and each 4-unit gap
    // advances the next item: prev starts at 8 + 20 + 4 = 32 and the name at 56 + 4 = 60. At
    // height 80 every value doubles, and the name's 182.86 units become 183.
    for (const auto& c : cases)
    {
        lx::SourceBar bar (sourceStrip());
        bar.setBounds (0, 0, c.w, c.h);

        for (const auto& [id, bounds] : c.expected)
            EXPECT_EQ (boundsOf (bar, id), bounds) << id << " at " << c.w << " x " << c.h;
    }
}

TEST (SourceBar, OneComponentPerItemAndEmptySlotsForSpacers)
{
    lx::SourceBar bar (sourceStrip());
    // components is indexed in step with items, so entry i of one belongs to entry i of the other.
    ASSERT_EQ (bar.components.size(), bar.items.size());

    for (size_t i = 0; i < bar.items.size(); ++i)
    {
        const auto& item = bar.items[i];
        auto* c = bar.components[i].get();
        // A spacer keeps its slot as a null entry rather than being dropped, which keeps the two
        // vectors the same length.
        EXPECT_EQ (c == nullptr, item.kind == Item::spacer) << item.id;

        if (c == nullptr)
            continue;

        EXPECT_EQ (c->getName(), item.id);
        EXPECT_EQ (c->getParentComponent(), &bar);
        EXPECT_TRUE (c->isVisible());
        // Each component carries its item's text under the help-name key.
        EXPECT_EQ (c->getProperties()[lx::keys::helpName].toString(), item.text) << item.id;
    }

    // A combo-box item without choices is a text button (the sample names rely on it).
    EXPECT_NE (dynamic_cast<juce::TextButton*> (bar.findComponent ("source2name")), nullptr);
    EXPECT_EQ (dynamic_cast<juce::TextButton*> (bar.findComponent ("source2name"))->getButtonText(), "Sample C");
}

TEST (SourceBar, BadgesTakeTheLayerColourAndAReadableText)
{
    // The last field is the layer index: 3 and 1 pick those layers' colours, while -1 on b falls
    // back to layer 0.
    lx::SourceBar bar ({ { "a", "A", Item::badge, 20.0f, {}, 3 },
                         { "b", "B", Item::badge, 20.0f, {}, -1 },
                         { "c", "C", Item::badge, 20.0f, {}, 1 },
                         { "d", "D", Item::label, 0.0f, {}, -1 } });

    const auto colours = [&bar] (const char* id)
    {
        auto* label = dynamic_cast<juce::Label*> (bar.findComponent (id));
        return std::pair { label->findColour (juce::Label::backgroundColourId), label->findColour (juce::Label::textColourId) };
    };

    EXPECT_EQ (colours ("a"), (std::pair { juce::Colour (0xffeaa964), juce::Colour (0xff111215) }));   // amber, brightness 0.72
    EXPECT_EQ (colours ("b"), (std::pair { juce::Colour (0xffa596d6), juce::Colour (0xff111215) }));   // -1 counts as 0: lavender, 0.62
    EXPECT_EQ (colours ("c").first, lx::layerColour (1));

    for (const char* id : { "a", "d" })
    {
        // Both flags start true, so the check proves the call cleared them. Neither the badge nor
        // the plain label takes clicks.
        bool self = true, children = true;
        bar.findComponent (id)->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self || children) << id;
    }

    bar.setBounds (0, 0, 400, 80);
    // Fonts are sized during layout: at height 80 a badge's font is 21 high and a label's is 24.
    EXPECT_FLOAT_EQ (dynamic_cast<juce::Label*> (bar.findComponent ("a"))->getFont().getHeight(), 21.0f);
    EXPECT_FLOAT_EQ (dynamic_cast<juce::Label*> (bar.findComponent ("d"))->getFont().getHeight(), 24.0f);
}

TEST (SourceBar, ReportsClicksAndSelectionsByItemId)
{
    lx::SourceBar bar ({ { "go", "Go", 8, 30.0f, {}, -1 },
                         { "dice", "dice", Item::iconButton, 24.0f, {}, -1 },
                         { "shut", "close", Item::iconButton, 24.0f, {}, -1 },
                         { "open", "folder", Item::iconButton, 24.0f, {}, -1 },
                         { "more", "anything", Item::iconButton, 24.0f, {}, -1 },
                         { "mode", "Mode", Item::comboBox, 60.0f, { "Loop", "Ping-Pong" }, -1 },
                         { "tabs", {}, Item::radioChoices, 60.0f, { "A", "B", "C" }, -1 },
                         { "sets", {}, Item::toggleChoices, 60.0f, { "X", "Y" }, -1 } });
    // The bar is laid out before clicking so that each component has a non-empty centre for the
    // synthetic mouse to hit.
    bar.setBounds (0, 0, 600, 40);

    // Callbacks assigned after construction are the ones called.
    std::vector<juce::String> clicked;
    std::vector<std::pair<juce::String, int>> selected;
    bar.onClick = [&] (const juce::String& id) { clicked.push_back (id); };
    bar.onSelect = [&] (const juce::String& id, int index) { selected.push_back ({ id, index }); };

    click (*bar.findComponent ("go"));
    click (*bar.findComponent ("dice"));
    EXPECT_EQ (clicked, (std::vector<juce::String> { "go", "dice" }));

    // An icon item's text picks its icon kind: dice, close and folder map to their own icons, and
    // any other text gives the plus.
    const std::pair<const char*, int> icons[] = { { "dice", lx::iconDice }, { "shut", lx::iconClose },
                                                  { "open", lx::iconFolder }, { "more", lx::iconPlus } };
    for (const auto& [id, kind] : icons)
        EXPECT_EQ (dynamic_cast<lx::IconButton*> (bar.findComponent (id))->kind, kind) << id;

    // The dice and close buttons get their help from the bar, not from the item texts "dice" or
    // "close".
    EXPECT_EQ (bar.findComponent ("dice")->getProperties()[lx::keys::helpName].toString(), "Random source");
    EXPECT_EQ (bar.findComponent ("shut")->getProperties()[lx::keys::helpText].toString(), "Empty this slot: no sample, silence");

    auto* box = dynamic_cast<juce::ComboBox*> (bar.findComponent ("mode"));
    ASSERT_NE (box, nullptr);
    // The combo box starts with nothing selected and shows the item text as its placeholder.
    EXPECT_EQ (box->getText(), "");
    EXPECT_EQ (box->getTextWhenNothingSelected(), "Mode");
    EXPECT_TRUE ((bool) box->getProperties()[lx::keys::boxed]);
    // Notification is synchronous, so onSelect runs before the final check. Selecting id 2 reports
    // index 1, the id being one above the index.
    box->setSelectedId (2, juce::sendNotificationSync);

    click (*dynamic_cast<lx::ChoiceButtons*> (bar.findComponent ("tabs"))->buttons[2]);
    click (*dynamic_cast<lx::ChoiceButtons*> (bar.findComponent ("sets"))->buttons[1]);

    // Radio and toggle choices report the index of the clicked button, in the same form as the
    // combo box.
    EXPECT_EQ (selected, (std::vector<std::pair<juce::String, int>> { { "mode", 1 }, { "tabs", 2 }, { "sets", 1 } }));
}

TEST (SourceBar, FileDropsNameTheItemUnderThePoint)
{
    lx::SourceBar bar (sourceStrip());
    bar.setBounds (0, 0, 1224, 40);
    const juce::StringArray files { "/tmp/a.wav" };

    // With neither onFilesDropped nor isInterested set, the bar declines every drag.
    EXPECT_FALSE (bar.isInterestedInFileDrag (files));       // nobody listens

    std::vector<juce::String> targets;
    bar.onFilesDropped = [&] (const juce::StringArray& dropped, const juce::String& id)
    {
        EXPECT_EQ (dropped, files);
        targets.push_back (id);
    };
    EXPECT_TRUE (bar.isInterestedInFileDrag (files));

    // Entering with a drag sets dragHover, the state the render test uses to draw the outline.
    bar.fileDragEnter (files, 100, 20);
    EXPECT_TRUE (bar.dragHover);

    const std::pair<juce::Point<int>, const char*> drops[] = {
        { { 60, 20 },   "source0name" },      // left edge inclusive
        { { 150, 31 },  "source0name" },
        { { 151, 20 },  "" },                 // right edge exclusive: the gap before "next"
        { { 155, 8 },   "source0next" },
        { { 155, 32 },  "" },                 // below the buttons
        { { 10, 14 },   "source0badge" },     // a badge takes no clicks but still names its layer
        { { 280, 20 },  "" },                 // the spacer between A and B
        { { 3, 20 },    "" },                 // the margin
        { { 1200, 20 }, "source3clear" },
    };

    for (const auto& [point, expected] : drops)
    {
        // At height 40 the name spans x 60 to 150 and y 8 to 31, which gives the inclusive and
        // exclusive edges tested here. A point that falls on no item yields an empty id.
        bar.filesDropped (files, point.x, point.y);
        ASSERT_FALSE (targets.empty());
        EXPECT_EQ (targets.back(), expected) << point.toString();
    }

    // A drop clears the hover state just as an exit does.
    EXPECT_FALSE (bar.dragHover);
    bar.fileDragEnter (files, 0, 0);
    bar.fileDragExit (files);
    EXPECT_FALSE (bar.dragHover);

    // Once set, isInterested decides on its own, so a non-wav file is refused even though a drop
    // callback exists.
    bar.isInterested = [] (const juce::StringArray& f) { return f[0].endsWith (".wav"); };
    EXPECT_TRUE (bar.isInterestedInFileDrag (files));
    EXPECT_FALSE (bar.isInterestedInFileDrag ({ "/tmp/a.txt" }));
}

TEST (SourceBar, CrowdedAndFlatBars)
{
    // Fixed widths beyond the bar: the flexible item shrinks to nothing and the next one moves left.
    lx::SourceBar crowded ({ { "a", "A", 8, 100.0f, {}, -1 }, { "b", "B", 8, 0.0f, {}, -1 }, { "c", "C", 8, 100.0f, {}, -1 } });
    // Width 150 leaves 150 - 16 for the margins - 8 for two gaps = 126 units for 200 fixed units.
    // So b gets 0 width at 8 + 100 + 4 = 112, and c is pinned to the right margin: it ends at 142,
    // starts at 42 and overlaps a.
    crowded.setBounds (0, 0, 150, 40);
    EXPECT_EQ (boundsOf (crowded, "b"), juce::Rectangle<int> (112, 8, 0, 24));
    EXPECT_EQ (boundsOf (crowded, "c"), juce::Rectangle<int> (42, 8, 100, 24));

    // A bar of height 0 lays nothing out.
    lx::SourceBar flat (sourceStrip());
    // With height 0 the unit is 0, so every item collapses to an empty rectangle at the origin.
    flat.setBounds (0, 0, 1224, 0);
    EXPECT_TRUE (boundsOf (flat, "source0name").isEmpty());
    EXPECT_EQ (boundsOf (flat, "source0name").getPosition(), juce::Point<int>());
}

TEST (SourceBar, RendersTheStripForALook)
{
    // As the editor shows it: the design's 1248-unit content, drawn at window scales 1 and 2.
    lx::layout::LookAndFeel look (juce::Colour (0xffa596d6));
    lx::SourceBar bar (sourceStrip());
    bar.setLookAndFeel (&look);
    bar.setBounds (0, 0, 1224, 40);
    // One name gets a real sample title, so the picture shows a longer text in a flexible slot.
    dynamic_cast<juce::TextButton*> (bar.findComponent ("source1name"))->setButtonText ("Glass Choir");

    for (auto scale : { 1, 2 })
    {
        const auto backdrop = juce::Colour (0xff0c0d10);
        const auto plain = quorveltest::renderComponent (bar, (float) scale, backdrop);
        quorveltest::savePicture (plain, "source-bar-x" + juce::String (scale) + ".png");

        // The panel is drawn under the items: the middle of a spacer is not the backdrop.
        EXPECT_NE (plain.getPixelAt (280 * scale, 20 * scale), backdrop);

        // The drag is entered only to render the outline; the exit right after restores the plain
        // state for the next scale.
        bar.fileDragEnter ({ "/tmp/a.wav" }, 0, 0);
        const auto dragged = quorveltest::renderComponent (bar, (float) scale, backdrop);
        bar.fileDragExit ({ "/tmp/a.wav" });
        quorveltest::savePicture (dragged, "source-bar-drag-x" + juce::String (scale) + ".png");

        // The drag outline runs one unit inside the edge, in lavender; without a drag that line is the panel's.
        const auto outline = dragged.getPixelAt (600 * scale, 20 * scale - 19 * scale);
        EXPECT_GT (outline.getBlue(), outline.getRed() + 20) << outline.toDisplayString (true);
        EXPECT_NE (plain.getPixelAt (600 * scale, scale), outline);
    }

    // The look is detached before it leaves scope, so the bar never refers to a destroyed look and
    // feel.
    bar.setLookAndFeel (nullptr);
}
