#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "lx/look/CachedLayer.h"
#include "lx/look/KnobRenderer.h"
#include "lx/controls/VarySlider.h"

namespace velvara::ui
{
    // The rotary knob of a parameter: a vary slider drawn by the kit's knob renderer, with an
    // optional modulation preview (the range the routed envelopes sweep and where the value is now),
    // a help sentence for its tooltip and an active flag (inactive: drawn disabled, no preview).
    class Dial : public lx::VarySlider
    {
    public:
        struct ModulationPreview
        {
            bool active = false;
            float value = 0.0f;     // the modulated value now, normalised
            float low = 0.0f;       // ends of the modulation range, normalised
            float high = 0.0f;
            juce::String source;    // the modulating envelopes' names
        };

        // Previews closer than this to the shown one are not worth a repaint.
        static constexpr float previewTolerance = 0.0005f;

        Dial (juce::RangedAudioParameter* parameter, int role);
        ~Dial() override;

        // Stores the preview and repaints, unless nothing visible changed; small moves are not
        // taken over, so they cannot creep up unseen.
        void setModulationPreview (const ModulationPreview& newPreview);
        const ModulationPreview& getModulationPreview() const noexcept   { return preview; }

        // While a preview shows, the knob's still parts come from a picture and only the marker,
        // the preview's arc and dot (and a focus ring) are drawn on each repaint.
        void paint (juce::Graphics&) override;
        juce::String getTooltip() override;

        // The same picture drawn without the cached layer: what paint must match.
        void paintDirect (juce::Graphics&);

        // The picture of the still parts, for tests.
        const lx::CachedLayer& getStillLayer() const noexcept    { return stillLayer; }

        juce::RangedAudioParameter* parameter;
        ModulationPreview preview;
        juce::String helpText;
        int role;
        bool active = true;

        // The parameter's value text for a normalised value (clamped, converted, snapped).
        juce::String valueTextForProportion (float normalised) const;
        // The parameter's value text for the slider's current value.
        juce::String currentValueText() const;

    private:
        // The renderer's state for this dial now, and whether the preview is drawn.
        lx::KnobState knobState (bool& showsPreview);
        void paintPreview (juce::Graphics&, const lx::KnobState&);

        lx::CachedLayer stillLayer { true };
        lx::KnobState stillState;       // what the picture shows

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
    };
}
