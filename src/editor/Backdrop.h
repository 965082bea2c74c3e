#pragma once

#include "editor/VelvaraEditor.h"

// Everything static behind the controls, cached as an image: it repaints only when asked (a layer
// selection) or when its size changes.
class VelvaraEditor::Backdrop : public juce::Component
{
public:
    explicit Backdrop (VelvaraEditor& owner);

    void paint (juce::Graphics&) override;

    VelvaraEditor* editor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Backdrop)
};
