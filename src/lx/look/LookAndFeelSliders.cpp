/*
 * Draws sliders for the look and feel. drawLinearSlider sends two- and three-value sliders to the
 * base V4 drawing and non-bar styles to drawPlainLinearSlider. It draws the bar styles itself, as
 * a well with a clipped value fill. Linear fills start at zero for bipolar sliders and at the low
 * end otherwise, using the track colour when one is set. drawRotarySlider reads a knob role from
 * the slider's properties and hands geometry and state to drawKnob. The text box and layout
 * overrides restyle the label and clear the reset modifier on each layout.
 */
#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/look/KitColours.h"
#include "lx/look/KnobRenderer.h"
#include "lx/look/LookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "lx/look/Theme.h"

namespace lx
{
    namespace
    {
        // Clamps negative sizes to zero, so a bar whose value sits outside its bounds fills
        // nothing rather than a negative width.
        float max0 (float v) { return juce::jmax (0.0f, v); }

        // The bipolar property, when present, decides outright. Otherwise the range must strictly
        // straddle zero: −12..12 is bipolar, while 0..1 and −1..0 are not.
        bool isBipolar (const juce::Slider& slider)
        {
            const auto& properties = slider.getProperties();

            if (properties.contains (keys::bipolar))
                return (bool) properties[keys::bipolar];

            return slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0;
        }

        // The slider's own track colour beats the fallback. Disabled sliders halve its alpha
        // rather than switching colour.
        juce::Colour valueColour (const juce::Slider& slider, juce::Colour fallback)
        {
            const auto colour = slider.isColourSpecified (juce::Slider::trackColourId)
                                    ? slider.findColour (juce::Slider::trackColourId) : fallback;
            return slider.isEnabled() ? colour : colour.withMultipliedAlpha (0.5f);
        }
    }

    void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
    {
        if (slider.isTwoValue() || slider.isThreeValue())
        {
            juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                    style, slider);
            return;
        }

        if (style != juce::Slider::LinearBar && style != juce::Slider::LinearBarVertical)
        {
            drawPlainLinearSlider (g, x, y, width, height, sliderPos, slider);
            return;
        }

        const auto dark = isOnDark (slider);
        const juce::Rectangle<float> bounds ((float) x, (float) y, (float) width, (float) height);

        g.setColour (dark ? colours::raised : colours::well);
        g.fillRoundedRectangle (bounds, 4.0f);

        // A horizontal bar fills from x to sliderPos, and jmin with max0 gives an empty fill when
        // sliderPos is left of x. A vertical bar fills from sliderPos down to its bottom edge.
        const auto filled = style == juce::Slider::LinearBar
                              ? juce::Rectangle<float> (juce::jmin (sliderPos, (float) x), (float) y,
                                                        max0 (sliderPos - (float) x), (float) height)
                              : juce::Rectangle<float> ((float) x, sliderPos, (float) width,
                                                        max0 ((float) (y + height) - sliderPos));
        {
            // The bar's full rounded shape is refilled through a clip of the filled rectangle, so
            // the value fill keeps the bar's rounded ends. toNearestInt rounds that clip to whole
            // pixels.
            juce::Graphics::ScopedSaveState clipped (g);
            g.reduceClipRegion (filled.toNearestInt());
            // The default fill is the accent at alpha 0x8c, so the well shows through it.
            g.setColour (valueColour (slider, colours::accent.withAlpha ((juce::uint8) 0x8c)));
            g.fillRoundedRectangle (bounds, 4.0f);
        }

        g.setColour (dark ? colours::shadow (0x4c) : colours::hairline);
        g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, max0 ((float) width - 1.0f),
                                max0 ((float) height - 1.0f), 4.0f, 1.0f);
    }

    void LookAndFeel::drawPlainLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, juce::Slider& slider)
    {
        const auto horizontal = slider.isHorizontal();
        const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

        // The track is a 4-pixel strip centred across the slider, whatever the slider's thickness.
        const auto track = horizontal ? juce::Rectangle<float> (fx, fy + fh / 2.0f - 2.0f, fw, 4.0f)
                                      : juce::Rectangle<float> (fx + fw / 2.0f - 2.0f, fy, 4.0f, fh);
        g.setColour (colours::track);
        g.fillRoundedRectangle (track, 2.0f);
        g.setColour (colours::shadow (0x40));
        g.drawRoundedRectangle (track, 2.0f, 0.75f);

        // For a bipolar slider the fill starts at the pixel of value 0, otherwise at the left or
        // bottom end. For example, range −10..10 on a 200-wide horizontal slider at x = 0 gives
        // origin 100, so sliderPos 60 fills from 60 with length 40.
        const auto zeroProportion = (float) slider.valueToProportionOfLength (0.0);
        const auto origin = isBipolar (slider) ? (horizontal ? fx + zeroProportion * fw : fy + fh - zeroProportion * fh)
                                               : (horizontal ? fx : fy + fh);
        const auto from = juce::jmin (sliderPos, origin), length = std::abs (sliderPos - origin);

        g.setColour (valueColour (slider, colours::accent));
        g.fillRoundedRectangle (horizontal ? juce::Rectangle<float> (from, track.getY(), length, 4.0f)
                                           : juce::Rectangle<float> (track.getX(), from, 4.0f, length), 2.0f);

        // The thumb is 9 pixels long along the track, centred on sliderPos, and up to 16 pixels
        // across.
        const auto across = juce::jmin (16.0f, horizontal ? fh : fw);
        const auto thumb = horizontal ? juce::Rectangle<float> (sliderPos - 4.5f, fy + fh / 2.0f - across / 2.0f, 9.0f, across)
                                      : juce::Rectangle<float> (fx + fw / 2.0f - across / 2.0f, sliderPos - 4.5f, across, 9.0f);

        g.setColour (colours::shadow (0xb4));
        g.fillRoundedRectangle (thumb.translated (0.0f, 1.0f), 3.0f);
        g.setGradientFill (juce::ColourGradient (colours::thumbHead, 0.0f, thumb.getY(),
                                                 colours::darkInk, 0.0f, thumb.getBottom(), false));
        g.fillRoundedRectangle (thumb, 3.0f);
        g.setColour (slider.isMouseOverOrDragging() ? colours::hoverOutline : colours::thumbOutline);
        g.drawRoundedRectangle (thumb.reduced (0.5f), 3.0f, 1.0f);

        // hasKeyboardFocus(true) also counts focus held by a child, such as the text box.
        if (slider.hasKeyboardFocus (true))
        {
            g.setColour (colours::accent);
            g.drawRoundedRectangle (thumb.expanded (1.5f), 3.5f, 1.0f);
        }
    }

    void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPos, float startAngle, float endAngle, juce::Slider& slider)
    {
        // A missing role reads as −1. Any role outside knobLarge..knobSmall is drawn as knobLarge
        // in a square of the shorter side, and below 8 pixels nothing is drawn. Valid roles keep
        // the given area unsquared.
        const auto role = (int) slider.getProperties().getWithDefault (keys::knobRole, -1);
        auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
        auto size = role;

        if (role < knobLarge || role > knobSmall)
        {
            const auto side = juce::jmin (width, height);

            if (side < 8)
                return;

            area = area.withSizeKeepingCentre ((float) side, (float) side);
            size = knobLarge;
        }

        drawKnob (g, area, readKnobState (slider, sliderPos, startAngle, endAngle), size);
    }

    juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
    {
        // The base class creates the label; only its font and three colours are replaced here.
        auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
        label->setFont (makeFont (monoRegularTypeface(), 12.5f, 0));
        label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
        label->setColour (juce::Label::outlineWhenEditingColourId, colours::accent);
        return label;
    }

    juce::Slider::SliderLayout LookAndFeel::getSliderLayout (juce::Slider& slider)
    {
        // Every slider is laid out before it can be clicked: here the Alt single-click reset goes
        // (see the class comment). The double-click return itself is left as the owner set it.
        slider.setDoubleClickReturnValue (slider.isDoubleClickReturnEnabled(), slider.getDoubleClickReturnValue(),
                                          juce::ModifierKeys());
        // The layout itself is the base class's, unchanged; the override exists for the side
        // effect above.
        return juce::LookAndFeel_V4::getSliderLayout (slider);
    }
}
