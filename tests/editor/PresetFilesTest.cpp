/*
 * Exercises the editor's preset box and preset files through the OpenEditor fixture, which gives
 * each test a temporary preset folder and records warnings, questions and the pending answer to a
 * question. The list tests fix the box layout: a factory heading, the ten programs with ids one
 * above their index, a user heading with the folder's preset files from id 1001, a separator and
 * the load item at 9000. The save tests drive writePresetFile against plain names, existing files,
 * links and things that are no file, answering the overwrite question through pendingAnswer. The
 * load tests compare states with sameState or stateText and check that bad files change nothing.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/HeaderFixture.h"
#include "processor/FactoryPrograms.h"
#include "support/ChooseProgram.h"

using quorveltest::OpenEditor;

namespace
{
    // A fatal assertion here returns only from this helper; the failure is still recorded against
    // the running test, with the path that could not be written.
    void writeText (const juce::File& file, const juce::String& text)
    {
        ASSERT_TRUE (file.replaceWithText (text)) << file.getFullPathName();
    }

    const std::string byteOrderMark ("\xef\xbb\xbf");

    // Writes the exact bytes, so a leading mark or a cut-short UTF-8 sequence reaches the disk
    // unaltered.
    void writeBytes (const juce::File& file, const std::string& bytes)
    {
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size())) << file.getFullPathName();
    }

    // The whole state as XML text, so two moments can be compared for any change at all, not only
    // in parameters.
    juce::String stateText (VelvaraProcessor& processor)
    {
        return processor.buildState().toXmlString();
    }

    // Equal states: the same parameters with the same values (a skewed range may come back a float
    // step away after its trip through the normalised value) and identical shapes, samples and depths.
    ::testing::AssertionResult sameState (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        // Checked first so the pairwise loop below never reads a child past the end of either
        // tree.
        if (a.getNumChildren() != b.getNumChildren())
            return ::testing::AssertionFailure() << "child counts differ";

        // Children are paired by position, not by id, so both trees must list them in the same
        // order.
        for (int i = 0; i < a.getNumChildren(); ++i)
        {
            const auto x = a.getChild (i), y = b.getChild (i);

            if (x.hasType ("PARAM") && y.hasType ("PARAM") && x["id"] == y["id"])
            {
                const auto u = (double) x["value"], v = (double) y["value"];

                // The tolerance is relative above one and absolute below it: for u = 20000 a
                // difference up to 0.2 passes, for u = 0.5 only up to 0.00001.
                if (std::abs (u - v) > 1.0e-5 * juce::jmax (1.0, std::abs (u)))
                    return ::testing::AssertionFailure() << x["id"].toString() << ": " << u << " vs " << v;
            }
            else if (! x.isEquivalentTo (y))
            {
                // Any other child (shape, sample, depth) must match exactly in its properties and
                // children.
                return ::testing::AssertionFailure() << x.toXmlString() << "\nvs\n" << y.toXmlString();
            }
        }

        return ::testing::AssertionSuccess();
    }
}

// Files in a fresh preset folder are listed after the factory programs, sorted without regard to
// case, with hidden files, other extensions and folders left out.
TEST (PresetList, FactoryThenSortedUserFilesThenTheLoadItem)
{
    OpenEditor e;
    // The last two are hidden (a name starting with '.'), as the "._" side files of shared drives are.
    for (auto name : { "b", "A", "a", "Dark.Mix", "", "._a" })
        writeText (e.presets.file (juce::String (name) + ".vlpreset"), "<PARAMS/>");
    // The extension is matched regardless of case, so this file is listed as "C".
    writeText (e.presets.file ("C.VLPRESET"), "<PARAMS/>");
    // Another extension keeps a file out of the list.
    writeText (e.presets.file ("notes.txt"), "text");
    // A folder is left out even when its name carries the preset extension.
    e.presets.file ("folder.vlpreset").createDirectory();
    e.editor->refreshPresetList();

    // Headings and the separator have id 0; factory program i has id i + 1.
    std::vector<std::pair<int, juce::String>> expected { { 0, "#Factory" } };
    for (int i = 0; i < 10; ++i)
        expected.emplace_back (i + 1, velvara::programName (i));
    expected.emplace_back (0, "#User");
    int id = 1001;
    // The inner dot of "Dark.Mix" survives: only the extension is taken off.
    for (auto name : { "A", "a", "b", "C", "Dark.Mix" })
        expected.emplace_back (id++, name);
    expected.emplace_back (0, "-");
    expected.emplace_back (9000, "Load preset file...");

    EXPECT_EQ (quorveltest::boxEntries (e.editor->presetBox), expected);
    // The five listed files are the same five that the user ids point into.
    EXPECT_EQ (e.editor->userPresetFiles.size(), 5);
}

// Both an empty folder and a folder that does not exist give the box without a user heading.
TEST (PresetList, NoUserHeadingWithoutUserFilesOrFolder)
{
    OpenEditor e;
    for (auto folder : { e.presets.folder, e.presets.file ("missing") })
    {
        e.editor->presetFolder = folder;
        e.editor->refreshPresetList();
        const auto entries = quorveltest::boxEntries (e.editor->presetBox);

        // One heading, ten programs, the separator and the load item: 13 entries.
        ASSERT_EQ (entries.size(), 13u);
        EXPECT_EQ (entries.front().second, "#Factory");
        EXPECT_EQ (entries[11].second, "-");
        EXPECT_EQ (entries.back(), std::make_pair (9000, juce::String ("Load preset file...")));
    }
}

// User ids run from 1001 upward and must stop before 9000, the load item's id; 1001 + 7999 − 1 =
// 8999, so 7999 of the 8001 files fit and the last two are dropped.
TEST (PresetList, UserIdsNeverReachTheLoadItem)
{
    OpenEditor e;
    // Zero-padded to five digits, so the names sort in number order.
    for (int i = 0; i < 8001; ++i)
        e.presets.file ("p" + juce::String (i).paddedLeft ('0', 5) + ".vlpreset").create();
    e.editor->refreshPresetList();

    EXPECT_EQ (e.editor->userPresetFiles.size(), 7999);
    const auto entries = quorveltest::boxEntries (e.editor->presetBox);
    EXPECT_EQ (std::count_if (entries.begin(), entries.end(), [] (auto& entry) { return entry.first == 9000; }), 1);
    EXPECT_EQ (entries.back().second, "Load preset file...");
}

// current and expectedProgram are program indices; step is the signed step passed to stepPreset.
struct PresetStepCase { int current, step, expectedProgram; };

class PresetStepping : public ::testing::TestWithParam<PresetStepCase> {};

// Stepping past either end of the ten programs wraps, and the box then shows the new program's id,
// its index plus one.
TEST_P (PresetStepping, WrapsThroughTheFactoryPrograms)
{
    const auto c = GetParam();
    OpenEditor e;
    quorveltest::chooseProgram (e.processor, c.current);
    e.editor->showCurrentProgram();

    e.editor->stepPreset (c.step);
    e.editor->timerCallback();      // the refresh timer, which sees the new state, may come first
    // Runs the message loop so updates posted by the step have arrived before the checks.
    quorveltest::pumpMessages (30);

    EXPECT_EQ (e.processor.getCurrentProgram(), c.expectedProgram);
    EXPECT_EQ (e.editor->presetBox.getSelectedId(), c.expectedProgram + 1);
}

// With programs 0 to 9, 9 + 1 wraps to 0 and 0 − 1 to 9; the other cases are plain steps.
INSTANTIATE_TEST_SUITE_P (Ends, PresetStepping, ::testing::Values (
    PresetStepCase { 9, 1, 0 },       // last to "Init"
    PresetStepCase { 9, -1, 8 },      // "Metal Breath"
    PresetStepCase { 0, -1, 9 },      // first to "Frozen Swell"
    PresetStepCase { 0, 1, 1 },
    PresetStepCase { 4, 1, 5 }));

namespace
{
    // The program current at each program-changed notice: what the host's program display shows
    // (the framework's VST3 client moves the host's program parameter to it).
    struct ProgramDisplay : juce::AudioProcessorListener
    {
        // Registers in the constructor and unregisters in the destructor, so it must be destroyed
        // before the processor it listens to.
        explicit ProgramDisplay (VelvaraProcessor& p) : processor (p)   { processor.addListener (this); }
        ~ProgramDisplay() override                                      { processor.removeListener (this); }

        // Parameter changes are ignored; only program-changed notices matter here.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Records the program current when the notice arrives, which is what the host's
            // display would show.
            if (details.programChanged)
                shown.push_back (processor.getCurrentProgram());
        }

        VelvaraProcessor& processor;
        std::vector<int> shown;
    };
}

// Every program the editor chooses, with the arrows or the box, reaches the host's program
// display. A preset file keeps the current program, and with it what the host shows.
TEST (PresetList, TheHostsProgramDisplayFollowsTheEditor)
{
    // The file written while program 6 is current gives the box a user entry, id 1001, for the
    // last step.
    OpenEditor e;
    quorveltest::chooseProgram (e.processor, 6);
    e.editor->writePresetFile (e.presets.file ("Mine"));
    quorveltest::chooseProgram (e.processor, 0);
    e.editor->showCurrentProgram();
    // Attached only now, so notices from the setup above are not recorded.
    ProgramDisplay display (e.processor);

    struct Step { const char* action; std::function<void()> act; int program; };
    // Each step names the program expected after it: 0 next gives 1, previous gives 0, previous
    // again wraps to 9, box id 4 gives 3, and the preset file leaves 3 in place.
    const Step steps[] = {
        { "next",            [&] { e.editor->nextPresetButton.onClick(); },                                   1 },
        { "previous",        [&] { e.editor->previousPresetButton.onClick(); },                               0 },
        { "previous again",  [&] { e.editor->previousPresetButton.onClick(); },                               9 },
        { "box",             [&] { e.editor->presetBox.setSelectedId (4, juce::sendNotificationSync); },      3 },
        { "preset file",     [&] { e.editor->presetBox.setSelectedId (1001, juce::sendNotificationSync); },   3 },
    };

    for (const auto& step : steps)
    {
        step.act();
        // Both the refresh timer and the message loop run, as in the stepping test, before
        // anything is checked.
        e.editor->timerCallback();
        quorveltest::pumpMessages (30);

        EXPECT_EQ (e.processor.getCurrentProgram(), step.program) << step.action;
        // A step that sent no notice at all stops the test, since back() of an empty list cannot
        // be read.
        ASSERT_FALSE (display.shown.empty()) << step.action;
        EXPECT_EQ (display.shown.back(), step.program) << step.action;
    }
}

// A saved, changed state comes back exactly when its file is chosen in the box, also after another
// editor has prefixed the file with a byte-order mark.
TEST (PresetFiles, SaveResetLoadGivesTheSavedStateBack)
{
    OpenEditor e;
    quorveltest::chooseProgram (e.processor, 6);
    e.processor.randomise ({ true, true, true, true, true, false, false });
    const auto saved = e.processor.buildState();

    // Named without the extension; the file below is where it must land.
    e.editor->writePresetFile (e.presets.file ("Mine"));
    const auto file = e.presets.file ("Mine.vlpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The file is written with CRLF line ends, which the BOM variant below also carries back in.
    EXPECT_TRUE (text.contains ("\r\n"));

    // The new file is listed at once.
    const auto entries = quorveltest::boxEntries (e.editor->presetBox);
    EXPECT_NE (std::find (entries.begin(), entries.end(), std::make_pair (1001, juce::String ("Mine"))), entries.end());

    quorveltest::chooseProgram (e.processor, 0);
    // Guards against a vacuous pass: the reset state must differ from the saved one before loading
    // it.
    ASSERT_FALSE (sameState (e.processor.buildState(), saved));

    // Id 1001 is the first user file, the one just written.
    e.editor->presetBox.setSelectedId (1001, juce::sendNotificationSync);
    EXPECT_TRUE (sameState (e.processor.buildState(), saved));
    EXPECT_TRUE (e.warnings.isEmpty());

    // Saved again by an editor that begins its UTF-8 files with a byte-order mark.
    writeBytes (file, byteOrderMark + text.toStdString());
    quorveltest::chooseProgram (e.processor, 0);
    EXPECT_TRUE (e.editor->loadPresetFile (file));
    EXPECT_TRUE (sameState (e.processor.buildState(), saved));
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
}

// One save: the name given to writePresetFile, the file name expected on disk, whether an old file
// is there first and whether the editor must ask before replacing it.
struct PresetSaveCase
{
    const char* typed;
    const char* written;
    bool targetExists;
    bool asked;
};

class PresetSaving : public ::testing::TestWithParam<PresetSaveCase> {};

// A save always ends in a file with the preset extension, and replaces another file only after the
// question is answered yes.
TEST_P (PresetSaving, ForcesTheExtensionAndAsksBeforeReplacingAnotherFile)
{
    const auto c = GetParam();
    OpenEditor e;
    const auto target = e.presets.file (c.written);

    // The old contents show whether the save has replaced the file yet.
    if (c.targetExists)
        writeText (target, "old");

    e.editor->writePresetFile (e.presets.file (c.typed));

    ASSERT_EQ (e.questions.size(), c.asked ? 1 : 0);

    if (c.asked)
    {
        EXPECT_TRUE (e.questions[0].contains (c.written));
        EXPECT_EQ (target.loadFileAsString(), "old");    // nothing written before the answer

        // A copy of the pending answer; the same callback is answered no and then yes.
        auto answer = e.pendingAnswer;
        answer (false);
        EXPECT_EQ (target.loadFileAsString(), "old");

        answer (true);
    }

    EXPECT_TRUE (target.loadFileAsString().startsWith ("<?xml"));
    // When the typed name differs from the written one, no file under the typed name may appear.
    EXPECT_FALSE (e.presets.file (c.typed).existsAsFile() && juce::String (c.typed) != c.written);
    EXPECT_TRUE (e.warnings.isEmpty());
}

// A typed name that already has the extension and names an existing file is not asked about again.
INSTANTIATE_TEST_SUITE_P (Names, PresetSaving, ::testing::Values (
    PresetSaveCase { "Pad", "Pad.vlpreset", false, false },
    PresetSaveCase { "Pad.txt", "Pad.vlpreset", false, false },
    PresetSaveCase { "Pad", "Pad.vlpreset", true, true },             // the dialog checked "Pad" only
    PresetSaveCase { "Pad.txt", "Pad.vlpreset", true, true },
    PresetSaveCase { "Pad.vlpreset", "Pad.vlpreset", true, false }),  // the dialog itself asked
    [] (const auto& info)
    {
        // Keeps lowercase letters and "P", so "Pad.txt" becomes "Padtxt"; with the suffix, each of
        // the five cases gets a distinct, valid test name.
        return (juce::String (info.param.typed).retainCharacters ("abcdefghijklmnopqrstuvwxyzP")
                  + (info.param.targetExists ? "_over_existing" : "_new")).toStdString();
    });

// Save over a link at Pad.vlpreset: the name typed, where the link points, the file that must
// receive the preset, and whether the editor asks first.
struct PresetLinkCase
{
    const char* typed;
    const char* linkTarget;     // relative to the preset folder
    const char* written;        // where the preset lands, relative to the preset folder
    bool asked;
};

class PresetSavingOverALink : public ::testing::TestWithParam<PresetLinkCase> {};

// Saving through a link writes the file it resolves to and leaves the link itself, with its target
// text, in place.
TEST_P (PresetSavingOverALink, WritesWhereTheLinkPointsAndKeepsTheLink)
{
    const auto c = GetParam();
    OpenEditor e;
    e.presets.file ("elsewhere").createDirectory();
    writeText (e.presets.file ("elsewhere/Real.vlpreset"), "old");
    // Chain.vlpreset is a second link, to the real file, for the link-to-a-link case.
    ASSERT_EQ (::symlink ("elsewhere/Real.vlpreset", e.presets.file ("Chain.vlpreset").getFullPathName().toRawUTF8()), 0);

    const auto link = e.presets.file ("Pad.vlpreset");
    ASSERT_EQ (::symlink (c.linkTarget, link.getFullPathName().toRawUTF8()), 0);

    e.editor->writePresetFile (e.presets.file (c.typed));

    ASSERT_EQ (e.questions.size(), c.asked ? 1 : 0);

    // The typed name lacks the extension, so the question comes and is answered yes.
    if (c.asked)
        e.pendingAnswer (true);

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (link.getNativeLinkedTarget(), c.linkTarget);
    EXPECT_TRUE (e.presets.file (c.written).loadFileAsString().startsWith ("<?xml"));
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
}

// Cases: a direct link, the same typed without extension, a link to a link that must resolve
// through both, and a link to a file that does not exist yet and must be created.
INSTANTIATE_TEST_SUITE_P (Links, PresetSavingOverALink, ::testing::Values (
    PresetLinkCase { "Pad.vlpreset", "elsewhere/Real.vlpreset", "elsewhere/Real.vlpreset", false },
    PresetLinkCase { "Pad", "elsewhere/Real.vlpreset", "elsewhere/Real.vlpreset", true },
    PresetLinkCase { "Pad.vlpreset", "Chain.vlpreset", "elsewhere/Real.vlpreset", false },      // a link to a link
    PresetLinkCase { "Pad.vlpreset", "elsewhere/New.vlpreset", "elsewhere/New.vlpreset", false }));  // to a file not yet there

// The preset folder is a link into a synced folder, and a preset in it a relative link to a file
// beside that folder. Its "..", as the system reads it, leaves the synced folder; a folder of the
// same name beside the link (where the link's path would lead) is passed by.
class PresetSavingInALinkedFolder : public ::testing::TestWithParam<bool> {};

// Saving through the link must write the shared file the system resolves, not a path built from
// the link's own location, and the list must load that file back.
TEST_P (PresetSavingInALinkedFolder, WritesTheFileTheListLoads)
{
    const bool besideTheLink = GetParam();
    OpenEditor e;
    const auto root = e.presets.folder;
    root.getChildFile ("sync/Presets/Velvara").createDirectory();
    root.getChildFile ("sync/Presets/Shared").createDirectory();
    root.getChildFile ("Documents/Presets").createDirectory();
    const auto shared = root.getChildFile ("sync/Presets/Shared/Pad.vlpreset");
    writeText (shared, "old");

    const auto folder = root.getChildFile ("Documents/Presets/Velvara");
    // Relative to Documents/Presets, this link leads to root/sync/Presets/Velvara.
    ASSERT_EQ (::symlink ("../../sync/Presets/Velvara", folder.getFullPathName().toRawUTF8()), 0);
    const auto link = folder.getChildFile ("Pad.vlpreset");
    // Read from the real folder sync/Presets/Velvara, ".." leads to sync/Presets/Shared; joined
    // onto the link's path it would lead to Documents/Presets/Shared instead.
    ASSERT_EQ (::symlink ("../Shared/Pad.vlpreset", link.getFullPathName().toRawUTF8()), 0);

    const auto beside = root.getChildFile ("Documents/Presets/Shared");
    if (besideTheLink)
        beside.createDirectory();

    e.editor->presetFolder = folder;
    e.processor.setCurrentProgram (6);
    e.processor.randomise ({ true, true, true, true, true, false, false });
    const auto saved = e.processor.buildState();

    e.editor->writePresetFile (link);
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
    EXPECT_TRUE (shared.loadFileAsString().startsWith ("<?xml"));
    EXPECT_EQ (link.getNativeLinkedTarget(), "../Shared/Pad.vlpreset");
    // Nothing, file or folder, may appear under the look-alike path.
    EXPECT_TRUE (beside.findChildFiles (juce::File::findFilesAndDirectories, true).isEmpty());

    e.processor.setCurrentProgram (0);
    // The linked preset is the folder's only listed file, so it has id 1001.
    ASSERT_EQ (e.editor->userPresetFiles.size(), 1);
    e.editor->presetBox.setSelectedId (1001, juce::sendNotificationSync);
    EXPECT_TRUE (sameState (e.processor.buildState(), saved));
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (Links, PresetSavingInALinkedFolder, ::testing::Bool(),
                          [] (const auto& test) { return test.param ? "with_a_folder_beside_the_link" : "alone"; });

namespace
{
    // Everything in the folder and below it, links unfollowed: path, kind and a link's target.
    std::vector<std::string> diskEntries (const juce::File& folder)
    {
        namespace fs = std::filesystem;
        // Iteration does not follow directory links and symlink_status does not follow file links,
        // so each link is recorded as itself.
        const fs::path root (folder.getFullPathName().toStdString());
        std::vector<std::string> entries;

        for (const auto& entry : fs::recursive_directory_iterator (root))
        {
            const auto status = entry.symlink_status();
            auto text = entry.path().lexically_relative (root).string() + " " + std::to_string ((int) status.type());

            if (fs::is_symlink (status))
                text += " -> " + fs::read_symlink (entry.path()).string();

            entries.push_back (text);
        }

        // Sorted because directory iteration order is unspecified, so two listings of the same
        // tree compare equal.
        std::sort (entries.begin(), entries.end());
        return entries;
    }
}

// A named way of putting something other than a replaceable file at Pad.vlpreset.
struct PresetRefusalCase
{
    const char* what;
    std::function<void (const juce::File& folder)> make;    // puts something at folder/Pad.vlpreset
};

// Lets the test framework print a case by its name rather than by its raw bytes.
void PrintTo (const PresetRefusalCase& c, std::ostream* os)    { *os << c.what; }

class PresetSavingOverNoFile : public ::testing::TestWithParam<PresetRefusalCase> {};

// Only a regular file (or a chain of links ending in one, or in nothing) is replaced by a save.
TEST_P (PresetSavingOverNoFile, IsRefusedAndChangesNothing)
{
    OpenEditor e;
    GetParam().make (e.presets.folder);
    const auto before = diskEntries (e.presets.folder);

    e.editor->writePresetFile (e.presets.file ("Pad.vlpreset"));

    EXPECT_EQ (e.warnings, juce::StringArray ("Could not save Pad.vlpreset"));
    EXPECT_EQ (diskEntries (e.presets.folder), before);
}

namespace
{
    void makeLink (const char* target, const juce::File& link)
    {
        ASSERT_EQ (::symlink (target, link.getFullPathName().toRawUTF8()), 0) << link.getFullPathName();
    }

    // Makes a named pipe with mode 0644.
    void makePipe (const juce::File& file)
    {
        ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0644), 0) << file.getFullPathName();
    }
}

// Each case puts a folder, a pipe, a link to either, a loop of links or a link through a missing
// folder where the save would go.
INSTANTIATE_TEST_SUITE_P (Targets, PresetSavingOverNoFile, ::testing::Values (
    PresetRefusalCase { "folder", [] (const juce::File& f) { f.getChildFile ("Pad.vlpreset").createDirectory(); } },
    PresetRefusalCase { "link_to_a_folder", [] (const juce::File& f)
                        {
                            f.getChildFile ("Folder").createDirectory();
                            makeLink ("Folder", f.getChildFile ("Pad.vlpreset"));
                        } },
    PresetRefusalCase { "pipe", [] (const juce::File& f) { makePipe (f.getChildFile ("Pad.vlpreset")); } },
    PresetRefusalCase { "link_to_a_pipe", [] (const juce::File& f)
                        {
                            makePipe (f.getChildFile ("pipe"));
                            makeLink ("pipe", f.getChildFile ("Pad.vlpreset"));
                        } },
    PresetRefusalCase { "loop_of_links", [] (const juce::File& f)
                        {
                            // Pad.vlpreset and Other.vlpreset point at each other, so resolving
                            // either never ends.
                            makeLink ("Other.vlpreset", f.getChildFile ("Pad.vlpreset"));
                            makeLink ("Pad.vlpreset", f.getChildFile ("Other.vlpreset"));
                        } },
    PresetRefusalCase { "link_through_a_missing_folder", [] (const juce::File& f)
                        {
                            writeText (f.getChildFile ("Real.vlpreset"), "old");
                            // Read lexically this path is Real.vlpreset, but the system must pass
                            // through "missing", which does not exist, so it resolves to nothing.
                            makeLink ("missing/../Real.vlpreset", f.getChildFile ("Pad.vlpreset"));
                        } }),
    [] (const auto& test) { return std::string (test.param.what); });

// The copied answer outlives the editor; answering yes after the editor is gone must leave the old
// file untouched.
TEST (PresetFiles, AnAnswerArrivingAfterTheEditorClosedWritesNothing)
{
    OpenEditor e;
    const auto target = e.presets.file ("Pad.vlpreset");
    writeText (target, "old");

    e.editor->writePresetFile (e.presets.file ("Pad"));
    auto answer = e.pendingAnswer;
    e.editor.reset();

    answer (true);
    EXPECT_EQ (target.loadFileAsString(), "old");
}

TEST (PresetFiles, AFailedWriteIsReported)
{
    OpenEditor e;
    // A path under a plain file, which cannot be made into a folder.
    std::vector<juce::File> unwritable { e.presets.file ("plain-file").getChildFile ("Pad.vlpreset") };
    writeText (e.presets.file ("plain-file"), "x");

    // Root writes into any folder whatever its mode; /proc refuses new files even to root.
    const auto readOnly = e.presets.file ("read-only");
    readOnly.createDirectory();
    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0555);
    // The second unwritable path depends on whether the test runs as root.
    unwritable.push_back ((::geteuid() == 0 ? juce::File ("/proc") : readOnly).getChildFile ("Pad.vlpreset"));

    // A link into such a place is not replaced by a plain file either.
    const auto link = e.presets.file ("Pad.vlpreset");
    ASSERT_EQ (::symlink (unwritable.back().getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    unwritable.push_back (link);

    // Each path is saved to in turn, and each must produce exactly one warning naming the file.
    for (const auto& file : unwritable)
    {
        e.warnings.clear();
        e.editor->writePresetFile (file);
        ASSERT_EQ (e.warnings.size(), 1) << file.getFullPathName();
        EXPECT_EQ (e.warnings[0], "Could not save Pad.vlpreset");
    }

    EXPECT_TRUE (link.isSymbolicLink());

    ::chmod (readOnly.getFullPathName().toRawUTF8(), 0755);
}

// Seven unreadable preset files each leave the processor's state and generation as they were, put
// the box back on the current program and give one warning.
TEST (PresetFiles, AFileThatIsNoPresetChangesNothingAndIsReported)
{
    OpenEditor e;
    quorveltest::chooseProgram (e.processor, 3);
    e.editor->showCurrentProgram();

    // Cut off inside a tag.
    writeText (e.presets.file ("broken.vlpreset"), "<PARAMS><PARAM id=");
    // 200000 nested open tags.
    writeText (e.presets.file ("deep.vlpreset"), "<PARAMS>" + juce::String::repeatedString ("<a>", 200000));
    // Well-formed XML, but not a PARAMS document.
    writeText (e.presets.file ("other.vlpreset"), "<?xml version=\"1.0\"?>\r\n<SOMETHING/>");
    e.presets.file ("empty.vlpreset").create();
    // The name attribute holds a lead byte with no continuation byte, so the file is not valid
    // UTF-8.
    const char cutShort[] = "<PARAMS name=\"\xc3\"/>";   // a two-byte sequence missing its second byte
    e.presets.file ("bytes.vlpreset").replaceWithData (cutShort, sizeof (cutShort) - 1);

    // A byte-order mark lets neither past the checks.
    writeBytes (e.presets.file ("marked-deep.vlpreset"), byteOrderMark + "<PARAMS>" + juce::String::repeatedString ("<a>", 200000).toStdString());
    writeBytes (e.presets.file ("marked-bytes.vlpreset"), byteOrderMark + cutShort);

    e.editor->refreshPresetList();
    e.editor->showCurrentProgram();
    // Listing does not read the files, so all seven appear, with ids 1001 to 1007.
    ASSERT_EQ (e.editor->userPresetFiles.size(), 7);

    const int generation = e.processor.stateGeneration;
    const auto before = stateText (e.processor);

    for (int i = 0; i < 7; ++i)
    {
        e.warnings.clear();
        e.editor->presetBox.setSelectedId (1001 + i, juce::sendNotificationSync);

        EXPECT_EQ (e.processor.stateGeneration, generation);
        EXPECT_EQ (stateText (e.processor), before);
        // Program 3 was current, so the box returns to id 4.
        EXPECT_EQ (e.editor->presetBox.getSelectedId(), 4) << "back on the current program";
        ASSERT_EQ (e.warnings.size(), 1);
        EXPECT_EQ (e.warnings[0], "Could not read " + e.editor->userPresetFiles[i].getFileName());
    }
}

// Cancelling the load dialog or choosing a missing file puts the box back on the current program,
// so choosing the load item again still fires.
TEST (PresetFiles, AfterTheLoadDialogTheLoadItemCanBeChosenAgain)
{
    OpenEditor e;
    quorveltest::chooseProgram (e.processor, 2);
    e.editor->showCurrentProgram();

    // Id 9000 is the load item; choosing it opens a file chooser, which the test discards at once.
    e.editor->presetBox.setSelectedId (9000, juce::sendNotificationSync);
    EXPECT_NE (e.editor->fileChooser, nullptr);
    e.editor->fileChooser.reset();

    // An empty file stands for a cancelled dialog: no warning, and program 2's id 3 is selected
    // again.
    e.editor->onPresetFileChosen ({});      // cancelled
    EXPECT_EQ (e.editor->presetBox.getSelectedId(), 3);
    EXPECT_TRUE (e.warnings.isEmpty());

    e.editor->presetBox.setSelectedId (9000, juce::sendNotificationSync);
    EXPECT_NE (e.editor->fileChooser, nullptr);
    e.editor->fileChooser.reset();

    e.editor->onPresetFileChosen (e.presets.file ("gone.vlpreset"));
    EXPECT_EQ (e.editor->presetBox.getSelectedId(), 3);
    EXPECT_EQ (e.warnings, juce::StringArray ("Could not read gone.vlpreset"));
}

// A pipe with the preset extension is neither listed nor opened when loaded directly.
TEST (PresetFiles, ANamedPipeIsNeverOpened)
{
    OpenEditor e;
    const auto pipe = e.presets.file ("pipe.vlpreset");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    e.editor->refreshPresetList();
    EXPECT_TRUE (e.editor->userPresetFiles.isEmpty());

    // Were the pipe opened for reading, the call would block until a writer came: the watchdog
    // plays that writer after a while, so a failing test ends instead of hanging.
    quorveltest::PipeWatchdog watchdog (pipe);
    EXPECT_FALSE (e.editor->loadPresetFile (pipe));
    // finish reports whether the watchdog had to act as a writer, which happens only when the pipe
    // was opened.
    EXPECT_FALSE (watchdog.finish()) << "the pipe was opened";
    EXPECT_EQ (e.warnings, juce::StringArray ("Could not read pipe.vlpreset"));
}
