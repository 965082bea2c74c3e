#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The RGB crop resampled to width x height device pixels through toDevice (a scale alone) over
    // black, with shade filled over every pixel, byte for byte as the software renderer gives it
    // when a context scaled by scale draws the crop at high quality and then fills the gradient over
    // width / scale x height / scale units. In one pass, writing each row once. The shade must be a
    // vertical linear gradient. Invalid where that cannot be kept to: another gradient, a crop that
    // is not RGB, or a transform that does more than scale.
    juce::Image renderShadedFit (const juce::Image& crop, const juce::AffineTransform& toDevice,
                                 int width, int height, float scale, const juce::ColourGradient& shade);
}
