/*
 * Tests the waveform view of one sampler layer: first the static peak, wrap and file-name helpers,
 * then a live view over an engine snapshot that the test builds by hand. WaveViewSetup owns a
 * processor, a snapshot, a GrainFeed that points at that snapshot, and a view of layer index 1.
 * load puts a sample in the processor's slot and then calls refresh, addGrain writes grains into
 * the snapshot and the feed's list, and goLive marks the feed live. The render tests compare pixel
 * brightness at chosen points with a baseline, and they save pictures for a person to inspect.
 */
#include <sys/stat.h>
#include <gtest/gtest.h>

#include "processor/EngineFixture.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/Pictures.h"
#include "support/RepaintCounter.h"
#include "lx/look/Theme.h"
#include "ui/SampleFiles.h"
#include "ui/WaveView.h"

using quorveltest::makeSample;

namespace
{
    // Builds a stereo record with the same sine, 0.05 radians per frame scaled by amplitude, on
    // both channels. An amplitude of 0 gives silence, so only the read window and the grain marks
    // light any pixels.
    std::shared_ptr<const velvara::SampleData> sampleAt (const juce::String& path, int frames = 4800, float amplitude = 0.5f)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, frames);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                data->buffer.setSample (c, i, amplitude * (float) std::sin (0.05 * i));

        // The view takes its file name from this path: "/tmp/drums/kick.wav" shows as "kick.wav".
        data->path = path;
        return data;
    }

    // A view of layer B on a processor whose snapshot the test writes by hand.
    struct WaveViewSetup
    {
        // The snapshot must exist before the feed points at it, and the feed before the view is
        // built on it. The 230 x 52 bounds are the size the pixel arithmetic in the tests assumes.
        explicit WaveViewSetup (bool large = false)
        {
            snapshot = std::make_unique<velvara::EngineSnapshot>();
            feed.snapshot = snapshot.get();
            view = std::make_unique<velvara::ui::WaveView> (processor, 1, feed, large);
            view->setBounds (0, 0, 230, 52);
            view->setVisible (true);
        }

        void load (std::shared_ptr<const velvara::SampleData> sample)
        {
            // The view sees the new slot contents only when refresh is called, so every load
            // refreshes straight after the store.
            processor.samples[1].store (std::move (sample));
            view->refresh();
        }

        // Grains of layer B, all in the feed's list.
        void addGrain (velvara::SnapshotGrain grain)
        {
            // The layer is forced to 1 so that every added grain belongs to the layer the view
            // shows.
            grain.layer = 1;
            // The index is pushed before the count is incremented, so it names the slot that the
            // grain is then written into.
            feed.layerGrains[1].push_back (snapshot->grainCount);
            snapshot->grains[(size_t) snapshot->grainCount++] = grain;
        }

        void goLive()
        {
            // Sets a serial and marks the feed live; the render tests call this before they set
            // any layer or grain state.
            snapshot->serial = 7;
            feed.live = true;
        }

        juce::Image render (float scale = 1.0f)
        {
            // Rendering over black means any brightness in the image was put there by the view.
            return quorveltest::renderComponent (*view, scale, juce::Colours::black);
        }

        // Members are destroyed in reverse order, so the view goes first, before the feed, the
        // snapshot and the processor it refers to.
        VelvaraProcessor processor;
        std::unique_ptr<velvara::EngineSnapshot> snapshot;
        velvara::ui::GrainFeed feed;
        std::unique_ptr<velvara::ui::WaveView> view;
    };

    struct WaveViewFixture : WaveViewSetup, ::testing::Test {};

    struct WaveViewLargeFixture : WaveViewSetup, ::testing::Test
    {
        // The base constructor has already set 230 x 52; the large view is then resized to 1042 x
        // 120.
        WaveViewLargeFixture() : WaveViewSetup (true)  { view->setBounds (0, 0, 1042, 120); }
    };

    // How much a pixel is lifted above black by the view's drawing, summed over the colour channels.
    int brightness (juce::Colour c)    { return c.getRed() + c.getGreen() + c.getBlue(); }

    // Builds a mouse-up at (20, 20) with one click; the final flag says whether the mouse moved,
    // which mouseUp uses to tell a click from a drag.
    juce::MouseEvent mouseUpEvent (juce::Component& c, juce::ModifierKeys mods, bool dragged)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p (20.0f, 20.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &c, &c, now, p, now, 1, dragged);
    }
}

//==============================================================================
TEST (WaveViewPeaks, ShortSampleBucketsRepeatFrames)
{
    // Frame i holds (i + 1) / 100: every bucket covers at least one frame, neighbours share frames.
    const auto sample = makeSample (100, 48000.0, [] (int, int i) { return (float) (i + 1) / 100.0f; });
    const auto peaks = velvara::ui::WaveView::computePeaks (*sample);

    // The peak table always has 4096 buckets, even for a 100-frame sample.
    ASSERT_EQ ((int) peaks.size(), 4096);

    // Bucket c reads frame 100 * c / 4096. Bucket 40 gives frame 0, so 0.01; bucket 41 gives frame
    // 1, so 0.02; bucket 2048 gives frame 50, so 0.51. The loudest frame is already 1.0, so no
    // gain changes these values.
    for (int c : { 0, 1, 40, 41, 2048, 4095 })
        EXPECT_FLOAT_EQ (peaks[(size_t) c], (float) (100 * c / 4096 + 1) / 100.0f) << "bucket " << c;
}

TEST (WaveViewPeaks, GainStopsAtTwentyForQuietSamples)
{
    // The expected values put the loudest peak at 1 but cap the gain at twenty: 0.02 * 20 = 0.4,
    // 0.05 * 20 = 1.0, and 0.8 is scaled down to 1.0.
    struct Case { float peak; float expected; };

    for (const auto& [peak, expected] : { Case { 0.02f, 0.4f }, Case { 0.05f, 1.0f }, Case { 0.8f, 1.0f } })
    {
        const auto sample = makeSample (10000, 48000.0, [peak = peak] (int channel, int i)
        {
            return channel == 1 && i == 5000 ? -peak : 0.0f;   // the larger magnitude counts, on either channel
        });
        const auto peaks = velvara::ui::WaveView::computePeaks (*sample);
        EXPECT_NEAR (*std::max_element (peaks.begin(), peaks.end()), expected, 1.0e-6f) << "peak " << peak;
    }

    // A buffer of pure silence must come out with every peak at exactly zero.
    auto cleared = std::make_shared<velvara::SampleData>();
    cleared->buffer.setSize (2, 1000);
    cleared->buffer.clear();
    const auto flat = velvara::ui::WaveView::computePeaks (*cleared);
    EXPECT_EQ (*std::max_element (flat.begin(), flat.end()), 0.0f);
}

TEST (WaveViewPeaks, WrappedSpansSplitAtTheSampleEnd)
{
    // Each case gives a span in sample fractions and the pieces it should split into inside 0..1,
    // in the order the callback receives them.
    struct Case { float a, b; std::vector<std::pair<float, float>> pieces; };
    const Case cases[] = {
        { 0.2f, 0.4f,   { { 0.2f, 0.4f } } },
        { 0.4f, 0.2f,   { { 0.2f, 0.4f } } },                    // either order
        { 0.9f, 1.2f,   { { 0.9f, 1.0f }, { 0.0f, 0.2f } } },    // past the end
        { -0.1f, 0.1f,  { { 0.9f, 1.0f }, { 0.0f, 0.1f } } },    // before the start
        { 0.3f, 1.4f,   { { 0.0f, 1.0f } } },                    // a whole length or more
        { 1.25f, 1.5f,  { { 0.25f, 0.5f } } },
    };

    for (const auto& c : cases)
    {
        std::vector<std::pair<float, float>> pieces;
        velvara::ui::WaveView::forEachWrappedPiece (c.a, c.b, [&] (float a, float b) { pieces.push_back ({ a, b }); });

        // The count is checked first as an ASSERT, so the loop below never indexes past either
        // vector.
        ASSERT_EQ (pieces.size(), c.pieces.size()) << c.a << " .. " << c.b;

        for (size_t i = 0; i < pieces.size(); ++i)
        {
            EXPECT_NEAR (pieces[i].first, c.pieces[i].first, 1.0e-5f) << c.a << " .. " << c.b;
            EXPECT_NEAR (pieces[i].second, c.pieces[i].second, 1.0e-5f) << c.a << " .. " << c.b;
        }
    }
}

//==============================================================================
TEST_F (WaveViewFixture, RefreshHoldsTheSlotsSampleAndRepaintsOnlyOnAChange)
{
    // take returns the repaints since the previous take, so each check counts only the step just
    // before it.
    auto& repaints = quorveltest::RepaintCounter::install (*view);

    const auto kick = sampleAt ("/tmp/drums/kick.wav");
    load (kick);
    EXPECT_EQ (view->getHeldSample(), kick);
    EXPECT_EQ (view->getFileName(), "kick.wav");
    EXPECT_EQ ((int) view->getPeaks().size(), 4096);
    EXPECT_EQ (repaints.take(), 1);

    view->refresh();
    EXPECT_EQ (repaints.take(), 0) << "the same sample: no work, no repaint";

    // The slot is emptied; the view keeps the old record alive until it looks again.
    processor.clearSample (1);
    // Clearing the slot does not touch the view; it keeps its shared pointer until the next
    // refresh.
    EXPECT_EQ (view->getHeldSample(), kick);
    view->refresh();
    EXPECT_EQ (view->getHeldSample(), nullptr);
    EXPECT_TRUE (view->getFileName().isEmpty());
    EXPECT_TRUE (view->getPeaks().empty());
    EXPECT_EQ (repaints.take(), 1);
}

// On this system only '/' separates folders. The Windows-style path therefore stays whole, and
// only the text after its last dot is dropped.
TEST (SampleFileNames, NamesComeFromTheFileNameOnThisSystem)
{
    struct Case { const char* path; const char* withExtension; const char* without; };
    const Case cases[] = {
        { "/home/me/kick.wav",             "kick.wav",       "kick" },
        { "/home/me/loops.v2/pad",         "pad",            "pad" },          // a dot in the folder only
        { "/home/me/take.one.flac",        "take.one.flac",  "take.one" },
        { "relative/dir/snare.aif",        "snare.aif",      "snare" },       // never handed to juce::File
        { "C:\\Samples\\hat.wav",          "C:\\Samples\\hat.wav", "C:\\Samples\\hat" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (velvara::ui::sampleFileName (c.path, true), juce::String (c.withExtension)) << c.path;
        EXPECT_EQ (velvara::ui::sampleFileName (c.path, false), juce::String (c.without)) << c.path;
    }
}

//==============================================================================
TEST_F (WaveViewFixture, ClicksMenuAndDrops)
{
    // Each callback only counts or records its calls, so each step's effect can be checked.
    int loads = 0, clears = 0;
    juce::StringArray dropped;
    view->onLoadRequest = [&] { ++loads; };
    view->onClearRequest = [&] { ++clears; };
    view->onFileDropped = [&] (const juce::File& f) { dropped.add (f.getFullPathName()); };

    // A drag flag of true stands for a click that moved; only the second, unmoved click asks for a
    // load.
    view->mouseUp (mouseUpEvent (*view, juce::ModifierKeys::leftButtonModifier, true));
    EXPECT_EQ (loads, 0) << "a click that moved requests nothing";
    view->mouseUp (mouseUpEvent (*view, juce::ModifierKeys::leftButtonModifier, false));
    EXPECT_EQ (loads, 1);

    // Walks the built menu to find item 2, the Clear entry, and reports whether it is enabled.
    const auto clearEnabled = [this]
    {
        const auto menu = view->buildMenu();

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().itemID == 2)
                return it.getItem().isEnabled;

        ADD_FAILURE() << "no Clear item";
        return false;
    };

    EXPECT_FALSE (clearEnabled()) << "nothing to clear in an empty slot";
    load (sampleAt ("/tmp/a.wav"));
    EXPECT_TRUE (clearEnabled());

    // Item 2 clears, 0 stands for a dismissed menu and does nothing, and 1 loads, which brings the
    // load count to 2 with the earlier click.
    view->menuItemChosen (2);
    view->menuItemChosen (0);   // dismissed
    view->menuItemChosen (1);
    EXPECT_EQ (clears, 1);
    EXPECT_EQ (loads, 2);

    // Drops: the first regular file among the paths; folders and pipes named like audio never load.
    quorveltest::TempFolder temp;
    const auto folder = temp.file ("folder.wav");
    folder.createDirectory();
    const auto pipe = temp.file ("pipe.wav");
    // mkfifo makes a named pipe with an audio-like name; the test stops here if it cannot be
    // created.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto real = temp.file ("real.wav");
    ASSERT_TRUE (quorveltest::writeSine (real, 1, 100, 48000.0, 440.0));

    // A relative path is refused as well as the folder and the pipe.
    const juce::StringArray refused { folder.getFullPathName(), pipe.getFullPathName(), "relative.wav" };
    EXPECT_FALSE (view->isInterestedInFileDrag (refused));

    // Hovering shows even over paths the view would refuse, and the drop ends the hover.
    view->fileDragEnter (refused, 1, 1);
    EXPECT_TRUE (view->isDragHovering());
    view->filesDropped (refused, 1, 1);
    EXPECT_FALSE (view->isDragHovering());
    EXPECT_TRUE (dropped.isEmpty());

    const juce::StringArray mixed { folder.getFullPathName(), pipe.getFullPathName(), real.getFullPathName() };
    EXPECT_TRUE (view->isInterestedInFileDrag (mixed));
    view->filesDropped (mixed, 1, 1);
    EXPECT_EQ (dropped, juce::StringArray (real.getFullPathName()));
}

//==============================================================================
TEST_F (WaveViewFixture, ReadWindowWrapsRoundTheSampleEnd)
{
    // An amplitude of 0 keeps the waveform dark.
    load (sampleAt ("/tmp/a.wav", 4800, 0.0f));   // silent: only the window and marks show
    goLive();
    snapshot->layers[1].position = 0.95f;
    snapshot->layers[1].spray = 0.2f;             // 0.85 .. 1.05

    const auto image = render();
    quorveltest::savePicture (image, "wave-view-read-window.png");

    // Row 10 is sampled. Each fraction maps to x = fraction * 230: 0.9 gives 207 and 0.02 gives 5,
    // both inside the window. 0.1 gives 23, past the wrapped piece, which ends at 0.05 * 230 =
    // 11.5.
    const int y = 10;
    const auto at = [&] (float fraction) { return brightness (image.getPixelAt (juce::roundToInt (fraction * 230.0f), y)); };
    // 0.5 maps to x = 115, outside both pieces of the window, so it serves as the unlit baseline.
    const auto base = at (0.5f);

    EXPECT_GT (at (0.9f), base) << "window before the end";
    EXPECT_GT (at (0.02f), base) << "wrapped part at the start";
    EXPECT_EQ (at (0.1f), base) << "past the wrapped part";
}

TEST_F (WaveViewFixture, GrainsExtrapolateAndAFinishedGrainIsNotDrawn)
{
    load (sampleAt ("/tmp/a.wav", 4800, 0.0f));
    goLive();
    // The active count is set before the baseline render, so all three pictures share the same
    // layer state and differ only in grain marks.
    snapshot->layers[1].activeGrains = 1;
    const auto empty = render();

    // A grain at 0.9 of its life, 0.1 s long: 0.02 s of feed age takes it past its end.
    velvara::SnapshotGrain grain;
    grain.start = 0.3f;
    grain.rate = 1.0f;
    grain.seconds = 0.1f;
    grain.progress = 0.9f;
    grain.amplitude = 0.5f;
    addGrain (grain);

    feed.age = 0.0f;
    const auto drawn = render();
    // Progress becomes 0.9 + 0.02 / 0.1 = 1.1, past 1, so this grain should no longer draw.
    feed.age = 0.02f;
    const auto finished = render();

    // Rows clear of the count texts at the top and bottom.
    const auto differs = [] (const juce::Image& a, const juce::Image& b)
    {
        // Rows 0..17 and the last 18 rows hold the count texts and are skipped.
        for (int y = 18; y < a.getHeight() - 18; ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;

        return false;
    };

    EXPECT_TRUE (differs (drawn, empty));
    EXPECT_FALSE (differs (finished, empty));
}

TEST_F (WaveViewFixture, ReversedGrainsPointLeft)
{
    load (sampleAt ("/tmp/a.wav", 4800, 0.0f));
    goLive();

    velvara::SnapshotGrain grain;
    grain.start = 0.6f;
    grain.rate = -2.0f;           // covers 0.2 of the sample backwards over its life
    grain.seconds = 0.1f;
    grain.progress = 0.5f;        // head at 0.5
    grain.amplitude = 1.0f;
    grain.pan = 0.5f;
    grain.reversed = true;
    addGrain (grain);

    // At 400 x 100, the head at 0.5 and pan 0.5 land at (200, 50).
    view->setBounds (0, 0, 400, 100);
    // The scale is 4, so every point the test checks is multiplied by 4 to find its image pixel.
    const auto image = render (4.0f);
    quorveltest::savePicture (image, "wave-view-reversed-grain.png");

    // Head at (200, 50); mark size 1.9: the barbs run to (203.8, 50 -+ 2.85), the way it came from.
    const auto lit = [&] (float x, float y) { return brightness (image.getPixelAt (juce::roundToInt (4 * x), juce::roundToInt (4 * y))); };
    // The point right of the head, where the barbs run, must be at least 60 brighter than its
    // mirror on the left.
    EXPECT_GT (lit (202.5f, 48.1f), lit (197.5f, 48.1f) + 60);
    EXPECT_GT (lit (202.5f, 51.9f), lit (197.5f, 51.9f) + 60);
}

TEST_F (WaveViewFixture, ShowsAtMostItsShareOfGrains)
{
    load (sampleAt ("/tmp/a.wav"));
    goLive();
    // With 300 grains listed, the small view caps what it shows at 96.
    snapshot->layers[1].activeGrains = 300;

    velvara::SnapshotGrain grain;
    grain.seconds = 0.1f;
    grain.rate = 1.0f;

    for (int i = 0; i < 300; ++i)
    {
        grain.start = (float) i / 300.0f;
        addGrain (grain);
    }

    EXPECT_EQ (view->shownGrainCount(), 96);

    // The large setup gets a copy of the grain index list alone, and shows up to 256 of the same
    // 300.
    WaveViewSetup large (true);
    large.feed.layerGrains = feed.layerGrains;
    EXPECT_EQ (large.view->shownGrainCount(), 256);
}

//==============================================================================
TEST_F (WaveViewFixture, PicturesOfTheSmallView)
{
    // The empty picture is taken before any sample is loaded.
    quorveltest::savePicture (render (2.0f), "wave-view-small-empty.png");

    load (sampleAt ("/tmp/a.wav", 48000, 0.7f));
    goLive();
    snapshot->layers[1].position = 0.3f;
    snapshot->layers[1].spray = 0.1f;
    snapshot->layers[1].scan = 0.2f;
    snapshot->layers[1].scanPhase = 0.1f;
    snapshot->layers[1].activeGrains = 120;
    // The pool-full flag is set so the picture includes the full-pool state.
    feed.poolFull[1] = true;

    // The fixed seed makes the grain scatter, and so the saved picture, the same on every run.
    juce::Random random (3);

    for (int i = 0; i < 120; ++i)
    {
        velvara::SnapshotGrain grain;
        grain.start = 0.3f + 0.15f * random.nextFloat();
        grain.rate = (random.nextBool() ? -1.0f : 1.0f) * (0.5f + random.nextFloat());
        grain.reversed = grain.rate < 0.0f;
        grain.seconds = 0.08f;
        grain.progress = random.nextFloat();
        grain.pan = random.nextFloat();
        grain.amplitude = random.nextFloat() * 0.4f;
        addGrain (grain);
    }

    const auto image = render (2.0f);
    quorveltest::savePicture (image, "wave-view-small-grains.png");

    // The waveform lies around the centre line in the layer's colour.
    const auto centre = image.getPixelAt (2 * 60, 52);
    EXPECT_GT (brightness (centre), 60);
}

TEST_F (WaveViewLargeFixture, PicturesOfTheLargeView)
{
    quorveltest::savePicture (render(), "wave-view-large-empty.png");

    load (sampleAt ("/tmp/drums/a-long-sample-name.wav", 48000, 0.7f));
    goLive();
    snapshot->layers[1].position = 0.5f;
    snapshot->layers[1].spray = 0.2f;
    snapshot->layers[1].activeGrains = 3;
    feed.poolFull[1] = true;

    velvara::SnapshotGrain grain;
    grain.seconds = 0.1f;
    grain.rate = 1.5f;
    grain.amplitude = 0.4f;

    for (int i = 0; i < 3; ++i)
    {
        grain.start = 0.4f + 0.1f * (float) i;
        grain.progress = 0.3f * (float) i;
        grain.pan = 0.2f + 0.3f * (float) i;
        addGrain (grain);
    }

    quorveltest::savePicture (render(), "wave-view-large-grains.png");
}

// Every slot of the layer busy: the heaviest picture a view paints, at both display scales.
TEST_F (WaveViewLargeFixture, PicturesOfAFullPool)
{
    load (sampleAt ("/tmp/drums/full.wav", 48000, 0.7f));
    goLive();
    snapshot->layers[1].position = 0.3f;
    snapshot->layers[1].spray = 0.1f;
    snapshot->layers[1].scan = 0.2f;
    snapshot->layers[1].activeGrains = 256;
    // The idle baseline is rendered before any grain is added, with the same layer settings.
    const auto idle = render();

    juce::Random random (7);

    for (int i = 0; i < 256; ++i)
    {
        velvara::SnapshotGrain grain;
        grain.start = random.nextFloat();
        grain.rate = 0.2f + random.nextFloat();
        grain.reversed = random.nextFloat() < 0.2f;
        // The sign of the rate follows the reversed flag, as in the other reversed grains.
        grain.rate = grain.reversed ? -grain.rate : grain.rate;
        grain.seconds = 0.05f + 0.1f * random.nextFloat();
        grain.progress = random.nextFloat() * 0.9f;
        grain.pan = random.nextFloat();
        grain.amplitude = random.nextFloat() * 0.4f;
        addGrain (grain);
    }

    const auto busy = render();
    quorveltest::savePicture (busy, "wave-view-large-full-pool.png");
    quorveltest::savePicture (render (2.0f), "wave-view-large-full-pool-2x.png");

    // A second, small view is fed the same sample, a copy of the snapshot, the grain list and the
    // live flag. Its own feed already points at its own snapshot, so the snapshot is copied by
    // value.
    WaveViewSetup small;
    small.processor.samples[1].store (processor.samples[1].load());
    small.view->refresh();
    *small.snapshot = *snapshot;
    small.feed.layerGrains = feed.layerGrains;
    small.feed.live = true;
    quorveltest::savePicture (small.render (2.0f), "wave-view-small-full-pool-2x.png");

    // The grains light the band the pans span, between the count texts.
    int lifted = 0;

    // The check samples every fourth row of 24..95 and every eighth column: 18 x 131 = 2358
    // points. More than 600 of them must be at least 20 brighter than idle.
    for (int y = 24; y < 96; y += 4)
        for (int x = 0; x < busy.getWidth(); x += 8)
            if (brightness (busy.getPixelAt (x, y)) > brightness (idle.getPixelAt (x, y)) + 20)
                ++lifted;

    EXPECT_GT (lifted, 600);
}
