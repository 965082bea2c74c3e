#include <benchmark/benchmark.h>
#include "resources/EmbeddedResources.h"
#include "resources/FontData.h"
#include "lx/pixels/ImageCache.h"
#include "lx/look/Theme.h"

// A cache miss for the backdrop at a window size (the source stays decoded): what a live resize
// costs per new size. Arguments: width, height in physical pixels.
static void BM_BackdropFit (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1);
    lx::getCachedImage ("backdrop_jpg", 8, 8);      // decode once
    int jitter = 0;

    for (auto _ : state)
    {
        // A new size every time: 26 sizes cycle through the 25 kept copies, so every call misses.
        benchmark::DoNotOptimize (lx::getCachedImage ("backdrop_jpg", width + (jitter++ % 26), height).getWidth());
    }
}
BENCHMARK (BM_BackdropFit)->Args ({ 1248, 696 })->Args ({ 2496, 1392 })->Args ({ 300, 200 })->Unit (benchmark::kMillisecond);

// A cache hit: the walk over the kept copies.
static void BM_BackdropHit (benchmark::State& state)
{
    lx::getCachedImage ("backdrop_jpg", 1248, 696);

    for (auto _ : state)
        benchmark::DoNotOptimize (lx::getCachedImage ("backdrop_jpg", 1248, 696).getWidth());
}
BENCHMARK (BM_BackdropHit);

namespace
{
    // A darkening over the given height, one of 26 (so that 26 calls in turn all miss the cache).
    juce::ColourGradient benchShade (float height, int variant)
    {
        const juce::Colour background (0xff0c0d10);
        juce::ColourGradient g (background.withAlpha (0.18f), 0.0f, 0.0f,
                                background.withAlpha (0.90f), 0.0f, height + (float) (variant % 26), false);
        g.addColour (0.28, background.withAlpha (0.38f));
        g.addColour (0.55, background.withAlpha (0.62f));
        return g;
    }
}

// The photo fitted and darkened as the renderer does it: the fitted copy made (a miss every time:
// the width steps through more sizes than the cache keeps), drawn one to one into a fresh image at
// the scale, and the gradient filled over it. Arguments: width, height in physical pixels, scale.
static void BM_ShadedFitByRenderer (benchmark::State& state)
{
    const auto height = (int) state.range (1);
    const auto scale = (float) state.range (2);
    lx::getCachedImage ("backdrop_jpg", 8, 8);      // decode once
    int variant = 0;

    for (auto _ : state)
    {
        const auto width = (int) state.range (0) - variant % (2 * lx::imageCache::maxFittedCopies);
        juce::Image image (juce::Image::RGB, width, height, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.drawImageTransformed (lx::getCachedImage ("backdrop_jpg", width, height), juce::AffineTransform::scale (1.0f / scale));
        g.setGradientFill (benchShade ((float) height / scale, variant++));
        g.fillRect (0.0f, 0.0f, (float) width / scale, (float) height / scale);
        benchmark::DoNotOptimize (image.getPixelData());
    }
}
BENCHMARK (BM_ShadedFitByRenderer)->Args ({ 2496, 1392, 2 })->Args ({ 1248, 696, 1 })->Unit (benchmark::kMillisecond);

// The same pixels from the image cache's one pass, a miss every time.
static void BM_ShadedFit (benchmark::State& state)
{
    const auto width = (int) state.range (0), height = (int) state.range (1);
    const auto scale = (float) state.range (2);
    lx::getCachedImage ("backdrop_jpg", 8, 8);
    int variant = 0;

    for (auto _ : state)
        benchmark::DoNotOptimize (lx::getShadedFit ("backdrop_jpg", width, height, scale,
                                                    benchShade ((float) height / scale, variant++)).getPixelData());
}
BENCHMARK (BM_ShadedFit)->Args ({ 2496, 1392, 2 })->Args ({ 1248, 696, 1 })->Unit (benchmark::kMillisecond);

// Unpacking and checking one WOFF face, as each typeface does once.
static void BM_UnpackWoff (benchmark::State& state)
{
    const auto bytes = lx::fontData (lx::FontFace::soraSemiBold);

    for (auto _ : state)
        benchmark::DoNotOptimize (lx::unpackFontData (bytes.data, bytes.size).getSize());
}
BENCHMARK (BM_UnpackWoff)->Unit (benchmark::kMicrosecond);

// One raised panel with its caption, as every section paints it, at display scale 2.
static void BM_DrawPanel (benchmark::State& state)
{
    juce::Image image (juce::Image::ARGB, 700, 620, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));

    for (auto _ : state)
        lx::drawPanel (g, { 10.0f, 10.0f, 322.0f, 288.0f }, "Layer detail", 1.0f);
}
BENCHMARK (BM_DrawPanel)->Unit (benchmark::kMicrosecond);
