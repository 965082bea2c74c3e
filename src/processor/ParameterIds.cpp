/*
 * Builds the text of parameter IDs and the lists of choice names, all from the rows in
 * ParameterTable.h. Layer, slot and envelope numbers appear 1-based in the IDs.
 */
#include "processor/ParameterIds.h"

namespace velvara
{
    juce::String layerParamId (int layer, const char* suffix)
    {
        // Layer 0 with suffix "level" gives "l1_level".
        return "l" + juce::String (layer + 1) + "_" + suffix;
    }

    juce::String fxParamId (int layer, int slot, const char* suffix)
    {
        // No separator comes before the suffix: layer 1, slot 0, suffix "a" gives "l2_fx1a".
        return "l" + juce::String (layer + 1) + "_fx" + juce::String (slot + 1) + suffix;
    }

    juce::String envParamId (int envelope, const char* suffix)
    {
        return "e" + juce::String (envelope + 1) + "_" + suffix;
    }

    juce::String layerLetter (int layer)
    {
        // Layer 0 gives "A" and layer 3 gives "D".
        return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + layer));
    }

    juce::String layerCellParamId (int layer, int cell)
    {
        // Cell 15 (cellFxA + 1) gives slot (15 - 12) % 2 = 1 and row fx[1] ("a"), so layer 0
        // yields "l1_fx2a".
        const auto slot = layerCellSlot (cell);
        const auto* suffix = layerCellRow (cell).id;
        return slot < 0 ? layerParamId (layer, suffix) : fxParamId (layer, slot, suffix);
    }

    juce::String globalCellParamId (int cell)
    {
        return rows::global[cell].id;
    }

    juce::String envelopeCellParamId (int envelope, int field)
    {
        return envParamId (envelope, rows::envelope[field].id);
    }

    juce::StringArray fxTypeNames()
    {
        return { rows::fxTypeNames, (int) std::size (rows::fxTypeNames) };
    }

    juce::StringArray pathModeNames()
    {
        return { rows::pathModeNames, (int) std::size (rows::pathModeNames) };
    }

    juce::StringArray envDestinationNames()
    {
        // The position in this list is the destination number: "None" is 0, "A Position" 1, "B
        // Position" 9, and "Morph X" 33, the first global destination.
        juce::StringArray names { "None" };

        for (int layer = 0; layer < numLayers; ++layer)
            for (const auto& target : rows::layerTargets)
                names.add (layerLetter (layer) + " " + target.name);

        for (const auto& target : rows::globalTargets)
            names.add (target.name);

        return names;
    }

    juce::String destinationParamId (ModDestination d)
    {
        // Destination 10 gives layer 9 / 8 = 1 and target 9 % 8 = 1 (Spray), so the ID is
        // "l2_spray".
        if (d >= 1 && d < firstGlobalDestination)
            return layerCellParamId ((d - 1) / numLayerTargets, rows::layerTargets[(d - 1) % numLayerTargets].cell);

        // Destination 35 gives global target 2 (Path Rate), so the ID is "path_rate".
        if (d >= firstGlobalDestination && d <= lastDestination)
            return globalCellParamId (rows::globalTargets[d - firstGlobalDestination].cell);

        return {};
    }
}
