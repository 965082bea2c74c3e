#include <array>
#include <benchmark/benchmark.h>
#include "engine/FxUnit.h"
#include "processor/ParameterIds.h"

// The processor's eight insert-effect units, all on one type at its most expensive settings
// (A, B and mix at 1: the 2 s delay with full feedback, the 4 kHz square ring, the hardest drive and
// fold, the sharpest filter), over 512-sample blocks cut into the engine's 32-sample chunks at 48 kHz.
// The counter "perSampleUnit" is the cost of one sample of one unit.
static void BM_FxUnits (benchmark::State& state)
{
    constexpr int blockSize = 512, numUnits = 8;
    const auto type = (int) state.range (0);

    std::array<velvara::FxUnit, numUnits> units;

    for (auto& unit : units)
        unit.prepare (48000.0);

    // The filters would ring up without bound if fed their own output, so each block starts from the
    // same noise; the copy is part of the measured time.
    juce::AudioBuffer<float> source (2 * numUnits, blockSize), bus (2 * numUnits, blockSize);
    juce::Random random (1);

    for (int ch = 0; ch < source.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

    juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        bus.makeCopyOf (source, true);

        for (int start = 0; start < blockSize; start += 32)
            for (int u = 0; u < numUnits; ++u)
                units[(size_t) u].process (type, 1.0f, 1.0f, 1.0f,
                                           bus.getWritePointer (2 * u) + start,
                                           bus.getWritePointer (2 * u + 1) + start, 32);

        benchmark::DoNotOptimize (bus.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.SetLabel (velvara::fxTypeNames()[type].toStdString());
    state.counters["perSampleUnit"] = benchmark::Counter ((double) blockSize * numUnits,
                                                          benchmark::Counter::kIsIterationInvariantRate
                                                              | benchmark::Counter::kInvert);
}
BENCHMARK (BM_FxUnits)->DenseRange (velvara::fxLowPass, velvara::fxDelay);

// A program change at 192 kHz in 64-sample blocks: all eight units change type in the same block.
// Every unit alternates between Delay (writing its line) and Low Pass, so each block resets eight
// delay lines that hold audio. The budget of such a block is 0.33 ms.
static void BM_FxUnitsTypeChange (benchmark::State& state)
{
    constexpr double rate = 192000.0;
    constexpr int blockSize = 64, numUnits = 8;

    std::array<velvara::FxUnit, numUnits> units;

    for (auto& unit : units)
        unit.prepare (rate);

    juce::AudioBuffer<float> bus (2 * numUnits, blockSize);
    juce::Random random (2);

    for (int ch = 0; ch < bus.getNumChannels(); ++ch)
        for (int i = 0; i < blockSize; ++i)
            bus.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));

    juce::ScopedNoDenormals noDenormals;
    bool delay = true;

    for (auto _ : state)
    {
        const int type = delay ? velvara::fxDelay : velvara::fxLowPass;

        for (int start = 0; start < blockSize; start += 32)
            for (int u = 0; u < numUnits; ++u)
                units[(size_t) u].process (type, 0.5f, 0.5f, 0.5f,
                                           bus.getWritePointer (2 * u) + start,
                                           bus.getWritePointer (2 * u + 1) + start, 32);

        delay = ! delay;
        benchmark::DoNotOptimize (bus.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_FxUnitsTypeChange)->Unit (benchmark::kMicrosecond);
