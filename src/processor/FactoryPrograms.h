#pragma once

#include <functional>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

class VelvaraProcessor;

namespace velvara
{
    // One factory program: a name and the function that applies it.
    struct Recipe
    {
        juce::String name;
        std::function<void (juce::AudioProcessorValueTreeState&, VelvaraProcessor&)> apply;
    };

    const std::vector<Recipe>& recipes();
    juce::String programName (int index);
}
