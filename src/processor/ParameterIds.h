#pragma once

#include <juce_core/juce_core.h>

#include "engine/FxType.h"

namespace velvara
{
    constexpr int numLayers = 4;
    constexpr int numFxSlots = 2;
    constexpr int numEnvelopes = 8;
    constexpr int numParameters = 129;
    constexpr int numDestinations = 38;

    // Modulation destinations: 0 none, 1 + 8 x layer + target for the layer targets, then the globals.
    using ModDestination = int;

    enum LayerTarget
    {
        targetPosition = 0, targetSpray, targetSize, targetDensity,
        targetPitch, targetLevel, targetFx1A, targetFx2A,
        numLayerTargets
    };

    enum GlobalTarget
    {
        targetMorphX = 0, targetMorphY, targetPathRate, targetReverbMix, targetMaster,
        numGlobalTargets
    };

    constexpr ModDestination destinationNone = 0;
    constexpr ModDestination layerDestination (int layer, int target) noexcept { return 8 * layer + target + 1; }
    constexpr ModDestination globalDestination (int target) noexcept         { return target + 33; }

    juce::String layerParamId (int layer, const char* suffix);
    juce::String fxParamId (int layer, int slot, const char* suffix);
    juce::String envParamId (int envelope, const char* suffix);
    juce::String layerLetter (int layer);

    juce::StringArray fxTypeNames();
    juce::StringArray envDestinationNames();

    // The parameter ID a destination modulates; empty for destination 0 or out of range.
    juce::String destinationParamId (ModDestination destination);
}
