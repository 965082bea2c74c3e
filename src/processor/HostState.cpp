#include "processor/VelvaraProcessor.h"

void VelvaraProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    destData.reset();
}

void VelvaraProcessor::setStateInformation (const void*, int)
{
}
