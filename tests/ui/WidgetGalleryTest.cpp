/*
 * Lays out the editor's widgets on one panel: six knob boxes, four layer badges, a readout and two
 * tab rails, all under the editor's look-and-feel. The test puts the widgets into varied states
 * and renders the gallery at scale 2. It saves the picture and then checks that each child's area
 * has enough pixels that differ from the panel colour.
 */
#include <gtest/gtest.h>

#include "lx/look/LayoutLookAndFeel.h"
#include "lx/controls/VaryBinding.h"
#include "processor/VelvaraProcessor.h"
#include "support/Pictures.h"
#include "ui/KnobBox.h"
#include "ui/LayerBadge.h"
#include "ui/Readout.h"
#include "ui/TabRail.h"

using namespace velvara::ui;

namespace
{
    // A strip of the editor's widgets on a panel, drawn under the editor's look-and-feel: the
    // picture a person checks, and a smoke test that every widget draws something.
    struct Gallery : juce::Component
    {
        explicit Gallery (VelvaraProcessor& p) : processor (p)
        {
            // The look is set here and cleared in the destructor, before the look member itself is
            // destroyed.
            setLookAndFeel (&look);

            for (auto& b : boxes)
                addAndMakeVisible (*b);

            for (int i = 0; i < 4; ++i)
            {
                badges[(size_t) i] = std::make_unique<LayerBadge> (i);
                addAndMakeVisible (*badges[(size_t) i]);
            }

            // Badge 1 is toggled on so that the picture shows both badge states.
            badges[1]->setToggleState (true, juce::dontSendNotification);
            addAndMakeVisible (readout);
            addAndMakeVisible (layerTabs);
            addAndMakeVisible (envTabs);
            setSize (560, 250);
        }

        ~Gallery() override   { setLookAndFeel (nullptr); }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (juce::Colour (0xff0c0d10));
            // The same colour is what the test counts as empty panel, so the two must stay equal.
            g.setColour (juce::Colour (0xff17181c));
            g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (4.0f), 9.0f);
        }

        void resized() override
        {
            boxes[0]->setBounds (10, 10, 80, 90);
            boxes[1]->setBounds (95, 10, 70, 90);
            boxes[2]->setBounds (170, 10, 60, 90);
            boxes[3]->setBounds (240, 10, 80, 100);
            boxes[4]->setBounds (325, 10, 66, 100);
            boxes[5]->setBounds (400, 10, 60, 90);

            for (int i = 0; i < 4; ++i)
                badges[(size_t) i]->setBounds (12 + i * 28, 130, 22, 18);

            readout.setBounds (130, 130, 180, 18);
            layerTabs.setBounds (12, 170, 160, 24);
            envTabs.setBounds (190, 170, 300, 24);
        }

        VelvaraProcessor& processor;
        // processor is declared before the boxes, so the reference is bound by the time the box
        // initialisers read processor.apvts.
        lx::layout::LookAndFeel look { juce::Colour (0xffa596d6) };
        std::unique_ptr<KnobBox> boxes[6] = {
            std::make_unique<KnobBox> (processor.apvts, "l1_size", "Size", 0),
            std::make_unique<KnobBox> (processor.apvts, "l1_pitch", "Pitch", 1),
            std::make_unique<KnobBox> (processor.apvts, "l1_spray", "Spray", 2),
            std::make_unique<KnobBox> (processor.apvts, "l1_density", "Density", 0),
            std::make_unique<KnobBox> (processor.apvts, "master", "Master", 1),
            std::make_unique<KnobBox> (processor.apvts, "l1_fx1a", "Amount", 1),
        };
        std::array<std::unique_ptr<LayerBadge>, 4> badges;
        Readout readout { 11.5f, 33 };
        TabRail layerTabs { { 0.0f, "layer-tabs", { "A", "B", "C", "D" }, 1 } };
        TabRail envTabs { { 0.0f, "env-tabs", { "1", "2", "3", "4", "5", "6", "7", "8" }, 0 } };
    };
}

TEST (WidgetGallery, EveryWidgetDraws)
{
    VelvaraProcessor processor;
    Gallery gallery (processor);

    // Size: vary ring with a live marker and a modulation preview.
    auto& size = *gallery.boxes[0];
    // The Size dial is bound to the vary model, then the depth and live values are set for the
    // same parameter index.
    lx::vary::bind (size.dial, processor.varyModel, "l1_size", {});
    processor.varyModel.depth[(size_t) processor.varyModel.indexOf ("l1_size")] = 0.2f;
    processor.varyModel.live[(size_t) processor.varyModel.indexOf ("l1_size")] = 0.6f;
    // The model values are set first and then mirrored, so the ring and the live marker show them.
    size.dial.mirrorVary();
    size.dial.setModulationPreview ({ true, 0.72f, 0.35f, 0.8f, "Env 1" });

    // Pitch: bipolar, with a preview below the value.
    gallery.boxes[1]->dial.setValue (7.0);
    gallery.boxes[1]->dial.setModulationPreview ({ true, 0.35f, 0.3f, 0.6f, "Env 2" });

    // Compact knobs with value pills; one of them inactive.
    gallery.boxes[3]->setCompact (true);
    gallery.boxes[4]->setCompact (true);
    gallery.boxes[4]->dial.setModulationPreview ({ true, 0.5f, 0.4f, 0.9f, "Env 3" });
    gallery.boxes[5]->setActive (false);
    gallery.boxes[5]->dial.setModulationPreview ({ true, 0.5f, 0.4f, 0.9f, "Env 3" });

    gallery.readout.setSegments ({ { "X ", juce::Colour (0xffa09689) }, { "0.42", juce::Colour (0xfff3e7d8) },
                                   { "  Y ", juce::Colour (0xffa09689) }, { "0.77", juce::Colour (0xfff3e7d8) } });

    // The image is at scale 2, so each child's bounds are doubled before its pixels are read.
    const auto image = quorveltest::snapshot (gallery, 2.0f);
    ASSERT_TRUE (quorveltest::savePicture (image, "widgets-gallery.png"));

    // Every widget leaves something other than the panel colour in its bounds.
    for (auto* c : gallery.getChildren())
    {
        const auto area = c->getBounds() * 2;
        int differing = 0;

        // Only every other pixel in each direction is read, about a quarter of the area. Readout:
        // 360 x 36 doubled gives 3240 reads, and it must beat a threshold of 12960 / 200 = 64.
        for (int y = area.getY(); y < area.getBottom(); y += 2)
            for (int x = area.getX(); x < area.getRight(); x += 2)
                if (image.getPixelAt (x, y) != juce::Colour (0xff17181c))
                    ++differing;

        EXPECT_GT (differing, area.getWidth() * area.getHeight() / 200) << c->getName();
    }
}
