/*
 * Lays out and paints the labelled cell around one Dial. The constructor binds the dial to its
 * parameter through a SliderParameterAttachment and registers the box as the dial's slider, mouse
 * and component listener, so value changes, drags, hover and enablement changes all repaint the
 * caption and pill. The destructor removes those listeners and drops the attachment before the
 * dial member is destroyed. resized() and paint() share the geometry helpers contentTop, labelY
 * and pillBounds; compact mode pins the knob to the top and adds a value pill.
 */
#include "ui/KnobBox.h"

#include "resources/EmbeddedResources.h"
#include "lx/text/FormatParameterValue.h"
#include "lx/text/Fonts.h"
#include "lx/look/Painters.h"
#include "lx/look/PropertyKeys.h"
#include "ui/EditorColours.h"

namespace velvara::ui
{
    namespace
    {
        const juce::Colour labelColour { colours::captionText };
        const juce::Colour inactiveColour { colours::dimText };
        const juce::Colour pillTextColour { colours::valueText };

        constexpr float labelFontHeight = 11.0f;
        constexpr float labelLineHeight = 12.0f;
        constexpr float pillFontHeight = 10.0f;

        juce::Font pillFont()     { return lx::makeFont (lx::monoRegularTypeface(), pillFontHeight, 0); }
    }

    KnobBox::KnobBox (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID,
                      const juce::String& labelText, int style)
        : label (labelText),
          metrics (lx::knobMetrics (style)),
          dial (state.getParameter (parameterID), style)
    {
        // An unknown parameter ID leaves the dial without an attachment and without a reset value.
        if (auto* parameter = state.getParameter (parameterID))
        {
            attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, dial, state.undoManager);

            const auto& range = parameter->getNormalisableRange();
            // The default is normalised; it is clamped to 0..1, mapped into the real range and
            // snapped to a legal value, and a double-click or an alt-click returns the dial to it.
            const auto normalisedDefault = juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue());
            dial.setDoubleClickReturnValue (true, range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault)),
                                            juce::ModifierKeys::altModifier);
        }

        // Style 2 replaces the renderer's caption offset with smallLabelTop, 38.
        if (style == 2)
            metrics.labelTop = (float) smallLabelTop;

        dial.addListener (this);
        // With false the box hears only the dial's own mouse events, not those of its children;
        // mouseEnter and mouseExit then repaint the box.
        dial.addMouseListener (this, false);
        dial.addComponentListener (this);
        addAndMakeVisible (dial);
        getProperties().set (lx::keys::parameterID, parameterID);
    }

    KnobBox::~KnobBox()
    {
        dial.removeListener (this);
        dial.removeMouseListener (this);
        dial.removeComponentListener (this);
        attachment.reset();
    }

    void KnobBox::setCompact (bool shouldBeCompact)
    {
        // Repeating the current mode costs no relayout.
        if (compact == shouldBeCompact)
            return;

        compact = shouldBeCompact;
        // Called directly because the box keeps its size; only the dial's place within it changes.
        resized();
        repaint();
    }

    void KnobBox::setActive (bool shouldBeActive)
    {
        if (dial.active == shouldBeActive)
            return;

        dial.active = shouldBeActive;
        // Both repaint: the dial draws its own inactive look, and the box dims its caption and
        // pill through showsEnabled.
        dial.repaint();
        repaint();
    }

    juce::String KnobBox::valueText() const
    {
        // During a vary drag with a getter set, the pill shows the depth as a whole percentage: a
        // vary of 0.25 gives 25.
        if (dial.varyDragging && dial.getVary != nullptr)
            return "Vary " + juce::String (juce::CharPointer_UTF8 ("\xc2\xb1"))
                 + juce::String (juce::roundToInt (dial.getVary() * 100.0f)) + " %";

        return dial.currentValueText();
    }

    float KnobBox::contentTop() const
    {
        // Centres the group of caption offset, caption height and 2 units of padding vertically; a
        // box shorter than the group is pinned to 0. Height 80, labelTop 50 and labelHeight 12
        // give (80 - 64) / 2 = 8.
        return juce::jmax (0.0f, ((float) getHeight() - metrics.labelTop - metrics.labelHeight - 2.0f) / 2.0f);
    }

    float KnobBox::labelY() const
    {
        // In compact mode the caption sits right under the dial's bottom edge, as resized() placed
        // it.
        return compact ? (float) dial.getBottom() : contentTop() + metrics.labelTop;
    }

    juce::Rectangle<float> KnobBox::pillBounds() const
    {
        const auto textWidth = pillFont().getStringWidthFloat (valueText());
        // The lower limit wins in a box narrower than the pill's minimum.
        const auto w = juce::jmax ((float) pillMinWidth, juce::jmin ((float) getWidth() - 4.0f, textWidth + 10.0f));
        // Centred horizontally, one caption line below labelY.
        return { (float) getWidth() / 2.0f - w / 2.0f, labelY() + labelLineHeight, w, (float) pillHeight };
    }

    void KnobBox::resized()
    {
        float size, top;

        if (compact)
        {
            // Compact mode leaves compactTextSpace (25) under the knob but never grows it past the
            // metric diameter: height 60 with diameter 48 gives min(35, 48) = 35.
            size = juce::jmin ((float) (getHeight() - compactTextSpace), metrics.diameter);
            top = 0.0f;
        }
        else
        {
            size = metrics.diameter;
            top = contentTop() + metrics.knobTop;
        }

        // A compact box under 25 high would otherwise give a negative size.
        size = juce::jmax (0.0f, size);
        dial.setBounds (juce::roundToInt ((float) getWidth() / 2.0f - size / 2.0f), juce::roundToInt (top),
                        juce::roundToInt (size), juce::roundToInt (size));
    }

    bool KnobBox::showsEnabled() const
    {
        // The caption and pill dim when the dial is disabled or marked inactive.
        return dial.isEnabled() && dial.active;
    }

    void KnobBox::paint (juce::Graphics& g)
    {
        const bool lit = showsEnabled();
        const auto y = labelY();

        g.setColour (lit ? labelColour : inactiveColour);
        g.setFont (lx::makeFont (lx::archivoRegularTypeface(), labelFontHeight, 0));
        g.drawText (label, juce::Rectangle<float> (0.0f, y, (float) getWidth(), labelLineHeight),
                    juce::Justification::centred, true);

        // The pill is drawn only in compact mode; otherwise the caption is the whole paint.
        if (! compact)
            return;

        const auto pill = pillBounds();
        lx::drawSurface (g, pill, 1.0f, 0);
        g.setColour (lit ? pillTextColour : inactiveColour);
        g.setFont (pillFont());
        g.drawText (valueText(), pill, juce::Justification::centred, false);
    }

    // Each hook only repaints, since hover, value and drag state all change what the caption or
    // pill shows.
    void KnobBox::mouseEnter (const juce::MouseEvent&)           { repaint(); }
    void KnobBox::mouseExit (const juce::MouseEvent&)            { repaint(); }
    void KnobBox::sliderValueChanged (juce::Slider*)             { repaint(); }
    void KnobBox::sliderDragStarted (juce::Slider*)              { repaint(); }
    void KnobBox::sliderDragEnded (juce::Slider*)                { repaint(); }
    void KnobBox::componentEnablementChanged (juce::Component&)  { repaint(); }
}
