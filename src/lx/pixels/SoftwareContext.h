#pragma once

#include <optional>
#include <vector>
#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The transform from a context's units to its device pixels, when the context is the software
    // renderer (every window on Linux and Windows, and every image) and the transform only scales
    // uniformly and translates; nothing for any other context.
    std::optional<juce::AffineTransform> deviceTransform (juce::Graphics& g);

    // What a software context paints onto, for painters that write some pixels themselves: the
    // image (a transparency layer's while one is open), the transform from the context's units to
    // its pixels, and the clip, when the clip is a list of whole pixel rectangles, each painted
    // whole. Nothing for any other context or clip.
    struct DirectPixels
    {
        juce::Image image;
        juce::AffineTransform device;
        juce::RectangleList<int> clip;
    };

    std::optional<DirectPixels> directPixels (juce::Graphics& g);

    // The software renderer's own state of a context, for painters that must place things exactly
    // where it does; null for any other context.
    const juce::RenderingHelpers::SoftwareRendererSavedState* softwareRendererState (juce::Graphics& g);

    // Draws an image with its first pixel on device pixel `at`, as drawing it at full opacity with a
    // plain translation onto whole device pixels does, but writing the pixels under the clip's
    // rectangles directly: the renderer would first clip the image to the list of rectangles row by
    // row. The device pixels in leaveOut are not written. Draws nothing and returns false where
    // directPixels gives nothing or the fill is not opaque.
    bool copyImageToDevice (juce::Graphics& g, const juce::Image& image, juce::Point<int> at,
                            const juce::RectangleList<int>& leaveOut = {});

    // The premultiplied colour a fill with a vertical gradient gives each device row below
    // rowsBelow, in a software context with this transform: read back from the renderer itself, so
    // the bytes are its own. Empty when the gradient is not vertical.
    std::vector<juce::PixelARGB> verticalGradientRows (const juce::ColourGradient& gradient,
                                                       const juce::AffineTransform& device, int rowsBelow);

    // The whole device pixels inside an area given in the context's units, as the software renderer
    // rounds an excluded rectangle.
    juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<int> area, const juce::AffineTransform& device);
    juce::Rectangle<int> wholePixelsWithin (juce::Rectangle<float> area, const juce::AffineTransform& device);
}
