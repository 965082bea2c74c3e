#include <benchmark/benchmark.h>
#include <cmath>

#include "engine/Shape.h"
#include "lx/look/PropertyKeys.h"
#include "processor/VelvaraProcessor.h"
#include "support/FrameLoop.h"
#include "ui/EnvGraph.h"
#include "ui/KnobBox.h"
#include "ui/MorphPad.h"
#include "ui/Readout.h"

// A second of the editor's refresh steps for one animated view: 60 steps that move what it shows,
// each followed by the paint that the step's repaint requests cause, clipped to them as a window
// clips them, over a cached backdrop. Time per iteration is the view's share of one second:
// "core%" is that share in percent of one core, "px" the logical pixels repainted per second.
namespace
{
    constexpr int stepsPerSecond = 60;
    constexpr float twoPi = juce::MathConstants<float>::twoPi;

    template <typename Step>
    void runSecond (benchmark::State& state, juce::Component& view, float scale, Step&& step)
    {
        quorveltest::FrameLoop loop (view, scale);
        int frame = 0;
        juce::int64 painted = 0;

        for (auto _ : state)
        {
            for (int i = 0; i < stepsPerSecond; ++i)
            {
                step (frame++);
                painted += loop.paintRequested();
            }
        }

        state.counters["core%"] = benchmark::Counter ((double) state.iterations() / 100.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["px"] = benchmark::Counter ((double) painted, benchmark::Counter::kAvgIterations);
    }

    velvara::Shape shapeOf (std::initializer_list<velvara::Shape::Point> points)
    {
        velvara::Shape shape;

        for (const auto& p : points)
            shape.points[(size_t) shape.count++] = p;

        return shape;
    }
}

// The morph pad as the editor sizes it, its path running at the default rate of 0.2 Hz round a
// circle; arguments: pixels per design unit, voices sounding (the point's glow shows).
static void BM_MorphPadSecond (benchmark::State& state)
{
    VelvaraProcessor processor;
    processor.setMorphPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f }, { 0.3f, 0.7f } }));
    processor.apvts.getParameter ("path_on")->setValueNotifyingHost (1.0f);

    velvara::ui::MorphPad pad (processor);
    pad.setBounds (0, 0, 290, 290);
    pad.setVisible (true);
    pad.reloadPath();
    const bool playing = state.range (1) != 0;

    runSecond (state, pad, (float) state.range (0), [&] (int frame)
    {
        const auto angle = twoPi * 0.2f * (float) frame / (float) stepsPerSecond;
        const auto x = 0.5f + 0.3f * std::cos (angle), y = 0.5f + 0.3f * std::sin (angle);
        processor.liveMorph[0] = x;
        processor.liveMorph[1] = y;
        const float weights[] = { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };

        for (size_t i = 0; i < 4; ++i)
            processor.liveLayerWeight[i] = weights[i];

        pad.refresh (playing);
    });
}
BENCHMARK (BM_MorphPadSecond)->Args ({ 1, 0 })->Args ({ 2, 0 })->Args ({ 1, 1 })->Args ({ 2, 1 })->Unit (benchmark::kMillisecond);

// The envelope graph as the editor sizes it, its playhead running through a two-second envelope.
static void BM_EnvGraphSecond (benchmark::State& state)
{
    VelvaraProcessor processor;
    processor.setEnvelopeShape (0, shapeOf ({ { 0.0f, 0.0f }, { 0.08f, 1.0f }, { 0.35f, 0.55f }, { 0.7f, 0.45f }, { 1.0f, 0.0f } }));

    velvara::ui::EnvGraph graph (processor);
    graph.setBounds (0, 0, 276, 130);
    graph.setVisible (true);
    graph.setEnvelope (0);

    runSecond (state, graph, (float) state.range (0), [&] (int frame)
    {
        graph.setPlayhead (std::fmod ((float) frame / (2.0f * stepsPerSecond), 1.0f));
    });
}
BENCHMARK (BM_EnvGraphSecond)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// A large knob box with a vary ring whose modulation preview sweeps its range once a second, as a
// knob under a running envelope does.
static void BM_KnobPreviewSecond (benchmark::State& state)
{
    VelvaraProcessor processor;
    velvara::ui::KnobBox box (processor.apvts, "l1_size", "Size", 0);
    box.setBounds (0, 0, 80, 90);
    box.setVisible (true);
    box.dial.getProperties().set (lx::keys::varyRange, 0.12);

    runSecond (state, box, (float) state.range (0), [&] (int frame)
    {
        const auto value = 0.5f + 0.25f * std::sin (twoPi * (float) frame / (float) stepsPerSecond);
        box.dial.setModulationPreview ({ true, value, 0.25f, 0.75f, "Env 1" });
    });
}
BENCHMARK (BM_KnobPreviewSecond)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The XY readout under the pad while the path moves the point.
static void BM_ReadoutSecond (benchmark::State& state)
{
    velvara::ui::Readout readout (11.5f, juce::Justification::centredLeft);
    readout.setBounds (0, 0, 180, 20);
    readout.setVisible (true);
    const juce::Colour caption (0xffd0bfa6), value (0xfff3e7d8);

    runSecond (state, readout, (float) state.range (0), [&] (int frame)
    {
        const auto angle = twoPi * 0.2f * (float) frame / (float) stepsPerSecond;
        const auto x = 0.5f + 0.3f * std::cos (angle), y = 0.5f + 0.3f * std::sin (angle);
        readout.setSegments ({ { "XY position  ", caption }, { juce::String (x, 2) + " / " + juce::String (y, 2), value } });
    });
}
BENCHMARK (BM_ReadoutSecond)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The first paint of a fresh pad, playing, with its path: what a resize or a new scale costs it
// (the backdrop picture fitted to the size stays cached); argument: pixels per design unit.
static void BM_MorphPadFirstPaint (benchmark::State& state)
{
    VelvaraProcessor processor;
    processor.setMorphPath (shapeOf ({ { 0.2f, 0.25f }, { 0.8f, 0.15f }, { 0.7f, 0.8f }, { 0.3f, 0.7f } }));
    processor.liveMorph[0] = 0.4f;
    processor.liveLayerWeight[1] = 0.5f;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (290 * scale), juce::roundToInt (290 * scale), true);

    for (auto _ : state)
    {
        velvara::ui::MorphPad pad (processor);
        pad.setBounds (0, 0, 290, 290);
        pad.reloadPath();
        pad.refresh (true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        pad.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_MorphPadFirstPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);

// The first paint of a fresh large knob box with a preview.
static void BM_KnobPreviewFirstPaint (benchmark::State& state)
{
    VelvaraProcessor processor;
    const auto scale = (float) state.range (0);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (80 * scale), juce::roundToInt (90 * scale), true);

    for (auto _ : state)
    {
        velvara::ui::KnobBox box (processor.apvts, "l1_size", "Size", 0);
        box.setBounds (0, 0, 80, 90);
        box.dial.setModulationPreview ({ true, 0.6f, 0.25f, 0.75f, "Env 1" });
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        box.paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_KnobPreviewFirstPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
