#pragma once

#include <juce_core/juce_core.h>

#include "processor/ParameterTable.h"

namespace velvara
{
    juce::String layerParamId (int layer, const char* suffix);
    juce::String fxParamId (int layer, int slot, const char* suffix);
    juce::String envParamId (int envelope, const char* suffix);
    juce::String layerLetter (int layer);

    // The parameter IDs behind the engine's cells.
    juce::String layerCellParamId (int layer, int cell);
    juce::String globalCellParamId (int cell);
    juce::String envelopeCellParamId (int envelope, int field);

    juce::StringArray fxTypeNames();
    juce::StringArray pathModeNames();
    juce::StringArray envDestinationNames();

    // The parameter ID a destination modulates; empty for destination 0 or out of range.
    juce::String destinationParamId (ModDestination destination);
}
