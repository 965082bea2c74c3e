#include <gtest/gtest.h>

#include "editor/EditorFeedFixture.h"
#include "editor/EditorSize.h"
#include "editor/PlayingProcessor.h"
#include "support/Pictures.h"

namespace
{
    // A fixed moment of a note sounding on four sampled layers: the same picture on every run, so
    // that pictures drawn before and after a change that should only make it faster can be compared
    // pixel for pixel.
    void publishSoundingNote (VelvaraProcessor& processor)
    {
        processor.liveMorph[0] = 0.3f;
        processor.liveMorph[1] = 0.65f;

        for (size_t k = 0; k < 4; ++k)
        {
            processor.liveLayerWeight[k] = 0.1f + 0.2f * (float) k;
            processor.liveLayerPosition[k] = 0.2f * (float) k;
        }

        auto& s = processor.snapshots->writeSlot();
        s = {};
        s.serial = 1;
        s.sounding = 1;
        s.held = 1;
        s.morphX = 0.3f;
        s.morphY = 0.65f;
        s.pathOn = true;
        juce::Random random (11);

        for (int i = 0; i < 160; ++i)
        {
            auto& g = s.grains[(size_t) s.grainCount++];
            g.layer = (std::uint8_t) (i % 4);
            g.start = random.nextFloat();
            g.rate = (random.nextFloat() < 0.2f ? -1.0f : 1.0f) * (0.3f + random.nextFloat());
            g.reversed = g.rate < 0.0f;
            g.seconds = 0.05f + 0.1f * random.nextFloat();
            g.progress = 0.8f * random.nextFloat();
            g.pan = random.nextFloat();
            g.amplitude = 0.4f * random.nextFloat();
        }

        for (size_t k = 0; k < 4; ++k)
        {
            auto& layer = s.layers[k];
            layer.activeGrains = 40;
            layer.position = 0.2f * (float) k;
            layer.spray = 0.1f;
            layer.scan = k == 2 ? 0.3f : 0.0f;
            layer.scanPhase = 0.05f;
            layer.density = 20.0f;
        }

        processor.snapshots->publish();
    }
}

// The whole editor as a window shows it, with a note sounding: at the design size, at twice its
// pixels, at the width a user often picks, and larger on a display scaled by a quarter. The picture
// kept is the one every later frame shows (the views' cached pictures); the first paint after a
// resize, which the views paint straight onto the window, must look the same.
TEST (EditorPictures, TheWholeEditorWithANoteSounding)
{
    using namespace velvara::editorSize;

    quorveltest::PlayingProcessor playing (false, true);
    auto editor = quorveltest::openEditor (playing.processor);
    editor->setVisible (true);
    editor->refreshClock = [] { return 100.0; };
    publishSoundingNote (playing.processor);
    editor->timerCallback();
    ASSERT_TRUE (editor->grainFeed.live);

    // Painted once at another size, so that every case below starts with a resize.
    editor->setSize (1100, heightForWidth (1100));
    quorveltest::renderComponent (*editor);

    // The two paints differ where translucent parts blend over what lies behind a view in another
    // order (a level of rounding), and where a shape's edge, placed relative to the view's picture
    // instead of the window, rounds differently: a pixel or two at whole scales, a few dozen along
    // the path's lines at fractional ones.
    struct Case { int width; float peerScale; const char* name; int mostLevels, mostPixelsBeyondRounding; };

    for (const auto& c : { Case { designWidth, 1.0f, "editor-sounding-1x.png", 4, 4 },
                           Case { designWidth, 2.0f, "editor-sounding-2x.png", 4, 4 },
                           Case { 1000, 1.0f, "editor-sounding-1000.png", 16, 20 },
                           Case { 1500, 1.25f, "editor-sounding-1500-at-1.25.png", 16, 120 } })
    {
        editor->setSize (c.width, heightForWidth (c.width));
        const auto firstPaint = quorveltest::renderComponent (*editor, c.peerScale);
        const auto picture = quorveltest::renderComponent (*editor, c.peerScale);
        EXPECT_TRUE (quorveltest::savePicture (picture, c.name));

        const auto d = quorveltest::difference (firstPaint, picture);
        EXPECT_LE (d.largest, c.mostLevels) << c.name;
        EXPECT_LE (d.beyondRounding, c.mostPixelsBeyondRounding) << c.name;

        // Nothing of the window is left transparent.
        for (int y = 0; y < picture.getHeight(); y += 7)
            for (int x = 0; x < picture.getWidth(); x += 7)
                ASSERT_EQ (picture.getPixelAt (x, y).getAlpha(), 255) << c.name << " at " << x << ", " << y;
    }
}
