/*
 * Tests the envelope graph editor against a real processor. Each test loads a shape into an
 * envelope slot through the fixture, drives the graph with synthetic mouse presses and reads back
 * what the processor stored. Commits are counted from the processor's shapeVersion counter and
 * notifications from the graph's onChange callback; setShape zeroes both, so each case starts from
 * a clean count. Later tests cover the playhead: it is dropped on an envelope switch, its dot has
 * a set colour in a render, it repaints only exact areas, and frame-by-frame partial repaints must
 * match one full paint.
 */
#include <gtest/gtest.h>

#include "processor/EngineFixture.h"
#include "processor/VelvaraProcessor.h"
#include "support/FrameLoop.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/EnvGraph.h"

using quorveltest::shapeOf;

namespace
{
    // A 216 x 230 graph: its plot is 200 x 200 from (8, 22), so unit x 0.5 is pixel 108 and unit y 1 is 22.
    struct EnvGraphFixture : ::testing::Test
    {
        EnvGraphFixture()
        {
            // The size is what makes the plot mapping in at() hold; the fixture's counters only
            // work because onChange is hooked here before any test runs.
            graph.setSize (216, 230);
            graph.onChange = [this] { ++changes; };
        }

        // The shape goes into the processor before the graph is pointed at the envelope, so the
        // graph loads the new shape. The version and change count are taken after both steps, so
        // anything the load itself bumps is not counted against the test.
        void setShape (const velvara::Shape& shape, int envelope = 2)
        {
            processor.setEnvelopeShape (envelope, shape);
            graph.setEnvelope (envelope);
            version = processor.shapeVersion.load();
            changes = 0;
        }

        velvara::Shape stored()                          { return processor.getEnvelopeShape (graph.getEnvelope()); }
        // Turns unit coordinates into graph pixels with y flipped. For example, x 0.4 and y 0.8
        // give (8 + 80, 222 - 160) = (88, 62), and y 0 lands on the plot's bottom row at 222.
        static juce::Point<float> at (float x, float y)  { return { 8.0f + 200.0f * x, 222.0f - 200.0f * y }; }
        // Number of stored shape updates since the last setShape, read as the difference from the
        // version saved there.
        int commits() const                              { return processor.shapeVersion.load() - version; }

        VelvaraProcessor processor;
        velvara::ui::EnvGraph graph { processor };
        quorveltest::SyntheticMouse mouse { graph };
        int changes = 0, version = 0;
    };

    // The end points sit at phases 0 and 1 with one interior point at 0.4. Most tests use it, so a
    // press left of x 0.4 falls in the first gap and a press right of it falls in the second.
    const auto ramp = shapeOf ({ { 0.0f, 0.0f }, { 0.4f, 0.8f }, { 1.0f, 0.2f } });
}

TEST_F (EnvGraphFixture, InsertsBetweenTheEndPointsByPhase)
{
    struct Case { float x; int index; };

    // Phases 0 and 0.2 lie before the interior point at 0.4, so the new point becomes index 1.
    // Phases 0.6 and 1.0 lie after it, giving index 2. Even a press right at phase 0 or 1 inserts
    // between the end points, so the ends stay at indices 0 and 3.
    for (const auto c : { Case { 0.0f, 1 }, Case { 0.2f, 1 }, Case { 0.6f, 2 }, Case { 1.0f, 2 } })
    {
        setShape (ramp);
        // Height 0.5 is at least 60 pixels from every ramp point, so the press lands on empty
        // space. The insert must already be committed and selected before the release.
        mouse.down (at (c.x, 0.5f));

        const auto shape = stored();
        ASSERT_EQ (shape.count, 4) << c.x;
        EXPECT_FLOAT_EQ (shape.points[(size_t) c.index].x, c.x) << c.x;
        EXPECT_FLOAT_EQ (shape.points[0].x, 0.0f);
        EXPECT_FLOAT_EQ (shape.points[3].x, 1.0f);
        EXPECT_EQ (graph.getSelected(), c.index);
        EXPECT_EQ (commits(), 1);
        EXPECT_EQ (changes, 1);
        mouse.up (at (c.x, 0.5f));
    }
}

TEST_F (EnvGraphFixture, PressesOnEmptySpaceNeedTwoToFifteenPoints)
{
    velvara::Shape full;

    // Sixteen points evenly spaced at phase i / 15, all at height 0, so a press at height 0.9 is
    // far from every one.
    for (int i = 0; i < 16; ++i)
        full.points[(size_t) full.count++] = { (float) i / 15.0f, 0.0f };

    setShape (full);
    mouse.click (at (0.5f, 0.9f));
    // At sixteen points a press on empty space adds nothing.
    EXPECT_EQ (commits(), 0);

    full.removePoint (7);
    setShape (full);
    mouse.click (at (0.5f, 0.9f));
    // With one removed there are fifteen points, and the press adds one back up to sixteen.
    EXPECT_EQ (stored().count, 16);

    // Neither an empty shape nor a single point takes an insert.
    for (const auto& few : { velvara::Shape {}, shapeOf ({ { 0.5f, 0.5f } }) })
    {
        setShape (few);
        mouse.click (at (0.2f, 0.9f));
        EXPECT_EQ (commits(), 0);
    }
}

TEST_F (EnvGraphFixture, EndPointsCannotBeRemoved)
{
    setShape (ramp);

    for (const auto end : { at (0.0f, 0.0f), at (1.0f, 0.2f) })
    {
        // A right press and then a double press on each end point must both leave the shape
        // uncommitted.
        mouse.down (end, mouse.right());
        mouse.pressTwice (end);
    }

    EXPECT_EQ (commits(), 0);

    // The same right press on the interior point removes it, leaving only the two ends.
    mouse.down (at (0.4f, 0.8f), mouse.right());
    EXPECT_EQ (stored().count, 2);

    setShape (ramp);
    mouse.pressTwice (at (0.4f, 0.8f));
    EXPECT_EQ (stored().count, 2);
    // A double press removes the point too, and the selection is left empty as -1.
    EXPECT_EQ (graph.getSelected(), -1);
}

TEST_F (EnvGraphFixture, DragsKeepEndsPinnedAndPointsInOrder)
{
    // The targets are raw pixel positions, so some fall outside the 200 x 200 plot on purpose.
    struct Case { juce::Point<float> from, to; int index; float x, y; };
    const Case cases[] {
        { at (0.0f, 0.0f), { 150.0f, -40.0f }, 0, 0.0f, 1.0f },     // first point stays at phase 0; y clamps
        { at (1.0f, 0.2f), { 20.0f, 400.0f }, 2, 1.0f, 0.0f },      // last point stays at phase 1
        { at (0.4f, 0.8f), { -30.0f, 122.0f }, 1, 0.0f, 0.5f },     // stops at its left neighbour
        { at (0.4f, 0.8f), { 300.0f, 122.0f }, 1, 1.0f, 0.5f },     // and at its right one
        { at (0.4f, 0.8f), at (0.7f, 0.1f), 1, 0.7f, 0.1f },
    };

    for (const auto& c : cases)
    {
        setShape (ramp);
        mouse.down (c.from);
        mouse.drag (c.to);
        mouse.up (c.to);

        const auto point = stored().points[(size_t) c.index];
        EXPECT_NEAR (point.x, c.x, 1.0e-6f) << c.index;
        EXPECT_NEAR (point.y, c.y, 1.0e-6f) << c.index;
        // A whole press, drag and release counts as a single commit.
        EXPECT_EQ (commits(), 1);
    }
}

TEST_F (EnvGraphFixture, SelectingAnotherEnvelopeClearsThePlayheadAndReloads)
{
    processor.setEnvelopeShape (5, ramp);
    graph.setPlayhead (0.3f);
    // The playhead is set before the switch so the test can see that setEnvelope clears it.
    graph.setEnvelope (5);

    EXPECT_FALSE (graph.getPlayhead().has_value());
    EXPECT_EQ (graph.getShape().count, 3);
    EXPECT_EQ (graph.getEnvelope(), 5);
}

TEST_F (EnvGraphFixture, PlayheadDotSitsOnTheCurve)
{
    // A straight diagonal, so phase 0.5 sits at height 0.5, which is pixel (108, 122).
    setShape (shapeOf ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }));
    graph.setPlayhead (0.5f);

    const auto image = quorveltest::renderComponent (graph);

    // The dot is warm and bright at mid-height; the curve itself is blue.
    const auto dot = image.getPixelAt (108, 122);
    EXPECT_GT (dot.getRed(), 200);
    EXPECT_GT (dot.getRed(), dot.getBlue() + 30);
    // Pixel row 100 is 22 pixels above the dot's centre, off the curve and clear of the warm dot.
    const auto above = image.getPixelAt (108, 100);
    EXPECT_LT (above.getRed(), 160);
}

TEST_F (EnvGraphFixture, PictureWithAPlayhead)
{
    graph.setSize (276, 150);
    setShape (shapeOf ({ { 0.0f, 0.0f }, { 0.08f, 1.0f }, { 0.35f, 0.55f }, { 0.7f, 0.45f }, { 1.0f, 0.0f } }));
    // This test writes 1x and 2x renders under fixed names and checks no pixels.
    graph.setPlayhead (0.42f);

    for (const auto scale : { 1.0f, 2.0f })
        quorveltest::savePicture (quorveltest::renderComponent (graph, scale), "env-graph-" + juce::String ((int) scale) + "x.png");
}

TEST_F (EnvGraphFixture, PlayheadRepaintsOnlyWhereItWasAndIs)
{
    setShape (ramp);
    graph.setVisible (true);
    // From here on the counter gathers every area the graph asks to repaint, which takeAreas hands
    // over and clears.
    auto& repaints = quorveltest::RepaintCounter::install (graph);

    graph.setPlayhead (0.3f);
    // The first playhead has no earlier position, so only its own bounds are repainted.
    EXPECT_EQ (repaints.takeAreas().getBounds(), graph.playheadBounds (0.3f));

    graph.setPlayhead (0.31f);
    const auto areas = repaints.takeAreas();
    EXPECT_TRUE (areas.containsRectangle (graph.playheadBounds (0.3f)));
    EXPECT_TRUE (areas.containsRectangle (graph.playheadBounds (0.31f)));
    // Both dots fit in one small area, so a move of 0.01 must not repaint a wide band of the
    // graph.
    EXPECT_LT (areas.getBounds().getWidth(), 16);

    graph.setPlayhead (std::nullopt);
    // Clearing the playhead repaints only where it last was.
    EXPECT_EQ (repaints.takeAreas().getBounds(), graph.playheadBounds (0.31f));
}

// Frames of a running playhead painted as a window repaints them, with the curve edited and another
// envelope chosen on the way, leave the picture a full paint gives.
TEST_F (EnvGraphFixture, FramesLeaveThePictureAFullPaintGives)
{
    // Visibility is needed for repaint requests to reach the frame loop.
    graph.setVisible (true);

    for (const auto scale : { 1.0f, 1.5f, 2.0f })
    {
        setShape (ramp);
        quorveltest::FrameLoop loop (graph, scale);
        // Paints the graph in full at the same scale over the loop's plain background, then
        // requires that no pixel differs from the loop's picture by more than rounding.
        const auto check = [&] (const char* what)
        {
            auto direct = quorveltest::FrameLoop::plainBackground (loop.picture.getBounds());
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (scale));
                graph.paintDirect (g);
            }

            const auto d = quorveltest::difference (loop.picture, direct);
            EXPECT_EQ (d.beyondRounding, 0) << what << " at " << scale << ", largest " << d.largest;
        };

        // Twenty frames that advance the playhead by 0.013 each: starting at 0.1 they run to 0.1 +
        // 19 * 0.013 = 0.347, and each frame paints what the graph asked to repaint.
        const auto play = [&] (float from)
        {
            for (int frame = 0; frame < 20; ++frame)
            {
                graph.setPlayhead (from + 0.013f * (float) frame);
                loop.paintRequested();
            }
        };

        play (0.1f);
        check ("running");
        // An interior point is dragged while the playhead stays set, so the edited curve and the
        // old dot must both be redrawn correctly.
        mouse.down (at (0.4f, 0.8f));
        mouse.drag (at (0.5f, 0.3f));
        mouse.up (at (0.5f, 0.3f));
        loop.paintRequested();
        play (0.5f);
        check ("edited");
        processor.setEnvelopeShape (4, shapeOf ({ { 0.0f, 1.0f }, { 1.0f, 0.5f } }));
        graph.setEnvelope (4);
        loop.paintRequested();
        play (0.2f);
        check ("another envelope");
        // Drops the graph's cached image before the next scale builds a new loop.
        graph.setCachedComponentImage (nullptr);
    }
}
