#include <gtest/gtest.h>

#include "processor/EngineFixture.h"
#include "processor/VelvaraProcessor.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/LayerChip.h"
#include "ui/MorphPad.h"

using engine_tests::shapeOf;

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

        void setPath (const velvara::Shape& shape)
        {
            processor.setMorphPath (shape);
            pad.reloadPath();
            changes = 0;
            version = processor.shapeVersion.load();
        }

        static juce::Point<float> at (float x, float y)  { return { 16.0f + 200.0f * x, 16.0f + 200.0f * y }; }
        int commits() const                              { return processor.shapeVersion.load() - version; }

        VelvaraProcessor processor;
        velvara::ui::MorphPad pad { processor };
        quorveltest::SyntheticMouse mouse { pad };
        int changes = 0, version = 0;
    };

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

    mouse.click (at (0.7f, 0.9f));
    EXPECT_EQ (processor.getMorphPath().count, 16);
    EXPECT_EQ (commits(), 1);
}

TEST_F (MorphPadFixture, RightClickRemovesOnlyWhileTwoPointsRemain)
{
    setPath (shapeOf ({ { 0.25f, 0.25f } }));
    mouse.down (at (0.25f, 0.25f), mouse.right());
    EXPECT_EQ (processor.getMorphPath().count, 1);
    EXPECT_EQ (commits(), 0);

    setPath (shapeOf ({ { 0.25f, 0.25f }, { 0.75f, 0.75f } }));
    mouse.down (at (0.5f, 0.5f), mouse.right());
    EXPECT_EQ (commits(), 0) << "a right click on empty space commits nothing";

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

    mouse.drag ({ 400.0f, -50.0f });
    mouse.drag ({ -10.0f, 120.0f });
    EXPECT_EQ (commits(), 2) << "every drag step writes the path";

    const auto path = processor.getMorphPath();
    EXPECT_FLOAT_EQ (path.points[1].x, 0.0f);
    EXPECT_FLOAT_EQ (path.points[1].y, 0.52f);

    mouse.up ({ -10.0f, 120.0f });
    EXPECT_EQ (pad.getSelected(), -1);
    mouse.drag ({ 100.0f, 100.0f });
    EXPECT_EQ (commits(), 2);
}

TEST_F (MorphPadFixture, DoubleClickOnEmptySpaceAddsThenRemovesThePoint)
{
    setPath (shapeOf ({ { 0.25f, 0.25f } }));
    mouse.pressTwice (at (0.6f, 0.6f));

    EXPECT_EQ (processor.getMorphPath().count, 1);
    EXPECT_EQ (commits(), 2);
    EXPECT_EQ (pad.getSelected(), -1);

    setPath ({});
    mouse.pressTwice (at (0.6f, 0.6f));
    EXPECT_EQ (processor.getMorphPath().count, 1) << "an empty path keeps the point the first press added";
}

TEST_F (MorphPadFixture, TheTopmostOfTwoNearPointsIsHit)
{
    setPath (shapeOf ({ { 0.5f, 0.5f }, { 0.52f, 0.5f } }));
    EXPECT_EQ (pad.pointIndexAt (at (0.51f, 0.5f)), 1);
    EXPECT_EQ (pad.pointIndexAt (at (0.5f, 0.5f) + juce::Point<float> (-8.9f, 0.0f)), 0);
    EXPECT_EQ (pad.pointIndexAt (at (0.5f, 0.5f) + juce::Point<float> (-9.0f, 0.0f)), -1);
}


TEST_F (MorphPadFixture, PaintsNothingWhenNoWiderThanItsInsets)
{
    pad.setSize (32, 200);
    const auto image = quorveltest::renderComponent (pad);

    for (int y = 0; y < image.getHeight(); y += 7)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST_F (MorphPadFixture, LoopClosesThePathAndTheOtherModesLeaveItOpen)
{
    // A closing segment runs from (0.25, 0.75) straight up to (0.25, 0.25): its middle is far from the rest.
    setPath (shapeOf ({ { 0.25f, 0.25f }, { 0.75f, 0.25f }, { 0.75f, 0.75f }, { 0.25f, 0.75f } }));
    const auto probe = at (0.25f, 0.5f).toInt();

    const auto brightnessAt = [&] (int mode)
    {
        processor.apvts.getParameter ("path_mode")->setValueNotifyingHost (processor.apvts.getParameter ("path_mode")->convertTo0to1 ((float) mode));
        pad.refresh (false);
        return quorveltest::renderComponent (pad).getPixelAt (probe.x, probe.y).getBrightness();
    };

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

    for (const auto scale : { 1.0f, 2.0f })
        quorveltest::savePicture (quorveltest::renderComponent (pad, scale), "morph-pad-" + juce::String ((int) scale) + "x.png");
}

TEST (LayerChip, EveryAccentIsBrightEnoughForADarkLetter)
{
    for (int layer = 0; layer < 6; ++layer)
        EXPECT_EQ (velvara::ui::layerChipTextColour (layer), juce::Colour (0xff111215)) << layer;
}
