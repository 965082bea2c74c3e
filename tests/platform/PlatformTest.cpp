#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdlib>
#include <iostream>

#include "platform/FileChooserLaunch.h"
#include "platform/Platform.h"
#include "support/AudioFiles.h"
#include "support/MessagePump.h"

TEST (Platform, DocumentsFolderIsAlwaysAbsolute)
{
    const auto docs = velvara::platform::documentsFolder();
    EXPECT_TRUE (juce::File::isAbsolutePath (docs.getFullPathName())) << docs.getFullPathName();
}

TEST (Platform, PerformanceCounterMoves)
{
    const auto first = velvara::platform::performanceCounter32();
    // Sleeping two milliseconds gives the counter time to move before the second reading.
    juce::Thread::sleep (2);
    EXPECT_NE (velvara::platform::performanceCounter32(), first);
}

TEST (Platform, OnlyRegularFilesCountAsFiles)
{
    quorveltest::TempFolder temp;
    const auto file = temp.file ("file.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));
    temp.file ("folder").createDirectory();
    // A FIFO named like an audio file shows that the ".wav" extension alone does not make a path
    // count as a file.
    ASSERT_EQ (::mkfifo (temp.file ("pipe.wav").getFullPathName().toRawUTF8(), 0644), 0);
    // The link to the regular file is expected to count as regular, so the check looks through the
    // link to its target.
    ASSERT_TRUE (file.createSymbolicLink (temp.file ("link.wav"), true));

    struct Case { juce::File file; bool regular; };

    // The default-constructed File at the end is an empty path, which must count as not a file.
    for (const auto& c : { Case { file, true }, Case { temp.file ("link.wav"), true }, Case { temp.file ("folder"), false },
                           Case { temp.file ("pipe.wav"), false }, Case { temp.file ("missing.wav"), false }, Case { {}, false } })
        EXPECT_EQ (velvara::platform::isRegularFile (c.file), c.regular) << c.file.getFullPathName();
}

TEST (Platform, PathsCompareByTheRuleGiven)
{
    using velvara::platform::PathCase;

    struct Case { const char* a; const char* b; bool exact, ignored; };

    // The Windows-style case shows that ignoring case applies to the drive letter and every
    // backslash-separated segment, not only the file name.
    for (const auto& c : { Case { "/s/Take.wav", "/s/Take.wav", true, true },
                           Case { "/s/Take.wav", "/s/take.WAV", false, true },
                           Case { "C:\\S\\Take.wav", "c:\\s\\TAKE.wav", false, true },
                           Case { "/s/Take.wav", "/s/Take2.wav", false, false },
                           Case { "/s/Take.wav", "/t/Take.wav", false, false } })
    {
        EXPECT_EQ (velvara::platform::samePath (c.a, c.b, PathCase::exact), c.exact) << c.a << " " << c.b;
        EXPECT_EQ (velvara::platform::samePath (c.a, c.b, PathCase::ignored), c.ignored) << c.a << " " << c.b;
    }

    // Linux tells names apart by case.
    EXPECT_EQ (velvara::platform::pathCase(), PathCase::exact);
}

TEST (Platform, WritesGoToTheEndOfAChainOfLinks)
{
    quorveltest::TempFolder temp;
    const auto real = temp.file ("real.vlpreset");
    ASSERT_TRUE (real.replaceWithText ("x"));
    temp.file ("sub").createDirectory();
    temp.file ("deep/er").createDirectory();

    const auto link = [&temp] (const char* name, const char* target)
    {
        const auto file = temp.file (name);
        EXPECT_EQ (::symlink (target, file.getFullPathName().toRawUTF8()), 0) << name;
        return file;
    };

    // ".." in a link's target leaves the folder the link really lies in, as the system reads it,
    // not the last folder of the path that led there; through a folder that does not exist it
    // leads nowhere.
    link ("linked", "deep/er");
    // The target is resolved from deep/er, so ".." leads to deep; this is why "linked/up" below
    // ends in deep/up.vlpreset and not in the temp folder.
    link ("deep/er/up", "../up.vlpreset");

    struct Case { juce::File file, expected; };

    // A dangling link gives the path it points to, even though nothing exists there. A link that
    // passes through a missing folder, a link to itself, and a missing file each give back their
    // own path. "through" runs linked, then deep/er, then ".." to deep, so it ends at
    // deep/through.vlpreset.
    for (const auto& c : { Case { real, real },
                           Case { link ("absolute", real.getFullPathName().toRawUTF8()), real },
                           Case { link ("sub/relative", "../real.vlpreset"), real },
                           Case { link ("chain", "sub/relative"), real },
                           Case { link ("dangling", "sub/new.vlpreset"), temp.file ("sub/new.vlpreset") },
                           Case { temp.file ("linked/up"), temp.file ("deep/up.vlpreset") },
                           Case { link ("through", "linked/../through.vlpreset"), temp.file ("deep/through.vlpreset") },
                           Case { link ("nowhere", "missing/../real.vlpreset"), temp.file ("nowhere") },
                           Case { link ("loop", "loop"), temp.file ("loop") },
                           Case { temp.file ("missing"), temp.file ("missing") } })
        EXPECT_EQ (velvara::platform::followLinks (c.file).getFullPathName(), c.expected.getFullPathName()) << c.file.getFullPathName();
}

namespace
{
    // Launches a load dialog whose helper the user cancels at once; the diagnostics go to stderr.
    bool dialogLeavesTheWorkingFolder()
    {
        // A stand-in for the desktop's dialog helper. The framework moves the process into the
        // dialog's folder before starting it.
        quorveltest::TempFolder temp;
        // The script exits with status 1 straight away, which the dialog reads as the user
        // cancelling.
        const auto helper = temp.file ("bin").getChildFile ("zenity");
        helper.getParentDirectory().createDirectory();

        if (! helper.replaceWithText ("#!/bin/sh\nexit 1\n") || ::chmod (helper.getFullPathName().toRawUTF8(), 0755) != 0)
            return false;

        const auto path = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        ::setenv ("PATH", (helper.getParentDirectory().getFullPathName() + ":" + path).toRawUTF8(), 1);

        const auto workingFolder = juce::File::getCurrentWorkingDirectory().getFullPathName();
        const auto dialogFolder = temp.file ("presets");
        dialogFolder.createDirectory();

        juce::FileChooser chooser ("Load preset", dialogFolder, "*.vlpreset");
        bool called = false;
        // called becomes true only when the result is an empty File, which is the answer a
        // cancelled dialog gives.
        velvara::platform::launchFileChooser (chooser, juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                              [&called] (const juce::FileChooser& c) { called = c.getResult() == juce::File(); });

        const auto afterLaunch = juce::File::getCurrentWorkingDirectory().getFullPathName();

        // Up to 100 rounds of 20 ms of message pumping, about two seconds, give the answer time to
        // arrive.
        for (int i = 0; i < 100 && ! called; ++i)
            quorveltest::pumpMessages (20);

        const auto afterAnswer = juce::File::getCurrentWorkingDirectory().getFullPathName();
        std::cerr << "working folder " << workingFolder << ", after launching " << afterLaunch
                  << ", after the answer " << afterAnswer << (called ? "" : "; the dialog never answered") << std::endl;
        // The folder must match the one before launching at both readings: right after the launch
        // and after the answer.
        return called && afterLaunch == workingFolder && afterAnswer == workingFolder;
    }
}

TEST (Platform, AFileDialogLeavesTheWorkingFolderWhereItWas)
{
    // The framework decides once per process, at the first dialog, whether a desktop helper exists;
    // a fresh process makes sure this dialog is the first and finds the stand-in.
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    // The threadsafe style runs the test in a newly started process. std::_Exit ends that child
    // without destructors or exit handlers, so its exit code carries only the result.
    EXPECT_EXIT (std::_Exit (dialogLeavesTheWorkingFolder() ? 0 : 1), ::testing::ExitedWithCode (0), "");
}
