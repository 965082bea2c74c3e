#pragma once

#include <juce_core/juce_core.h>

namespace lx
{
    // The value with 1 to 6 decimals, the text juce::String (value, decimals) gives, written
    // without the output stream that String builds (and its locale) on every call: the texts the
    // editor shows change on every refresh step.
    juce::String fixedText (double value, int decimals);
}
