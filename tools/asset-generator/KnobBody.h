#pragma once

#include <juce_graphics/juce_graphics.h>

namespace assets
{
    // The knob body seen from above on a transparent square of side `size`: a dark top with a conical
    // brush, a warm bronze rim lit from the upper left, and a faint shadow reaching a little below.
    // The disc is centred and exactly 0.75 of the side across.
    juce::Image drawKnobBody (int size);
}
