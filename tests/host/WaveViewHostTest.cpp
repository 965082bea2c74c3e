#include "host/HostFixture.h"
#include "support/AudioFiles.h"

using namespace quorveltest;

namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // Pixels inside layer A's wave view, below the row of its grain count, that the playing picture
    // shows clearly brighter than the idle one: the grains' bars, lines and heads.
    int brightenedPixelsInLayerAView (const juce::Image& idle, const juce::Image& playing)
    {
        int count = 0;

        for (int y = 140; y < 172; ++y)
            for (int x = 392; x < 618; ++x)
                count += playing.getPixelAt (x, y).getBrightness() - idle.getPixelAt (x, y).getBrightness() > 0.25f ? 1 : 0;

        return count;
    }

    juce::Image screenshot (const juce::File& out, const juce::StringArray& extra)
    {
        juce::StringArray command { QUORVEL_HOST_TOOL, "screenshot", builtBundle().getFullPathName(),
                                    out.getFullPathName(), "--seconds", "0.8" };
        command.addArray (extra);

        juce::ChildProcess process;

        if (! process.start (command))
            return {};

        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (30000);
        return juce::ImageFileFormat::loadFrom (out);
    }
}

// The console host's picture with a sample in layer A: grains show on its wave view while notes
// are held.
TEST (WaveViewHost, HeldNotesShowGrainsOnTheWaveView)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    quorveltest::TempFolder folder;
    const auto sample = folder.file ("tone.wav");
    ASSERT_TRUE (quorveltest::writeSine (sample, 2, 96000, 48000.0, 110.0, 0.8f));

    const auto idle = screenshot (folder.file ("idle.png"), { "--sample", "1", sample.getFullPathName() });
    const auto playing = screenshot (folder.file ("playing.png"), { "--sample", "1", sample.getFullPathName(), "--notes", "48,60,67" });
    ASSERT_TRUE (idle.isValid());
    ASSERT_TRUE (playing.isValid());
    ASSERT_EQ (playing.getWidth(), 1248);

    const auto brightened = brightenedPixelsInLayerAView (idle, playing);
    EXPECT_GT (brightened, 20);
}
