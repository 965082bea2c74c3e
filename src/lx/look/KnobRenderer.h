#pragma once

#include <optional>
#include <juce_gui_basics/juce_gui_basics.h>
#include "lx/look/KitColours.h"

namespace lx
{
    // Knob size: selects the metrics row, the minimum line widths and the value arc's default look.
    using KnobSize = int;

    inline constexpr KnobSize knobLarge = 0;
    inline constexpr KnobSize knobMedium = 1;
    inline constexpr KnobSize knobSmall = 2;

    // Geometry of one knob size in design units; the renderer itself needs only the diameter.
    struct KnobMetrics
    {
        float diameter = 60.0f;
        float knobTop = 4.0f;
        float labelTop = 67.0f;
        float labelHeight = 14.0f;
    };

    // The medium row for 1, the small row for 2, the large row for anything else.
    KnobMetrics knobMetrics (int size);

    // A modulation ring; positions are proportions of the rotary range.
    struct KnobModulation
    {
        float depth = 0.0f;
        float value = 0.0f;
        juce::Colour colour { colours::modulation };
        float rangeLow = 0.0f;
        float rangeHigh = 0.0f;
        bool hasRange = false;
        float position = 0.0f;
        bool hasPosition = false;
        bool readable = false;      // thicker, and never shorter than 8 degrees

        bool operator== (const KnobModulation&) const = default;
    };

    // Everything a knob's picture depends on; drawKnob reads nothing else.
    struct KnobState
    {
        float value = 0.0f;                 // proportion 0..1 of the rotary range
        float startAngle = 0.0f;
        float endAngle = 0.0f;
        float bipolarOrigin = 0.0f;         // proportion of the zero point when bipolar, else 0
        float defaultValue = 0.0f;          // proportion of the double-click value
        bool enabled = true;
        bool highlighted = false;
        bool pressed = false;
        bool focused = false;
        bool atDefault = false;
        std::optional<KnobModulation> modulation;
        float varyRange = 0.0f;             // vary depth 0..0.5; 0 hides the vary ring
        float varyLive = 0.0f;              // last rolled vary offset, -1..1
        std::optional<juce::Colour> arcColour;
        bool bypassed = false;

        bool operator== (const KnobState&) const = default;
    };

    // The parts of a knob a call draws. A view that keeps a picture of the still parts draws the
    // moving ones (the modulation marker and the focus ring) over it; the marker lies outside the
    // body, so the picture looks as if drawn in one go. A disabled knob sits in one translucent
    // layer: its still parts are all of it, and it has no moving ones.
    enum class KnobParts { all, still, moving };

    // Collects the slider's state and the drawing hints attached to it as component properties.
    // position is the value as a proportion of the range; the angles are the rotary angles.
    KnobState readKnobState (juce::Slider& slider, float position, float startAngle, float endAngle);

    // Draws the knob (or some of its parts) centred in area; one unit is min (width, height) / 60.
    void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int size,
                   KnobParts parts = KnobParts::all);

    // The knob body alone: picture, rims and face shading (lit adds the hover sheen).
    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float unit, bool lit);

    // The body picture at a pixel size (clamped to 8..1024), cached per size. The reference stays
    // valid until the cache is next cleared: draw it at once, never keep it.
    const juce::Image& knobBodyImage (int pixelSize);

    // The vector body used when neither embedded picture decodes.
    juce::Image renderKnobBody (int pixelSize);

    // The uncached body at n pixels from the two pictures, either of which may be invalid: the small
    // one up to 96 pixels, else the large one, else the vector body.
    juce::Image fitKnobBody (int n, const juce::Image& smallPicture, const juce::Image& largePicture);

    // A circular arc, curved joints and butt ends; angles in radians, 0 at twelve o'clock, clockwise.
    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float fromAngle, float toAngle, juce::Colour colour);

    // Like strokeArc with the width scaled by widthFactor; spans under 0.001 rad draw nothing.
    void strokeValueArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                         float fromAngle, float toAngle, juce::Colour colour, float widthFactor);
}
