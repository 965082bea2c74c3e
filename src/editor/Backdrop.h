#pragma once

#include "editor/VelvaraEditor.h"

// Everything static behind the controls, cached as an image: it repaints only when asked (a layer
// selection) or when its size changes.
class VelvaraEditor::Backdrop : public juce::Component
{
public:
    // The picture is looked up in the kit's image cache by name; an unknown name paints without it.
    explicit Backdrop (VelvaraEditor& owner, const char* pictureName = "backdrop_jpg");

    void paint (juce::Graphics&) override;

    // Repaints what shows the selected layer: the layers section with its row highlight and the
    // detail section's caption strip. Everything else of the cached picture stays as it is.
    void selectedLayerChanged();
    static juce::RectangleList<int> selectionArea();

    // Where views in front paint opaque pixels over it on every paint, in its coordinates.
    juce::RectangleList<float> coveredByViews() const;

    VelvaraEditor* editor;
    const char* const pictureName;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Backdrop)
};
