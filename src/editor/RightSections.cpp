/*
 * Places the right column at fixed pixel bounds: envelope tabs and graph, the per-envelope
 * controls, the shape box, the voices readout, then the amp and output knobs. Controls are made
 * for every envelope at the same bounds, with the envelope index passed last.
 */
#include "editor/VelvaraEditor.h"
#include "lx/controls/HelpBar.h"
#include "processor/ParameterIds.h"
#include "processor/ShapePresets.h"

void VelvaraEditor::layoutRight()
{
    envTabs.setBounds (1048, 94, 176, 22);
    // A tab click goes through selectEnvelope, which shows only that envelope's controls and
    // reloads the graph.
    envTabs.onSelect = [this] (int index) { selectEnvelope (index); };
    envGraph.setBounds (948, 120, 276, 130);
    // Edits on the graph keep the shape box in step.
    envGraph.onChange = [this] { syncEnvelopeShapeBox(); };
    lx::setHelp (envGraph, "Envelope",
                 "Click to add a point, drag to move, right-click or double-click to remove. The yellow line is the real phase");
    content.addAndMakeVisible (envTabs);
    content.addAndMakeVisible (envGraph);

    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        makeKnob (velvara::envParamId (e, "depth"), "Depth", 1, { 948, 254, 84, 70 }, -1, e);
        makeKnob (velvara::envParamId (e, "time"), "Time", 1, { 1032, 254, 84, 70 }, -1, e);
        makeToggle (velvara::envParamId (e, "loop"), "Loop", { 1130, 272, 90, 24 }, -1, e);
        makeChoiceBox (velvara::envParamId (e, "dest"), { 948, 342, 160, 24 }, -1, e);
    }

    setUpShapeBox (envShapeBox, velvara::envelopeShapeNames(), "Envelope shape", "Replace the envelope with a shape");
    envShapeBox.onChange = [this] { applyEnvelopeShape(); };
    envShapeBox.setBounds (1114, 342, 110, 24);
    content.addAndMakeVisible (envShapeBox);

    voicesReadout.setBounds (1060, 388, 164, 24);
    content.addAndMakeVisible (voicesReadout);

    static constexpr std::pair<const char*, const char*> ampKnobs[] = {
        { "amp_a", "Attack" }, { "amp_d", "Decay" }, { "amp_s", "Sustain" },
        { "amp_r", "Release" }, { "voices", "Voices" }, { "vel_sens", "Velocity" }
    };

    // Three columns of 92 px: j % 3 picks the column and j / 3 the row. For example, j = 4 lands
    // at x 1040, y 463.
    for (int j = 0; j < 6; ++j)
        makeKnob (ampKnobs[j].first, ampKnobs[j].second, 2, { 948 + 92 * (j % 3), 412 + 51 * (j / 3), 92, 51 }, -1, -1)
            ->setCompact (true);

    static constexpr std::pair<const char*, const char*> outputKnobs[] = {
        { "rev_size", "Rev Size" }, { "rev_damp", "Rev Damp" }, { "rev_width", "Rev Width" },
        { "rev_mix", "Rev Mix" }, { "master", "Master" }
    };

    // Five knobs fill a row of three, then a row of two. For example, j = 3 lands at x 948, y 604.
    for (int j = 0; j < 5; ++j)
        makeKnob (outputKnobs[j].first, outputKnobs[j].second, 2, { 948 + 92 * (j % 3), 552 + 52 * (j / 3), 92, 52 }, -1, -1);
}
