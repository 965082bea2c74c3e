#include "processor/ParameterIds.h"

namespace velvara
{
    juce::String layerParamId (int layer, const char* suffix)
    {
        return "l" + juce::String (layer + 1) + "_" + suffix;
    }

    juce::String fxParamId (int layer, int slot, const char* suffix)
    {
        return "l" + juce::String (layer + 1) + "_fx" + juce::String (slot + 1) + suffix;
    }

    juce::String envParamId (int envelope, const char* suffix)
    {
        return "e" + juce::String (envelope + 1) + "_" + suffix;
    }

    juce::String layerLetter (int layer)
    {
        return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + layer));
    }

    juce::StringArray fxTypeNames()
    {
        return { "Off", "Low Pass", "High Pass", "Band Pass", "Notch",
                 "Drive", "Fold", "Crush", "Ring Mod", "Delay" };
    }

    static const char* const layerTargetNames[numLayerTargets] =
        { "Position", "Spray", "Size", "Density", "Pitch", "Level", "FX1 A", "FX2 A" };

    static const char* const globalTargetNames[numGlobalTargets] =
        { "Morph X", "Morph Y", "Path Rate", "Reverb Mix", "Master" };

    juce::StringArray envDestinationNames()
    {
        juce::StringArray names { "None" };

        for (int layer = 0; layer < numLayers; ++layer)
            for (auto* target : layerTargetNames)
                names.add (layerLetter (layer) + " " + target);

        for (auto* target : globalTargetNames)
            names.add (target);

        return names;
    }

    juce::String destinationParamId (ModDestination d)
    {
        if (d >= 1 && d <= 32)
        {
            const int layer = (d - 1) / 8;

            switch ((d - 1) % 8)
            {
                case targetPosition: return layerParamId (layer, "pos");
                case targetSpray:    return layerParamId (layer, "spray");
                case targetSize:     return layerParamId (layer, "size");
                case targetDensity:  return layerParamId (layer, "density");
                case targetPitch:    return layerParamId (layer, "pitch");
                case targetLevel:    return layerParamId (layer, "level");
                case targetFx1A:     return fxParamId (layer, 0, "a");
                case targetFx2A:     return fxParamId (layer, 1, "a");
                default:             break;
            }
        }

        static const char* const globalIds[numGlobalTargets] =
            { "morph_x", "morph_y", "path_rate", "rev_mix", "master" };

        if (d >= 33 && d <= 37)
            return globalIds[d - 33];

        return {};
    }
}
