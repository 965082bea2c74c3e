#include <benchmark/benchmark.h>
#include "processor/VelvaraProcessor.h"

// One 512-sample block at 48 kHz with the default program and no notes.
static void BM_ProcessBlockIdle (benchmark::State& state)
{
    VelvaraProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (BM_ProcessBlockIdle);

