#include "processor/VelvaraProcessor.h"

void VelvaraProcessor::prepareToPlay (double sampleRate, int)
{
    currentSampleRate = sampleRate;
}

void VelvaraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    buffer.clear();
}
