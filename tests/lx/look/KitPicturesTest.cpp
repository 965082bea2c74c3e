/*
 * Renders reference pictures at 1x and 2x scale and saves each one. The first is a grid of knobs,
 * with three size rows and eight looks per row. The second is a component holding framework
 * buttons, segment buttons, combo boxes, toggles and sliders, drawn by the editor's look and feel
 * on a panel row and a dark header row. Each test asserts the save succeeded and samples a few
 * pixels, so a blank or wrongly coloured draw fails.
 */
#include <array>
#include <gtest/gtest.h>

#include "lx/look/KnobRenderer.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "support/Pictures.h"

namespace
{
    // Side of the square cell, in design units, that holds one knob.
    constexpr float cell = 84.0f;
    const juce::Colour background { 0xff141518 };

    // Column number picks a look over a common base of a -2.4 to 2.4 rad sweep, value 0.62 and
    // default 0.5. Column 0 is at default, 1 highlighted, 2 bipolar with the value below its
    // origin, 3 a vary ring, 4 readable modulation, 5 pressed and focused near the top, 6 disabled
    // with a ring, and 7 or higher bypassed.
    lx::KnobState stateFor (int column)
    {
        lx::KnobState state;
        state.startAngle = -2.4f;
        state.endAngle = 2.4f;
        state.value = 0.62f;
        state.defaultValue = 0.5f;

        switch (column)
        {
            case 0: state.value = 0.5f; state.atDefault = true; break;
            case 1: state.highlighted = true; break;
            case 2: state.bipolarOrigin = 0.5f; state.value = 0.18f; break;
            case 3: state.varyRange = 0.14f; state.varyLive = 0.6f; break;
            case 4:
            {
                lx::KnobModulation mod;
                mod.depth = 0.3f;
                mod.value = 0.5f;
                mod.readable = true;
                state.modulation = mod;
                break;
            }
            case 5: state.pressed = state.highlighted = state.focused = true; state.value = 0.9f; break;
            case 6: state.enabled = false; state.varyRange = 0.1f; break;
            default: state.bypassed = true; break;
        }

        return state;
    }

    // Every size in a row, every look in a column, drawn in design units at the given display scale.
    juce::Image renderGallery (float scale)
    {
        // Eight columns match the eight looks in stateFor. The row index is passed as the knob
        // size to knobMetrics and drawKnob.
        constexpr int columns = 8, rows = 3;
        // For example at scale 2: 84 * 8 * 2 = 1344 by 84 * 3 * 2 = 504 pixels.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (cell * columns * scale),
                           juce::roundToInt (cell * rows * scale), true);
        juce::Graphics g (image);
        g.fillAll (background);
        // The scale transform lets every position below be written in design units.
        g.addTransform (juce::AffineTransform::scale (scale));

        for (int row = 0; row < rows; ++row)
        {
            const auto diameter = lx::knobMetrics (row).diameter;

            for (int column = 0; column < columns; ++column)
            {
                // Centres the knob in its cell: a 60-unit knob in an 84-unit cell is inset 12
                // units on each side.
                const juce::Rectangle<float> area (cell * (float) column + (cell - diameter) / 2.0f,
                                                   cell * (float) row + (cell - diameter) / 2.0f, diameter, diameter);
                lx::drawKnob (g, area, stateFor (column), row);
            }
        }

        return image;
    }


    // The framework controls as the editor's look draws them: a plain panel row and a dark header row.
    struct ControlsGallery : juce::Component
    {
        ControlsGallery()
        {
            setLookAndFeel (&look);
            setSize (560, 250);

            for (auto* row : { &panelRow, &headerRow })
                addAndMakeVisible (row);

            // Only the header row carries the onDark flag; the pixel check in the controls test
            // expects its toggled button to be filled differently from the panel's.
            headerRow.getProperties().set (lx::keys::onDark, true);
            panelRow.setBounds (0, 0, 560, 160);
            headerRow.setBounds (0, 160, 560, 90);

            const auto place = [] (juce::Component& parent, juce::Component& c, int x, int y, int w, int h)
            {
                parent.addAndMakeVisible (c);
                c.setBounds (x, y, w, h);
            };

            // Both rows get the same layout, each filling its own Set.
            for (auto* row : { &panelRow, &headerRow })
            {
                auto& set = row == &panelRow ? panel : header;
                place (*row, set.plain, 12, 12, 84, 24);
                place (*row, set.toggled, 104, 12, 84, 24);
                place (*row, set.lit, 196, 12, 84, 24);
                place (*row, set.disabled, 288, 12, 84, 24);
                place (*row, set.back, 380, 12, 28, 24);
                place (*row, set.forward, 412, 12, 28, 24);
                place (*row, set.combo, 12, 48, 150, 24);

                for (int i = 0; i < 3; ++i)
                {
                    auto& segment = set.segments[(size_t) i];
                    segment.setButtonText (juce::StringArray { "SINE", "SAW", "NOISE" }[i]);
                    // Edges are joined only between neighbours: SINE is connected on its right,
                    // SAW on both sides, NOISE on its left.
                    segment.setConnectedEdges ((i > 0 ? juce::Button::ConnectedOnLeft : 0)
                                               | (i < 2 ? juce::Button::ConnectedOnRight : 0));
                    segment.setToggleState (i == 1, juce::dontSendNotification);
                    segment.getProperties().set (lx::keys::compactChoice, true);
                    // Segments sit at x = 180, 236 and 292, each 56 px wide, so they touch.
                    place (*row, segment, 180 + 56 * i, 48, 56, 22);
                }

                set.plain.setButtonText ("RANDOM");
                set.toggled.setButtonText ("PATH ON");
                set.toggled.setToggleState (true, juce::dontSendNotification);
                set.lit.setButtonText ("Lit");
                set.lit.getProperties().set (lx::keys::lit, true);
                set.disabled.setButtonText ("DISABLED");
                set.disabled.setToggleState (true, juce::dontSendNotification);
                set.disabled.setEnabled (false);
                set.back.setButtonText ("<");
                set.forward.setButtonText (">");
                set.combo.addItem ("Low Pass", 1);
                set.combo.setSelectedId (1, juce::dontSendNotification);
            }

            // The loop toggles and the sliders below exist only on the panel row.
            place (panelRow, loopOff, 360, 48, 90, 22);
            place (panelRow, loopOn, 452, 48, 90, 22);
            loopOff.setButtonText ("Loop");
            loopOn.setButtonText ("Retrigger");
            loopOn.setToggleState (true, juce::dontSendNotification);

            for (auto* slider : { &linear, &bipolar, &bar })
                slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

            linear.setSliderStyle (juce::Slider::LinearHorizontal);
            // The linear sliders keep JUCE's default 0 to 10 range; only the bipolar one spans -1
            // to 1.
            linear.setValue (6.5);
            bipolar.setSliderStyle (juce::Slider::LinearHorizontal);
            bipolar.setRange (-1.0, 1.0);
            bipolar.setValue (-0.4);
            bar.setSliderStyle (juce::Slider::LinearBar);
            bar.setValue (3.0);
            place (panelRow, linear, 12, 88, 160, 20);
            place (panelRow, bipolar, 184, 88, 160, 20);
            place (panelRow, bar, 356, 88, 160, 18);

            knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 16);
            knob.setValue (7.2);
            knob.setNumDecimalPlacesToDisplay (1);
            place (panelRow, knob, 12, 112, 120, 46);

            preset.addItem ("Glass Choir", 1);
            preset.setSelectedId (1, juce::dontSendNotification);
            preset.getProperties().set (lx::keys::presetName, true);
            place (headerRow, preset, 360, 46, 180, 26);
        }

        // Children leave their rows first. The gallery's own look-and-feel pointer is then
        // cleared, because the look member is destroyed before the Component base that still
        // refers to it.
        ~ControlsGallery() override
        {
            panelRow.removeAllChildren();
            headerRow.removeAllChildren();
            setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff17181c));
            g.setColour (juce::Colour (0xff0c0d10));
            g.fillRect (headerRow.getBounds());
        }

        // One row's worth of controls, so the panel and the header can be laid out by the same
        // code.
        struct Set
        {
            juce::TextButton plain, toggled, lit, disabled, back, forward;
            std::array<juce::TextButton, 3> segments;
            juce::ComboBox combo;
        };

        lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
        juce::Component panelRow, headerRow;
        Set panel, header;
        juce::ToggleButton loopOff, loopOn;
        juce::Slider linear, bipolar, bar, knob;
        juce::ComboBox preset;
    };
}

TEST (KitPictures, KnobGalleryAtOneAndTwoTimes)
{
    for (auto scale : { 1, 2 })
    {
        const auto image = renderGallery ((float) scale);
        // Saving happens before the pixel checks, so the picture exists for inspection even if a
        // check fails.
        ASSERT_TRUE (quorveltest::savePicture (image, "knob-" + juce::String (scale) + "x.png"));

        // Every knob shows its body at the centre of its cell.
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 8; ++column)
                EXPECT_NE (image.getPixelAt (juce::roundToInt ((cell * (float) column + cell / 2.0f) * (float) scale),
                                             juce::roundToInt ((cell * (float) row + cell / 2.0f) * (float) scale)), background);
    }
}

TEST (KitPictures, ControlsGalleryAtOneAndTwoTimes)
{
    ControlsGallery gallery;

    for (auto scale : { 1, 2 })
    {
        // The image is the gallery's size times the scale, and the transform below maps design
        // units onto it.
        juce::Image image (juce::Image::ARGB, gallery.getWidth() * scale, gallery.getHeight() * scale, true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            gallery.paintEntireComponent (g, false);
        }

        ASSERT_TRUE (quorveltest::savePicture (image, "controls-" + juce::String (scale) + "x.png"));

        // The toggled button on the panel is filled with its warm gradient, the one in the header with the accent.
        const auto panelToggle = image.getPixelAt (110 * scale, 24 * scale);
        const auto headerToggle = image.getPixelAt (110 * scale, (160 + 24) * scale);
        EXPECT_GT (panelToggle.getRed(), 150);
        // An exact ARGB match, so the header fill must be one flat colour at that point.
        EXPECT_EQ (headerToggle.getARGB(), 0xffc9783fu);
    }
}
