#include <benchmark/benchmark.h>
#include <optional>

#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"

namespace
{
    juce::String charactersFrom (juce::juce_wchar first, int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text += juce::String::charToString (first + (juce::juce_wchar) i);

        return text;
    }

    // The first paint of a name, as lx::drawText paints it, by a fallback lookup that has learnt
    // nothing yet, over a fresh copy of the kit's face (whose glyphs are not loaded yet either):
    // what the first frame showing the name costs. The lookup opens the installed faces afresh,
    // and its faces' own names keep the framework's laid-out lines and glyph pictures from earlier
    // iterations out of reach. Reading the system's list of families is timed too; fontconfig's
    // first reading of its caches in the process is not (it falls in an earlier iteration).
    void paintFirstTime (benchmark::State& state, const juce::String& name, double boundMs)
    {
        juce::Image image (juce::Image::ARGB, 1200, 28, true, juce::SoftwareImageType());
        std::optional<lx::FallbackFaces> faces;
        juce::Typeface::Ptr archivo;

        for (auto _ : state)
        {
            state.PauseTiming();
            faces.reset();
            archivo = lx::createTypeface (lx::FontFace::archivoRegular);
            state.ResumeTiming();

            faces.emplace();
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (faces->fontForText (lx::makeFont (archivo, 12.0f), name));
            g.drawText (name, juce::Rectangle<float> (0.0f, 0.0f, 1200.0f, 28.0f), juce::Justification::centredLeft, true);
        }

        faces.reset();
        state.counters["bound ms"] = boundMs;
    }
}

// A name no installed face can draw (CJK Extension B, which none of the faces the machine set-up
// installs has): every character is its missing glyph. Argument: its length.
static void BM_FirstPaintOfNameNoFaceDraws (benchmark::State& state)
{
    paintFirstTime (state, charactersFrom (0x20000, (int) state.range (0)), 20.0);
}
BENCHMARK (BM_FirstPaintOfNameNoFaceDraws)->Arg (200)->Arg (2000)->Unit (benchmark::kMillisecond);

// A name mixing Latin (the kit's face), Cyrillic (DejaVu Sans) and Japanese (Droid Sans Fallback).
static void BM_FirstPaintOfMixedName (benchmark::State& state)
{
    paintFirstTime (state, juce::String::fromUTF8 ("Pad \xd0\x9a\xd0\xbe\xd1\x88\xd0\xba\xd0\xb0 \xd0\xb1\xd0\xb0\xd1\x81 "
                                                   "\xe6\x97\xa5\xe6\x9c\xac\xe3\x81\xae\xe5\xa4\x9c "
                                                   "\xe3\x82\xb5\xe3\x83\xb3\xe3\x83\x97\xe3\x83\xab take 2.wav"), 10.0);
}
BENCHMARK (BM_FirstPaintOfMixedName)->Unit (benchmark::kMillisecond);

// Measuring a name once every character's face is known: what a layout pays on each pass.
// Argument: the length of a name no installed face can draw.
static void BM_MeasureKnownName (benchmark::State& state)
{
    const auto name = charactersFrom (0x22000, (int) state.range (0));
    const auto font = lx::fontForText (lx::makeFont (lx::archivoRegularTypeface(), 12.0f), name);
    benchmark::DoNotOptimize (font.getStringWidthFloat (name));

    for (auto _ : state)
        benchmark::DoNotOptimize (font.getStringWidthFloat (name));
}
BENCHMARK (BM_MeasureKnownName)->Arg (2000)->Unit (benchmark::kMillisecond);
