#include <benchmark/benchmark.h>
#include <memory>

#include "lx/controls/VaryBinding.h"
#include "processor/VelvaraProcessor.h"
#include "ui/KnobBox.h"
#include "ui/Readout.h"

// The editor's refresh hands every knob its preview and every readout its text on each 16 ms tick;
// unchanged values must cost next to nothing. A repaint, when one is due, draws the whole box.
namespace
{
    struct Knob
    {
        Knob()
        {
            box.setBounds (0, 0, 80, 90);
            box.setVisible (true);
            lx::vary::bind (box.dial, processor.varyModel, "l1_size", {});
            processor.varyModel.depth[(size_t) processor.varyModel.indexOf ("l1_size")] = 0.2f;
            box.dial.mirrorVary();
            box.dial.setModulationPreview ({ true, 0.7f, 0.3f, 0.8f, "Env 1" });
        }

        VelvaraProcessor processor;
        velvara::ui::KnobBox box { processor.apvts, "l1_size", "Size", 0 };
    };
}

// Painting a large knob box with vary ring and preview; argument: pixels per design unit.
static void BM_PaintKnobBox (benchmark::State& state)
{
    Knob knob;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, (int) (80 * scale), (int) (90 * scale), true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        knob.box.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_PaintKnobBox)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);

// A tick's preview for a knob whose preview did not move beyond the tolerance.
static void BM_UnchangedPreview (benchmark::State& state)
{
    Knob knob;
    velvara::ui::Dial::ModulationPreview same { true, 0.7002f, 0.3f, 0.8f, "Env 1" };

    for (auto _ : state)
        knob.box.dial.setModulationPreview (same);
}
BENCHMARK (BM_UnchangedPreview);

// A tick's text for a readout that shows the same runs.
static void BM_UnchangedReadout (benchmark::State& state)
{
    velvara::ui::Readout readout (11.5f, 33);
    const juce::Colour muted (0xffa09689), bright (0xfff3e7d8);
    readout.setSegments ({ { "X ", muted }, { "0.42", bright }, { "  Y ", muted }, { "0.77", bright } });

    for (auto _ : state)
        readout.setSegments ({ { "X ", muted }, { "0.42", bright }, { "  Y ", muted }, { "0.77", bright } });
}
BENCHMARK (BM_UnchangedReadout);
