#include "editor/VelvaraEditor.h"

// The section builders and the selection. Each builder places its section's controls on the
// content in design units.

void VelvaraEditor::layoutHeader()  {}
void VelvaraEditor::layoutMorph()   {}
void VelvaraEditor::layoutLayers()  {}
void VelvaraEditor::layoutDetail()  {}
void VelvaraEditor::layoutRight()   {}

void VelvaraEditor::selectLayer (int layer)
{
    selectedLayer = juce::jlimit (0, 3, layer);
}

void VelvaraEditor::selectEnvelope (int envelope)
{
    selectedEnvelope = juce::jlimit (0, 7, envelope);
}

void VelvaraEditor::setLensVisible (bool) {}
