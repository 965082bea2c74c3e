#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace lx
{
    // A short text for a value in the parameter's own units, chosen by its unit label
    // ("ms", "Hz", "st", "s"); integer parameters print as plain integers.
    juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float value);
}
