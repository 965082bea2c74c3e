/*
 * Drives the instrument's editor both in this process and through the console host tool, checking
 * its sizes and that its picture is not blank. The first two tests build an EditorWindow around a
 * freshly loaded instance and pump the message loop before reading any size. The second also keeps
 * a BackgroundPlayer rendering the whole time and afterwards checks that its block count still
 * rises. The third starts the host tool as a child process with the screenshot command and
 * inspects the PNG it writes. Every test is skipped when there is no primary display.
 */
#include <set>
#include "EditorWindow.h"
#include "host/HostFixture.h"
#include "support/AudioFiles.h"

using namespace quorveltest;

namespace
{
    bool haveDisplay()
    {
        // Without a display server there is no primary display, so each test asks this before it
        // opens a window.
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }
}

// The host opens the plug-in's own editor, in a window of its own, at the design's size.
TEST (EditorHost, OpensAtTheDesignSize)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    quorvel::host::EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());
    // Sizes are read only after pending messages have been dispatched, so the window's own layout
    // work has run first.
    quorvel::host::pumpMessages (200);

    EXPECT_EQ (window.getEditor()->getWidth(), 1248);
    EXPECT_EQ (window.getEditor()->getHeight(), 696);
    EXPECT_EQ (window.getWindowBounds().getWidth(), 1248);
}

// Editors come and go while the audio thread plays; each opens at the width the last one was left at.
TEST (EditorHost, ClosesAndReopensWhileAudioRuns)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);
    quorvel::host::BackgroundPlayer player (*instance, { 48, 60, 67 });

    // Each round opens a new window, and a widthSet of 0 leaves the size alone. Heights keep close
    // to the design's 696/1248 ratio: 800 gives 446 and 1000 gives 558.
    const struct { int widthSet, expectedWidth, expectedHeight; } rounds[] = {
        { 0, 1248, 696 },
        { 800, 800, 446 },
        { 0, 800, 446 },      // reopened at the width the last editor was left at
        { 1000, 1000, 558 },
        { 0, 1000, 558 },
    };

    for (const auto& round : rounds)
    {
        // The window is local to the loop body, so it goes out of scope at the end of each round
        // and the next round builds a new one for the same instance.
        quorvel::host::EditorWindow window (*instance);
        ASSERT_TRUE (window.isOpen());
        quorvel::host::pumpMessages (100);

        if (round.widthSet > 0)
        {
            window.setEditorWidth (round.widthSet);
            quorvel::host::pumpMessages (100);
        }

        EXPECT_EQ (window.getEditor()->getWidth(), round.expectedWidth);
        EXPECT_EQ (window.getEditor()->getHeight(), round.expectedHeight);
    }

    // The count is taken, more messages are pumped, and the count is compared again. This shows
    // the player is still rendering after every editor window is gone.
    const int blocks = player.blocksPlayed();
    quorvel::host::pumpMessages (50);
    EXPECT_GT (player.blocksPlayed(), blocks) << "the audio thread kept playing";
}

// The console host's picture of the editor, as a host shows it.
TEST (EditorHost, ScreenshotCommandWritesTheEditorsPicture)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    quorveltest::TempFolder folder;
    const auto sample = folder.file ("tone.wav");
    ASSERT_TRUE (quorveltest::writeSine (sample, 2, 48000, 48000.0, 220.0, 0.8f));

    // extra is appended after the fixed command arguments, and width and height are the image size
    // expected from it.
    struct Case { juce::StringArray extra; int width, height; };
    const Case cases[] = {
        { {}, 1248, 696 },
        { { "--width", "962", "--program", "3", "--sample", "1", sample.getFullPathName(), "--notes", "48,60" }, 962, 536 },
        { { "--width", "2496" }, 2496, 1392 },   // larger than the test display's screen
    };

    for (const auto& c : cases)
    {
        const auto out = folder.file ("editor.png");
        out.deleteFile();

        juce::StringArray command { QUORVEL_HOST_TOOL, "screenshot", builtBundle().getFullPathName(),
                                    out.getFullPathName(), "--seconds", "0.4" };
        command.addArray (c.extra);

        juce::ChildProcess process;
        ASSERT_TRUE (process.start (command));
        // The output is read before the wait so that it can be attached to the failure messages
        // below.
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (30000));
        ASSERT_EQ (process.getExitCode(), 0u) << output;

        const auto image = juce::ImageFileFormat::loadFrom (out);
        ASSERT_TRUE (image.isValid()) << output;
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);

        // Not blank: the host's own (black) frame would be one colour.
        std::set<juce::uint32> colours;
        int black = 0;

        // Every third pixel is sampled in each direction. At 1248 by 696 that is 416 × 232 = 96512
        // points.
        for (int y = 0; y < image.getHeight(); y += 3)
            for (int x = 0; x < image.getWidth(); x += 3)
            {
                const auto pixel = image.getPixelAt (x, y);
                colours.insert (pixel.getARGB());
                black += pixel.getBrightness() == 0.0f ? 1 : 0;
            }

        // At least two distinct ARGB values means the picture is not one flat colour.
        EXPECT_GE (colours.size(), 2u);
        // Fewer than half of the sampled points may be fully black. The bound uses the same
        // every-third-pixel count, 96512 / 2 = 48256 at the design size.
        EXPECT_LT (black, (image.getWidth() / 3) * (image.getHeight() / 3) / 2);
    }
}
