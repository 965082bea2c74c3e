#include <cmath>
#include "host/HostFixture.h"
#include "support/AudioFiles.h"
#include "support/Pictures.h"

using namespace quorveltest;

namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // The console host opens the editor, plays the notes over the sample for a few seconds and
    // writes the window's picture.
    juce::Image screenshot (const juce::File& out, const juce::File& sample, int width, juce::String& output)
    {
        out.deleteFile();
        const juce::StringArray command { QUORVEL_HOST_TOOL, "screenshot", builtBundle().getFullPathName(),
                                          out.getFullPathName(), "--width", juce::String (width), "--program", "1",
                                          "--sample", "1", sample.getFullPathName(), "--notes", "48,55,60",
                                          "--seconds", "3" };
        juce::ChildProcess process;
        if (! process.start (command))
            return {};

        output = process.readAllProcessOutput();
        if (! process.waitForProcessToFinish (60000) || process.getExitCode() != 0)
            return {};

        return juce::ImageFileFormat::loadFrom (out);
    }

    float brightness (juce::Colour c)
    {
        return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
    }
}

// The whole instrument as a user meets it: a host opens the editor while a sample plays, at the
// design's size and at twice that. The pictures stay in the build's pictures folder.
TEST (EditorPlayingHost, PicturesAtOneAndTwoTimesWhileASamplePlays)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    quorveltest::TempFolder folder;
    const auto sample = folder.file ("Bowed Glass.wav");
    const double rate = 48000.0;
    ASSERT_TRUE (quorveltest::writeAudioFile (sample, 2, 3 * 48000, rate, [rate] (int channel, int frame)
    {
        const double t = frame / rate;
        const double swell = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * t / 3.0);
        return (float) (0.7 * swell * std::sin (2.0 * juce::MathConstants<double>::pi * (196.0 + 0.5 * channel) * t));
    }));

    juce::String output1, output2;
    const auto one = screenshot (quorveltest::pictureFolder().getChildFile ("editor-playing-1x.png"), sample, 1248, output1);
    const auto two = screenshot (quorveltest::pictureFolder().getChildFile ("editor-playing-2x.png"), sample, 2496, output2);
    ASSERT_TRUE (one.isValid()) << output1;
    ASSERT_TRUE (two.isValid()) << output2;
    ASSERT_EQ (one.getBounds(), juce::Rectangle<int> (0, 0, 1248, 696));
    ASSERT_EQ (two.getBounds(), juce::Rectangle<int> (0, 0, 2496, 1392));

    // Layer A's row shows the sample (and its grains) where layer B's row shows an empty slot.
    auto meanBrightness = [&one] (juce::Rectangle<int> area)
    {
        float sum = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                sum += brightness (one.getPixelAt (x, y));
        return sum / (float) (area.getWidth() * area.getHeight() / 4);
    };
    EXPECT_GT (meanBrightness ({ 394, 128, 220, 40 }), meanBrightness ({ 394, 188, 220, 40 }) + 0.05f);

    // The header band lies darker than the strip below it, in both.
    for (const auto* image : { &one, &two })
    {
        const int k = image->getWidth() / 1248;
        float band = 0.0f, below = 0.0f;
        for (int x = 500; x < 800; x += 10)
        {
            band += brightness (image->getPixelAt (x * k, 30 * k));
            below += brightness (image->getPixelAt (x * k, 39 * k));
        }
        EXPECT_LT (band, below) << image->getWidth();
    }

    // The same editor at twice the pixels: the still parts (panels, captions, the backdrop) agree
    // point for point. Live views move between the two runs, so most points, not all, must agree.
    int compared = 0, agreeing = 0;
    for (int y = 4; y < 690; y += 23)
        for (int x = 4; x < 1244; x += 31)
        {
            const auto a = one.getPixelAt (x, y);
            juce::Colour b = two.getPixelAt (2 * x, 2 * y);
            ++compared;
            agreeing += std::abs (brightness (a) - brightness (b)) < 0.06f ? 1 : 0;
        }
    EXPECT_GT (agreeing, compared * 8 / 10) << agreeing << " of " << compared;
}
