#include "editor/Backdrop.h"
#include "editor/VelvaraEditor.h"

void VelvaraEditor::selectLayer (int layer)
{
    selectedLayer = juce::jlimit (0, 3, layer);

    for (auto& entry : knobs)
    {
        if (entry.layer >= 0)
            entry.box->setVisible (entry.layer == selectedLayer);

        // The box itself skips the layout and repaint when its mode is already right.
        if (entry.compactLayer >= 0)
            entry.box->setCompact (entry.compactLayer == selectedLayer);
    }

    for (auto& entry : controls)
        if (entry.layer >= 0)
            entry.component->setVisible (entry.layer == selectedLayer);

    for (int i = 0; i < velvara::numLayers; ++i)
        if (layerBadges[i] != nullptr)
            layerBadges[i]->setToggleState (i == selectedLayer, juce::dontSendNotification);

    layerTabs.setSelected (selectedLayer);

    // The row highlight and the detail section's caption live in the cached backdrop.
    if (backdrop != nullptr)
        backdrop->selectedLayerChanged();
}

void VelvaraEditor::selectEnvelope (int envelope)
{
    selectedEnvelope = juce::jlimit (0, 7, envelope);

    for (auto& entry : knobs)
        if (entry.envelope >= 0)
            entry.box->setVisible (entry.envelope == selectedEnvelope);

    for (auto& entry : controls)
        if (entry.envelope >= 0)
            entry.component->setVisible (entry.envelope == selectedEnvelope);

    envTabs.setSelected (selectedEnvelope);

    // Reloading calls the graph's change callback, which brings the shape box along.
    envGraph.setEnvelope (selectedEnvelope);
}

void VelvaraEditor::setLensVisible (bool show)
{
    grainLens.setVisible (show);

    if (! show)
        return;

    // In front and focused, so that Escape reaches it; its views show the samples as they are now.
    grainLens.toFront (true);

    for (auto& view : grainLens.views)
        if (view != nullptr)
            view->refresh();

    grainLens.refresh();
}
