/*
 * Places the detail section's controls. The layer tabs and the readout are created once. Then each
 * layer gets seven grain knobs, a key-track toggle, and two effect slots, each slot with a type
 * box and three knobs. All layers share the same bounds and differ only in the layer index they
 * are tagged with, and envelope -1 throughout.
 */
#include <cmath>

#include "editor/VelvaraEditor.h"
#include "processor/ParameterIds.h"

void VelvaraEditor::layoutDetail()
{
    layerTabs.setBounds (820, 376, 96, 20);
    // Choosing a tab runs selectLayer with that tab's index.
    layerTabs.onSelect = [this] (int index) { selectLayer (index); };
    detailReadout.setBounds (560, 374, 252, 24);
    content.addAndMakeVisible (layerTabs);
    content.addAndMakeVisible (detailReadout);

    // Each entry pairs a parameter suffix with its label. The table order fixes the knobs'
    // left-to-right order.
    static constexpr std::pair<const char*, const char*> grainKnobs[] = {
        { "scan", "Scan" }, { "spray", "Spray" }, { "pitch", "Pitch" }, { "detune", "Pitch Rnd" },
        { "width", "Width" }, { "shape", "Window" }, { "reverse", "Reverse" }
    };

    for (int a = 0; a < velvara::numLayers; ++a)
    {
        // The count of 7 must match the table's length.
        for (int i = 0; i < 7; ++i)
        {
            // Seven knobs shared evenly over the row; halves round to even (494.5 -> 494, 775.5 -> 776).
            const auto x = (int) std::lrint (354.0 + 70.25 * i);
            auto* box = makeKnob (velvara::layerParamId (a, grainKnobs[i].first), grainKnobs[i].second, 1,
                                  { x, 402, 70, 70 }, a, -1);
            box->setCompact (true);
        }

        makeToggle (velvara::layerParamId (a, "keytrack"), "Key Trk", { 850, 420, 62, 24 }, a, -1);

        for (int k = 0; k < 2; ++k)
        {
            // The slot tops, 500 and 578, match fxSlotBounds. The type box sits 34 below the top
            // and the knobs 10 below it.
            const int t = 500 + 78 * k;

            makeChoiceBox (velvara::fxParamId (a, k, "type"), { 364, t + 34, 200, 26 }, a, -1);
            makeKnob (velvara::fxParamId (a, k, "a"), "A", 2, { 600, t + 10, 105, 52 }, a, -1);
            makeKnob (velvara::fxParamId (a, k, "b"), "B", 2, { 705, t + 10, 105, 52 }, a, -1);
            makeKnob (velvara::fxParamId (a, k, "mix"), "Mix", 2, { 810, t + 10, 105, 52 }, a, -1);
        }
    }
}
