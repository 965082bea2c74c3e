#include "ui/Dial.h"

#include <cmath>

#include "lx/FormatParameterValue.h"
#include "lx/KnobRenderer.h"
#include "lx/PropertyKeys.h"

namespace velvara::ui
{
    namespace
    {
        const juce::Colour modulationGreen { 0xff8fb88d };
        const juce::Colour previewRing { 0x668fb88d };
        const juce::Colour previewDot { 0xfff3e7d8 };

        constexpr float previewRadius = 28.0f;      // on the 60-unit knob grid
        constexpr float previewThickness = 2.0f;
        constexpr float previewDotDiameter = 2.8f;

        bool near (float a, float b)
        {
            return std::abs (a - b) <= Dial::previewTolerance;
        }
    }

    Dial::Dial (juce::RangedAudioParameter* p, int knobRole)
        : parameter (p), role (knobRole)
    {
        setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        setPopupDisplayEnabled (false, false, nullptr, 2000);

        if (parameter != nullptr)
            setName (parameter->getName (64));

        getProperties().set (lx::keys::knobRole, role);
        setWantsKeyboardFocus (true);
        setMouseClickGrabsKeyboardFocus (false);
        setRepaintsOnMouseActivity (true);
        repaint();
    }

    Dial::~Dial() = default;

    void Dial::setModulationPreview (const ModulationPreview& next)
    {
        const bool unchanged = next.active == preview.active
                            && next.source == preview.source
                            && near (next.value, preview.value)
                            && near (next.low, preview.low)
                            && near (next.high, preview.high);

        if (unchanged)
            return;

        preview = next;
        repaint();
    }

    void Dial::paint (juce::Graphics& g)
    {
        const auto pos = (float) valueToProportionOfLength (getValue());
        const auto rotary = getRotaryParameters();
        const auto start = rotary.startAngleRadians;
        const auto end = rotary.endAngleRadians;

        auto state = lx::readKnobState (*this, pos, start, end);
        state.enabled = state.enabled && active;

        const bool showPreview = preview.active && active;

        if (showPreview)
        {
            lx::KnobModulation modulation;
            modulation.depth = 0.0f;
            modulation.value = 0.0f;
            modulation.colour = previewRing;
            modulation.rangeLow = juce::jmin (preview.low, preview.high);
            modulation.rangeHigh = juce::jmax (preview.low, preview.high);
            modulation.hasRange = true;
            modulation.position = preview.value;
            modulation.hasPosition = true;
            modulation.readable = false;
            state.modulation = modulation;
        }

        const auto w = (float) getWidth(), h = (float) getHeight();
        lx::drawKnob (g, { 0.0f, 0.0f, w, h }, state, role);

        if (showPreview && state.enabled)
        {
            const auto unit = juce::jmin (w, h) / 60.0f;
            const juce::Point<float> centre (w / 2.0f, h / 2.0f);
            const auto valueAngle = start + (end - start) * pos;
            const auto previewAngle = start + (end - start) * juce::jlimit (0.0f, 1.0f, preview.value);

            lx::strokeValueArc (g, centre, previewRadius * unit, previewThickness * unit,
                                valueAngle, previewAngle, modulationGreen, 1.0f);

            const auto dot = centre.getPointOnCircumference (previewRadius * unit, previewAngle);
            const auto d = previewDotDiameter * unit;
            g.setColour (previewDot);
            g.fillEllipse (dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);
        }
    }

    juce::String Dial::valueTextForProportion (float normalised) const
    {
        const auto p = juce::jlimit (0.0f, 1.0f, std::isfinite (normalised) ? normalised : 0.0f);

        if (parameter == nullptr)
            return juce::String (p, 2);

        const auto& range = parameter->getNormalisableRange();
        return lx::formatParameterValue (*parameter, range.snapToLegalValue (range.convertFrom0to1 (p)));
    }

    juce::String Dial::currentValueText() const
    {
        if (parameter == nullptr)
            return juce::String (getValue(), 2);

        return lx::formatParameterValue (*parameter, (float) getValue());
    }

    juce::String Dial::getTooltip()
    {
        juce::String tip;

        if (preview.active)
            tip << "Modulated by " << preview.source << ": " << currentValueText()
                << juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) << valueTextForProportion (preview.value)
                << " now (range " << valueTextForProportion (preview.low)
                << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 ")) << valueTextForProportion (preview.high) << ")";

        if (helpText.isNotEmpty())
        {
            if (tip.isNotEmpty())
                tip << ". ";

            tip << helpText;
        }

        return tip;
    }
}
