/*
 * Tests the knob renderer in four ways. It reads a KnobState from a slider's range, value,
 * double-click return value and property hints. It draws the value arc, vary ring, modulation arc
 * and disabled alpha, checked by sampling pixels at an angle and radius from the centre. It checks
 * the cached body picture and which source picture the body is fitted from. Finally it checks that
 * drawing the still and the moving parts one after the other gives the same pixels as one whole
 * draw.
 */
#include <gtest/gtest.h>
#include <cmath>
#include "lx/look/KnobRenderer.h"
#include "lx/look/PropertyKeys.h"
#include "lx/look/Theme.h"
#include "support/Pictures.h"

namespace
{
    // The full sweep is 4.8 rad, so a proportion p of the value range lies at startAngle + p *
    // range.
    constexpr float startAngle = -2.4f, endAngle = 2.4f, range = endAngle - startAngle;

    lx::KnobState plainState (float value)
    {
        lx::KnobState state;
        state.value = value;
        state.startAngle = startAngle;
        state.endAngle = endAngle;
        return state;
    }

    // Draws one knob filling a transparent square of side pixels.
    juce::Image render (const lx::KnobState& state, int side = 120, int size = lx::knobLarge)
    {
        juce::Image image (juce::Image::ARGB, side, side, true);
        juce::Graphics g (image);
        lx::drawKnob (g, image.getBounds().toFloat(), state, size);
        return image;
    }

    // Angle 0 points straight up and grows clockwise, since x uses sin and y uses -cos. The 0.5
    // shift turns a point into the index of the pixel containing it.
    juce::Colour pixelAt (const juce::Image& image, float angle, float radius)
    {
        const auto c = (float) image.getWidth() / 2.0f;
        return image.getPixelAt (juce::roundToInt (c + radius * std::sin (angle) - 0.5f),
                                 juce::roundToInt (c - radius * std::cos (angle) - 0.5f));
    }

    bool isReddish (juce::Colour c)   { return c.getRed() > 150 && c.getGreen() < 100 && c.getBlue() < 100; }
    bool isBluish (juce::Colour c)    { return c.getBlue() > 150 && c.getRed() < 100 && c.getGreen() < 100; }
    bool isGreenish (juce::Colour c)  { return c.getGreen() > 120 && c.getGreen() > c.getRed() + 10 && c.getGreen() > c.getBlue() + 10; }

    // Counts a pixel as drawn when it has any alpha at all.
    bool isBlank (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    juce::Image solid (int side, juce::Colour colour)
    {
        juce::Image image (juce::Image::ARGB, side, side, false);
        image.clear (image.getBounds(), colour);
        return image;
    }
}

//==============================================================================
TEST (KnobRenderer, ReadsTheSlidersStateAndHints)
{
    struct Case
    {
        const char* name;
        double minimum, maximum, interval, value, returnValue;
        juce::var bipolar;
        float origin;
        bool atDefault;
    };

    // Traced: on -10 to 30, zero sits at 10 / 40 = 0.25 of the range. On 2 to 10, zero is clamped
    // to the minimum, so a forced bipolar origin is 0. On 0 to 100, a thousandth is 0.1, so 50.09
    // counts as at its return value of 50 and 50.11 does not.
    const Case cases[] =
    {
        { "range across zero is bipolar",    -1.0, 1.0, 0.0, 0.5, 0.0, {},    0.5f,  false },
        { "bipolar turned off",              -1.0, 1.0, 0.0, 0.5, 0.0, false, 0.0f,  false },
        { "off-centre zero",                -10.0, 30.0, 0.0, 0.0, 0.0, {},   0.25f, true },
        { "bipolar forced, zero clamped",     2.0, 10.0, 0.0, 4.0, 6.0, true, 0.0f,  false },
        { "within a thousandth of the range", 0.0, 100.0, 0.0, 50.09, 50.0, {}, 0.0f, true },
        { "just outside it",                  0.0, 100.0, 0.0, 50.11, 50.0, {}, 0.0f, false },
        { "half an interval counts too",      0.0, 100.0, 1.0, 51.0, 50.0, {}, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Slider slider;
        slider.setRange (c.minimum, c.maximum, c.interval);
        slider.setValue (c.value, juce::dontSendNotification);
        slider.setDoubleClickReturnValue (true, c.returnValue);

        if (! c.bipolar.isVoid())
            slider.getProperties().set (lx::keys::bipolar, c.bipolar);

        // The drawn value comes from the argument, not the slider, so state.value is 0.3 in every
        // case.
        const auto state = lx::readKnobState (slider, 0.3f, startAngle, endAngle);
        EXPECT_FLOAT_EQ (state.value, 0.3f);
        EXPECT_FLOAT_EQ (state.bipolarOrigin, c.origin);
        EXPECT_EQ (state.atDefault, c.atDefault);
        // The return value is clamped, then mapped: 6 within 2 to 10 gives a proportion of 0.5.
        EXPECT_NEAR (state.defaultValue, slider.valueToProportionOfLength (juce::jlimit (c.minimum, c.maximum, c.returnValue)), 1.0e-6);
    }
}

TEST (KnobRenderer, PreviewStateNeedsAnEnabledSliderExceptForFocus)
{
    struct Case { int preview; bool enabled, highlighted, pressed, focused; };

    // Preview 1 means highlighted, 2 means highlighted and pressed, 3 means focused. A disabled
    // slider keeps only the focus.
    const Case cases[] =
    {
        { 1, true,  true,  false, false },
        { 2, true,  true,  true,  false },
        { 3, true,  false, false, true },
        { 1, false, false, false, false },
        { 2, false, false, false, false },
        { 3, false, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.preview) + (c.enabled ? " enabled" : " disabled"));
        juce::Slider slider;
        slider.setEnabled (c.enabled);
        slider.getProperties().set (lx::keys::knobPreviewState, c.preview);

        const auto state = lx::readKnobState (slider, 0.5f, startAngle, endAngle);
        EXPECT_EQ (state.enabled, c.enabled);
        EXPECT_EQ (state.highlighted, c.highlighted);
        EXPECT_EQ (state.pressed, c.pressed);
        EXPECT_EQ (state.focused, c.focused);
    }
}

TEST (KnobRenderer, ModulationHintsCountOnlyWithADepth)
{
    juce::Slider slider;
    auto& properties = slider.getProperties();
    // The colours are stored as int and as int64; both are read back as the same ARGB.
    properties.set (lx::keys::modColour, (int) 0xff112233u);
    properties.set (lx::keys::modValue, 0.4);
    properties.set (lx::keys::readableModulation, true);
    properties.set (lx::keys::arcColour, (juce::int64) 0xff445566u);

    auto state = lx::readKnobState (slider, 0.5f, startAngle, endAngle);
    // Modulation hints are ignored while no depth is set, but the arc colour is read on its own.
    EXPECT_FALSE (state.modulation.has_value());
    ASSERT_TRUE (state.arcColour.has_value());
    EXPECT_EQ (state.arcColour->getARGB(), 0xff445566u);

    properties.set (lx::keys::modDepth, -0.25);
    state = lx::readKnobState (slider, 0.5f, startAngle, endAngle);
    ASSERT_TRUE (state.modulation.has_value());
    EXPECT_FLOAT_EQ (state.modulation->depth, -0.25f);
    EXPECT_FLOAT_EQ (state.modulation->value, 0.4f);
    EXPECT_EQ (state.modulation->colour.getARGB(), 0xff112233u);
    EXPECT_TRUE (state.modulation->readable);

    properties.remove (lx::keys::modColour);
    // Without its colour, the modulation falls back to a fixed default colour.
    EXPECT_EQ (lx::readKnobState (slider, 0.5f, startAngle, endAngle).modulation->colour.getARGB(), 0xff8fb88du);
}

TEST (KnobRenderer, MetricsFallBackToTheLargeRow)
{
    EXPECT_FLOAT_EQ (lx::knobMetrics (1).diameter, 46.0f);
    EXPECT_FLOAT_EQ (lx::knobMetrics (2).labelTop, 40.0f);
    // Sizes outside the known rows, 7 here and -1 below, get the large row's metrics.
    EXPECT_FLOAT_EQ (lx::knobMetrics (7).diameter, 60.0f);
    EXPECT_FLOAT_EQ (lx::knobMetrics (-1).knobTop, 4.0f);
}

//==============================================================================
TEST (KnobRenderer, ValueArcRunsFromTheOriginToTheValue)
{
    auto state = plainState (0.8f);
    state.arcColour = juce::Colour (0xffff0000);
    const auto u = 2.0f;
    const auto image = render (state);

    // Radius 25.2 * 2 = 50.4 px. Samples at 0.5 and 0.78 fall inside the arc, which runs from 0 to
    // 0.8; 0.9 falls past its end.
    EXPECT_TRUE (isReddish (pixelAt (image, startAngle + 0.5f * range, 25.2f * u)));
    EXPECT_TRUE (isReddish (pixelAt (image, startAngle + 0.78f * range, 25.2f * u)));
    EXPECT_FALSE (isReddish (pixelAt (image, startAngle + 0.9f * range, 25.2f * u)));
}

TEST (KnobRenderer, NoValueArcAtTheBipolarOrigin)
{
    // 0.5015 is close enough to the origin at 0.5 that no arc shows.
    for (auto value : { 0.5f, 0.5015f })
    {
        auto state = plainState (value);
        state.bipolarOrigin = 0.5f;
        state.arcColour = juce::Colour (0xffff0000);
        const auto image = render (state);

        for (auto proportion : { 0.3f, 0.5f, 0.7f })
            EXPECT_FALSE (isReddish (pixelAt (image, startAngle + proportion * range, 50.4f))) << value;
    }

    auto state = plainState (0.2f);
    state.bipolarOrigin = 0.5f;
    state.arcColour = juce::Colour (0xffff0000);
    // Below the origin, the arc runs from 0.2 up to 0.5, so 0.35 is inside it.
    EXPECT_TRUE (isReddish (pixelAt (render (state), startAngle + 0.35f * range, 50.4f)));
}

TEST (KnobRenderer, VaryRingAppearsAboveItsThreshold)
{
    // The ring is sampled at 58.4 px. Between depths 0.0005 and 0.0006 it starts to show, both
    // near the start and at the top, where it is green.
    const auto ringRadius = 29.2f * 2.0f;

    for (auto [depth, shown] : { std::pair { 0.0005f, false }, std::pair { 0.0006f, true }, std::pair { 0.2f, true } })
    {
        auto state = plainState (0.5f);
        state.varyRange = depth;
        const auto image = render (state);

        EXPECT_EQ (pixelAt (image, startAngle + 0.05f * range, ringRadius).getAlpha() > 0, shown) << depth;
        EXPECT_EQ (isGreenish (pixelAt (image, 0.0f, ringRadius)), shown) << depth;
    }
}

TEST (KnobRenderer, ReadableModulationIsWidenedToEightDegrees)
{
    const auto u = 2.0f;
    // Thickness 5.2 px; radius min(60 - 2.6, 58) = 57.4 px.
    const auto thickness = 2.6f * u, radius = juce::jmin (60.0f - thickness / 2.0f, 29.0f * u);

    auto state = plainState (0.0f);
    state.modulation = lx::KnobModulation {};
    state.modulation->colour = juce::Colour (0xff0000ff);
    // 0.05 / 4.8 is about 0.0104 of the range. Widened to eight degrees (about 0.14 rad), the arc
    // covers 0.11 rad but not 0.2.
    state.modulation->depth = 0.05f / range;    // a span of 0.05 rad at the start

    state.modulation->readable = false;
    EXPECT_FALSE (isBluish (pixelAt (render (state), startAngle + 0.11f, radius)));

    state.modulation->readable = true;
    const auto image = render (state);
    EXPECT_TRUE (isBluish (pixelAt (image, startAngle + 0.11f, radius)));
    EXPECT_FALSE (isBluish (pixelAt (image, startAngle + 0.2f, radius)));

    state.modulation->depth = 0.0f;
    // A zero depth draws nothing, readable or not.
    EXPECT_FALSE (isBluish (pixelAt (render (state), startAngle + 0.03f, radius)));
}

TEST (KnobRenderer, DisabledKnobIsDrawnAtReducedAlpha)
{
    auto state = plainState (0.3f);
    // (60, 66) lies just below the centre, on the body. Disabled, it is drawn at 0.45 * 255, about
    // 115.
    EXPECT_EQ (render (state).getPixelAt (60, 66).getAlpha(), 255);

    state.enabled = false;
    EXPECT_NEAR (render (state).getPixelAt (60, 66).getAlpha(), 0.45 * 255, 3);
}

TEST (KnobRenderer, TinyAreasDrawNothing)
{
    // A 3 px square is too small to draw; 4 px already draws.
    EXPECT_TRUE (isBlank (render (plainState (0.7f), 3)));
    EXPECT_FALSE (isBlank (render (plainState (0.7f), 4)));
}

//==============================================================================
TEST (KnobRenderer, BodyPictureSizeIsClampedAndCached)
{
    // Sizes are clamped to 8 through 1024, the picture is square, and the same size returns the
    // same cached image.
    EXPECT_EQ (lx::knobBodyImage (5).getWidth(), 8);
    EXPECT_EQ (lx::knobBodyImage (4000).getWidth(), 1024);
    EXPECT_EQ (lx::knobBodyImage (96).getHeight(), 96);
    EXPECT_EQ (&lx::knobBodyImage (96), &lx::knobBodyImage (96));
}

TEST (KnobRenderer, BodyPictureChoice)
{
    const auto small = solid (256, juce::Colours::red), large = solid (512, juce::Colours::blue);

    enum Source { smallOne, largeOne, vector };
    struct Case { int n; bool hasSmall, hasLarge; Source expected; };

    const Case cases[] =
    {
        { 96,  true,  true,  smallOne },    // 256 halved once to 128, then resampled
        { 97,  true,  true,  largeOne },    // 512 halved twice to 128, then resampled
        { 256, true,  true,  largeOne },
        { 40,  false, true,  largeOne },    // small missing: the large one serves
        { 300, true,  false, vector },      // large missing: the small one is never scaled up
        { 50,  true,  false, smallOne },
    };

    for (const auto& c : cases)
    {
        // Each case fits one n by n body; red at its centre means the small picture was used, blue
        // the large one, and neither the vector body.
        const auto body = lx::fitKnobBody (c.n, c.hasSmall ? small : juce::Image(), c.hasLarge ? large : juce::Image());
        ASSERT_EQ (body.getWidth(), c.n);
        const auto centre = body.getPixelAt (c.n / 2, c.n / 2);
        EXPECT_EQ (isReddish (centre), c.expected == smallOne) << c.n;
        EXPECT_EQ (isBluish (centre), c.expected == largeOne) << c.n;
    }

    // Neither picture: the vector body, a disc 0.75 of the side across on transparency.
    const auto body = lx::fitKnobBody (200, {}, {});
    EXPECT_EQ (body.getPixelAt (100, 100).getAlpha(), 255);
    EXPECT_EQ (body.getPixelAt (100, 100 - 73).getAlpha(), 255);
    EXPECT_LT (body.getPixelAt (100, 100 - 77).getAlpha(), 40);
    EXPECT_EQ (body.getPixelAt (2, 2).getAlpha(), 0);
}

//==============================================================================
// A view keeps a picture of the still parts and draws the moving ones over it: the two together
// must be the knob drawn in one go, wherever the marker and the focus ring are.
TEST (KnobRenderer, StillAndMovingPartsMakeTheWholeKnob)
{
    struct Case { const char* name; int side, size; bool readable, focused, enabled; float position; };
    const Case cases[] = {
        { "marker near the start",      120, lx::knobLarge,  false, false, true,  0.02f },
        { "focused, marker at the end", 120, lx::knobLarge,  false, true,  true,  1.0f },
        { "readable ring",              68,  lx::knobMedium, true,  true,  true,  0.55f },
        { "small knob, readable",       34,  lx::knobSmall,  true,  false, true,  0.3f },
        { "disabled",                   90,  lx::knobLarge,  false, true,  false, 0.7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto state = plainState (0.45f);
        state.varyRange = 0.1f;
        state.varyLive = -0.5f;
        state.focused = c.focused;
        state.enabled = c.enabled;
        state.modulation = lx::KnobModulation {};
        state.modulation->rangeLow = 0.2f;
        state.modulation->rangeHigh = 0.8f;
        state.modulation->hasRange = true;
        state.modulation->position = c.position;
        state.modulation->hasPosition = true;
        state.modulation->readable = c.readable;

        // The reference is a single draw of every part at once.
        const auto whole = render (state, c.side, c.size);

        juce::Image parts (juce::Image::ARGB, c.side, c.side, true), moving (juce::Image::ARGB, c.side, c.side, true);
        {
            juce::Graphics g (parts);
            // Still parts first, then the moving parts over them, as a view composes its cached
            // picture with the live overlay.
            lx::drawKnob (g, parts.getBounds().toFloat(), state, c.size, lx::KnobParts::still);
            lx::drawKnob (g, parts.getBounds().toFloat(), state, c.size, lx::KnobParts::moving);
        }
        {
            juce::Graphics g (moving);
            lx::drawKnob (g, moving.getBounds().toFloat(), state, c.size, lx::KnobParts::moving);
        }

        EXPECT_EQ (quorveltest::difference (whole, parts).pixels, 0);
        // Drawn alone, the moving parts must leave a disabled knob's image blank.
        EXPECT_EQ (isBlank (moving), ! c.enabled) << "a disabled knob has no moving parts";
    }
}
