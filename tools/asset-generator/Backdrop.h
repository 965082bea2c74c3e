#pragma once

#include <juce_graphics/juce_graphics.h>

namespace assets
{
    // The editor's backdrop, width x height (3:2): soft violet and amber light hanging in the upper
    // third, falling away to near black below.
    juce::Image drawBackdrop (int width, int height);
}
