/*
 * Draws a parameter's rotary knob through lx::drawKnob and, while a modulation preview is active,
 * adds a green arc and a dot from the value to the modulated value. knobState builds the
 * renderer's state and folds the preview into its modulation as a sorted range and a position.
 * paint keeps the unchanging parts in stillLayer, keyed on stillState, and draws the moving parts
 * and the preview over them on each repaint. paintDirect draws the same picture in one pass. The
 * tooltip joins the preview's value texts to helpText.
 */
#include "ui/Dial.h"

#include <cmath>

#include "lx/text/FormatParameterValue.h"
#include "lx/look/KnobRenderer.h"
#include "lx/look/PropertyKeys.h"

namespace velvara::ui
{
    namespace
    {
        const juce::Colour modulationGreen { lx::colours::modulation };
        // The preview's range ring is the modulation colour made partly transparent.
        const juce::Colour previewRing { lx::colours::modulation.withAlpha ((juce::uint8) 0x66) };
        const juce::Colour previewDot { lx::colours::controlText };

        // Sizes are in units of a 60-unit square, and paintPreview scales them to the component:
        // on a 120-pixel knob a unit is 2 px, so the arc sits at radius 56 px.
        constexpr float previewRadius = 28.0f;      // on the 60-unit knob grid
        constexpr float previewThickness = 2.0f;
        constexpr float previewDotDiameter = 2.8f;

        // Values within previewTolerance count as equal, so 0.5 and 0.5004 do not trigger a
        // repaint.
        bool near (float a, float b)
        {
            return std::abs (a - b) <= Dial::previewTolerance;
        }
    }

    // The knob has no text box and no popup; the name is taken from the parameter, cut to 64
    // characters, and the role is kept as a component property under lx::keys::knobRole. It can
    // take keyboard focus, but a click does not take focus.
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
        // A change of source text or of the active flag always repaints; the three numbers are
        // compared to the stored preview within the tolerance.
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

    // The base state comes from the slider's position as a proportion 0..1 between the rotary
    // start and end angles, and is drawn disabled when active is false.
    lx::KnobState Dial::knobState (bool& showsPreview)
    {
        const auto pos = (float) valueToProportionOfLength (getValue());
        const auto rotary = getRotaryParameters();

        auto state = lx::readKnobState (*this, pos, rotary.startAngleRadians, rotary.endAngleRadians);
        state.enabled = state.enabled && active;

        if (preview.active && active)
        {
            lx::KnobModulation modulation;
            modulation.depth = 0.0f;
            modulation.value = 0.0f;
            modulation.colour = previewRing;
            // The range is sorted, so a preview with low 0.8 and high 0.2 draws the same band as
            // 0.2..0.8.
            modulation.rangeLow = juce::jmin (preview.low, preview.high);
            modulation.rangeHigh = juce::jmax (preview.low, preview.high);
            modulation.hasRange = true;
            modulation.position = preview.value;
            modulation.hasPosition = true;
            modulation.readable = false;
            state.modulation = modulation;
        }

        // A preview shows only on an enabled knob, so a disabled slider hides it even when active
        // is true.
        showsPreview = preview.active && state.enabled;
        return state;
    }

    // The arc from the value to the modulated value now, and the dot where it ends.
    void Dial::paintPreview (juce::Graphics& g, const lx::KnobState& state)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto unit = juce::jmin (w, h) / 60.0f;
        const juce::Point<float> centre (w / 2.0f, h / 2.0f);
        // valueAngle is interpolated along the sweep: with start -2.4 rad, end 2.4 rad and value
        // 0.25, it comes to -1.2 rad. The preview value is clamped to 0..1 first, so the dot never
        // leaves the sweep.
        const auto range = state.endAngle - state.startAngle;
        const auto valueAngle = state.startAngle + range * state.value;
        const auto previewAngle = state.startAngle + range * juce::jlimit (0.0f, 1.0f, preview.value);

        lx::strokeValueArc (g, centre, previewRadius * unit, previewThickness * unit,
                            valueAngle, previewAngle, modulationGreen, 1.0f);

        const auto dot = centre.getPointOnCircumference (previewRadius * unit, previewAngle);
        const auto d = previewDotDiameter * unit;
        g.setColour (previewDot);
        g.fillEllipse (dot.x - d / 2.0f, dot.y - d / 2.0f, d, d);
    }

    void Dial::paint (juce::Graphics& g)
    {
        bool showsPreview = false;
        const auto state = knobState (showsPreview);
        const auto area = getLocalBounds().toFloat();

        // A knob without a moving preview repaints only when it is touched: no picture to keep.
        if (! showsPreview)
        {
            // The cached picture is freed and its key cleared, so the next preview starts with a
            // fresh picture.
            stillLayer.release();
            stillState = {};
            lx::drawKnob (g, area, state, role);
            return;
        }

        // The picture leaves out what the preview moves and the focus ring drawn over it. It is
        // made when the same still parts are painted a second time, so that a resize or a drag,
        // which change them on every paint, costs no more than drawing the knob.
        auto still = state;
        // The still key leaves out the focus ring and the moving position, so the picture is
        // rebuilt only when the drawn still parts differ. modulation is always set here, because
        // showsPreview needs the preview branch of knobState to have run.
        still.focused = false;
        still.modulation->position = 0.0f;

        if (still != stillState)
        {
            stillState = still;
            stillLayer.invalidate();
        }

        stillLayer.draw (g, getLocalBounds(), [&] (juce::Graphics& layer)
        {
            lx::drawKnob (layer, area, still, role, lx::KnobParts::still);
        });

        // The moving parts go over the cached still parts, and the preview arc and dot go on top
        // of both.
        lx::drawKnob (g, area, state, role, lx::KnobParts::moving);
        paintPreview (g, state);
    }

    void Dial::paintDirect (juce::Graphics& g)
    {
        bool showsPreview = false;
        const auto state = knobState (showsPreview);
        lx::drawKnob (g, getLocalBounds().toFloat(), state, role);

        if (showsPreview)
            paintPreview (g, state);
    }

    juce::String Dial::valueTextForProportion (float normalised) const
    {
        // NaN or infinity becomes 0 before clamping. Without a parameter, the text is the
        // proportion to two decimals.
        const auto p = juce::jlimit (0.0f, 1.0f, std::isfinite (normalised) ? normalised : 0.0f);

        if (parameter == nullptr)
            return juce::String (p, 2);

        const auto& range = parameter->getNormalisableRange();
        // The proportion is mapped into the parameter's range and snapped to a legal value, so a
        // 0..10 range with step 1 turns 0.52 into 5.
        return lx::formatParameterValue (*parameter, range.snapToLegalValue (range.convertFrom0to1 (p)));
    }

    juce::String Dial::currentValueText() const
    {
        // getValue is the slider's own value, not a proportion.
        if (parameter == nullptr)
            return juce::String (getValue(), 2);

        return lx::formatParameterValue (*parameter, (float) getValue());
    }

    juce::String Dial::getTooltip()
    {
        juce::String tip;

        // The preview part names the source, then gives the current value, the modulated value and
        // the range low to high, each as the parameter's text.
        if (preview.active)
            tip << "Modulated by " << preview.source << ": " << currentValueText()
                << juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")) << valueTextForProportion (preview.value)
                << " now (range " << valueTextForProportion (preview.low)
                << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x93 ")) << valueTextForProportion (preview.high) << ")";

        if (helpText.isNotEmpty())
        {
            // The preview text and the help text are joined with a full stop.
            if (tip.isNotEmpty())
                tip << ". ";

            tip << helpText;
        }

        return tip;
    }
}
