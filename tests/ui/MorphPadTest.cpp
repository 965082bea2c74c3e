/*
 * Drives a morph pad against a real processor with synthetic mouse events and checks how it edits
 * the morph path, how it paints and what it repaints. Editing tests set a path through the
 * processor first. They then count commits as rises in the processor's shape version, and changes
 * through the pad's onChange callback. Painting tests compare the cached picture and
 * frame-by-frame repaints against paintDirect, and check that repaints stay near the moving point
 * and glows. Live morph coordinates and layer weights are written straight into the processor's
 * fields before each refresh.
 */
#include <gtest/gtest.h>

#include "processor/EngineFixture.h"
#include "processor/VelvaraProcessor.h"
#include "support/FrameLoop.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/LayerChip.h"
#include "ui/MorphPad.h"

using quorveltest::shapeOf;

namespace
{
    // A 232 x 232 pad: its pad area is 200 x 200 from (16, 16), so unit 0.25 is pixel 66.
    struct MorphPadFixture : ::testing::Test
    {
        MorphPadFixture()
        {
            pad.setSize (232, 232);
            pad.onChange = [this] { ++changes; };
        }

        // Installs a baseline path and reloads the pad so it shows it. It then zeroes the change
        // count and records the shape version, so commits() counts only later writes.
        void setPath (const velvara::Shape& shape)
        {
            processor.setMorphPath (shape);
            pad.reloadPath();
            changes = 0;
            version = processor.shapeVersion.load();
        }

        // Maps unit pad coordinates to component pixels: x of 0.25 gives 16 + 200 * 0.25 = 66.
        static juce::Point<float> at (float x, float y)  { return { 16.0f + 200.0f * x, 16.0f + 200.0f * y }; }
        int commits() const                              { return processor.shapeVersion.load() - version; }

        VelvaraProcessor processor;
        velvara::ui::MorphPad pad { processor };
        quorveltest::SyntheticMouse mouse { pad };
        int changes = 0, version = 0;
    };

    // Builds count points along y = 0.1 with x stepping by a sixteenth, so 15 points leave room
    // for exactly one more.
    velvara::Shape lineOf (int count)
    {
        velvara::Shape shape;

        for (int i = 0; i < count; ++i)
            shape.points[(size_t) shape.count++] = { (float) i / 16.0f, 0.1f };

        return shape;
    }
}

TEST_F (MorphPadFixture, ClickOnEmptySpaceAddsAPointUpToSixteen)
{
    setPath (lineOf (15));
    mouse.click (at (0.5f, 0.9f));

    const auto path = processor.getMorphPath();
    ASSERT_EQ (path.count, 16);
    EXPECT_FLOAT_EQ (path.points[15].x, 0.5f);
    EXPECT_FLOAT_EQ (path.points[15].y, 0.9f);
    EXPECT_EQ (commits(), 1);
    EXPECT_EQ (changes, 1);

    // At sixteen points a further click on empty space neither adds a point nor commits.
    mouse.click (at (0.7f, 0.9f));
    EXPECT_EQ (processor.getMorphPath().count, 16);
    EXPECT_EQ (commits(), 1);
}

TEST_F (MorphPadFixture, RightClickRemovesOnlyWhileTwoPointsRemain)
{
    setPath (shapeOf ({ { 0.25f, 0.25f } }));
    // With one point left, right-clicking it removes nothing.
    mouse.down (at (0.25f, 0.25f), mouse.right());
    EXPECT_EQ (processor.getMorphPath().count, 1);
    EXPECT_EQ (commits(), 0);

    setPath (shapeOf ({ { 0.25f, 0.25f }, { 0.75f, 0.75f } }));
    mouse.down (at (0.5f, 0.5f), mouse.right());
    EXPECT_EQ (commits(), 0) << "a right click on empty space commits nothing";

    // With two points, right-clicking the first removes it, leaving the point at 0.75.
    mouse.down (at (0.25f, 0.25f), mouse.right());
    const auto path = processor.getMorphPath();
    ASSERT_EQ (path.count, 1);
    EXPECT_FLOAT_EQ (path.points[0].x, 0.75f);
}

TEST_F (MorphPadFixture, DragMovesTheSelectedPointClampedToThePad)
{
    setPath (shapeOf ({ { 0.25f, 0.25f }, { 0.75f, 0.75f } }));
    mouse.down (at (0.75f, 0.75f));
    EXPECT_EQ (pad.getSelected(), 1);
    EXPECT_EQ (commits(), 0) << "selecting a point writes nothing";

    // Drags take pixel positions, not unit ones. (400, -50) lies outside on both axes. (-10, 120)
    // gives x = (-10 - 16) / 200, clamped to 0, and y = (120 - 16) / 200 = 0.52.
    mouse.drag ({ 400.0f, -50.0f });
    mouse.drag ({ -10.0f, 120.0f });
    EXPECT_EQ (commits(), 2) << "every drag step writes the path";

    const auto path = processor.getMorphPath();
    EXPECT_FLOAT_EQ (path.points[1].x, 0.0f);
    EXPECT_FLOAT_EQ (path.points[1].y, 0.52f);

    // Releasing clears the selection, so a later drag writes nothing.
    mouse.up ({ -10.0f, 120.0f });
    EXPECT_EQ (pad.getSelected(), -1);
    mouse.drag ({ 100.0f, 100.0f });
    EXPECT_EQ (commits(), 2);
}

TEST_F (MorphPadFixture, DoubleClickOnEmptySpaceAddsThenRemovesThePoint)
{
    setPath (shapeOf ({ { 0.25f, 0.25f } }));
    // The first press adds a point on empty space and the second removes it again: two commits,
    // one point left.
    mouse.pressTwice (at (0.6f, 0.6f));

    EXPECT_EQ (processor.getMorphPath().count, 1);
    EXPECT_EQ (commits(), 2);
    EXPECT_EQ (pad.getSelected(), -1);

    // Starting empty, the test expects one point to remain after both presses.
    setPath ({});
    mouse.pressTwice (at (0.6f, 0.6f));
    EXPECT_EQ (processor.getMorphPath().count, 1) << "an empty path keeps the point the first press added";
}

TEST_F (MorphPadFixture, TheTopmostOfTwoNearPointsIsHit)
{
    setPath (shapeOf ({ { 0.5f, 0.5f }, { 0.52f, 0.5f } }));
    // Points at 0.5 and 0.52 sit at pixels 116 and 120. The probe at 118 is equally near both, and
    // the later point, index 1, wins.
    EXPECT_EQ (pad.pointIndexAt (at (0.51f, 0.5f)), 1);
    // The hit radius lies between 8.9 and 9 pixels: 8.9 to the left still hits, 9.0 misses.
    EXPECT_EQ (pad.pointIndexAt (at (0.5f, 0.5f) + juce::Point<float> (-8.9f, 0.0f)), 0);
    EXPECT_EQ (pad.pointIndexAt (at (0.5f, 0.5f) + juce::Point<float> (-9.0f, 0.0f)), -1);
}


TEST_F (MorphPadFixture, PaintsNothingWhenNoWiderThanItsInsets)
{
    // A width of 32 equals the two 16-pixel insets, leaving the pad area no width.
    pad.setSize (32, 200);
    const auto image = quorveltest::renderComponent (pad);

    // Samples every seventh row across its full width.
    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (MorphPadFixture, LoopClosesThePathAndTheOtherModesLeaveItOpen)
{
    // A closing segment runs from (0.25, 0.75) straight up to (0.25, 0.25): its middle is far from the rest.
    setPath (shapeOf ({ { 0.25f, 0.25f }, { 0.75f, 0.25f }, { 0.75f, 0.75f }, { 0.25f, 0.75f } }));
    // The probe is pixel (66, 116).
    const auto probe = at (0.25f, 0.5f).toInt();

    const auto brightnessAt = [&] (int mode)
    {
        // Sets the mode index through the parameter's normalised range, then refreshes so the new
        // mode is painted.
        processor.apvts.getParameter ("path_mode")->setValueNotifyingHost (processor.apvts.getParameter ("path_mode")->convertTo0to1 ((float) mode));
        pad.refresh (false);
        return quorveltest::renderComponent (pad).getPixelAt (probe.x, probe.y).getBrightness();
    };

    // Only the closing segment passes the probe, so the loop is brighter there by more than 0.05
    // while the other two modes paint alike.
    const auto loop = brightnessAt (0), pingPong = brightnessAt (1), oneShot = brightnessAt (2);
    EXPECT_GT (loop, pingPong + 0.05f);
    EXPECT_FLOAT_EQ (pingPong, oneShot);
}

TEST_F (MorphPadFixture, PictureOfAPlayingPad)
{
    pad.setSize (298, 298);
    setPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f }, { 0.3f, 0.7f } }));
    processor.liveMorph[0] = 0.62f;
    processor.liveMorph[1] = 0.35f;

    for (int i = 0; i < 4; ++i)
        processor.liveLayerWeight[(size_t) i] = std::array { 0.25f, 0.4f, 0.1f, 0.25f }[(size_t) i];

    processor.apvts.getParameter ("path_on")->setValueNotifyingHost (1.0f);
    pad.refresh (true);

    // Saves pictures at 1x and 2x for inspection; nothing is asserted.
    for (const auto scale : { 1.0f, 2.0f })
        quorveltest::savePicture (quorveltest::renderComponent (pad, scale), "morph-pad-" + juce::String ((int) scale) + "x.png");
}

namespace
{
    // The engine's morph point with the bilinear weights it gives the layers.
    void moveTo (VelvaraProcessor& processor, float x, float y)
    {
        processor.liveMorph[0] = x;
        processor.liveMorph[1] = y;
        // The four weights always sum to 1. For example, x = 0.3, y = 0.3 gives 0.49, 0.21, 0.21
        // and 0.09.
        const float weights[] = { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };

        for (size_t i = 0; i < 4; ++i)
            processor.liveLayerWeight[i] = weights[i];
    }

    juce::Image directPicture (velvara::ui::MorphPad& pad, float scale)
    {
        // Paints paintDirect onto the frame loop's plain background at the given scale, as the
        // reference for frame-by-frame pictures.
        auto image = quorveltest::FrameLoop::plainBackground ((pad.getLocalBounds().toFloat() * scale).toNearestInt());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        pad.paintDirect (g);
        return image;
    }
}

TEST_F (MorphPadFixture, AMovingPointRepaintsOnlyWhereItWasAndIs)
{
    setPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f } }));
    pad.setVisible (true);
    moveTo (processor, 0.3f, 0.3f);
    pad.refresh (true);
    // Installed after the first refresh, so that refresh's repaint is not counted.
    auto& repaints = quorveltest::RepaintCounter::install (pad);

    struct Step { float x, y; };

    // One step of about a hundredth and one across the pad. Only the morph point changes, so the
    // glows ask for nothing.
    for (const auto step : { Step { 0.31f, 0.305f }, Step { 0.7f, 0.6f } })
    {
        const auto was = pad.pointBounds();
        processor.liveMorph[0] = step.x;
        processor.liveMorph[1] = step.y;
        pad.refresh (true);

        const auto areas = repaints.takeAreas();
        const auto now = pad.pointBounds();
        ASSERT_FALSE (areas.isEmpty());
        // Repaints must cover the old and new point bounds, stay inside their union, and cover
        // less than a quarter of the pad.
        EXPECT_TRUE (was.getUnion (now).contains (areas.getBounds())) << areas.getBounds().toString();
        EXPECT_TRUE (areas.containsRectangle (was) && areas.containsRectangle (now));
        EXPECT_LT (areas.getBounds().getWidth() * areas.getBounds().getHeight(), pad.getWidth() * pad.getHeight() / 4);
    }

    pad.refresh (true);
    EXPECT_EQ (repaints.take(), 0) << "a still point costs nothing";
}

// The corner glows move in alpha levels; small steps wait while the weights move and are caught
// up exactly as soon as they rest.
TEST_F (MorphPadFixture, GlowsFollowTheWeightsInStepsAndCatchUpAtRest)
{
    pad.setVisible (true);
    processor.liveLayerWeight[0] = 0.25f;
    pad.refresh (false);
    // The weight is applied first, so the baseline level is 20 before repaints are counted.
    EXPECT_EQ (pad.getGlowLevels()[0], 20) << "a weight of 0.25 glows at alpha 0.08";

    auto& repaints = quorveltest::RepaintCounter::install (pad);
    // Weight 0.28 gives level 22. A rise that small is held while the weight keeps changing and
    // applied on the next refresh with the weight unchanged.
    processor.liveLayerWeight[0] = 0.28f;      // two levels up, still moving
    pad.refresh (false);
    EXPECT_EQ (pad.getGlowLevels()[0], 20);
    EXPECT_EQ (repaints.take(), 0);

    pad.refresh (false);                        // at rest
    EXPECT_EQ (pad.getGlowLevels()[0], 22);
    // The catch-up repaints the pad inset by 4 pixels on each side rather than its full bounds.
    EXPECT_EQ (repaints.takeAreas().getBounds(), pad.getLocalBounds().reduced (4)) << "the screen's edge stays";

    processor.liveLayerWeight[0] = 0.45f;       // five levels up, still less than a step
    pad.refresh (false);
    EXPECT_EQ (pad.getGlowLevels()[0], 22);
    EXPECT_EQ (repaints.take(), 0);

    // A change of five levels waits, while one of ten (22 to 32) is drawn on the same refresh.
    processor.liveLayerWeight[0] = 0.6f;        // a full step: drawn at once
    pad.refresh (false);
    EXPECT_EQ (pad.getGlowLevels()[0], 32);
}

// The picture from the cached layer and sprites against the same picture drawn directly, at the
// scales a window gives, before and after the path and the switches change under it.
TEST_F (MorphPadFixture, CachedPictureMatchesDirectDrawing)
{
    setPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f }, { 0.3f, 0.7f } }));
    processor.apvts.getParameter ("path_on")->setValueNotifyingHost (1.0f);
    moveTo (processor, 0.437f, 0.618f);
    pad.refresh (true);

    const auto bounds = pad.getLocalBounds();
    const auto check = [&] (const char* what)
    {
        for (const auto scale : { 1.0f, 1.5f, 2.0f, 1.2019231f })
        {
            // The odd scale comes with a fractional offset, so the picture is placed off the pixel
            // grid.
            const auto offset = scale == 1.2019231f ? juce::Point<float> (33.65f, 146.63f) : juce::Point<float>();
            const auto direct = quorveltest::paintAt (bounds, scale, offset, [&] (juce::Graphics& g) { pad.paintDirect (g); });
            const auto cached = quorveltest::paintAt (bounds, scale, offset, [&] (juce::Graphics& g) { pad.paint (g); });
            const auto d = quorveltest::difference (direct, cached);

            // The glow sprite lands within a sixteenth of a pixel, where its gradient steps by a few
            // levels; the translucent rim of the picture blends over the backdrop with a level of rounding.
            EXPECT_LE (d.largest, 8) << what << " at " << scale;
            EXPECT_LT (d.beyondRounding, 200) << what << " at " << scale;
        }
    };

    // Each change comes after a paint at the scale the check starts with, so that a picture the
    // change fails to renew shows.
    const auto settle = [&] { quorveltest::paintAt (bounds, 1.0f, {}, [&] (juce::Graphics& g) { pad.paint (g); }); };

    check ("playing");
    settle();
    // Selecting, dragging and then changing the mode each alter what the cache must hold.
    mouse.down (at (0.2f, 0.25f));
    check ("point selected");
    settle();
    mouse.drag (at (0.5f, 0.5f));
    check ("point dragged");
    settle();
    mouse.up (at (0.5f, 0.5f));
    // Sets the mode parameter to the top of its normalised range, which the check labels an open
    // path.
    processor.apvts.getParameter ("path_mode")->setValueNotifyingHost (1.0f);
    pad.refresh (false);
    check ("open path, not playing");
}

// Frames of a running path painted as a window repaints them leave the picture a full paint gives:
// first the point alone moves (the glows hold still, so nothing else repaints), then the weights
// follow it until they rest.
TEST_F (MorphPadFixture, FramesLeaveThePictureAFullPaintGives)
{
    pad.setSize (290, 290);
    pad.setVisible (true);
    setPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f }, { 0.3f, 0.7f } }));
    processor.apvts.getParameter ("path_on")->setValueNotifyingHost (1.0f);

    for (const auto scale : { 1.0f, 2.0f })
    {
        // Each scale starts from the centre with matching weights and a new frame loop.
        moveTo (processor, 0.5f, 0.5f);
        pad.refresh (true);
        quorveltest::FrameLoop loop (pad, scale);
        const auto check = [&] (const char* what)
        {
            const auto d = quorveltest::difference (loop.picture, directPicture (pad, scale));
            EXPECT_LE (d.largest, 8) << what << " at " << scale;
            EXPECT_LT (d.beyondRounding, 200) << what << " at " << scale;
        };

        for (int frame = 0; frame < 60; ++frame)
        {
            // The point circles the centre at radius 0.3, moving 0.07 radians a frame. The weights
            // stay as moveTo last set them, so only the point moves. The last 20 frames pass false
            // to refresh.
            const auto angle = 0.07f * (float) frame;
            processor.liveMorph[0] = 0.5f + 0.3f * std::cos (angle);
            processor.liveMorph[1] = 0.5f + 0.3f * std::sin (angle);
            pad.refresh (frame < 40);
            loop.paintRequested();
        }

        check ("the point alone");

        for (int frame = 0; frame < 30; ++frame)
        {
            const auto angle = 0.1f * (float) frame;
            // moveTo now changes the weights too, so the glows follow the point.
            moveTo (processor, 0.5f + 0.3f * std::cos (angle), 0.5f + 0.3f * std::sin (angle));
            pad.refresh (true);
            loop.paintRequested();
        }

        // A refresh with nothing changed lets the held glow levels catch up before the final
        // compare.
        pad.refresh (true);
        loop.paintRequested();
        check ("glows at rest");
        // Drops the component's cached image so the next scale's loop begins without one.
        pad.setCachedComponentImage (nullptr);
    }
}

TEST (LayerChip, EveryAccentIsBrightEnoughForADarkLetter)
{
    // Layers 0 to 5 all give the same dark text colour.
    for (int layer = 0; layer < 6; ++layer)
        EXPECT_EQ (velvara::ui::layerChipTextColour (layer), juce::Colour (0xff111215)) << layer;
}
