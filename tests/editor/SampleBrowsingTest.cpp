/*
 * Checks how the editor puts samples into layers: stepping to the next or previous file in the
 * current sample's folder, drag and drop, falling back to the file dialog, and the source bar's
 * commands. Each test builds a real TempFolder of generated sine files or plain-text fakes and
 * loads one through the processor. It then calls an editor entry point and reads the result back
 * from that layer's sample slot with loadedName. OpenEditor gathers user warnings in e.warnings,
 * so files passed over silently must leave it empty. POSIX mkfifo and symlink create named pipes
 * and links that stepping and loading must handle without blocking.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "editor/HeaderFixture.h"

using quorveltest::OpenEditor;

namespace
{
    // The write is checked with EXPECT, not ASSERT, so a failure is reported but the file is still
    // returned and the caller carries on.
    juce::File writeSample (const juce::File& file)
    {
        EXPECT_TRUE (quorveltest::writeSine (file, 1, 256, 44100.0, 440.0)) << file.getFullPathName();
        return file;
    }

    // An empty layer yields an empty string, which tests compare against "". Otherwise the result
    // is the file name alone, not the full path.
    juce::String loadedName (VelvaraProcessor& processor, int layer)
    {
        const auto sample = processor.samples[(size_t) layer].load();
        return sample == nullptr ? juce::String() : juce::File (sample->path).getFileName();
    }
}

struct SampleStepCase
{
    std::vector<const char*> folder;
    const char* loaded;
    int step;
    const char* expected;
};

class SampleStepping : public ::testing::TestWithParam<SampleStepCase> {};

// Three decoys are added: a text file, a directory named sub.wav and a FIFO named pipe.wav. None
// may be chosen, warn or block. Layer 0 must stay empty, showing that stepping touches only layer
// 1.
TEST_P (SampleStepping, MovesThroughTheFolderInNameOrder)
{
    const auto c = GetParam();
    OpenEditor e;
    quorveltest::TempFolder samples;

    for (auto name : c.folder)
        writeSample (samples.file (name));

    samples.file ("notes.txt").replaceWithText ("not audio");
    samples.file ("sub.wav").createDirectory();
    ASSERT_EQ (::mkfifo (samples.file ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);

    ASSERT_TRUE (e.processor.loadSample (1, samples.file (c.loaded)));
    e.editor->stepSampleFile (1, c.step);

    EXPECT_EQ (loadedName (e.processor, 1), c.expected);
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
    EXPECT_EQ (e.processor.samples[0].load(), nullptr);
}

// Name order ignores case (a, B, c) and wraps at both ends. a.wav and A.wav differ only in case,
// and each steps to the other. Non-WAV extensions are read too. Names starting with "." are
// skipped, so going back from a.wav wraps to d.wav.
INSTANTIATE_TEST_SUITE_P (Folders, SampleStepping, ::testing::Values (
    SampleStepCase { { "a.wav", "B.WAV", "c.wav" }, "B.WAV", 1, "c.wav" },
    SampleStepCase { { "a.wav", "B.WAV", "c.wav" }, "B.WAV", -1, "a.wav" },
    SampleStepCase { { "a.wav", "B.WAV", "c.wav" }, "c.wav", 1, "a.wav" },
    SampleStepCase { { "a.wav", "B.WAV", "c.wav" }, "a.wav", -1, "c.wav" },
    SampleStepCase { { "a.wav", "A.wav" }, "A.wav", 1, "a.wav" },      // case alone tells them apart
    SampleStepCase { { "a.wav", "A.wav" }, "a.wav", 1, "A.wav" },
    SampleStepCase { { "x.aiff", "Y.Flac", "z.ogg" }, "z.ogg", -1, "Y.Flac" },
    SampleStepCase { { "a.wav", "._b.wav", ".c.wav", "d.wav" }, "a.wav", -1, "d.wav" },    // hidden files are passed over
    SampleStepCase { { "a.wav", "._b.wav", ".c.wav", "d.wav" }, "d.wav", 1, "a.wav" }),
    [] (const auto& info)
    {
        // Builds readable test names: for example "B.WAV" keeps only B and A, giving "BA_next_0",
        // and "a.wav" gives "aa". The appended case index keeps the names unique.
        return (juce::String (info.param.loaded).retainCharacters ("abcxyzABCXYZ") + (info.param.step > 0 ? "_next_" : "_previous_")
                 + juce::String (info.index)).toStdString();
    });

TEST (SampleStepping, FromADeletedFileStepsToItsNeighbours)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    for (auto name : { "a.wav", "b.wav", "c.wav", "d.wav" })
        writeSample (samples.file (name));

    for (auto [step, expected] : { std::pair (1, "d.wav"), std::pair (-1, "b.wav") })
    {
        ASSERT_TRUE (e.processor.loadSample (0, samples.file ("c.wav")));
        samples.file ("c.wav").deleteFile();

        e.editor->stepSampleFile (0, step);
        EXPECT_EQ (loadedName (e.processor, 0), expected) << step;
        writeSample (samples.file ("c.wav"));
    }

    for (auto name : { "a.wav", "b.wav", "d.wav" })
        samples.file (name).deleteFile();

    // With only only.wav left besides the deleted c.wav, both directions land on only.wav.
    for (int step : { 1, -1 })
    {
        ASSERT_TRUE (e.processor.loadSample (0, samples.file ("c.wav")));
        writeSample (samples.file ("only.wav"));
        samples.file ("c.wav").deleteFile();

        e.editor->stepSampleFile (0, step);
        EXPECT_EQ (loadedName (e.processor, 0), "only.wav");
        writeSample (samples.file ("c.wav"));
        samples.file ("only.wav").deleteFile();
    }
}

// b.wav and d.wav are text, so a step skips them without warning: from a, next goes to c, next
// wraps past d to a, and previous from a wraps past d to c.
TEST (SampleStepping, FilesNoFormatReadsArePassedOver)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    for (auto name : { "a.wav", "c.wav" })
        writeSample (samples.file (name));
    for (auto name : { "b.wav", "d.wav" })
        samples.file (name).replaceWithText ("not audio");

    ASSERT_TRUE (e.processor.loadSample (0, samples.file ("a.wav")));

    for (auto [step, expected] : { std::pair (1, "c.wav"), std::pair (1, "a.wav"), std::pair (1, "c.wav"),
                                   std::pair (-1, "a.wav"), std::pair (-1, "c.wav") })
    {
        e.editor->stepSampleFile (0, step);
        EXPECT_EQ (loadedName (e.processor, 0), expected) << step;
    }

    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");

    // Alone among unreadable files, the current one is loaded again.
    samples.file ("c.wav").replaceWithText ("not audio");
    e.editor->stepSampleFile (0, 1);
    EXPECT_EQ (loadedName (e.processor, 0), "a.wav");
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");

    // With nothing readable left, one step tells once and the layer keeps its sample.
    samples.file ("a.wav").replaceWithText ("not audio");
    // Starting from a, the first file tried is b.wav, and that is the one named in the single
    // warning. The layer keeps the a.wav it had loaded even though that file is now unreadable on
    // disk.
    e.editor->stepSampleFile (0, 1);
    EXPECT_EQ (e.warnings, juce::StringArray ("Could not read b.wav"));
    EXPECT_EQ (loadedName (e.processor, 0), "a.wav");
}

TEST (SampleStepping, TheFolderIsListedAgainOnlyWhenItChanged)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    for (auto name : { "a.wav", "b.wav", "c.wav" })
        writeSample (samples.file (name));

    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    const auto& folder = e.editor->sampleFolders[0];
    // The files just written changed the folder's time. Setting it back an hour lets the first
    // listing be kept, so the four steps below share one listing.
    ASSERT_TRUE (samples.folder.setLastModificationTime (anHourAgo));
    ASSERT_TRUE (e.processor.loadSample (0, samples.file ("a.wav")));

    for (auto expected : { "b.wav", "c.wav", "a.wav", "b.wav" })
    {
        e.editor->stepSampleFile (0, 1);
        EXPECT_EQ (loadedName (e.processor, 0), expected);
    }

    EXPECT_EQ (folder.listings(), 1);

    // Each change is seen by the next step: a file added, renamed, removed. Changes come faster
    // than the folder's time can tell apart; the listing made right after one is not kept.
    struct Change { std::function<void()> make; const char* from; int step; const char* expected; };

    for (const auto& c : { Change { [&] { writeSample (samples.file ("b2.wav")); }, "b.wav", 1, "b2.wav" },
                           Change { [&] { samples.file ("b2.wav").moveFileTo (samples.file ("d.wav")); }, "c.wav", 1, "d.wav" },
                           Change { [&] { samples.file ("d.wav").deleteFile(); }, "a.wav", -1, "c.wav" } })
    {
        ASSERT_TRUE (e.processor.loadSample (0, samples.file (c.from)));
        c.make();
        e.editor->stepSampleFile (0, c.step);
        EXPECT_EQ (loadedName (e.processor, 0), c.expected) << c.from;
    }

    // One listing from the first step plus one for each of the three changes.
    EXPECT_EQ (folder.listings(), 4);
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
}

// The layer's folder gives way to another of the same name and modification time, as copying and
// unpacking tools leave one: moved in over it, or a linked folder pointed at it.
struct FolderSwapCase
{
    const char* what;
    bool linked;
};

void PrintTo (const FolderSwapCase& c, std::ostream* os)    { *os << c.what; }

class SampleFolderSwap : public ::testing::TestWithParam<FolderSwapCase> {};

// Both folders get the same modification time, so the time alone cannot reveal the swap: the next
// step must still list the folder that now sits at path. From b.wav, which fresh lacks, next lands
// on d.wav, and exactly two listings are made.
TEST_P (SampleFolderSwap, TheNextStepListsTheNewFolder)
{
    const auto c = GetParam();
    OpenEditor e;
    quorveltest::TempFolder samples;
    const auto old = samples.file ("old"), fresh = samples.file ("fresh"), path = samples.file ("set");
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);

    for (const auto& folder : { old, fresh })
        ASSERT_TRUE (folder.createDirectory());

    for (auto name : { "a.wav", "b.wav", "c.wav" })
        writeSample (old.getChildFile (name));
    for (auto name : { "d.wav", "e.wav" })
        writeSample (fresh.getChildFile (name));

    for (const auto& folder : { old, fresh })
        ASSERT_TRUE (folder.setLastModificationTime (anHourAgo));

    // Replaces path with a symlink whose relative target resolves inside samples. The ASSERT
    // inside the lambda ends only the lambda, not the test.
    const auto point = [&path] (const char* target)
    {
        path.deleteFile();
        ASSERT_EQ (::symlink (target, path.getFullPathName().toRawUTF8()), 0);
    };

    if (c.linked)
        point ("old");
    else
        ASSERT_TRUE (old.moveFileTo (path));

    ASSERT_TRUE (e.processor.loadSample (0, path.getChildFile ("a.wav")));
    e.editor->stepSampleFile (0, 1);
    ASSERT_EQ (loadedName (e.processor, 0), "b.wav");

    if (c.linked)
    {
        point ("fresh");
    }
    else
    {
        ASSERT_TRUE (path.moveFileTo (old));
        ASSERT_TRUE (fresh.moveFileTo (path));
    }

    // This is the premise of the case: after the swap, the folder at path carries the same time as
    // the one it replaced.
    ASSERT_EQ (path.getLastModificationTime(), old.getLastModificationTime());

    e.editor->stepSampleFile (0, 1);
    EXPECT_EQ (loadedName (e.processor, 0), "d.wav");
    EXPECT_TRUE (e.warnings.isEmpty()) << e.warnings.joinIntoString ("\n");
    EXPECT_EQ (e.editor->sampleFolders[0].listings(), 2);
}

INSTANTIATE_TEST_SUITE_P (Folders, SampleFolderSwap, ::testing::Values (FolderSwapCase { "moved_in", false },
                                                                        FolderSwapCase { "link_pointed_elsewhere", true }),
                          [] (const auto& test) { return std::string (test.param.what); });

// The rule given to the layer's SampleFolder decides whether the stored "B.wav" matches the
// folder's "b.wav". Ignoring case, the current file is b.wav, so next gives c.wav and previous
// gives a.wav. With exact comparison, B.wav counts as gone, and next gives b.wav while previous
// gives a.wav.
TEST (SampleStepping, TheCurrentFileIsFoundAsThePlatformComparesPaths)
{
    using velvara::platform::PathCase;

    // The layer's stored path names "B.wav" while the folder holds "b.wav": on Windows the same
    // file, on Linux another one that is gone.
    struct Case { PathCase rule; int step; const char* expected; };

    for (const auto& c : { Case { PathCase::ignored, 1, "c.wav" }, Case { PathCase::ignored, -1, "a.wav" },
                           Case { PathCase::exact, 1, "b.wav" }, Case { PathCase::exact, -1, "a.wav" } })
    {
        OpenEditor e;
        quorveltest::TempFolder samples;
        ASSERT_TRUE (e.processor.loadSample (1, writeSample (samples.file ("B.wav"))));
        samples.file ("B.wav").deleteFile();
        for (auto name : { "a.wav", "b.wav", "c.wav" })
            writeSample (samples.file (name));

        e.editor->sampleFolders[1] = velvara::SampleFolder (c.rule);
        e.editor->stepSampleFile (1, c.step);
        EXPECT_EQ (loadedName (e.processor, 1), c.expected) << (c.rule == PathCase::exact ? "exact " : "ignoring case ") << c.step;
    }
}

// Stepping an empty layer opens the file chooser and loads nothing. So does stepping after the
// folder has been deleted, in which case the layer keeps one.wav. Resetting fileChooser makes the
// second check see a newly opened dialog.
TEST (SampleStepping, AnEmptyLayerOrAnEmptiedFolderOpensTheDialogInstead)
{
    OpenEditor e;
    e.editor->stepSampleFile (2, 1);
    EXPECT_NE (e.editor->fileChooser, nullptr);
    EXPECT_EQ (e.processor.samples[2].load(), nullptr);
    e.editor->fileChooser.reset();

    quorveltest::TempFolder samples;
    ASSERT_TRUE (e.processor.loadSample (2, writeSample (samples.file ("one.wav"))));
    samples.folder.deleteRecursively();

    e.editor->stepSampleFile (2, -1);
    EXPECT_NE (e.editor->fileChooser, nullptr);
    EXPECT_EQ (loadedName (e.processor, 2), "one.wav");
    e.editor->fileChooser.reset();
}

TEST (SampleDrops, OnlyDragsHoldingAReadableFileAreAccepted)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    const auto file = writeSample (samples.file ("one.wav")).getFullPathName();
    const auto folder = samples.folder.getFullPathName();
    const auto pipe = samples.file ("pipe.wav").getFullPathName();
    ASSERT_EQ (::mkfifo (pipe.toRawUTF8(), 0644), 0);

    struct Case { juce::StringArray paths; bool accepted; };

    // A drop is accepted only when some path is an existing regular file. A folder, a missing
    // file, a bare relative name, an empty string or a FIFO alone are refused, while a folder
    // followed by a file is accepted.
    for (const auto& c : { Case { {}, false },
                           Case { { folder }, false },
                           Case { { samples.file ("missing.wav").getFullPathName() }, false },
                           Case { { "one.wav" }, false },
                           Case { { "" }, false },
                           Case { { pipe }, false },
                           Case { { folder, file }, true },
                           Case { { file }, true } })
        EXPECT_EQ (e.editor->acceptsDroppedFiles (c.paths), c.accepted) << c.paths.joinIntoString (", ");
}

// The layer number in the item ID picks the target: "source1name" loads into layer 1 and
// "source3gap" into layer 3. The folder is skipped and only the first readable file is used, so
// two.wav does not reach layer 1.
TEST (SampleDrops, TheFirstReadableFileGoesToTheItemsLayer)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    const auto one = writeSample (samples.file ("one.wav")).getFullPathName();
    const auto two = writeSample (samples.file ("two.wav")).getFullPathName();

    e.editor->onFilesDropped ({ samples.folder.getFullPathName(), one, two }, "source1name");
    EXPECT_EQ (loadedName (e.processor, 1), "one.wav");

    e.editor->onFilesDropped ({ two }, "source3gap");
    EXPECT_EQ (loadedName (e.processor, 3), "two.wav");

    EXPECT_EQ (loadedName (e.processor, 0), "");
    EXPECT_EQ (loadedName (e.processor, 2), "");
    EXPECT_TRUE (e.warnings.isEmpty());
}

TEST (SampleLoading, AFileNoFormatReadsIsReportedAndTheLayerKeepsItsSample)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    ASSERT_TRUE (e.processor.loadSample (0, writeSample (samples.file ("good.wav"))));
    const auto text = samples.file ("notes.txt");
    text.replaceWithText ("hello");

    e.editor->onSampleFileChosen (0, text);

    EXPECT_EQ (e.warnings, juce::StringArray ("Could not read notes.txt"));
    EXPECT_EQ (loadedName (e.processor, 0), "good.wav");
}

// finish reports whether the pipe was opened. Loading must refuse the FIFO without opening it,
// warn once and leave layer 0 empty.
TEST (SampleLoading, ANamedPipeIsRefusedWithoutWaiting)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    const auto pipe = samples.file ("pipe.wav");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);

    quorveltest::PipeWatchdog watchdog (pipe);
    e.editor->loadSampleIntoLayer (0, pipe);
    EXPECT_FALSE (watchdog.finish()) << "the pipe was opened";

    EXPECT_EQ (e.warnings, juce::StringArray ("Could not read pipe.wav"));
    EXPECT_EQ (e.processor.samples[0].load(), nullptr);
}

TEST (SourceBar, ItemsCommandTheirOwnLayer)
{
    OpenEditor e;
    quorveltest::TempFolder samples;
    for (auto name : { "a.wav", "b.wav" })
        writeSample (samples.file (name));

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        ASSERT_TRUE (e.processor.loadSample (layer, samples.file ("a.wav")));

    // "source2next" steps layer 2 from a.wav to b.wav, and "source3clear" empties layer 3. Layers
    // 0 and 1 are untouched.
    e.editor->handleSourceCommand ("source2next");
    e.editor->handleSourceCommand ("source3clear");

    EXPECT_EQ (loadedName (e.processor, 0), "a.wav");
    EXPECT_EQ (loadedName (e.processor, 1), "a.wav");
    EXPECT_EQ (loadedName (e.processor, 2), "b.wav");
    EXPECT_EQ (loadedName (e.processor, 3), "");

    // Every layer's group: badge, stepping arrows, name, load and clear, with a spacer between groups.
    const auto items = e.editor->buildSourceItems();
    // Four groups of six items plus three spacers: 4 × 6 + 3 = 27. Layer 0's group fills indexes 0
    // to 5, so index 6 is the spacer before layer 1 and index 7 carries layer 1's colour.
    ASSERT_EQ (items.size(), 27u);
    EXPECT_EQ (items[2].id, "source0name");
    EXPECT_EQ (items[2].text, "Sample A");
    EXPECT_EQ (items[6].id, "source1gap");
    EXPECT_EQ (items[7].colour, 1);
}
