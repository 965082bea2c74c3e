#include <benchmark/benchmark.h>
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
