#include <benchmark/benchmark.h>
#include <memory>

#include "processor/VelvaraProcessor.h"

// The whole engine through processBlock at 48 kHz in 512-sample blocks, four held notes and a
// stereo 48 kHz sample in every layer. The "realtime" counter is the real-time factor: seconds of
// audio rendered per second of one core.
namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    void set (VelvaraProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::shared_ptr<const velvara::SampleData> noiseSample (juce::int64 seed)
    {
        auto sample = std::make_shared<velvara::SampleData>();
        sample->sampleRate = rate;
        sample->buffer.setSize (2, (int) rate * 4);
        juce::Random noise (seed);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < sample->buffer.getNumSamples(); ++i)
                sample->buffer.setSample (ch, i, noise.nextFloat() - 0.5f);

        return sample;
    }

    template <typename Setup>
    void runEngine (benchmark::State& state, Setup&& setup)
    {
        auto processor = std::make_unique<VelvaraProcessor>();
        setup (*processor);

        for (int j = 0; j < velvara::numLayers; ++j)
            processor->samples[(size_t) j].store (noiseSample (j + 1));

        processor->prepareToPlay (rate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer notes, none;

        for (int note : { 48, 55, 60, 67 })
            notes.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

        processor->processBlock (buffer, notes);

        for (int block = 0; block < (int) rate / blockSize; ++block)   // one second: every pool is filled
            processor->processBlock (buffer, none);

        for (auto _ : state)
        {
            processor->processBlock (buffer, none);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const double audioSeconds = (double) state.iterations() * blockSize / rate;
        state.counters["realtime"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}

// Every pool full at 64 grains (2 s grains at 200 Hz), all eight effect slots on, reverb on.
static void BM_EngineFullLoad (benchmark::State& state)
{
    runEngine (state, [] (VelvaraProcessor& p)
    {
        using namespace velvara;
        const int types[numLayers][numFxSlots] = { { fxDelay, fxLowPass }, { fxDrive, fxFold },
                                                   { fxCrush, fxRingMod }, { fxBandPass, fxDelay } };

        for (int j = 0; j < numLayers; ++j)
        {
            set (p, layerParamId (j, "size"), 2000.0f);
            set (p, layerParamId (j, "density"), 200.0f);
            set (p, layerParamId (j, "level"), 0.8f);

            for (int slot = 0; slot < numFxSlots; ++slot)
            {
                set (p, fxParamId (j, slot, "type"), (float) types[j][slot]);
                set (p, fxParamId (j, slot, "mix"), 0.5f);
            }
        }

        set (p, "morph_x", 0.5f);
        set (p, "morph_y", 0.5f);
        set (p, "path_on", 0.0f);
        set (p, "rev_mix", 0.3f);
        set (p, "amp_s", 1.0f);
    });
}
BENCHMARK (BM_EngineFullLoad)->Unit (benchmark::kMillisecond);

// Factory program 1 as it stands, with four notes.
static void BM_EngineProgram1 (benchmark::State& state)
{
    runEngine (state, [] (VelvaraProcessor& p) { p.setCurrentProgram (1); });
}
BENCHMARK (BM_EngineProgram1)->Unit (benchmark::kMillisecond);
