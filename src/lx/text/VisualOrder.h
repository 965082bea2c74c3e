#pragma once

#include <juce_core/juce_core.h>

namespace lx
{
    // A line of text in the order its characters show from left to right. The framework draws
    // characters in the order they are stored, which reverses every right-to-left run (Hebrew,
    // Arabic): what draws a name the user brought draws this instead. The Unicode bidirectional
    // algorithm (GNU FriBidi) with the line's direction taken from its first strong character;
    // brackets in a right-to-left run mirrored and Arabic letters in their joined forms. A text with
    // no right-to-left character comes back as it is. For display only: never store or compare it.
    juce::String visualOrder (const juce::String& text);
}
