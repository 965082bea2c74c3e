/*
 * Renders the editor's name-showing components with names in non-Latin scripts and checks the
 * recorded glyphs. It checks that no glyph is missing, that some glyphs come from a face backed by
 * system faces, that right-to-left names come out in visual order, and that long right-to-left
 * names keep their beginning inside the box. Each test builds an OpenEditor and writes short sine
 * samples and empty preset files into temporary folders. It then selects a preset in the box
 * without notification and runs one timer step so the editor takes up that state. Finally it sets
 * a layout look and feel before recording, and resets it to null before the local look object is
 * destroyed.
 */
#include "editor/HeaderFixture.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "support/GlyphRecorder.h"
#include "support/Pictures.h"
#include "support/ShownBeginning.h"

using quorveltest::OpenEditor;

namespace
{
    // Reads the bytes as UTF-8, so each escaped multibyte sequence below becomes one character
    // rather than several separate bytes.
    juce::String utf8 (const char* text)
    {
        return juce::String::fromUTF8 (text);
    }

    // Glyphs drawn in a face that takes characters from system faces: those of names the embedded
    // faces cannot draw whole.
    int countFromSystemFaces (const std::vector<quorveltest::GlyphRecorder::Glyph>& glyphs)
    {
        int count = 0;

        // A glyph counts only when its font's typeface name carries the suffix, so a picture drawn
        // wholly in embedded faces gives 0.
        for (const auto& glyph : glyphs)
            count += glyph.font.getTypefaceName().contains (" with system faces") ? 1 : 0;

        return count;
    }

    // Makes two separate checks, each prefixed with where: no glyph the recorder reports as
    // missing, and at least one glyph from a system-backed face. The second means every picture
    // passed here must contain some name the embedded faces cannot draw whole.
    void expectNoMissingGlyphs (const quorveltest::RecordedPicture& picture, const char* where)
    {
        const auto missing = quorveltest::missingGlyphs (picture.glyphs);
        // The conditional keeps front() from being called on an empty vector when the expectation
        // holds.
        EXPECT_TRUE (missing.empty()) << where << ": " << missing.size() << " missing glyphs, the first in "
                                      << (missing.empty() ? juce::String() : missing.front().font.getTypefaceName());
        EXPECT_GT (countFromSystemFaces (picture.glyphs), 0) << where;
    }
}

// Sample and preset names in Latin Extended, Greek, Cyrillic and Japanese, drawn where the editor
// shows them: the source bar, the preset box and its menu, the grain lens's wave views.
TEST (ForeignNames, DrawWithoutMissingGlyphsWhereTheEditorShowsThem)
{
    OpenEditor e;
    quorveltest::TempFolder samples;

    // One name per layer; the loop below indexes this array by layer, so it needs at least
    // numLayers entries.
    const juce::String sampleNames[] = {
        utf8 ("Dvo\xc5\x99\xc3\xa1k.wav"),
        utf8 ("\xc5\x81\xc3\xb3" "d\xc5\xba pad.wav"),
        utf8 ("\xce\xa9mega.wav"),
        utf8 ("\xe3\x82\xb5\xe3\x83\xb3\xe3\x83\x97\xe3\x83\xab \xe3\x83\x94\xe3\x82\xa2\xe3\x83\x8e.wav"),
    };

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        const auto file = samples.file (sampleNames[layer]);
        // The last argument grows with the layer: 220 for layer 0, 440 for layer 1, and so on.
        // ASSERT stops the test if a file cannot be written.
        ASSERT_TRUE (quorveltest::writeSine (file, 1, 4800, 44100.0, 220.0 * (layer + 1)));
        e.processor.loadSample (layer, file);
    }

    // Kept in a variable because the preset box entry is found below by comparing against it.
    const auto japanesePreset = utf8 ("\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c");

    // Each preset is only a file with the extension in the preset folder, holding a bare XML
    // element; that is enough for it to be listed.
    for (const auto& name : { japanesePreset, utf8 ("\xd0\x9a\xd0\xbe\xd1\x88\xd0\xba\xd0\xb0 \xd0\xb1\xd0\xb0\xd1\x81"),
                              utf8 ("\xce\xa9mega \xc5\x81\xc3\xb3" "d\xc5\xba") })
        e.presets.file (name + ".vlpreset").replaceWithText ("<PARAMS/>");

    auto& ed = *e.editor;
    // Reloads the list so the files just written appear as entries.
    ed.refreshPresetList();

    // Matches the entry by its text rather than by a fixed id, since ids follow the list's order;
    // dontSendNotification keeps the selection from triggering the box's change handling.
    for (const auto& [id, text] : quorveltest::boxEntries (ed.presetBox))
        if (text == japanesePreset)
            ed.presetBox.setSelectedId (id, juce::dontSendNotification);

    // If no entry matched, the box would show other text and every picture below would record the
    // wrong name.
    ASSERT_EQ (ed.presetBox.getText(), japanesePreset);
    // One timer step lets the editor take up the loaded samples and the selection before anything
    // is drawn.
    ed.timerCallback();

    lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
    // The look lives on this stack frame; it is removed from the editor at the end, before it is
    // destroyed.
    ed.setLookAndFeel (&look);
    const auto background = juce::Colour (0xff0c0d10);

    // Recorded at twice scale over the background; the result carries both the image and the
    // glyphs drawn into it.
    const auto header = quorveltest::recordComponent (ed.content, 2.0f, background);
    expectNoMissingGlyphs (header, "header and source bar");
    // Saves only a strip from the top of the picture.
    EXPECT_TRUE (quorveltest::savePicture (header.image.getClippedImage ({ 0, 0, 2496, 180 }), "names-header-x2.png"));

    // The preset box's menu, drawn as the box shows it.
    auto menu = *ed.presetBox.getRootMenu();
    menu.setLookAndFeel (&look);
    // Giving the menu a parent component places its window as a child of holder instead of on the
    // desktop, so it can be fetched and recorded below.
    juce::Component holder;
    holder.setBounds (0, 0, 300, 560);
    holder.setLookAndFeel (&look);
    menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&holder)
                                                  .withTargetScreenArea ({ 20, 0, 260, 1 })
                                                  .withMinimumWidth (260));
    // showMenuAsync must already have added the menu window to holder; otherwise getChildComponent
    // (0) would be null.
    ASSERT_GT (holder.getNumChildComponents(), 0);
    // Recorded without a background, unlike the other pictures.
    const auto menuPicture = quorveltest::recordComponent (*holder.getChildComponent (0), 2.0f);
    expectNoMissingGlyphs (menuPicture, "preset menu");
    EXPECT_TRUE (quorveltest::savePicture (menuPicture.image, "names-preset-menu.png"));
    // The menu is dismissed and messages are pumped so the menu window is gone before holder and
    // the look it uses are destroyed.
    juce::PopupMenu::dismissAllActiveMenus();
    quorveltest::pumpMessages (20);
    // Reset before look goes out of scope.
    holder.setLookAndFeel (nullptr);

    // The lens's wave views name their samples.
    ed.setLensVisible (true);
    // Recorded at scale 1, unlike the header.
    const auto lens = quorveltest::recordComponent (ed.grainLens, 1.0f, background);
    expectNoMissingGlyphs (lens, "grain lens");
    EXPECT_TRUE (quorveltest::savePicture (lens.image, "names-grain-lens.png"));
    ed.setLensVisible (false);

    // The editor must drop the pointer before the local look is destroyed.
    ed.setLookAndFeel (nullptr);
}

// A right-to-left name shows in visual order wherever the editor shows it: the source bar's sample
// button, the lens's wave view and the preset box. Shalom (Hebrew) first makes the whole line
// right to left, so the Latin part stands at its left.
TEST (ForeignNames, RightToLeftNamesShowInVisualOrder)
{
    OpenEditor e;
    quorveltest::TempFolder samples;

    // Each pair holds a name as stored, and the characters that name should show when read from
    // left to right on screen.
    const auto shalom = utf8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"), shalomShown = utf8 ("\xd7\x9d\xd7\x95\xd7\x9c\xd7\xa9");
    const auto shir = utf8 ("\xd7\xa9\xd7\x99\xd7\xa8"), shirShown = utf8 ("\xd7\xa8\xd7\x99\xd7\xa9");

    // The sample's file name starts with the right-to-left word and continues with a Latin word.
    const auto file = samples.file (shalom + " bells.wav");
    ASSERT_TRUE (quorveltest::writeSine (file, 1, 4800, 44100.0, 220.0));
    e.processor.loadSample (0, file);

    // The preset name is a right-to-left word followed by digits.
    const auto presetName = shir + " 12";
    e.presets.file (presetName + ".vlpreset").replaceWithText ("<PARAMS/>");

    auto& ed = *e.editor;
    ed.refreshPresetList();

    for (const auto& [id, text] : quorveltest::boxEntries (ed.presetBox))
        if (text == presetName)
            ed.presetBox.setSelectedId (id, juce::dontSendNotification);

    ASSERT_EQ (ed.presetBox.getText(), presetName);
    ed.timerCallback();

    lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
    ed.setLookAndFeel (&look);
    const auto background = juce::Colour (0xff0c0d10);

    const auto header = quorveltest::recordComponent (ed.content, 2.0f, background);
    // The whole header is only saved here; the checks run per component below.
    EXPECT_TRUE (quorveltest::savePicture (header.image.getClippedImage ({ 0, 0, 2496, 180 }), "names-right-to-left-header-x2.png"));

    // A step after showing the lens lets its views take up the loaded sample.
    ed.setLensVisible (true);
    ed.timerCallback();

    // Looked up by component ID; if it is absent, the test stops.
    auto* sampleButton = ed.sourceBar.findComponent ("source0name");
    ASSERT_NE (sampleButton, nullptr);

    // Holds references, so places must not outlive the editor's components.
    struct Shown { juce::Component& component; juce::String expected; const char* where; };
    // In visual order, the Latin word or the digits stand at the left of the reordered
    // right-to-left word. The source bar shows the name without its extension, while the lens view
    // keeps ".wav".
    const Shown places[] = {
        { *sampleButton, "bells" + shalomShown, "source bar" },
        { *ed.grainLens.views[0], "bells.wav" + shalomShown, "lens wave view" },
        { ed.presetBox, "12" + shirShown, "preset box" },
    };

    for (const auto& place : places)
    {
        const auto picture = quorveltest::recordComponent (place.component, 2.0f, background);
        // Comparing the helper's reading with expected makes a failure print the order the glyphs
        // were actually drawn in.
        EXPECT_EQ (quorveltest::charactersLeftToRight (picture.glyphs, place.expected), place.expected) << place.where;
        expectNoMissingGlyphs (picture, place.where);
    }

    // The whole lens is saved at scale 1 for inspection only.
    EXPECT_TRUE (quorveltest::savePicture (quorveltest::recordComponent (ed.grainLens, 1.0f, background).image,
                                           "names-right-to-left-grain-lens.png"));

    ed.setLensVisible (false);
    ed.setLookAndFeel (nullptr);
}

// A long Hebrew, Arabic or mixed name in the editor's name boxes (the preset box, the source bar's
// sample button) keeps its beginning: cut between whole characters of the name as stored, then
// reordered, with the ellipsis where the line ends in the name's direction, here at its left.
TEST (ForeignNames, ALongRightToLeftNameKeepsItsBeginningInTheNameBoxes)
{
    // Two names wholly right to left and one that begins right to left and continues in Latin; all
    // are longer than the boxes.
    const juce::String names[] = {
        utf8 ("\xd7\xa9\xd7\x99\xd7\xa8 \xd7\x94\xd7\x9c\xd7\x99\xd7\x9c\xd7\x94 \xd7\x94\xd7\xa9\xd7\xa7\xd7\x98 "
              "\xd7\x91\xd7\xa2\xd7\x99\xd7\xa8 \xd7\x94\xd7\xa2\xd7\xaa\xd7\x99\xd7\xa7\xd7\x94 \xd7\xa9\xd7\x9c "
              "\xd7\x99\xd7\xa8\xd7\x95\xd7\xa9\xd7\x9c\xd7\x99\xd7\x9d \xd7\x94\xd7\x96\xd7\x94\xd7\x91"),
        utf8 ("\xd9\x85\xd9\x88\xd8\xb3\xd9\x8a\xd9\x82\xd9\x89 \xd8\xa7\xd9\x84\xd9\x84\xd9\x8a\xd9\x84 "
              "\xd8\xa7\xd9\x84\xd9\x87\xd8\xa7\xd8\xaf\xd8\xa6\xd8\xa9 \xd9\x81\xd9\x8a "
              "\xd8\xa7\xd9\x84\xd9\x85\xd8\xaf\xd9\x8a\xd9\x86\xd8\xa9 \xd8\xb9\xd9\x84\xd9\x89 "
              "\xd8\xb6\xd9\x81\xd8\xa7\xd9\x81 \xd8\xa7\xd9\x84\xd9\x86\xd9\x87\xd8\xb1"),
        utf8 ("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d Bells From The Old Harbour At Midnight"),
    };

    const auto background = juce::Colour (0xff0c0d10);
    // A transparent contact sheet sized for scale-2 recordings: 2 * 220 wide and 2 * 44 per row,
    // so with three names it is 440 by 264 pixels.
    juce::Image sheet (juce::Image::ARGB, 2 * 220, 2 * 44 * (int) std::size (names), true);
    juce::Graphics sheetGraphics (sheet);

    for (int row = 0; row < (int) std::size (names); ++row)
    {
        const auto& name = names[row];
        // Labels every failure in this iteration with the name.
        SCOPED_TRACE (name);

        // A fresh editor and folder for each name, so no earlier preset or sample is listed.
        OpenEditor e;
        quorveltest::TempFolder samples;
        // The sample file and the preset are both named after the long name, so both boxes show
        // it.
        const auto file = samples.file (name + ".wav");
        ASSERT_TRUE (quorveltest::writeSine (file, 1, 4800, 44100.0, 220.0));
        e.processor.loadSample (0, file);
        e.presets.file (name + ".vlpreset").replaceWithText ("<PARAMS/>");

        auto& ed = *e.editor;
        ed.refreshPresetList();

        for (const auto& [id, text] : quorveltest::boxEntries (ed.presetBox))
            if (text == name)
                ed.presetBox.setSelectedId (id, juce::dontSendNotification);

        ASSERT_EQ (ed.presetBox.getText(), name);
        ed.timerCallback();

        lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
        ed.setLookAndFeel (&look);

        auto* sampleButton = ed.sourceBar.findComponent ("source0name");
        ASSERT_NE (sampleButton, nullptr);

        struct Box { juce::Component& component; const char* where; };
        const Box boxes[] = { { ed.presetBox, "preset box" }, { *sampleButton, "source bar" } };
        int x = 0;

        for (const auto& box : boxes)
        {
            const auto picture = quorveltest::recordComponent (box.component, 2.0f, background);
            // The helper measures, from the recorded glyphs, how much of the name's beginning is
            // shown; each box must show at least 4.
            EXPECT_GE (quorveltest::shownBeginning (picture.glyphs, name, true, true), 4) << box.where;
            expectNoMissingGlyphs (picture, box.where);

            // No glyph may start at or past the picture's right edge, so the cut text must stay
            // within the box.
            for (const auto& glyph : picture.glyphs)
                EXPECT_LT (glyph.x, (float) picture.image.getWidth()) << box.where;

            // Pastes each picture into this name's row; x advances by the picture's width plus a
            // 20-pixel gap, so the two boxes sit side by side.
            sheetGraphics.drawImageAt (picture.image, x, 2 * 44 * row);
            x += picture.image.getWidth() + 20;
        }

        // Reset at the end of each iteration, because look is destroyed with the loop body.
        ed.setLookAndFeel (nullptr);
    }

    EXPECT_TRUE (quorveltest::savePicture (sheet, "names-long-right-to-left-boxes-x2.png"));
}
