#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VelvaraProcessor;

// What one call of VelvaraProcessor::randomise renews. `global` covers both the amp and the
// output groups; each group runs at most once per call however the flags overlap.
struct RandomScopes
{
    bool layers = false;     // grain parameters of the four layers
    bool fx = false;         // both insert slots of the four layers
    bool morph = false;      // morph path, path rate and mode, path on
    bool envelopes = false;  // the eight envelopes with their shapes
    bool global = false;     // amp attack and release, reverb size, damping and mix
    bool amp = false;        // amp attack and release
    bool output = false;     // reverb size, damping and mix
};

namespace velvara
{
    // One host-visible write inside its own change gesture; a null parameter is skipped.
    void setParameterClamped (juce::AudioProcessorParameter* parameter, float normalised);

    // Writes a value in the parameter's own unit, snapped to its range, as setParameterClamped does.
    void setParameterReal (VelvaraProcessor& processor, const juce::String& parameterID, float value);
}
