#include "editor/Backdrop.h"

VelvaraEditor::Backdrop::Backdrop (VelvaraEditor& owner)
    : editor (&owner)
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (true);
}

void VelvaraEditor::Backdrop::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff0c0d10));
}
