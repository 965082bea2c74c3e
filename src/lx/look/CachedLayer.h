#pragma once

#include <functional>
#include <optional>
#include <juce_graphics/juce_graphics.h>
#include "lx/pixels/SoftwareContext.h"

namespace lx
{
    // A picture of a view's still parts at the device's own resolution. It is painted again only
    // after invalidate, or when the area's size, the scale or the area's offset within a device
    // pixel differs from last time, so a repaint that moves something over it costs one copy.
    //
    // With the software renderer the picture is painted at the same offset within a pixel as the
    // area has on the device and copied onto whole device pixels: the copy gives what painting the
    // parts straight onto the device gives, except where they are translucent over what lies
    // behind the view (a level of rounding there). Other contexts get it stretched over the area.
    class CachedLayer
    {
    public:
        using Painter = std::function<void (juce::Graphics&)>;

        // With madeOnSecondDraw, the first draw at a new size, scale or offset within a pixel, and
        // the first after invalidate, paint the parts straight onto the context (over the base's
        // picture, with a base) and the picture is made by the next draw: each size of a resize
        // drag, and each step of an edit, is painted once and costs no more than painting the parts.
        // That paint can differ from the picture's by rounding: a level where translucent parts
        // blend over what lies behind, and a few levels on a shape's edge pixel, which the renderer
        // places from coordinates relative to the window instead of the picture.
        // The layer's very first draw makes the picture.
        explicit CachedLayer (bool secondDraw = false) : madeOnSecondDraw (secondDraw) {}

        // Draws the layer over area (in the context's units), painting it first when needed;
        // paint draws the parts in the same units as the context. With a base layer, prepared for
        // the same area and context, the picture starts as a copy of the base's, and is painted
        // again whenever the base is.
        void draw (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint,
                   const CachedLayer* base = nullptr);

        // Paints the picture when needed, without drawing it: for a base layer.
        void prepare (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paint);

        // What the layer shows has changed: the next draw paints it again.
        void invalidate() noexcept          { valid = false; directNext = true; }

        // What the layer shows has changed, and stays so for a while: the next draw makes the
        // picture whatever the policy.
        void remake() noexcept              { valid = false; directNext = false; }

        // Lets go of the picture.
        void release()                      { image = {}; valid = false; }

        bool isValid() const noexcept       { return valid && image.isValid(); }

        // The picture being painted, for a painter that writes some of its pixels itself (through
        // the deviceTransform of the context it is given); null while the painter paints straight
        // onto a context.
        juce::Image* pictureBeingPainted() noexcept     { return rendering ? &image : nullptr; }

        // How often the picture has been painted, for tests and diagnostics.
        int paintCount() const noexcept     { return paints; }

    private:
        struct Placement
        {
            std::optional<juce::AffineTransform> device;
            float scale = 1.0f;
            juce::Point<int> corner;        // the device pixel of the picture's first pixel
            juce::Point<float> phase;       // the area's offset within that pixel
            int width = 1, height = 1;
        };

        static Placement place (juce::Graphics&, juce::Rectangle<int> area);
        static bool sameGeometry (const Placement&, juce::Rectangle<int> area,
                                  float scale, juce::Point<float> phase, juce::Rectangle<int> other);
        bool fits (const Placement&, juce::Rectangle<int> area) const;
        void render (const Placement&, juce::Rectangle<int> area, const Painter&, const CachedLayer* base);
        void blit (juce::Graphics&, const Placement&, juce::Rectangle<int> area) const;

        const bool madeOnSecondDraw;
        juce::Image image;
        juce::Rectangle<int> paintedArea;
        float paintedScale = 0.0f;
        juce::Point<float> paintedPhase;
        bool valid = false, rendering = false;
        int paints = 0, baseCount = 0;

        // Where the layer was last drawn, and whether the next draw at that place paints directly.
        bool drawnBefore = false, directNext = false;
        juce::Rectangle<int> lastArea;
        float lastScale = 0.0f;
        juce::Point<float> lastPhase;
    };
}
