#pragma once

#include <functional>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

class VelvaraProcessor;

namespace velvara
{
    // One factory program: a name and the function that applies it on top of a full reset.
    struct Recipe
    {
        const char* name;
        std::function<void (juce::AudioProcessorValueTreeState&, VelvaraProcessor&)> apply;
    };

    // The ten factory programs; the index is the program number everywhere.
    const std::vector<Recipe>& recipes();

    // The program's name, or an empty string for an index outside the table.
    juce::String programName (int index);

    //==============================================================================
    // Recipe helpers. Values are real values in each parameter's own unit, snapped to its range;
    // writes notify the host without change gestures. An unknown ID is skipped.
    void setParameterValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, float value);

    void setLayerGrain (juce::AudioProcessorValueTreeState& tree, int layer, float position, float sizeMs,
                        float densityHz, float pitch, float spray, float reverse, float width, float window,
                        float scan, float pitchRandom);

    void setFxSlot (juce::AudioProcessorValueTreeState& tree, int layer, int slot, int type,
                    float a, float b, float mix);

    // Sets the envelope's parameters and stores envelope shape preset shapePreset as its shape.
    void setEnvelope (juce::AudioProcessorValueTreeState& tree, VelvaraProcessor& processor, int envelope,
                      int destination, float depth, float timeSeconds, bool loop, int shapePreset);
}
