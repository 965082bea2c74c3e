#pragma once

#include <functional>
#include <optional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/Shape.h"
#include "lx/look/CachedLayer.h"

class VelvaraProcessor;

namespace velvara::ui
{
    // The breakpoint editor of one modulation envelope: phase left to right, value bottom to top.
    // The first point stays at phase 0 and the last at 1; points keep their order. Every edit
    // writes the whole shape into the processor's shape store at once.
    class EnvGraph : public juce::Component
    {
    public:
        explicit EnvGraph (VelvaraProcessor& processor);
        ~EnvGraph() override;

        void setEnvelope (int index);
        int getEnvelope() const noexcept  { return envelope; }

        void reloadShape();
        void commitShape();
        // Marks the envelope's running phase; an empty value hides the playhead.
        void setPlayhead (std::optional<float> phase);
        std::optional<float> getPlayhead() const noexcept  { return playhead; }

        int pointIndexAt (juce::Point<float> position) const;

        juce::Rectangle<float> plotArea() const;
        juce::Point<float> toPixel (velvara::Shape::Point point) const;
        velvara::Shape::Point toUnit (juce::Point<float> position) const;

        const velvara::Shape& getShape() const noexcept  { return shape; }
        int getSelected() const noexcept                  { return selected; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;

        std::function<void()> onChange;

        static constexpr float hitRadius = 8.0f;

        // The area the playhead covers at a phase.
        juce::Rectangle<int> playheadBounds (float phase) const;

        // The same picture drawn without the cached layer: what paint must match.
        void paintDirect (juce::Graphics&);

        // The picture of the still parts, for tests.
        const lx::CachedLayer& getStillLayer() const noexcept    { return stillLayer; }

    private:
        void changed();
        void paintStill (juce::Graphics&);
        void paintPlayhead (juce::Graphics&);

        VelvaraProcessor& processor;
        velvara::Shape shape;
        std::optional<float> playhead;
        int envelope = 0;
        int selected = -1;
        lx::CachedLayer stillLayer { true };    // surface, title, grid and curve

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvGraph)
    };
}
