#pragma once

#include <vector>
#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // Where each device pixel of an area falls on a radial gradient, kept so that filling the area
    // again in other colours costs a table lookup and a blend per pixel instead of a square root,
    // and nothing where the colours there are wholly transparent.
    // The positions come from the software renderer's own gradient iterators and the colours from
    // its own lookup table, so a fill gives exactly the pixels of setGradientFill and fillRect.
    class RadialGradientMap
    {
    public:
        // Fills area (in units that device maps onto image's pixels) with the radial gradient into
        // image, as a context on image with that transform and no clip would. Draws nothing and
        // returns false, for the caller to fill the area itself, when the area's edges do not fall
        // on whole device pixels (partly covered pixels are the renderer's to blend), when the
        // transform rotates, and the first time an area is filled: a map that would serve only one
        // fill would cost more than the fill, so it is made the second time.
        bool fill (juce::Image& image, const juce::AffineTransform& device, juce::Rectangle<float> area,
                   const juce::ColourGradient& gradient);

        // What fill does before it draws: true when it would draw (it then needs fillPrepared to).
        bool prepare (const juce::Image& image, const juce::AffineTransform& device, juce::Rectangle<float> area,
                      const juce::ColourGradient& gradient);

        // The prepared maps' gradients blended into image one after another, as fill does for each
        // in turn, but row by row: a row is blended by every gradient while it is in the cache.
        static void fillPrepared (juce::Image& image, const RadialGradientMap* const* maps, size_t count);

        // The device pixels a prepared map may change.
        juce::Rectangle<int> getPixels() const noexcept     { return pixels; }

    private:
        bool mapFor (const juce::Image& image, const juce::AffineTransform& device, juce::Rectangle<float> area,
                     const juce::ColourGradient& gradient);

        // What the map was made for, or what was filled last without one.
        juce::AffineTransform mappedDevice;
        juce::Rectangle<float> mappedArea;
        juce::Point<float> mappedCentre, mappedEdge;
        juce::Rectangle<int> mappedImage;
        bool mappedToTransparent = false;
        bool seen = false;

        juce::Rectangle<int> pixels;            // the device pixels the map covers
        std::vector<juce::uint8> positions;     // each pixel's entry in the lookup table, row by row
        int entries = 0;

        // The colours prepared: the lookup table, and the first entry from which all are clear.
        juce::HeapBlock<juce::PixelARGB> table;
        int clearFrom = 0;
    };
}
