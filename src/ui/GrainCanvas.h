#pragma once

#include <memory>
#include <juce_graphics/juce_graphics.h>

namespace velvara::ui
{
    // A picture at physical resolution that a wave view composes on every paint: its cached
    // background, then translucent rectangles and pre-rendered marks, blended in the order given.
    // The rasterising and blending are the software renderer's own, but run over whole rows in
    // vector code: hundreds of grains a paint through Graphics cost several milliseconds.
    class GrainCanvas
    {
    public:
        GrainCanvas();
        ~GrainCanvas();

        // Starts from a copy of `background`, which is `scale` pixels per unit; everything drawn
        // until the next begin() is clipped to `clip` (in units).
        void begin (const juce::Image& background, float scale, juce::Rectangle<int> clip);

        // A rectangle in units, with anti-aliased edges.
        void fillRect (juce::Rectangle<float> area, juce::Colour colour);

        // A premultiplied ARGB image with its top-left corner on the given pixel.
        void drawImageAt (const juce::Image& image, int x, int y);

        const juce::Image& getImage() const noexcept    { return image; }

        // Lets go of the picture (a hidden view need not keep megabytes); begin() makes a new one.
        void release();

    private:
        juce::PixelARGB* pixelAt (int x, int y) const noexcept;

        juce::Image image;
        std::unique_ptr<juce::Image::BitmapData> pixels;
        juce::Rectangle<int> clipArea;
        float scale = 1.0f;

        JUCE_DECLARE_NON_COPYABLE (GrainCanvas)
    };
}
