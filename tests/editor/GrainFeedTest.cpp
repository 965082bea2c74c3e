/*
 * Tests the editor's grain feed, which is the per-step state the editor's timer builds from the
 * processor's snapshot buffer, together with the views that draw from it. Most tests use
 * EditorFeedFixture: nextSnapshot gives a snapshot to fill, addGrain appends a grain on a layer,
 * and publish hands the snapshot to the buffer. tick then runs the editor's timer step, optionally
 * after advancing the fixture's clock. The feed sorts grain indices by layer, tracks liveness by
 * serial and age, and raises per-layer pool-full flags when drop counts change. Wave views, the
 * lens, the readouts and the envelope graph update from the feed. Separate tests drive the buffer
 * from a second thread and run the real engine.
 */
#include <thread>
#include <gtest/gtest.h>

#include "editor/VelvaraEditor.h"
#include "engine/SnapshotBuffer.h"
#include "processor/EngineFixture.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/RepaintCounter.h"
#include "editor/EditorFeedFixture.h"

using quorveltest::shapeOf;

using quorveltest::openEditor;
using FeedFixture = quorveltest::EditorFeedFixture;

TEST_F (FeedFixture, GrainsAreSortedByLayerInOrder)
{
    auto& s = nextSnapshot();

    // Grain indices follow the order they were added: 0 is on layer 2, 1 on layer 0, 2 on layer 2,
    // 3 on layer 3, 4 on layer 0 and 5 on layer 2. So layer 0 gets { 1, 4 }, layer 2 gets { 0, 2,
    // 5 } and layer 1 gets nothing.
    for (int layer : { 2, 0, 2, 3, 0, 2 })
        addGrain (s, layer);

    publish();
    tick();

    using List = std::vector<int>;
    EXPECT_EQ (feed().layerGrains[0], (List { 1, 4 }));
    EXPECT_EQ (feed().layerGrains[1], (List {}));
    EXPECT_EQ (feed().layerGrains[2], (List { 0, 2, 5 }));
    EXPECT_EQ (feed().layerGrains[3], (List { 3 }));
    // The first snapshot published in a fixture carries serial 1.
    EXPECT_EQ (feed().snapshot->serial, 1u);
    EXPECT_TRUE (feed().live);

    // A damaged record: a layer out of range is skipped, the count is held to the record's room.
    auto& bad = nextSnapshot();
    addGrain (bad, 1);
    addGrain (bad, 7);
    // A count far past the grains array.
    bad.grainCount = 5000;
    publish();
    tick();

    // With the count held to maxGrains, every slot is read, and only the slot on layer 7 is
    // skipped, so layers 0 and 1 together hold maxGrains - 1 indices.
    EXPECT_EQ (feed().layerGrains[1].size() + feed().layerGrains[0].size(), (size_t) velvara::EngineSnapshot::maxGrains - 1);
    // The feed's copy is clamped as well, so code that loops to snapshot->grainCount stays inside
    // grains.
    EXPECT_EQ (feed().snapshot->grainCount, velvara::EngineSnapshot::maxGrains);
}

TEST_F (FeedFixture, LiveUntilNoNewSerialFor350Milliseconds)
{
    // Before anything is published, the feed still points at a snapshot, so views can dereference
    // it without checking.
    tick();
    EXPECT_FALSE (feed().live) << "nothing published yet";
    EXPECT_NE (feed().snapshot, nullptr);

    nextSnapshot();
    publish();
    tick();
    EXPECT_TRUE (feed().live);
    EXPECT_FLOAT_EQ (feed().age, 0.0f);

    // Age follows the clock but stops at 0.1: 0.05 plus 0.1 reads 0.1, not 0.15.
    tick (0.05);
    EXPECT_NEAR (feed().age, 0.05f, 1.0e-6f);
    tick (0.1);
    EXPECT_FLOAT_EQ (feed().age, 0.1f) << "age is held at 0.1";

    // Liveness counts the time since the last new serial, not the held age. At 0.05 + 0.1 + 0.18 =
    // 0.33 s the feed is still live, and 0.03 more makes 0.36 s, past 0.35.
    tick (0.18);
    EXPECT_TRUE (feed().live) << "0.33 s";
    tick (0.03);
    EXPECT_FALSE (feed().live) << "0.36 s";
    EXPECT_EQ (feed().snapshot->serial, 1u) << "the last snapshot stays";

    // The clock stepping back leaves age at 0.
    nextSnapshot();
    publish();
    tick (0.0);
    // Moving the fixture's clock back 1 s and stepping directly makes the elapsed time negative;
    // age is kept at 0 rather than going below it.
    now -= 1.0;
    editor->timerCallback();
    EXPECT_FLOAT_EQ (feed().age, 0.0f);
}

TEST_F (FeedFixture, PoolFullForOneSecondAfterEachDrop)
{
    // Publishes one snapshot with drop counts for layers 0 and 3; the other layers keep whatever
    // nextSnapshot gives them.
    const auto publishDrops = [this] (std::uint32_t layer0, std::uint32_t layer3)
    {
        auto& s = nextSnapshot();
        s.layers[0].dropped = layer0;
        s.layers[3].dropped = layer3;
        publish();
    };

    // The first counts only set the baseline: a flag rises on a change from the count seen before,
    // so even a large first value leaves it off.
    publishDrops (500, 7);
    tick();
    EXPECT_FALSE (feed().poolFull[0]) << "the first snapshot only records the counts";
    EXPECT_FALSE (feed().poolFull[3]);

    // Layer 0 goes from 500 to 501 and its flag rises, while layer 3 stays at 7.
    publishDrops (501, 7);
    tick();
    EXPECT_TRUE (feed().poolFull[0]);
    EXPECT_FALSE (feed().poolFull[3]);

    // A count that keeps growing keeps the flag; one that wraps still counts as a change.
    for (int i = 0; i < 10; ++i)
    {
        // Layer 0 rises by one each step, from 502 to 511. Layer 3 holds 7 until the last step,
        // then drops to 0; a lower value still counts as a change. New serials every 0.2 s keep
        // the feed live.
        publishDrops (502 + (std::uint32_t) i, i < 9 ? 7u : 0u);
        tick (0.2);
        EXPECT_TRUE (feed().poolFull[0]);
    }

    EXPECT_TRUE (feed().poolFull[3]);

    // 511 and 0 repeat the last counts, so nothing changes. 0.9 s after the change both flags
    // still hold; 0.2 s more makes 1.1 s, past one second, and both clear.
    publishDrops (511, 0);
    tick (0.9);
    EXPECT_TRUE (feed().poolFull[0]) << "0.9 s after the last change";
    EXPECT_TRUE (feed().poolFull[3]);
    publishDrops (511, 0);
    tick (0.2);
    EXPECT_FALSE (feed().poolFull[0]) << "1.1 s after the last change";
    EXPECT_FALSE (feed().poolFull[3]);

    // Stale drops the flags at once.
    publishDrops (600, 0);
    tick (0.1);
    EXPECT_TRUE (feed().poolFull[0]);
    tick (0.4);
    EXPECT_FALSE (feed().live);
    EXPECT_FALSE (feed().poolFull[0]);
}

TEST_F (FeedFixture, WaveViewsRepaintOncePerNewSerialAndOnceWhenGrainsStop)
{
    // Only layer 2 gets a sample; this step lets its view take the sample up before counting
    // starts.
    processor.samples[2].store (quorveltest::makeSine (4800));
    tick();
    // Installed after that step, so the repaint for taking up the sample is not counted.
    auto& repaints = quorveltest::RepaintCounter::install (*editor->waveViews[2]);
    auto& emptyView = quorveltest::RepaintCounter::install (*editor->waveViews[3]);

    // A step with nothing published repaints nothing.
    tick();
    EXPECT_EQ (repaints.take(), 0);

    // Each new serial with a grain on layer 2 repaints the view once, and a step without a new
    // serial does not repaint it.
    for (int i = 0; i < 3; ++i)
    {
        addGrain (nextSnapshot(), 2);
        publish();
        tick();
        EXPECT_EQ (repaints.take(), 1);
        tick();
        EXPECT_EQ (repaints.take(), 0) << "no new serial";
    }

    EXPECT_EQ (emptyView.take(), 0) << "a view without a sample shows nothing of the feed";

    // 0.4 s without a new serial makes the feed stale; the view repaints once to clear its grains,
    // and further stale steps add nothing.
    tick (0.4);
    EXPECT_EQ (repaints.take(), 1) << "gone stale: the grains disappear once";
    tick();
    tick();
    EXPECT_EQ (repaints.take(), 0);

    // A live engine without grains repaints nothing.
    nextSnapshot();
    publish();
    tick();
    nextSnapshot();
    publish();
    tick();
    EXPECT_EQ (repaints.take(), 0);
}

TEST_F (FeedFixture, EnvelopeExtremesFollowTheShapes)
{
    // An empty shape gives 0 for both extremes, and a flat shape gives equal extremes. Otherwise
    // the extremes are the lowest and highest second values of the points, 0.2 and 0.9 for shape
    // 2.
    processor.setEnvelopeShape (0, {});
    processor.setEnvelopeShape (1, shapeOf ({ { 0.0f, 0.3f }, { 1.0f, 0.3f } }));
    processor.setEnvelopeShape (2, shapeOf ({ { 0.0f, 0.2f }, { 0.5f, 0.9f }, { 1.0f, 0.4f } }));
    tick();

    EXPECT_EQ (editor->envMin[0], 0.0f);
    EXPECT_EQ (editor->envMax[0], 0.0f);
    EXPECT_FLOAT_EQ (editor->envMin[1], 0.3f);
    EXPECT_FLOAT_EQ (editor->envMax[1], 0.3f);
    EXPECT_FLOAT_EQ (editor->envMin[2], 0.2f);
    EXPECT_FLOAT_EQ (editor->envMax[2], 0.9f);
}

// The graph marks the selected envelope's phase only while a voice sounds in a live feed, the
// envelope is routed and its depth is not 0.
TEST_F (FeedFixture, EnvelopePlayheadShowsOnlyWhileTheSelectedEnvelopeModulates)
{
    struct Case
    {
        const char* name;
        // sounding is written into the snapshot; destination is set on the routed envelope's dest
        // parameter, where 0 means not routed.
        int sounding, destination;
        float depth;
        int routedEnvelope;     // the one whose destination and depth are set; the others stay off
        double sinceSnapshot;   // seconds from the snapshot to the step
        bool shown;
    };

    const Case cases[] {
        { "routed while sounding",         2, 5,  0.5f,  3, 0.0, true },
        { "negative depth",                1, 34, -0.4f, 3, 0.0, true },
        { "no voice",                      0, 5,  0.5f,  3, 0.0, false },
        { "not routed",                    2, 0,  0.5f,  3, 0.0, false },
        { "depth 0",                       2, 5,  0.0f,  3, 0.0, false },
        { "another envelope routed",       2, 5,  0.5f,  4, 0.0, false },
        { "the feed went stale",           2, 5,  0.5f,  3, 0.4, false },
    };

    // The graph shows envelope 3, so a shown playhead must carry envelope 3's phase.
    editor->selectEnvelope (3);

    for (const auto& c : cases)
    {
        for (int e = 0; e < velvara::numEnvelopes; ++e)
        {
            // Every envelope's dest and depth are rewritten for each case, so routing from an
            // earlier case does not carry over.
            quorveltest::setParameter (processor, velvara::envParamId (e, "dest"), e == c.routedEnvelope ? (float) c.destination : 0.0f);
            quorveltest::setParameter (processor, velvara::envParamId (e, "depth"), e == c.routedEnvelope ? c.depth : 0.0f);
        }

        auto& s = nextSnapshot();
        s.sounding = c.sounding;

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            s.envPhase[(size_t) e] = 0.125f * (float) e + 0.0625f;

        publish();
        // The first step takes the snapshot up; the second advances the clock by sinceSnapshot,
        // and 0.4 s in the last case makes the feed stale.
        tick();
        tick (c.sinceSnapshot);

        const auto playhead = editor->envGraph.getPlayhead();
        EXPECT_EQ (playhead.has_value(), c.shown) << c.name;

        if (playhead.has_value())
        {
            EXPECT_EQ (*playhead, 0.4375f) << c.name;   // the selected envelope's phase, not another's
        }
    }
}

TEST_F (FeedFixture, ReplacedSamplesAreFreedOnceTheViewsLetGo)
{
    quorveltest::TempFolder temp;
    const auto file = temp.file ("kick.wav");
    ASSERT_TRUE (quorveltest::writeSine (file, 2, 4800, 48000.0, 110.0));

    // Replaces view 0 with a new WaveView on the same processor, layer 0 and the editor's feed.
    editor->waveViews[0] = std::make_unique<velvara::ui::WaveView> (processor, 0, editor->grainFeed, false);
    ASSERT_TRUE (processor.loadSample (0, file));
    tick();

    // A weak pointer, so the test itself does not keep the sample alive.
    std::weak_ptr<const velvara::SampleData> old = processor.samples[0].load();
    ASSERT_EQ (editor->waveViews[0]->getHeldSample(), old.lock());

    // Clearing drops the processor's reference, but the view keeps its own until the next step.
    processor.clearSample (0);
    EXPECT_FALSE (old.expired()) << "still shown";
    tick();
    EXPECT_TRUE (old.expired()) << "the view let go and the step released it";
}

//==============================================================================
// Two editors of one processor share the buffer's single reader slot. Each copies what it takes,
// so neither ever sees a snapshot the audio thread is writing. Every snapshot written here is
// consistent in itself; a torn one would mix two serials.
TEST (GrainFeedThreads, TwoEditorsSeeOnlyWholeSnapshots)
{
    VelvaraProcessor processor;
    auto first = openEditor (processor);
    auto second = openEditor (processor);
    std::atomic<bool> running { true };

    // Fills and publishes snapshots as fast as it can, deriving every field from the serial. For
    // example, serial 70 gives sounding 0 and 6 grains on layer 2, each starting at 70, and every
    // layer's activeGrains is 70.
    std::thread audio ([&]
    {
        for (std::uint64_t serial = 1; running.load (std::memory_order_relaxed); ++serial)
        {
            // The slot is filled completely before publish is called.
            auto& s = processor.snapshots->writeSlot();
            s.serial = serial;
            s.sounding = (int) (serial % 5);
            s.grainCount = (int) (serial % 64);

            for (int i = 0; i < s.grainCount; ++i)
            {
                s.grains[(size_t) i].start = (float) serial;
                s.grains[(size_t) i].layer = (std::uint8_t) (serial % 4);
            }

            for (auto& layer : s.layers)
                layer.activeGrains = (int) serial;

            processor.snapshots->publish();
        }
    });

    int checked = 0;
    // The last serial each editor saw; serials must never go backwards for one editor.
    std::uint64_t lastSeen[2] = {};

    // The loop ends after 10 s of wall-clock time even if fewer than 4000 snapshots were checked;
    // the final expectation then fails.
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;

    while (checked < 4000 && juce::Time::getMillisecondCounter() < giveUp)
    {
        for (int e = 0; e < 2; ++e)
        {
            auto& editor = e == 0 ? *first : *second;
            editor.timerCallback();
            const auto& s = *editor.grainFeed.snapshot;

            // Serial 0 means this editor has nothing published yet; it is skipped without
            // counting.
            if (s.serial == 0)
                continue;

            EXPECT_GE (s.serial, lastSeen[e]);
            lastSeen[e] = s.serial;
            EXPECT_EQ (s.sounding, (int) (s.serial % 5));
            // ASSERT rather than EXPECT, because the loop below indexes grains by this count.
            ASSERT_EQ (s.grainCount, (int) (s.serial % 64));

            for (int i = 0; i < s.grainCount; ++i)
                ASSERT_EQ (s.grains[(size_t) i].start, (float) s.serial);

            EXPECT_EQ (s.layers[3].activeGrains, (int) s.serial);
            // All grains of a snapshot are on layer serial % 4, so that layer's list must hold
            // every one of them.
            EXPECT_EQ (editor.grainFeed.layerGrains[s.serial % 4].size(), (size_t) s.grainCount);
            ++checked;
        }
    }

    // The thread captures by reference, so it must be stopped and joined before processor and
    // running go out of scope.
    running = false;
    audio.join();
    EXPECT_GE (checked, 4000);
}

TEST_F (FeedFixture, TheLensViewsFollowOnlyWhileItIsShown)
{
    processor.samples[0].store (quorveltest::makeSine (4800));
    tick();
    // The main wave view is refreshed by the step, while the hidden lens's view is not.
    EXPECT_NE (editor->waveViews[0]->getHeldSample(), nullptr);
    EXPECT_EQ (editor->grainLens.views[0]->getHeldSample(), nullptr) << "hidden: not refreshed";

    // Showing the lens refreshes its views at once, without a step.
    editor->setLensVisible (true);
    EXPECT_NE (editor->grainLens.views[0]->getHeldSample(), nullptr);

    processor.samples[1].store (quorveltest::makeSine (4800));
    tick();
    auto& lensView = *editor->grainLens.views[1];
    auto& repaints = quorveltest::RepaintCounter::install (lensView);

    addGrain (nextSnapshot(), 1);
    publish();
    tick();
    EXPECT_EQ (repaints.take(), 1);
    tick();
    EXPECT_EQ (repaints.take(), 0);

    // The take discards any repaint that hiding the lens itself caused.
    editor->setLensVisible (false);
    repaints.take();
    addGrain (nextSnapshot(), 1);
    publish();
    tick();
    EXPECT_EQ (repaints.take(), 0) << "hidden: not repainted";

    // A sample stored while the lens is hidden is not taken up by its view.
    processor.samples[2].store (quorveltest::makeSine (4800));
    tick();
    EXPECT_EQ (editor->grainLens.views[2]->getHeldSample(), nullptr);
}

// With nothing new from the engine, the processor or the mouse, a step repaints nothing at all.
TEST_F (FeedFixture, AnIdleStepRepaintsNothing)
{
    // A sample, a grain and a sounding voice, stepped until the feed goes stale, so every repaint
    // a live feed causes has happened before counting.
    processor.samples[1].store (quorveltest::makeSine (4800));
    auto& s = nextSnapshot();
    addGrain (s, 1);
    s.sounding = 1;
    publish();

    for (int i = 0; i < 3; ++i)
        tick();

    tick (0.5);     // gone stale: the last changes
    tick();

    std::vector<std::pair<juce::Component*, quorveltest::RepaintCounter*>> counters;
    // Descends into every child but installs counters only on visible components with non-empty
    // bounds.
    std::function<void (juce::Component&)> watch = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (child->isVisible() && ! child->getBounds().isEmpty())
                counters.push_back ({ child, &quorveltest::RepaintCounter::install (*child) });

            watch (*child);
        }
    };
    watch (editor->content);
    // Ensures the walk found a large tree, so the check below cannot pass by finding nothing.
    ASSERT_GT (counters.size(), 100u);

    for (int i = 0; i < 5; ++i)
        tick();

    // A failure names the component, its type and where it sits in its parent.
    for (auto& [component, counter] : counters)
        EXPECT_EQ (counter->take(), 0) << component->getName() << " " << typeid (*component).name()
                                       << " at " << component->getBoundsInParent().toString();
}

TEST_F (FeedFixture, TheSourceBarNamesEachLayersSample)
{
    // Sample data with only a path and a silent two-channel buffer of 100 samples.
    const auto withPath = [] (const juce::String& path)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, 100);
        data->buffer.clear();
        data->path = path;
        return std::shared_ptr<const velvara::SampleData> (std::move (data));
    };

    // The shown name is the last path part without its final extension: kick.wav gives kick and
    // take.one.flac gives take.one. A dot in a folder name is ignored, so loops.v2/pad gives pad.
    processor.samples[0].store (withPath ("/home/me/drums/kick.wav"));
    processor.samples[1].store (withPath ("/home/me/loops.v2/pad"));
    processor.samples[2].store (withPath ("/home/me/take.one.flac"));
    tick();

    // Reads the text whichever of button, label or combo box carries it, and returns "(none)"
    // otherwise.
    const auto nameOf = [this] (int layer)
    {
        auto* c = editor->sourceBar.findComponent ("source" + juce::String (layer) + "name");

        if (auto* button = dynamic_cast<juce::Button*> (c))
            return button->getButtonText();

        if (auto* label = dynamic_cast<juce::Label*> (c))
            return label->getText();

        if (auto* box = dynamic_cast<juce::ComboBox*> (c))
            return box->getText();

        return juce::String ("(none)");
    };

    EXPECT_EQ (nameOf (0), "kick");
    EXPECT_EQ (nameOf (1), "pad");
    EXPECT_EQ (nameOf (2), "take.one");
    // A layer without a sample shows a default name: Sample D for layer 3.
    EXPECT_EQ (nameOf (3), "Sample D");

    // Clearing the sample and stepping brings back the default name.
    processor.clearSample (0);
    tick();
    EXPECT_EQ (nameOf (0), "Sample A");
}

// The real engine: a held note publishes snapshots, and one step later the feed, the wave view
// and the readouts show exactly what the newest one says.
TEST (GrainFeedEngine, ViewsMatchTheEnginesSnapshot)
{
    quorveltest::Engine engine;
    // Layer 1's density and size are raised so that grains sound soon after the note starts.
    engine.set ("l1_density", 120.0f);
    engine.set ("l1_size", 200.0f);
    engine.load (0, quorveltest::makeSine (48000));

    auto editor = openEditor (engine.processor);
    editor->timerCallback();
    // Before any audio runs, the feed is not live.
    EXPECT_FALSE (editor->grainFeed.live);

    // Runs 48000 / 4 = 12000 samples with note 60 held, then takes one step.
    engine.play (60, 512);
    engine.run (48000 / 4);
    editor->timerCallback();

    const auto& feed = editor->grainFeed;
    ASSERT_TRUE (feed.live);
    const auto& s = *feed.snapshot;
    // The feed's copy carries the buffer's newest serial.
    EXPECT_EQ (s.serial, engine.processor.snapshots->current().serial);
    EXPECT_EQ (s.sounding, 1);
    ASSERT_GT (s.grainCount, 0);

    int inLayer0 = 0;

    for (int i = 0; i < s.grainCount; ++i)
        inLayer0 += s.grains[(size_t) i].layer == 0 ? 1 : 0;

    EXPECT_EQ ((int) feed.layerGrains[0].size(), inLayer0);
    // Only layer 0 has a sample, so every grain falls on layer 0.
    EXPECT_EQ ((int) feed.layerGrains[0].size(), s.grainCount) << "only layer A has a sample";
    EXPECT_EQ (s.layers[0].activeGrains, s.grainCount);

    EXPECT_EQ (editor->waveViews[0]->getHeldSample(), engine.processor.samples[0].load());
    // The view shows at most 96 grains.
    EXPECT_EQ (editor->waveViews[0]->shownGrainCount(), juce::jmin (96, inLayer0));
    // The label uses the singular only for exactly one grain.
    EXPECT_EQ (editor->grainsButton.getButtonText(), juce::String (s.grainCount) + (s.grainCount == 1 ? " grain" : " grains"));
    EXPECT_EQ (quorveltest::textOf (editor->voicesReadout), "Voices  1 / 4");
}
