#pragma once

#include <array>
#include <juce_core/juce_core.h>

namespace lx
{
    // One glossary entry: a lower-case fragment of a control name and the help sentence it stands for.
    struct GlossaryEntry
    {
        const char* key;
        const char* text;
    };

    // Searched in order and the first key found in the name wins, so the more specific keys
    // ("rev mix", "lfo rate") come before the general ones ("mix", "rate").
    extern const std::array<GlossaryEntry, 90> helpGlossary;

    // The help sentence of the first key occurring anywhere in the lower-cased name, or empty.
    juce::String glossaryText (const juce::String& name);
}
