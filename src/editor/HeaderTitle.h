#pragma once

#include <juce_graphics/juce_graphics.h>

// The title block at the left of the header band, shared by the backdrop that paints it and the
// header layout that keeps the preset row clear of it.

// The subtitle printed after the product title.
juce::String headerSubtitle();

// The width the painted title block takes in a backdrop of this width: the title, and from 900
// units on the subtitle after it.
float headerTitleWidth (float width);
