#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

#include "editor/Backdrop.h"
#include "editor/VelvaraEditor.h"
#include "processor/VelvaraProcessor.h"

// One whole paint of the editor into an image with the software renderer a Linux host uses;
// argument: pixels per design unit. The backdrop comes from its cached image, as in a window.
namespace
{
    struct OpenEditor
    {
        OpenEditor()
        {
            editor.reset (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
            editor->setVisible (true);
        }

        VelvaraProcessor processor;
        std::unique_ptr<VelvaraEditor> editor;
    };

    juce::Image imageAt (float scale)
    {
        return { juce::Image::ARGB, juce::roundToInt (1248 * scale), juce::roundToInt (696 * scale), true };
    }
}

static void BM_PaintEditor (benchmark::State& state)
{
    OpenEditor open;
    const auto scale = (float) state.range (0);
    auto image = imageAt (scale);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        open.editor->paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_PaintEditor)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The backdrop's own painting: what a layer selection costs once, before the cached image takes over.
static void BM_PaintBackdrop (benchmark::State& state)
{
    OpenEditor open;
    const auto scale = (float) state.range (0);
    auto image = imageAt (scale);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        open.editor->backdrop->paint (g);
    }
}
BENCHMARK (BM_PaintBackdrop)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// What a layer selection repaints of the backdrop: the layers section (row highlight) and the
// detail section's caption strip, clipped as the cached image's invalid area clips it.
static void BM_PaintBackdropSelection (benchmark::State& state)
{
    OpenEditor open;
    const auto scale = (float) state.range (0);
    auto image = imageAt (scale);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        juce::RectangleList<int> area (VelvaraEditor::Backdrop::selectionArea());
        g.reduceClipRegion (area);
        open.editor->backdrop->paint (g);
    }
}
BENCHMARK (BM_PaintBackdropSelection)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The open grain lens over the editor with sounding grains in two layers: what a refresh that
// changes its status or morph text repaints.
static void BM_PaintGrainLens (benchmark::State& state)
{
    OpenEditor open;
    auto& processor = open.processor;
    auto& lens = open.editor->grainLens;

    for (int layer : { 0, 2 })
    {
        auto sample = std::make_shared<velvara::SampleData>();
        sample->buffer.setSize (2, 96000);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 96000; ++i)
                sample->buffer.setSample (c, i, 0.5f * std::sin (0.01f * (float) i));
        processor.samples[(size_t) layer].store (std::move (sample));
    }

    // A live feed of 200 grains per sounding layer, as the refresh step leaves it.
    velvara::EngineSnapshot snapshot;
    snapshot.serial = 9;
    velvara::ui::GrainFeed& feed = open.editor->grainFeed;
    feed.snapshot = &snapshot;
    feed.live = true;
    for (auto& list : feed.layerGrains)
        list.clear();

    juce::Random random (1);
    for (int layer : { 0, 2 })
    {
        snapshot.layers[(size_t) layer].activeGrains = 200;
        for (int j = 0; j < 200; ++j)
        {
            auto& grain = snapshot.grains[(size_t) snapshot.grainCount];
            grain.layer = (std::uint8_t) layer;
            grain.start = random.nextFloat();
            grain.rate = 0.05f;
            grain.seconds = 0.2f;
            grain.progress = random.nextFloat() * 0.9f;
            grain.pan = random.nextFloat();
            grain.amplitude = 0.3f;
            feed.layerGrains[(size_t) layer].push_back (snapshot.grainCount++);
        }
    }

    open.editor->setLensVisible (true);
    const auto scale = (float) state.range (0);
    auto image = imageAt (scale);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (state.range (1) == 2)
        {
            juce::RectangleList<int> views;
            for (auto& view : lens.views)
                views.add (view->getBounds());
            g.reduceClipRegion (views);
        }

        if (state.range (1) != 0)
            lens.paintEntireComponent (g, false);
        else
            lens.paint (g);
    }

    open.editor->setLensVisible (false);
    feed.snapshot = nullptr;
}
// Arguments: pixels per design unit; then 1 the whole lens with its wave views, 0 the lens's own
// painting alone, 2 what a new snapshot repaints (the four wave views, over the lens behind them).
BENCHMARK (BM_PaintGrainLens)->Args ({ 1, 1 })->Args ({ 2, 1 })->Args ({ 1, 0 })->Args ({ 2, 0 })
                             ->Args ({ 1, 2 })->Args ({ 2, 2 })->Unit (benchmark::kMillisecond);
