/*
 * Tests the grain lens overlay against a feed the test fills by hand. The fixture owns an
 * EngineSnapshot and points the feed at it. addGrain stores each grain in the snapshot and records
 * its index under its layer, and goLive sets a serial and marks the feed live. Each test then
 * calls refresh or renders the lens and checks texts, the areas it asks to repaint, closing by key
 * and by click, the wave views' placement and sample holding, and that leaving out the views'
 * opaque areas changes no pixel.
 */
#include <gtest/gtest.h>

#include "processor/VelvaraProcessor.h"
#include "lx/look/Palette.h"
#include "support/MessagePump.h"
#include "support/Pictures.h"
#include "support/SyntheticMouse.h"
#include "ui/GrainLens.h"

namespace
{
    // A stereo buffer of a fast sine times a slow one, with the slow one phase-shifted by the
    // channel index so the two channels differ. The path lets tests tell samples apart.
    std::shared_ptr<const velvara::SampleData> sineSample (const juce::String& path, int frames = 48000)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, frames);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                data->buffer.setSample (c, i, 0.6f * (float) std::sin (0.013 * i) * (float) std::sin (0.00021 * i + c));

        data->path = path;
        return data;
    }

    // A lens over a feed the test fills by hand, sized as the editor places it.
    struct GrainLensFixture : ::testing::Test
    {
        GrainLensFixture()
        {
            snapshot = std::make_unique<velvara::EngineSnapshot>();
            feed.snapshot = snapshot.get();
            // The lens is made after the feed points at the snapshot, so it never sees a feed
            // without one unless a test clears it.
            lens = std::make_unique<velvara::ui::GrainLens> (processor, feed);
            lens->setBounds (0, 0, 1248, 670);
            lens->setVisible (true);
            lens->onClose = [this] { ++closes; };
        }

        // Only feed.live marks the feed live; the serial is written into the snapshot alongside
        // it, defaulting to 5.
        void goLive (std::uint64_t serial = 5)
        {
            snapshot->serial = serial;
            feed.live = true;
        }

        // Takes the index before grainCount is incremented, so each layer list holds positions
        // into snapshot->grains.
        void addGrain (int layer, velvara::SnapshotGrain grain)
        {
            grain.layer = (std::uint8_t) layer;
            feed.layerGrains[(size_t) layer].push_back (snapshot->grainCount);
            snapshot->grains[(size_t) snapshot->grainCount++] = grain;
        }

        VelvaraProcessor processor;
        std::unique_ptr<velvara::EngineSnapshot> snapshot;
        velvara::ui::GrainFeed feed;
        std::unique_ptr<velvara::ui::GrainLens> lens;
        int closes = 0;
    };

    // The four stat lines each layer shows when there is no live data: count, size and rate,
    // reverse and spray, pitch and gain.
    const juce::StringArray idleLines { "-", "0.0 ms  0.0 Hz", "Reverse 0 %   Spray 0 %", "Pitch +0.0 st   Gain 0 %" };
}

TEST_F (GrainLensFixture, IdleTextsBeforeTheFirstSnapshot)
{
    for (bool withSlot : { false, true })
    {
        // Both with no snapshot at all and with a snapshot that was never marked live, the lens
        // shows the idle texts.
        feed.snapshot = withSlot ? snapshot.get() : nullptr;
        lens->refresh();

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (lens->getStats (i), idleLines) << "layer " << i;

        EXPECT_EQ (lens->getStatus(), "Engine idle: no grains");
        // With no morph set, the text shows 0.50 for both axes.
        EXPECT_EQ (lens->getMorphText(), "Morph X 0.50  Y 0.50");
    }
}

TEST (GrainLensTexts, SizesAndPitches)
{
    struct Case { float value; const char* size; const char* pitch; };

    // Sizes below 100 keep one decimal, so 99.94 gives 99.9, while 99.96 rounds up to 100 and
    // drops the decimal. Pitch always has one decimal and a sign, and -0.04 rounds to zero and
    // shows as +0.0.
    for (auto c : { Case { 99.94f, "99.9", "+99.9" }, Case { 100.0f, "100", "+100.0" }, Case { 234.6f, "235", "+234.6" },
                    Case { 99.96f, "100", "+100.0" }, Case { 0.0f, "0.0", "+0.0" }, Case { -7.0f, "-7.0", "-7.0" },
                    Case { -0.04f, "-0.0", "+0.0" } })
    {
        // sizeText is only checked for values of zero or above.
        if (c.value >= 0.0f)
            EXPECT_EQ (velvara::ui::GrainLens::sizeText (c.value), c.size) << c.value;
        EXPECT_EQ (velvara::ui::GrainLens::pitchText (c.value), c.pitch) << c.value;
    }

    // oneDecimal drops the minus sign on a value that rounds to zero.
    EXPECT_EQ (velvara::ui::GrainLens::oneDecimal (-0.04f), "0.0");
}

TEST_F (GrainLensFixture, LiveRowsStatusAndShownCount)
{
    goLive();
    auto& a = snapshot->layers[0];
    a.activeGrains = 1100;      // more than the snapshot records
    a.size = 99.94f;
    a.density = 12.345f;
    a.reverse = 0.254f;
    a.spray = 0.5f;
    a.pitch = -7.0f;
    a.weight = 0.666f;
    snapshot->layers[2].activeGrains = 3;

    for (int j = 0; j < 300; ++j)
        addGrain (0, {});
    for (int j = 0; j < 3; ++j)
        addGrain (2, {});

    // 0.125 shows as 0.13 in the morph text.
    processor.liveMorph[0] = 0.125f;
    processor.liveMorph[1] = 1.0f;
    lens->refresh();

    // The count is the layer's activeGrains as given, not the recorded grains. Density 12.345
    // shows as 12.3 Hz, reverse 0.254 as 25 %, and weight 0.666 as a gain of 67 %.
    EXPECT_EQ (lens->getStats (0), juce::StringArray ({ "1100", "99.9 ms  12.3 Hz", "Reverse 25 %   Spray 50 %",
                                                        "Pitch -7.0 st   Gain 67 %" }));
    EXPECT_EQ (lens->getStats (1)[0], "0");
    EXPECT_EQ (lens->getStats (2)[0], "3");
    EXPECT_EQ (lens->getStatus(), "1103 active grains, 259 shown");     // 300 capped at 256, plus 3
    EXPECT_EQ (lens->getMorphText(), "Morph X 0.13  Y 1.00");

    // The engine stops: the counts go back to "-", the morph text keeps the last point.
    feed.live = false;
    lens->refresh();
    EXPECT_EQ (lens->getStats (0)[0], "-");
    EXPECT_EQ (lens->getStatus(), "Engine idle: no grains");
    EXPECT_EQ (lens->getMorphText(), "Morph X 0.13  Y 1.00");
}

TEST_F (GrainLensFixture, RepaintsOnlyWhatChanged)
{
    // Records the areas the lens asks to repaint.
    struct AreaRecorder : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        // Both overrides return false after recording, so the test only sees the areas the lens
        // asks for.
        bool invalidateAll() override                            { all = true; return false; }
        bool invalidate (const juce::Rectangle<int>& r) override { area.add (r); return false; }
        void releaseResources() override {}

        juce::RectangleList<int> take()
        {
            // Each take also checks that no full invalidation came since the last one.
            EXPECT_FALSE (std::exchange (all, false));
            return std::exchange (area, {});
        }

        juce::RectangleList<int> area;
        bool all = false;
    };

    goLive();
    lens->refresh();
    auto* recorder = new AreaRecorder();
    lens->setCachedComponentImage (recorder);
    // The install itself invalidated everything, so that is cleared before the real checks start.
    recorder->all = false;      // installing it invalidates everything once
    recorder->area.clear();

    lens->refresh();
    // A refresh with nothing changed asks for no repaint.
    EXPECT_TRUE (recorder->take().isEmpty());

    // A row's figures alone: its statistics column, grown by 2.
    snapshot->layers[1].size = 42.0f;
    lens->refresh();
    // Row 1's stats column is (24, 250, 150, 120), and growing it by 2 on each side gives (22,
    // 248, 154, 124).
    EXPECT_EQ (recorder->take().getBounds(), juce::Rectangle<int> (22, 248, 154, 124));

    // The morph point: the status strip and the footer, where it and the engine's state show.
    processor.liveMorph[0] = 0.25f;
    lens->refresh();
    auto area = recorder->take();
    // The footer strip.
    EXPECT_TRUE (area.containsRectangle ({ 24, 636, 1200, 26 }));
    // The status strip at the panel top.
    EXPECT_TRUE (area.containsRectangle ({ 12, 44, 1180, 24 }));
    // None of the rows' area is repainted for a morph change.
    EXPECT_FALSE (area.intersectsRectangle ({ 24, 122, 1200, 500 }));

    // The engine stopping changes the status, every row's count and the footer.
    feed.live = false;
    lens->refresh();
    area = recorder->take();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (area.containsRectangle ({ 24, velvara::ui::GrainLens::roundedRowTop (i) + 26, 150, 24 })) << i;
    EXPECT_TRUE (area.containsRectangle ({ 24, 636, 1200, 26 }));

    lens->refresh();
    // Refreshing again in the same state repaints nothing.
    EXPECT_TRUE (recorder->take().isEmpty());
}

TEST_F (GrainLensFixture, EscapeClosesOnlyWithoutModifiers)
{
    struct Case { int modifiers; int key; bool handled; };
    const auto escape = juce::KeyPress::escapeKey;

    // Only a bare Escape is handled and closes the lens. Shift, Ctrl or Alt with it, or any other
    // key, is passed on.
    for (auto c : { Case { 0, escape, true }, Case { juce::ModifierKeys::shiftModifier, escape, false },
                    Case { juce::ModifierKeys::ctrlModifier, escape, false },
                    Case { juce::ModifierKeys::altModifier, escape, false }, Case { 0, 'a', false },
                    Case { 0, juce::KeyPress::returnKey, false } })
    {
        closes = 0;
        EXPECT_EQ (lens->keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.modifiers), 0)), c.handled)
            << c.key << " with " << c.modifiers;
        EXPECT_EQ (closes, c.handled ? 1 : 0);
    }

    // With nobody to close it, Escape is left to others.
    lens->onClose = nullptr;
    EXPECT_FALSE (lens->keyPressed (juce::KeyPress (escape)));
    // The lens still takes keyboard focus even when Escape is not handled.
    EXPECT_TRUE (lens->getWantsKeyboardFocus());
}

TEST_F (GrainLensFixture, ClicksOutsideThePanelClose)
{
    struct Case { float x, y; bool closes; };
    quorveltest::SyntheticMouse mouse (*lens);

    // The panel spans x 12 to 1235 and y 44 to 661. A press on 11, 1236, 43 or 662 is outside it
    // and closes the lens, while the edge pixels themselves do not.
    for (auto c : { Case { 11.0f, 300.0f, true }, Case { 1236.0f, 300.0f, true }, Case { 12.0f, 44.0f, false },
                    Case { 600.0f, 43.0f, true }, Case { 600.0f, 662.0f, true }, Case { 1235.0f, 661.0f, false },
                    Case { 600.0f, 300.0f, false } })
    {
        closes = 0;
        mouse.down ({ c.x, c.y });
        EXPECT_EQ (closes, c.closes ? 1 : 0) << c.x << ", " << c.y;
    }

    // The Close button.
    closes = 0;
    // Child index 4 is the Close button.
    auto* close = dynamic_cast<juce::Button*> (lens->getChildComponent (4));
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (1206, 47, 22, 22));
    EXPECT_EQ (close->getTooltip(), "Close the grain view (Esc)");
    // triggerClick is delivered through the message queue, so messages are pumped until the close
    // callback runs.
    close->triggerClick();
    quorveltest::pumpMessagesUntil ([&] { return closes > 0; });
    EXPECT_EQ (closes, 1);
}

TEST_F (GrainLensFixture, WaveViewsSitInTheRows)
{
    // The row pitch is 128 or 129 pixels, so each top comes from rounding its own row position.
    const int tops[] = { 122, 250, 379, 508 };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lens->views[(size_t) i]->getBounds(), juce::Rectangle<int> (182, tops[i], 1042, 120));
        EXPECT_TRUE (lens->views[(size_t) i]->isLarge());
        EXPECT_EQ (lens->views[(size_t) i]->getLayer(), i);
    }
}

TEST_F (GrainLensFixture, AHiddenLensLetsGoOfItsSamples)
{
    auto sample = sineSample ("/tmp/kick.wav");
    // A weak pointer, so the test can tell whether anything still owns the first sample after the
    // store below.
    std::weak_ptr<const velvara::SampleData> watch = sample;
    // The sample moves into the processor, so the test keeps only the weak pointer.
    processor.samples[0].store (std::move (sample));

    for (auto& view : lens->views)
        view->refresh();
    // A refresh makes the first view take the stored sample.
    ASSERT_NE (lens->views[0]->getHeldSample(), nullptr);

    // Replaced while the lens is closed: nothing of the lens keeps the old one alive.
    lens->setVisible (false);
    processor.samples[0].store (sineSample ("/tmp/snare.wav"));
    // Once hidden, the lens and its views keep no reference, so replacing the sample frees the old
    // one.
    EXPECT_TRUE (watch.expired());
    EXPECT_EQ (lens->views[0]->getHeldSample(), nullptr);

    // Shown again, it takes the new one.
    lens->setVisible (true);
    // Showing the lens alone does not fetch the sample; the view's refresh does.
    lens->views[0]->refresh();
    ASSERT_NE (lens->views[0]->getHeldSample(), nullptr);
    EXPECT_EQ (lens->views[0]->getHeldSample()->path, "/tmp/snare.wav");
}

TEST_F (GrainLensFixture, Picture)
{
    processor.samples[0].store (sineSample ("/samples/Glass Bowl.wav"));
    processor.samples[2].store (sineSample ("/samples/Tape Choir.wav", 96000));
    for (auto& view : lens->views)
        view->refresh();

    goLive();
    // A fixed seed gives the same grains on every run.
    juce::Random random (3);
    for (int layer : { 0, 2 })
    {
        auto& block = snapshot->layers[(size_t) layer];
        block.activeGrains = layer == 0 ? 40 : 12;
        block.size = layer == 0 ? 86.5f : 240.0f;
        block.density = 22.0f;
        block.position = 0.3f + 0.2f * (float) layer;
        block.spray = 0.15f;
        block.pitch = layer == 0 ? 0.0f : -7.0f;
        block.weight = 0.5f;

        for (int j = 0; j < block.activeGrains; ++j)
        {
            velvara::SnapshotGrain grain;
            grain.start = block.position + 0.15f * (random.nextFloat() - 0.5f);
            grain.seconds = block.size * 0.001f;
            // About one grain in five plays at a negative rate, that is in reverse.
            grain.rate = (random.nextFloat() < 0.2f ? -1.0f : 1.0f) * 0.02f;
            grain.progress = random.nextFloat();
            grain.pan = random.nextFloat();
            grain.amplitude = 0.2f + 0.2f * random.nextFloat();
            addGrain (layer, grain);
        }
    }
    lens->refresh();

    auto image = quorveltest::renderComponent (*lens, 1.0f, juce::Colour (0xff202226));
    quorveltest::savePicture (image, "grain-lens-1x.png");
    quorveltest::savePicture (quorveltest::renderComponent (*lens, 2.0f, juce::Colour (0xff202226)), "grain-lens-2x.png");

    // The dimmed surround: black at 0.6 over the background.
    const auto surround = image.getPixelAt (5, 300);
    // Black at 0.6 over red 0x20 leaves 32 * 0.4 = 12.8, give or take 2.
    EXPECT_NEAR (surround.getRed(), 0x20 * 0.4, 2.0);

    // The first row's count is drawn in the layer's colour.
    bool layerColoured = false;
    const auto accent = lx::layerColour (0);
    // Searches a small patch where row 0's count is drawn for a pixel exactly in the layer colour.
    for (int x = 24; x < 80 && ! layerColoured; ++x)
        for (int y = 150; y < 170 && ! layerColoured; ++y)
            layerColoured = image.getPixelAt (x, y) == accent;
    EXPECT_TRUE (layerColoured);
}

// The lens leaves out what lies under its wave views' opaque surfaces: the picture must be the one
// painted in full, the lens first and each view over it, at any scale.
TEST_F (GrainLensFixture, NothingShowsWhereTheViewsLeaveOut)
{
    processor.samples[1].store (sineSample ("/samples/Choir.wav"));
    for (auto& view : lens->views)
        view->refresh();

    for (float scale : { 1.0f, 2.0f, 0.6f, 1.37f })
    {
        // The lens's normal render, in which the parts under the views are left out.
        const auto leftOut = quorveltest::renderComponent (*lens, scale, juce::Colour (0xff303438));

        juce::Image full (juce::Image::ARGB, leftOut.getWidth(), leftOut.getHeight(), true);
        {
            juce::Graphics g (full);
            g.fillAll (juce::Colour (0xff303438));
            g.addTransform (juce::AffineTransform::scale (scale));

            // The views are hidden so that painting the lens in full draws what lies under them as
            // well.
            for (auto& view : lens->views)
                view->setVisible (false);
            lens->paintEntireComponent (g, false);

            for (auto& view : lens->views)
            {
                view->setVisible (true);
                // Each view is painted at its own position and clipped to its own bounds, as a
                // parent paints a child.
                juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (view->getPosition());
                g.reduceClipRegion (view->getLocalBounds());
                view->paintEntireComponent (g, false);
            }
        }

        int different = 0;
        for (int y = 0; y < full.getHeight(); ++y)
            for (int x = 0; x < full.getWidth(); ++x)
                different += full.getPixelAt (x, y) == leftOut.getPixelAt (x, y) ? 0 : 1;
        // Pixels must match exactly, including at the fractional scales 0.6 and 1.37.
        EXPECT_EQ (different, 0) << scale;
    }
}
