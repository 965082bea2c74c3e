/*
 * Checks when the host hears that its project changed: each editor action that changes state
 * carried by no parameter must send one or two notices from the message loop after the action
 * ends, while state the host restores or a program it chooses must send none. Desk extends the
 * editor fixture with two sample files and can hide the log's in-call mark while the message loop
 * runs, so notices delivered between mouse events count as outside the action. Each case is an
 * EditorAction, whose optional prepare runs before the ProjectChangeLog is attached and whose act
 * runs inside log.during. caseName turns each case's description into its test name.
 */
#include <functional>
#include <gtest/gtest.h>

#include "editor/HeaderFixture.h"
#include "lx/look/PropertyKeys.h"
#include "processor/ProjectChangeNotice.h"
#include "processor/Randomiser.h"
#include "processor/ShapePresets.h"
#include "support/ChooseProgram.h"
#include "support/ProjectChangeLog.h"
#include "support/SyntheticMouse.h"

using quorveltest::OpenEditor;
using quorveltest::pumpMessages;
using quorveltest::pumpMessagesUntil;

namespace
{
    // Long enough for a burst to have ended and its last notice to have gone out.
    constexpr int afterBurst = velvara::ProjectChangeNotice::quietMs + 300;

    // An editor with sample files beside it.
    struct Desk : OpenEditor
    {
        // Two mono sine files of 256 frames at 44100 Hz, for the sample cases.
        Desk()
        {
            for (auto* name : { "a.wav", "b.wav" })
                EXPECT_TRUE (quorveltest::writeSine (samples.file (name), 1, 256, 44100.0, 440.0));
        }

        juce::File sample (const char* name) const   { return samples.file (name); }

        // The message loop runs between two mouse events: what arrives then comes from outside
        // every call of the editor's.
        void betweenEvents (int milliseconds)
        {
            // Clears the in-call mark for the length of the message loop and restores it only if
            // it was set; before a log is attached this just runs the loop.
            const bool marked = log != nullptr && log->inCall.exchange (false);
            pumpMessages (milliseconds);

            if (marked)
                log->inCall = true;
        }

        quorveltest::TempFolder samples;
        quorveltest::ProjectChangeLog* log = nullptr;
    };

    // A drag as the framework delivers it: a press, steps with the message loop running between
    // them, a release.
    void drag (Desk& desk, juce::Component& component, juce::Point<float> from, juce::Point<float> to,
               juce::ModifierKeys mods = {})
    {
        // Sixty drag steps from `from` toward `to`; step i lands at from + (to − from) · i / 60,
        // so step 30 is half-way and step 60 lands on `to` exactly.
        quorveltest::SyntheticMouse mouse (component);
        mouse.down (from, mods);

        for (int i = 1; i <= 60; ++i)
        {
            mouse.drag (from + (to - from) * ((float) i / 60.0f), mods);
            // About 180 ms of message loop over the drag, long enough for queued notices to be
            // delivered mid-drag.
            desk.betweenEvents (3);
        }

        mouse.up (to, mods);
    }

    velvara::ui::Dial& dialOf (VelvaraEditor& editor, const juce::String& parameterID)
    {
        // A knob is found by the parameter id stored in its box's properties.
        for (auto& entry : editor.knobs)
            if (entry.box->getProperties()[lx::keys::parameterID].toString() == parameterID)
                return entry.box->dial;

        // With no match the failure is recorded and the first knob's dial returned, so the caller
        // still gets a reference.
        ADD_FAILURE() << "no knob for " << parameterID;
        return editor.knobs.front().box->dial;
    }

    // One case: its description, an optional step run and settled before logging, and the action
    // under test.
    struct EditorAction
    {
        const char* name;
        std::function<void (Desk&)> prepare;   // done, and its notices gone, before the log starts
        std::function<void (Desk&)> act;
    };

    // Lets the framework print a case by its description.
    std::ostream& operator<< (std::ostream& out, const EditorAction& a)   { return out << a.name; }

    // Capitalises each word and keeps only letters and digits, so "the path cleared" becomes
    // "ThePathCleared", a valid test name.
    std::string caseName (const ::testing::TestParamInfo<EditorAction>& info)
    {
        std::string name;

        for (const auto& word : juce::StringArray::fromTokens (info.param.name, " ,'", {}))
            if (word.isNotEmpty())
                name += (word.substring (0, 1).toUpperCase() + word.substring (1)).retainCharacters (
                            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();

        return name;
    }
}

// Each change a user makes in the editor that the host saves without a parameter carrying it:
// the host hears of it after the mouse or the command is done, from the message loop, and a whole
// drag costs it two notices at most.
class EditorChanges : public ::testing::TestWithParam<EditorAction> {};

// Each action must reach the host with one or two notices, none inside the action and none off the
// message thread, and must raise no warning.
TEST_P (EditorChanges, TellTheHostItsProjectChanged)
{
    const auto& c = GetParam();
    Desk desk;

    // Prepared state is settled and its notices have gone out before the log starts counting.
    if (c.prepare != nullptr)
        c.prepare (desk);

    pumpMessages (afterBurst);
    quorveltest::ProjectChangeLog log (desk.processor);
    // From here betweenEvents hides this log's in-call mark while the message loop runs.
    desk.log = &log;

    log.during ([&] { c.act (desk); });

    // Waits up to two seconds for the first notice.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return log.notices > 0; }, 2000)) << "the host never heard of it";
    // Lets the burst end so a trailing notice is counted against the limit of two.
    pumpMessages (afterBurst);
    EXPECT_GE (log.notices, 1);
    EXPECT_LE (log.notices, 2);
    EXPECT_EQ (log.insideTheCall, 0);
    EXPECT_EQ (log.offTheMessageThread, 0);
    EXPECT_TRUE (desk.warnings.isEmpty()) << desk.warnings.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Kinds, EditorChanges, ::testing::Values (
    EditorAction { "a morph path point dragged", {}, [] (Desk& d)
                   {
                       auto& pad = d.editor->morphPad;
                       // Drags the path's first point by 40 and 30 pixels.
                       const auto from = pad.toPixel (d.processor.getMorphPath().points[0]);
                       drag (d, pad, from, from + juce::Point<float> (40.0f, 30.0f));
                   } },
    EditorAction { "a morph path point added", {}, [] (Desk& d)
                   {
                       quorveltest::SyntheticMouse (d.editor->morphPad).click (d.editor->morphPad.toPixel ({ 0.5f, 0.5f }));
                   } },
    EditorAction { "an envelope 1 point dragged", {}, [] (Desk& d)
                   {
                       auto& graph = d.editor->envGraph;
                       const auto from = graph.toPixel (d.processor.getEnvelopeShape (0).points[0]);
                       // Drags envelope 1's first point to height 0.3 at time 0.
                       drag (d, graph, from, graph.toPixel ({ 0.0f, 0.3f }));
                   } },
    EditorAction { "an envelope 8 point added",
                   [] (Desk& d) { d.editor->selectEnvelope (7); },
                   [] (Desk& d)
                   {
                       // The prepare step selected index 7, the eighth envelope, so this click
                       // adds a point to it.
                       quorveltest::SyntheticMouse (d.editor->envGraph).click (d.editor->envGraph.toPixel ({ 0.37f, 0.8f }));
                   } },
    EditorAction { "a stock path shape chosen", {}, [] (Desk& d) { d.editor->pathShapeBox.setSelectedId (3, juce::sendNotificationSync); } },
    EditorAction { "a stock envelope shape chosen", {}, [] (Desk& d) { d.editor->envShapeBox.setSelectedId (5, juce::sendNotificationSync); } },
    EditorAction { "the path cleared", {}, [] (Desk& d) { d.editor->clearPathButton.onClick(); } },
    EditorAction { "a vary depth dragged in", {}, [] (Desk& d)
                   {
                       auto& dial = dialOf (*d.editor, "master");
                       const auto centre = dial.getLocalBounds().getCentre().toFloat();
                       // An alt drag 50 pixels up on the master dial, the gesture the case name
                       // calls dragging a vary depth in.
                       drag (d, dial, centre, centre.translated (0.0f, -50.0f), quorveltest::SyntheticMouse::alt());
                   } },
    EditorAction { "a vary depth taken off",
                   [] (Desk& d) { d.processor.varyModel.depth[(size_t) d.processor.varyModel.indexOf ("master")] = 0.3f; },
                   [] (Desk& d)
                   {
                       // The prepare step set master's depth to 0.3, so this alt double-click has
                       // a depth to take off.
                       auto& dial = dialOf (*d.editor, "master");
                       quorveltest::SyntheticMouse (dial).doubleClick (dial.getLocalBounds().getCentre().toFloat(),
                                                                       quorveltest::SyntheticMouse::alt());
                   } },
    EditorAction { "a sample loaded through the file button", {}, [] (Desk& d) { d.editor->onSampleFileChosen (0, d.sample ("a.wav")); } },
    EditorAction { "a sample stepped",
                   [] (Desk& d) { d.processor.loadSample (2, d.sample ("a.wav")); },
                   [] (Desk& d) { d.editor->stepSampleFile (2, 1); } },
    EditorAction { "a sample dropped on a wave view", {}, [] (Desk& d)
                   {
                       // Dropped on the second wave view at 10, 10.
                       d.editor->waveViews[1]->filesDropped ({ d.sample ("b.wav").getFullPathName() }, 10, 10);
                   } },
    EditorAction { "a sample dropped on the source bar", {}, [] (Desk& d)
                   {
                       // Dropped on the source bar under the component name "source3name".
                       d.editor->onFilesDropped ({ d.sample ("b.wav").getFullPathName() }, "source3name");
                   } },
    EditorAction { "a sample cleared",
                   [] (Desk& d) { d.processor.loadSample (1, d.sample ("a.wav")); },
                   [] (Desk& d) { d.editor->waveViews[1]->onClearRequest(); } },
    EditorAction { "a preset file loaded", {}, [] (Desk& d)
                   {
                       // A second processor with path shape 4 writes its state to a file that the
                       // editor then loads.
                       VelvaraProcessor other;
                       other.setMorphPath (velvara::pathShapePoints (4));
                       const auto file = d.presets.file ("Other.xml");
                       ASSERT_TRUE (other.buildState().createXml()->writeTo (file));
                       EXPECT_TRUE (d.editor->loadPresetFile (file));
                   } },
    EditorAction { "a program chosen in the preset box", {}, [] (Desk& d) { d.editor->presetBox.setSelectedId (4, juce::sendNotificationSync); } },
    EditorAction { "a program stepped to", {}, [] (Desk& d) { d.editor->stepPreset (1); } },
    EditorAction { "the morph section randomised", {}, [] (Desk& d) { d.editor->randomiseSection (RandomScopes { .morph = true }); } },
    EditorAction { "the envelopes randomised", {}, [] (Desk& d) { d.editor->randomiseSection (RandomScopes { .envelopes = true }); } }),
    caseName);

// With the editor open, what the host itself makes happen is no change: the editor follows a
// restored state or a chosen program without telling the host anything.
class EditorFollowsTheHost : public ::testing::TestWithParam<EditorAction> {};

// Changes that come from the host must not be reported back to it as project changes.
TEST_P (EditorFollowsTheHost, WithoutTellingItOfAChange)
{
    const auto& c = GetParam();
    Desk desk;
    // Lets work from opening the editor settle before the log is attached.
    pumpMessages (100);
    quorveltest::ProjectChangeLog log (desk.processor);

    c.act (desk);
    // Waits past a whole burst, with 200 ms more, so a late notice would still be counted.
    pumpMessages (afterBurst + 200);
    EXPECT_EQ (log.notices, 0);
}

INSTANTIATE_TEST_SUITE_P (Kinds, EditorFollowsTheHost, ::testing::Values (
    EditorAction { "a state the host restores", {}, [] (Desk& d)
                   {
                       // Builds a different state in a second processor and hands it over through
                       // getStateInformation and setStateInformation, the way a host restores a
                       // project.
                       VelvaraProcessor other;
                       quorveltest::chooseProgram (other, 3);
                       other.loadSample (0, d.sample ("a.wav"));
                       other.setMorphPath (velvara::pathShapePoints (5));
                       other.setEnvelopeShape (0, velvara::envelopeShapePoints (6));
                       other.varyModel.depth[0] = 0.2f;
                       juce::MemoryBlock block;
                       other.getStateInformation (block);
                       d.processor.setStateInformation (block.getData(), (int) block.getSize());
                   } },
    EditorAction { "a program the host chooses", {}, [] (Desk& d) { d.processor.setCurrentProgram (5); } }),
    caseName);
