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

    // The same in a direction given, for part of a line (a name cut short), which keeps the
    // direction of the whole line it came from even where its own first strong character would
    // give another, or none.
    juce::String visualOrder (const juce::String& text, bool rightToLeft);

    // Whether a line runs right to left: its first strong character is a right-to-left one.
    bool isRightToLeftLine (const juce::String& text);

    // Whether any character of the text is a right-to-left one.
    bool hasRightToLeft (const juce::String& text);
}
