#include <benchmark/benchmark.h>

#include "lx/controls/HelpBar.h"
#include "lx/controls/IconButton.h"
#include "lx/controls/SourceBar.h"
#include "support/Pictures.h"

// One help-bar poll over a still mouse: the walk up from a slider four levels deep, its value text
// and a glossary search that finds nothing (all 90 keys tried). Runs every 50 ms.
static void BM_HelpPoll (benchmark::State& state)
{
    juce::Component top, section, group, knob;
    juce::Slider slider;
    slider.setName ("Zq Wobble");
    top.addAndMakeVisible (section);
    section.addAndMakeVisible (group);
    group.addAndMakeVisible (knob);
    knob.addAndMakeVisible (slider);
    lx::HelpBar bar;
    top.addAndMakeVisible (bar);

    for (auto _ : state)
        benchmark::DoNotOptimize (bar.showHelpFor (&slider));
}
BENCHMARK (BM_HelpPoll);

// Painting one icon button at 24 units on a light background (pill and icon), cycling the icons.
static void BM_IconButtonPaint (benchmark::State& state)
{
    std::vector<std::unique_ptr<lx::IconButton>> buttons;

    for (int kind = 0; kind < 13; ++kind)
    {
        buttons.push_back (std::make_unique<lx::IconButton> (kind, "icon"));
        buttons.back()->setBounds (0, 0, 24, 24);
    }

    juce::Image image (juce::Image::ARGB, 24, 24, true);
    size_t next = 0;

    for (auto _ : state)
    {
        juce::Graphics g (image);
        buttons[next++ % buttons.size()]->paintEntireComponent (g, false);
    }
}
BENCHMARK (BM_IconButtonPaint);

// Painting the whole source strip (panel and 24 controls) at the design size and at twice it.
static void BM_SourceBarPaint (benchmark::State& state)
{
    std::vector<lx::layout::SourceItem> items;

    for (int n = 0; n < 4; ++n)
    {
        const auto id = "source" + juce::String (n);

        if (n > 0)
            items.push_back ({ id + "gap", {}, 11, 0.0f, {}, -1 });

        items.push_back ({ id + "badge", "A", 7, 20.0f, {}, n });
        items.push_back ({ id + "prev", "<", 8, 24.0f, {}, -1 });
        items.push_back ({ id + "name", "Sample", 1, 0.0f, {}, -1 });
        items.push_back ({ id + "next", ">", 8, 24.0f, {}, -1 });
        items.push_back ({ id + "load", "...", 3, 24.0f, {}, -1 });
        items.push_back ({ id + "clear", "x", 3, 24.0f, {}, -1 });
    }

    lx::SourceBar bar (items);
    const auto scale = (int) state.range (0);
    bar.setBounds (0, 0, 1224 * scale, 40 * scale);

    for (auto _ : state)
        benchmark::DoNotOptimize (quorveltest::renderComponent (bar).getWidth());
}
BENCHMARK (BM_SourceBarPaint)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
