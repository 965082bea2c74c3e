#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace velvara
{
    // One loaded layer sample; shared read-only once published.
    struct SampleData
    {
        juce::AudioBuffer<float> buffer; // always two channels
        double sampleRate = 44100.0;
        juce::String path;
    };
}
