/*
 * Checks which parameters the editor's random menu and its per-section dice rewrite, by comparing
 * the IDs a GestureLog records against sets built here. The helpers build each group's ID set:
 * per-layer, per-FX-slot and per-envelope IDs from the processor's ID functions, and fixed lists
 * for morph, amp and output. unite merges them. menuEntries flattens a built PopupMenu so whole
 * menus can be compared. Menu choices go straight to handleRandomMenuResult, where item 1
 * randomises and items 2 to 6 toggle a scope. Dice are pressed with a synthetic mouse click.
 */
#include "editor/HeaderFixture.h"
#include "processor/ParameterIds.h"
#include "support/SyntheticMouse.h"

using quorveltest::GestureLog;
using quorveltest::OpenEditor;

namespace
{
    using IdSet = std::set<juce::String>;

    // Expected writes of the Layers scope: the same eleven suffixes for every one of numLayers
    // layers.
    IdSet layerIds()
    {
        IdSet ids;
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            for (auto suffix : { "level", "pos", "scan", "spray", "size", "density", "pitch", "detune", "reverse", "width", "shape" })
                ids.insert (velvara::layerParamId (layer, suffix));
        return ids;
    }

    // Two FX slots per layer, each with type, a, b and mix.
    IdSet fxIds()
    {
        IdSet ids;
        for (int layer = 0; layer < velvara::numLayers; ++layer)
            for (int slot = 0; slot < 2; ++slot)
                for (auto suffix : { "type", "a", "b", "mix" })
                    ids.insert (velvara::fxParamId (layer, slot, suffix));
        return ids;
    }

    IdSet envelopeIds()
    {
        IdSet ids;
        for (int envelope = 0; envelope < velvara::numEnvelopes; ++envelope)
            for (auto suffix : { "dest", "depth", "time", "loop" })
                ids.insert (velvara::envParamId (envelope, suffix));
        return ids;
    }

    const IdSet morphIds { "path_on", "path_rate", "path_mode" };
    const IdSet ampIds { "amp_a", "amp_r" };
    const IdSet outputIds { "rev_size", "rev_damp", "rev_mix" };

    // std::set drops duplicates, so an ID that appears in two groups is counted once in the union.
    IdSet unite (std::initializer_list<IdSet> sets)
    {
        IdSet all;
        for (const auto& set : sets)
            all.insert (set.begin(), set.end());
        return all;
    }

    // operator== compares all three fields, so EXPECT_EQ can check a whole menu vector at once and
    // print the mismatch.
    struct MenuEntry
    {
        int id;
        juce::String text;
        bool ticked;
        bool operator== (const MenuEntry& o) const { return id == o.id && text == o.text && ticked == o.ticked; }
    };

    // Separators are stored with text "-" and item ID 0, so the expected list pins their position
    // without depending on their text.
    std::vector<MenuEntry> menuEntries (const juce::PopupMenu& menu)
    {
        std::vector<MenuEntry> entries;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            entries.push_back ({ it.getItem().itemID, it.getItem().isSeparator ? "-" : it.getItem().text, it.getItem().isTicked });
        return entries;
    }
}

// Starting state: Layers, FX, Morph and Envelopes are ticked, Global is not. Choosing 6 and 3
// flips Global on and FX off, and result 0, a dismissed menu, changes nothing.
TEST (RandomMenu, ShowsTheFiveScopesTickedAsSet)
{
    OpenEditor e;
    EXPECT_EQ (menuEntries (e.editor->buildRandomMenu()), (std::vector<MenuEntry> {
        { 1, "Randomize now", false }, { 0, "-", false },
        { 2, "Layers", true }, { 3, "FX", true }, { 4, "Morph", true }, { 5, "Envelopes", true }, { 6, "Global", false } }));

    // The log exists only from here on, so these checks cover only writes caused by the three
    // results below.
    GestureLog log (e.processor);
    e.editor->handleRandomMenuResult (6);
    e.editor->handleRandomMenuResult (3);
    e.editor->handleRandomMenuResult (0);

    EXPECT_TRUE (log.written.empty()) << "a toggle never randomises";
    const auto entries = menuEntries (e.editor->buildRandomMenu());
    // Index equals item ID here because the separator occupies index 1: index 6 is Global and
    // index 3 is FX.
    EXPECT_TRUE (entries[6].ticked);
    EXPECT_FALSE (entries[3].ticked);
}

struct RandomScopeCase
{
    const char* name;
    // The name becomes the instantiated test's suffix through the name generator at the end of
    // INSTANTIATE_TEST_SUITE_P.
    std::vector<int> toggles;   // menu items chosen before "Randomize now"
    std::function<IdSet()> expected;
};

class RandomMenuScopes : public ::testing::TestWithParam<RandomScopeCase> {};

// The toggles run before the log is attached, so only the randomise from item 1 is recorded, and
// it must write exactly the expected set, no more and no less.
TEST_P (RandomMenuScopes, RandomizeNowWritesExactlyTheTickedGroups)
{
    OpenEditor e;
    for (int item : GetParam().toggles)
        e.editor->handleRandomMenuResult (item);

    GestureLog log (e.processor);
    e.editor->handleRandomMenuResult (1);
    EXPECT_EQ (log.written, GetParam().expected());
}

// NoneTicked untoggles the four scopes that start ticked, and Global starts off, so nothing is
// written. MorphAndGlobal turns off Layers, FX and Envelopes and turns on Global, leaving morph,
// amp and output.
INSTANTIATE_TEST_SUITE_P (Sets, RandomMenuScopes, ::testing::Values (
    RandomScopeCase { "Opening", {}, [] { return unite ({ layerIds(), fxIds(), morphIds, envelopeIds() }); } },
    RandomScopeCase { "PlusGlobal", { 6 }, [] { return unite ({ layerIds(), fxIds(), morphIds, envelopeIds(), ampIds, outputIds }); } },
    RandomScopeCase { "NoneTicked", { 2, 3, 4, 5 }, [] { return IdSet {}; } },
    RandomScopeCase { "MorphAndGlobal", { 2, 3, 5, 6 }, [] { return unite ({ morphIds, ampIds, outputIds }); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// The dice must be in this order, named with a "$dice" suffix and parented to content. A fresh log
// per die keeps earlier clicks out of each comparison, and a click at (9, 9) falls inside the
// 18-pixel-wide die.
TEST (SectionDice, EachDieRenewsItsOwnSectionOnly)
{
    OpenEditor e;
    const std::vector<std::pair<juce::String, IdSet>> dice {
        { "Morph$dice", morphIds }, { "Layers$dice", layerIds() }, { "Layer FX$dice", fxIds() },
        { "Env$dice", envelopeIds() }, { "Amp$dice", ampIds }, { "Output$dice", outputIds } };

    ASSERT_EQ (e.editor->diceButtons.size(), dice.size());

    for (size_t i = 0; i < dice.size(); ++i)
    {
        auto& die = *e.editor->diceButtons[i];
        EXPECT_EQ (die.getName(), dice[i].first);
        EXPECT_EQ (die.getParentComponent(), &e.editor->content);

        GestureLog log (e.processor);
        quorveltest::SyntheticMouse mouse (die);
        mouse.click ({ 9.0f, 9.0f });
        EXPECT_EQ (log.written, dice[i].second) << dice[i].first;
    }
}

TEST (SectionDice, SitBesideTheirCaptionsInsideTheirSections)
{
    OpenEditor e;
    // The six section rectangles, in dice order, as x, y, width and height.
    const juce::Rectangle<int> sections[] = { { 12, 92, 322, 570 }, { 342, 92, 586, 274 }, { 342, 374, 586, 288 },
                                              { 936, 92, 300, 288 }, { 936, 388, 300, 130 }, { 936, 526, 300, 136 } };

    for (size_t i = 0; i < 6; ++i)
    {
        const auto bounds = e.editor->diceButtons[i]->getBounds();
        // Each die sits 3 pixels below its section's top, 18 wide, and starts more than 30 but
        // ends less than 160 pixels from the section's left edge.
        EXPECT_EQ (bounds.getY(), sections[i].getY() + 3);
        EXPECT_EQ (bounds.getWidth(), 18);
        EXPECT_GT (bounds.getX(), sections[i].getX() + 30) << "right of the caption";
        EXPECT_LT (bounds.getRight(), sections[i].getX() + 160);
    }

    // "Layers" is wider than "Morph", "Output" than "Amp".
    EXPECT_GT (e.editor->diceButtons[1]->getX() - 342, e.editor->diceButtons[0]->getX() - 12);
    // Amp and Output share the section x of 936, so comparing absolute x here is the same as
    // comparing offsets from the caption.
    EXPECT_GT (e.editor->diceButtons[5]->getX(), e.editor->diceButtons[4]->getX());
}

// Selects envelope 3 in both the editor and its graph, presses the Morph die (0) and the Env die
// (3), and requires the pad and graph to show exactly the processor's new shapes, compared as
// formatted point lists.
TEST (SectionDice, TheShapeViewsShowTheNewShapes)
{
    OpenEditor e;
    e.editor->selectEnvelope (3);
    e.editor->envGraph.setEnvelope (3);

    for (size_t die : { 0u, 3u })
    {
        quorveltest::SyntheticMouse mouse (*e.editor->diceButtons[die]);
        mouse.click ({ 9.0f, 9.0f });
    }

    EXPECT_EQ (velvara::formatPointList (e.editor->morphPad.getPath()), velvara::formatPointList (e.processor.getMorphPath()));
    EXPECT_EQ (velvara::formatPointList (e.editor->envGraph.getShape()), velvara::formatPointList (e.processor.getEnvelopeShape (3)));
}
