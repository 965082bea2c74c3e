/*
 * Lays out the morph column at fixed coordinates: the XY pad, its coordinate and point readouts,
 * one mix readout per layer, the path shape box with the clear and mode controls, the two path
 * toggles and three knobs. An edit on the pad resyncs the shape box, and the shape box and the
 * clear button replace the path.
 */
#include "editor/VelvaraEditor.h"
#include "lx/controls/HelpBar.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"

void VelvaraEditor::layoutMorph()
{
    morphPad.setBounds (28, 122, 290, 290);
    morphPad.onChange = [this] { syncPathShapeBox(); };
    lx::setHelp (morphPad, "Morph path",
                 "Click to add a point (max 16), drag to move, right-click or double-click to remove. "
                 "The yellow ring is the real morph position");
    content.addAndMakeVisible (morphPad);

    xyReadout.setBounds (24, 416, 180, 20);
    pointsReadout.setBounds (204, 416, 118, 20);
    content.addAndMakeVisible (xyReadout);
    content.addAndMakeVisible (pointsReadout);

    // One readout over each layer tile the backdrop paints.
    for (int i = 0; i < velvara::numLayers; ++i)
    {
        padMixReadouts[i] = std::make_unique<velvara::ui::Readout> (12.5f, juce::Justification::centred);
        // The tiles step 76 units, so layer 0 is at x 24 and layer 3 at x 252, each one 70 wide.
        padMixReadouts[i]->setBounds (juce::roundToInt (24.0f + 76.0f * (float) i), 458, 70, 18);
        content.addAndMakeVisible (*padMixReadouts[i]);
    }

    setUpShapeBox (pathShapeBox, velvara::pathShapeNames(), "Path shape", "Replace the path with a shape");
    pathShapeBox.onChange = [this] { applyPathShape(); };
    pathShapeBox.setBounds (24, 500, 130, 24);

    lx::setHelp (clearPathButton, "Clear path", "Replace the path with one point in the centre");
    clearPathButton.onClick = [this] { clearPath(); };
    clearPathButton.setBounds (160, 500, 52, 24);

    // The mode buttons are attached only when the processor has a path_mode parameter; they are
    // placed and shown either way.
    if (auto* mode = processorRef.apvts.getParameter ("path_mode"))
        pathModeButtons.attach (*mode, {});

    lx::setHelp (pathModeButtons, "Path mode",
                 "Loop: closed path. Ping: back and forth. Once: stops on the last point");
    pathModeButtons.setBounds (218, 500, 104, 24);

    content.addAndMakeVisible (pathShapeBox);
    content.addAndMakeVisible (clearPathButton);
    content.addAndMakeVisible (pathModeButtons);

    makeToggle ("path_on", "Path On", { 24, 534, 92, 24 }, -1, -1);
    makeToggle ("path_retrig", "Retrigger", { 122, 534, 92, 24 }, -1, -1);

    // The three knobs share the column in 99-unit cells starting at x 24, 123 and 222.
    makeKnob ("morph_x", "Morph X", 1, { 24, 572, 99, 70 }, -1, -1);
    makeKnob ("morph_y", "Morph Y", 1, { 123, 572, 99, 70 }, -1, -1);
    makeKnob ("path_rate", "Path Rate", 1, { 222, 572, 99, 70 }, -1, -1);
}
