#pragma once

#include <array>
#include <functional>
#include <memory>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lx/controls/IconButton.h"
#include "processor/ParameterTable.h"
#include "ui/GrainFeed.h"
#include "ui/WaveView.h"

class VelvaraProcessor;

namespace velvara::ui
{
    // The overlay that shows every grain the engine plays: one row per layer with its figures and a
    // large wave view, a status line, a legend and a footer with the engine's state and the morph
    // point. It only asks to be closed (Escape, a click outside its panel, its Close button); showing
    // and hiding it is the editor's business.
    class GrainLens : public juce::Component
    {
    public:
        GrainLens (VelvaraProcessor& processor, const GrainFeed& feed);
        ~GrainLens() override;

        // Recomputes the texts from the feed and repaints what changed. Called on every refresh step
        // while the lens is visible, and when it is shown.
        void refresh();

        void mouseDown (const juce::MouseEvent&) override;
        void paint (juce::Graphics&) override;
        bool keyPressed (const juce::KeyPress&) override;
        void resized() override;
        void visibilityChanged() override;

        const juce::StringArray& getStats (int layer) const     { return stats[(size_t) layer]; }
        const juce::String& getStatus() const noexcept          { return status; }
        const juce::String& getMorphText() const noexcept       { return morphText; }

        // The texts of a row's figures, in the order they are printed.
        static juce::String sizeText (float milliseconds);
        static juce::String pitchText (float semitones);
        static juce::String oneDecimal (float value);

        static juce::Rectangle<float> panelBounds()             { return { 12.0f, 44.0f, 1224.0f, 618.0f }; }
        static float rowTop (int layer)                         { return 122.0f + 128.5f * (float) layer; }
        static int roundedRowTop (int layer);

        std::array<std::unique_ptr<WaveView>, velvara::numLayers> views;
        std::function<void()> onClose;

    private:
        void close();
        float legendItem (juce::Graphics& g, float x, const juce::String& caption, int swatch);
        void paintRow (juce::Graphics& g, int layer);

        VelvaraProcessor& processor;
        const GrainFeed& feed;
        lx::IconButton closeButton;
        std::array<juce::StringArray, velvara::numLayers> stats;
        juce::String status;
        juce::String morphText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GrainLens)
    };
}
