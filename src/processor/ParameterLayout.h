#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velvara
{
    // Appends one float parameter (version hint 1) with the given unit label.
    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const juce::String& id, const juce::String& name,
                            juce::NormalisableRange<float> range, float defaultValue,
                            const juce::String& label);

    // A continuous range whose skew puts `centre` at the middle of the normalised range.
    juce::NormalisableRange<float> centredRange (float start, float end, float centre);
}
