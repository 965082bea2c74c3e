/*
 * Builds an editor whose processor holds four distinct samples, optionally fills every snapshot
 * slot with full grain pools, and opens the grain lens. BusyEditor settles this state in its
 * constructor, then each step optionally publishes a snapshot with a fresh serial before running
 * the editor's timer callback directly. paintViews is kept separate from step, so the timed loops
 * can measure the refresh alone or the refresh plus the repaint. The processor and editor live
 * together in BusyEditor, and every benchmark builds one before timing.
 */
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

#include "editor/VelvaraEditor.h"
#include "engine/SnapshotBuffer.h"
#include "processor/VelvaraProcessor.h"

// The editor's 16 ms refresh step on the message thread. With every grain pool full (4 voices x 4
// layers x 64 grains: the 1024 a snapshot records) and the grain lens open, each step takes a new
// snapshot and marks the four small and four large wave views for repainting; the painted variant
// adds the paint of those eight views that follows (argument: pixels per design unit). The idle
// step sees nothing new.
namespace
{
    std::shared_ptr<const velvara::SampleData> makeSample (int layer)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, 96000);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 96000; ++i)
                data->buffer.setSample (c, i, 0.6f * (float) std::sin (0.01 * (layer + 1) * i) * (float) (i % 9000) / 9000.0f);

        data->path = "/samples/layer" + juce::String (layer) + ".wav";
        return data;
    }

    void fillFullSnapshot (velvara::EngineSnapshot& s)
    {
        juce::Random random (7);
        s.sounding = 4;
        s.held = 4;
        s.grainCount = velvara::EngineSnapshot::maxGrains;

        for (int i = 0; i < s.grainCount; ++i)
        {
            auto& g = s.grains[(size_t) i];
            // Each block of 64 consecutive grains belongs to one layer, and each block of 256 to
            // one voice; for example, i = 300 gives layer 0 and voice 1.
            g.layer = (std::uint8_t) ((i / 64) % 4);
            g.voice = (std::uint8_t) (i / 256);
            g.start = random.nextFloat();
            g.rate = 0.2f + random.nextFloat();
            g.reversed = random.nextFloat() < 0.2f;
            // About a fifth of the grains are reversed, and their rate is negated to match.
            g.rate = g.reversed ? -g.rate : g.rate;
            g.seconds = 0.05f + 0.1f * random.nextFloat();
            g.progress = random.nextFloat() * 0.9f;
            g.pan = random.nextFloat();
            g.amplitude = random.nextFloat() * 0.4f;
        }

        for (auto& layer : s.layers)
        {
            // 256 per layer matches the four voices of 64 grains given to each layer above.
            layer.activeGrains = 256;
            layer.position = 0.3f;
            layer.spray = 0.1f;
            layer.scan = 0.2f;
            layer.density = 150.0f;
            layer.dropped = 0;
        }
    }

    struct BusyEditor
    {
        explicit BusyEditor (bool withGrains)
        {
            editor.reset (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
            editor->setVisible (true);

            for (int layer = 0; layer < 4; ++layer)
                processor.samples[(size_t) layer].store (makeSample (layer));

            // Every slot is filled, so whichever slot writeSlot returns already holds the full
            // grain set; step only changes its serial and drop counts.
            if (withGrains)
                for (auto& slot : processor.snapshots->slots)
                    fillFullSnapshot (slot);

            editor->setLensVisible (true);

            // Settle: samples taken, peaks computed, the first snapshots seen.
            for (int i = 0; i < 4; ++i)
                step (withGrains);
        }

        void step (bool publish)
        {
            if (publish)
            {
                auto& slot = processor.snapshots->writeSlot();
                // A serial greater than any seen before makes each published slot a new snapshot
                // for the editor.
                slot.serial = ++serial;

                for (auto& layer : slot.layers)
                    layer.dropped += 3;     // pools stay full

                processor.snapshots->publish();
            }

            // The timer callback is called directly, so the step runs without waiting on the
            // message loop.
            editor->timerCallback();
        }

        void paintViews (juce::Image& small, juce::Image& large, float scale)
        {
            for (auto& view : editor->waveViews)
            {
                // A fresh Graphics is made per view, so the scale transform never compounds; the
                // views share one image and overwrite each other.
                juce::Graphics g (small);
                g.addTransform (juce::AffineTransform::scale (scale));
                view->paintEntireComponent (g, false);
            }

            for (auto& view : editor->grainLens.views)
            {
                juce::Graphics g (large);
                g.addTransform (juce::AffineTransform::scale (scale));
                view->paintEntireComponent (g, false);
            }
        }

        VelvaraProcessor processor;
        std::unique_ptr<VelvaraEditor> editor;
        std::uint64_t serial = 0;
    };
}

static void BM_RefreshStepFullPools (benchmark::State& state)
{
    BusyEditor busy (true);

    for (auto _ : state)
        busy.step (true);
}
BENCHMARK (BM_RefreshStepFullPools)->Unit (benchmark::kMicrosecond);

static void BM_RefreshStepFullPoolsPainted (benchmark::State& state)
{
    BusyEditor busy (true);
    // An integer scale keeps the image sizes exact multiples of the design size, and both images
    // are made once, outside the timed loop.
    const auto scale = (int) state.range (0);
    juce::Image small (juce::Image::ARGB, 230 * scale, 52 * scale, true), large (juce::Image::ARGB, 1042 * scale, 120 * scale, true);

    for (auto _ : state)
    {
        busy.step (true);
        busy.paintViews (small, large, (float) scale);
    }
}
BENCHMARK (BM_RefreshStepFullPoolsPainted)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

static void BM_RefreshStepIdle (benchmark::State& state)
{
    BusyEditor busy (false);
    // The lens is closed and one step is taken before timing, so the timed steps start from a
    // settled idle state.
    busy.editor->setLensVisible (false);
    busy.step (false);

    for (auto _ : state)
        busy.step (false);
}
BENCHMARK (BM_RefreshStepIdle)->Unit (benchmark::kMicrosecond);
