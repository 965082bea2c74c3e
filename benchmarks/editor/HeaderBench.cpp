#include <benchmark/benchmark.h>

#include "editor/PresetFolder.h"
#include "editor/VelvaraEditor.h"
#include "processor/VelvaraProcessor.h"

// Both run on the message thread at a click: the preset box's list after a save, and a step to
// the next sample, which lists and sorts the folder whenever it changed since the last step.

namespace
{
    struct ScratchFolder
    {
        ScratchFolder()    { folder.createDirectory(); }
        ~ScratchFolder()   { folder.deleteRecursively(); }

        juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("quorvel-bench", {}, false);
    };

    void writeShortWav (const juce::File& file)
    {
        juce::AudioBuffer<float> buffer (1, 64);
        buffer.clear();

        if (auto stream = file.createOutputStream())
            if (std::unique_ptr<juce::AudioFormatWriter> writer { juce::WavAudioFormat().createWriterFor (stream.get(), 44100.0, 1, 16, {}, 0) })
            {
                stream.release();
                writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
            }
    }
}

static void presetListing (benchmark::State& state)
{
    ScratchFolder scratch;
    const auto count = (int) state.range (0);

    for (int i = 0; i < count; ++i)
        scratch.folder.getChildFile ((i % 2 == 0 ? "Pad " : "pad ") + juce::String ((i * 7919) % count) + ".vlpreset").create();

    for (auto _ : state)
        benchmark::DoNotOptimize (velvara::presets::listUserPresets (scratch.folder).size());

    state.SetItemsProcessed (state.iterations() * count);
}
BENCHMARK (presetListing)->Arg (100)->Arg (2000)->Arg (8000)->Unit (benchmark::kMillisecond);

// Steps from the same file again and again. With `changing`, the folder's modification time moves
// before every step, as a file added there would move it, so every step lists the folder afresh.
static void stepThroughFolder (benchmark::State& state, bool changing)
{
    ScratchFolder scratch;
    const auto count = (int) state.range (0);

    // The first few are real files; the rest only need to be listed.
    for (int i = 0; i < count; ++i)
    {
        const auto name = "take " + juce::String (i).paddedLeft ('0', 5);

        if (i < 8)
            writeShortWav (scratch.folder.getChildFile (name + ".wav"));
        else
            scratch.folder.getChildFile (name + (i % 3 == 0 ? ".WAV" : ".wav")).create();
    }

    // A sample folder is rarely changed just before a step through it.
    auto changed = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    scratch.folder.setLastModificationTime (changed);

    VelvaraProcessor processor;
    std::unique_ptr<VelvaraEditor> editor (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    int failures = 0;
    editor->warningHandler = [&failures] (const juce::String&) { ++failures; };

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.loadSample (0, scratch.folder.getChildFile ("take 00003.wav"));

        if (changing)
        {
            changed = changed + juce::RelativeTime::seconds (1.0);
            scratch.folder.setLastModificationTime (changed);
        }

        state.ResumeTiming();

        editor->stepSampleFile (0, 1);
    }

    if (failures > 0)
        state.SkipWithError ("a step failed to load");

    editor.reset();
}

static void sampleStep (benchmark::State& state)                 { stepThroughFolder (state, false); }
static void sampleStepAfterAChange (benchmark::State& state)     { stepThroughFolder (state, true); }
BENCHMARK (sampleStep)->Arg (10)->Arg (1000)->Arg (5000)->Arg (23000)->Unit (benchmark::kMillisecond);
BENCHMARK (sampleStepAfterAChange)->Arg (23000)->Unit (benchmark::kMillisecond);
