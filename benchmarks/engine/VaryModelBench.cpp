#include <benchmark/benchmark.h>
#include "processor/VelvaraProcessor.h"

// The vary model's per-block work on the instrument's own 129 parameters: the tick (with a note-on
// in every block) and the refresh of the 98 varied cells. Argument: 1 sets a depth on every varied
// parameter, 0 leaves all depths at 0 (the common case).
static void BM_VaryBlock (benchmark::State& state)
{
    VelvaraProcessor processor;
    auto& model = processor.varyModel;

    if (state.range (0) != 0)
    {
        for (size_t i = 0; i < model.params.size(); ++i)
            if (model.params[i] != nullptr)
                model.depth[i].store (0.3f);

        model.recount();
    }

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 17);

    for (auto _ : state)
    {
        model.tick (midi);
        model.refreshCells();
        benchmark::DoNotOptimize (model.offsets.data());
    }
}
BENCHMARK (BM_VaryBlock)->Arg (0)->Arg (1);

// One voice's note-on roll with every varied parameter at depth.
static void BM_VaryVoiceRoll (benchmark::State& state)
{
    VelvaraProcessor processor;
    auto& model = processor.varyModel;

    for (size_t i = 0; i < model.params.size(); ++i)
        if (model.params[i] != nullptr)
            model.depth[i].store (0.3f);

    model.recount();
    std::array<float, lx::vary::Model::maxParameters> offsets {};

    for (auto _ : state)
    {
        model.roll (offsets.data());
        model.publishLive (offsets.data());
        benchmark::DoNotOptimize (offsets.data());
    }
}
BENCHMARK (BM_VaryVoiceRoll);
