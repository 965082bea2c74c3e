#include <benchmark/benchmark.h>
#include "lx/look/KnobRenderer.h"
#include "resources/EmbeddedResources.h"
#include "lx/look/LayoutLookAndFeel.h"

// One knob repaint with every ring showing (value arc and glow, vary ring, modulation), as the
// editor redraws a modulated knob on every refresh. Arguments: knob size, display scale.
static void BM_DrawKnob (benchmark::State& state)
{
    const auto size = (int) state.range (0);
    const auto scale = (float) state.range (1);
    const auto diameter = lx::knobMetrics (size).diameter;

    juce::Image image (juce::Image::ARGB, juce::roundToInt (diameter * scale), juce::roundToInt (diameter * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    lx::KnobState knob;
    knob.startAngle = -2.4f;
    knob.endAngle = 2.4f;
    knob.value = 0.62f;
    knob.varyRange = 0.12f;
    knob.varyLive = 0.4f;
    knob.modulation = lx::KnobModulation { 0.25f, 0.5f };

    for (auto _ : state)
        lx::drawKnob (g, { 0.0f, 0.0f, diameter, diameter }, knob, size);
}
BENCHMARK (BM_DrawKnob)->Args ({ 0, 1 })->Args ({ 0, 2 })->Args ({ 2, 1 })->Args ({ 2, 2 })->Unit (benchmark::kMicrosecond);

// A body picture for a new pixel size: what the first paint at a new display scale costs.
static void BM_FitKnobBody (benchmark::State& state)
{
    const auto pixels = (int) state.range (0);
    const auto& small = lx::embeddedKnobBody (true);
    const auto& large = lx::embeddedKnobBody (false);

    for (auto _ : state)
        benchmark::DoNotOptimize (lx::fitKnobBody (pixels, small, large).getWidth());
}
BENCHMARK (BM_FitKnobBody)->Arg (46)->Arg (120)->Unit (benchmark::kMicrosecond);

// One raised text button painted by the editor's look, background and text.
static void BM_PaintTextButton (benchmark::State& state)
{
    lx::layout::LookAndFeel look (juce::Colour (0xffa596d6));
    juce::TextButton button ("RANDOM");
    button.setLookAndFeel (&look);
    button.setSize (84, 24);

    juce::Image image (juce::Image::ARGB, 84, 24, true);
    juce::Graphics g (image);

    for (auto _ : state)
        button.paintEntireComponent (g, false);

    button.setLookAndFeel (nullptr);
}
BENCHMARK (BM_PaintTextButton)->Unit (benchmark::kMicrosecond);

// The body alone: picture, rims and face shading.
static void BM_DrawKnobBody (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 120, 120, true);
    juce::Graphics g (image);

    for (auto _ : state)
        lx::drawKnobBody (g, { 60.0f, 60.0f }, 2.0f, false);
}
BENCHMARK (BM_DrawKnobBody)->Unit (benchmark::kMicrosecond);
