/*
 * Lays out the layer rows at fixed coordinates: a grains button and info readout at the top, then
 * for each layer a badge, a mix readout, a wave view and four knobs, each row 60 units below the
 * one before. The badge and wave-view callbacks capture the layer index, so a click, load, clear
 * or drop reaches that layer.
 */
#include "editor/VelvaraEditor.h"
#include "lx/controls/HelpBar.h"
#include "processor/ParameterIds.h"

void VelvaraEditor::layoutLayers()
{
    grainsButton.onClick = [this] { setLensVisible (true); };
    lx::setHelp (grainsButton, "Grains", "Grains playing now in the four layers. Click to open the grain motion view");
    grainsButton.setBounds (812, 95, 104, 18);
    infoReadout.setBounds (470, 92, 334, 24);
    content.addAndMakeVisible (grainsButton);
    content.addAndMakeVisible (infoReadout);

    struct RowKnob
    {
        const char* suffix;
        const char* label;
        int x;
        float diameter;
    };

    // The level knob is drawn a size up: it is the row's main control.
    static constexpr RowKnob rowKnobs[] = { { "level", "Level", 628, 38.0f },
                                            { "pos", "Position", 700, 32.0f },
                                            { "size", "Size", 772, 32.0f },
                                            { "density", "Density", 844, 32.0f } };

    for (int b = 0; b < velvara::numLayers; ++b)
    {
        // Vertical offset of this row: for layer 2 it is 120, which puts that layer's badge at y
        // 250.
        const int r = 60 * b;

        layerBadges[b] = std::make_unique<velvara::ui::LayerBadge> (b);
        layerBadges[b]->onClick = [this, b] { selectLayer (b); };
        layerBadges[b]->setBounds (354, 130 + r, 26, 18);
        content.addAndMakeVisible (*layerBadges[b]);

        layerMixReadouts[b] = std::make_unique<velvara::ui::Readout> (10.5f, juce::Justification::centred);
        layerMixReadouts[b]->setBounds (346, 151 + r, 42, 16);
        content.addAndMakeVisible (*layerMixReadouts[b]);

        waveViews[b] = std::make_unique<velvara::ui::WaveView> (processorRef, b, grainFeed, false);
        waveViews[b]->onLoadRequest = [this, b] { browseSample (b); };
        waveViews[b]->onClearRequest = [this, b] { clearLayerSample (b); };
        waveViews[b]->onFileDropped = [this, b] (const juce::File& file) { loadSampleIntoLayer (b, file); };
        waveViews[b]->setBounds (390, 122 + r, 230, 52);
        content.addAndMakeVisible (*waveViews[b]);

        for (const auto& k : rowKnobs)
        {
            // Shown in every row whatever the selection; only the selected row's are compact.
            auto* box = makeKnob (velvara::layerParamId (b, k.suffix), k.label, 2, { k.x, 121 + r, 72, 54 }, -1, -1);
            // Records this row's layer on the newest entry of knobs.
            knobs.back().compactLayer = b;

            box->metrics.diameter = k.diameter;
            // Lifts the dial when needed so that it ends at the label. With a labelTop of 40, for
            // example, the 38-unit level dial gets a knobTop of at most 2; resized then applies
            // the new metrics.
            box->metrics.knobTop = juce::jmin (box->metrics.labelTop - k.diameter, box->metrics.knobTop);
            box->resized();
        }
    }
}
