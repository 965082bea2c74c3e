#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/Shape.h"
#include "lx/look/CachedLayer.h"
#include "lx/pixels/RadialGradientMap.h"

class VelvaraProcessor;

namespace velvara::ui
{
    // The XY morph pad: the four layers at its corners, glowing with their mix weights, the editable
    // morph path and the live morph point. Every edit writes the whole path into the processor's
    // shape store at once.
    class MorphPad : public juce::Component
    {
    public:
        explicit MorphPad (VelvaraProcessor& processor);
        ~MorphPad() override;

        // Takes the stored path again (after a program, a randomise, a path preset or Clear).
        void reloadPath();
        // Writes the pad's path into the processor.
        void commitPath();
        // Follows the engine's live morph point, weights and path switches; repaints only on change.
        void refresh (bool playing);

        // The point drawn under a position (the topmost within 9 pixels), or -1.
        int pointIndexAt (juce::Point<float> position) const;

        juce::Rectangle<float> padArea() const;
        juce::Point<float> toPixel (velvara::Shape::Point point) const;
        velvara::Shape::Point toUnit (juce::Point<float> position) const;

        const velvara::Shape& getPath() const noexcept  { return path; }
        int getSelected() const noexcept                 { return selected; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onChange;

        static constexpr float inset = 16.0f;
        static constexpr float hitRadius = 9.0f;
        static const juce::Colour accent;

        // A corner glow follows its layer's weight in steps of one alpha level (41 of them at most,
        // each under one colour level). While the weights move, the glows are drawn again only once
        // a level is this many steps behind; they catch up exactly when the weights rest. Each time
        // the whole screen is painted again: a path running fast would ask for that every few frames.
        static constexpr int glowStep = 8;

        // The alpha levels the corner glows are drawn with.
        const std::array<juce::uint8, 4>& getGlowLevels() const noexcept    { return glowLevels; }

        // The area the morph point covers, as drawn now.
        juce::Rectangle<int> pointBounds() const;

        // What the corner glows fill; the path, the handles and the chips lie within it too.
        juce::Rectangle<float> glowArea() const;

        // Where every paint covers the pad with opaque pixels: its screen inside the rounded
        // corners; nothing while the pad is too small to be painted.
        juce::RectangleList<float> opaqueArea() const;

        // The same picture drawn without cached layers or sprites: what paint must match.
        void paintDirect (juce::Graphics&);

        // The picture of the still parts, for tests.
        const lx::CachedLayer& getStillLayer() const noexcept    { return stillLayer; }

    private:
        void changed();
        void stillChanged();
        void paintBackdrop (juce::Graphics&);
        void paintGlows (juce::Graphics&, juce::Image* layer);
        void paintPath (juce::Graphics&);
        void paintPoint (juce::Graphics&, bool glowFromSprite);
        void drawPointGlow (juce::Graphics&, juce::Point<float> point);

        VelvaraProcessor& processor;
        // The path switches, looked up once: the refresh reads them on every tick.
        const std::atomic<float>* pathOnValue;
        const std::atomic<float>* pathModeValue;
        velvara::Shape path;
        int selected = -1;
        lx::CachedLayer backdropLayer;      // surface, backdrop picture and grid
        lx::CachedLayer stillLayer { true };    // the backdrop layer, corner glows, chips, path and handles
        std::array<lx::RadialGradientMap, 4> glowMaps;
        static constexpr int glowPhases = 8;
        std::array<juce::Image, glowPhases * glowPhases> glowSprites;   // the point's glow, per eighth of a pixel
        float glowSpriteScale = 0.0f;
        float morphX = 0.0f, morphY = 0.0f;
        std::array<float, 4> weights {};
        std::array<juce::uint8, 4> glowLevels {};
        int pathMode = 0;
        bool pathOn = false;
        bool playing = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MorphPad)
    };
}
