#pragma once

#include <juce_core/juce_core.h>

namespace lx
{
    // An all-capitals caption in title case ("LFO RATE" -> "LFO Rate", "8TH NOTE" -> "8th Note"); a text
    // with any lower-case letter, and an empty one, comes back unchanged. Runs of spaces are kept.
    juce::String titleCaseLabel (const juce::String& text);
}
