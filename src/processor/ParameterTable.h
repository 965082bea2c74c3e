/*
 * Holds every parameter as a row, plus the counts and offsets derived from them. Enumerations name
 * layer, global and envelope cells by row position, and the static asserts at the end check them
 * against the rows' IDs. Modulation destinations get one number space: 0 for none, eight targets
 * for each layer, then five global targets. The ID functions, the layout builder, the modulation
 * code and the destination choice list all index into these tables, so their order is shared
 * state.
 */
#pragma once

#include <iterator>
#include <optional>
#include <string_view>

#include "engine/FxType.h"

// The instrument's parameters, written once. The host's list, the engine's cell tables, their
// defaults and the modulation destinations are all derived from these rows, so a parameter is
// added, renamed or moved here and nowhere else.
namespace velvara
{
    // These counts set the ID families and every offset below; layerLetter turns layer 0..3 into
    // A..D.
    constexpr int numLayers = 4;
    constexpr int numFxSlots = 2;
    constexpr int numEnvelopes = 8;

    // addRow picks the framework parameter type from this kind.
    enum class ParameterKind { continuous, toggle, choice, integer };

    // Used only by choice rows, to pick the list of names.
    enum class ChoiceList { none, fxTypes, pathModes, destinations };

    // One parameter, or one of a family (layer, insert slot, envelope): then `id` is the suffix
    // its ID function completes and `name` the part after the family's prefix.
    struct ParameterRow
    {
        // The whole ID for a global row; for a family row, the suffix its ID function completes.
        const char* id;
        const char* name;
        ParameterKind kind = ParameterKind::continuous;
        // A row that sets none of these is a continuous 0..1 value, and an interval of 0 means
        // unstepped.
        float start = 0.0f, end = 1.0f, interval = 0.0f;
        // When set, it takes the place of the interval.
        std::optional<float> centre {};   // the value skewed to the middle of the normalised range
        float defaultValue = 0.0f;        // plain value: 0 or 1 for a switch, the index for a choice
        // The unit shown after a continuous value, such as "ms" or "Hz".
        const char* label = "";
        ChoiceList choices = ChoiceList::none;
    };

    namespace rows
    {
        using enum ParameterKind;

        // Each layer: these rows, then the insert rows of slot 1, then those of slot 2.
        inline constexpr ParameterRow layer[] =
        {
            { .id = "level",    .name = "Level",      .defaultValue = 0.8f },
            { .id = "pos",      .name = "Position",   .defaultValue = 0.25f },
            { .id = "scan",     .name = "Scan",       .start = -1.0f },
            { .id = "spray",    .name = "Spray",      .defaultValue = 0.05f },
            { .id = "size",     .name = "Size",       .start = 5.0f, .end = 2000.0f, .centre = 120.0f, .defaultValue = 120.0f, .label = "ms" },
            { .id = "density",  .name = "Density",    .start = 0.5f, .end = 200.0f, .centre = 20.0f, .defaultValue = 20.0f, .label = "Hz" },
            { .id = "pitch",    .name = "Pitch",      .start = -24.0f, .end = 24.0f, .interval = 0.01f, .label = "st" },
            { .id = "detune",   .name = "Pitch Rand", .end = 12.0f, .label = "st" },
            { .id = "reverse",  .name = "Reverse" },
            { .id = "width",    .name = "Width",      .defaultValue = 0.5f },
            { .id = "shape",    .name = "Window" },
            { .id = "keytrack", .name = "Key Track",  .kind = toggle, .defaultValue = 1.0f },
        };

        // One slot's insert rows; each layer has numFxSlots copies. Type starts at fxOff.
        inline constexpr ParameterRow fx[] =
        {
            { .id = "type", .name = "Type", .kind = choice, .defaultValue = (float) fxOff, .choices = ChoiceList::fxTypes },
            { .id = "a",    .name = "A",    .defaultValue = 0.5f },
            { .id = "b",    .name = "B",    .defaultValue = 0.3f },
            { .id = "mix",  .name = "Mix",  .defaultValue = 1.0f },
        };

        // Global rows; their order is fixed by GlobalCell and checked below.
        inline constexpr ParameterRow global[] =
        {
            { .id = "morph_x",     .name = "Morph X",        .defaultValue = 0.5f },
            { .id = "morph_y",     .name = "Morph Y",        .defaultValue = 0.5f },
            { .id = "path_on",     .name = "Path On",        .kind = toggle, .defaultValue = 1.0f },
            { .id = "path_rate",   .name = "Path Rate",      .start = 0.01f, .end = 10.0f, .centre = 0.3f, .defaultValue = 0.2f, .label = "Hz" },
            { .id = "path_mode",   .name = "Path Mode",      .kind = choice, .choices = ChoiceList::pathModes },
            { .id = "path_retrig", .name = "Path Retrigger", .kind = toggle, .defaultValue = 1.0f },
            { .id = "amp_a",       .name = "Amp Attack",     .start = 0.001f, .end = 10.0f, .centre = 0.3f, .defaultValue = 0.05f, .label = "s" },
            { .id = "amp_d",       .name = "Amp Decay",      .start = 0.001f, .end = 10.0f, .centre = 0.5f, .defaultValue = 0.4f, .label = "s" },
            { .id = "amp_s",       .name = "Amp Sustain",    .defaultValue = 0.8f },
            { .id = "amp_r",       .name = "Amp Release",    .start = 0.001f, .end = 20.0f, .centre = 1.0f, .defaultValue = 1.5f, .label = "s" },
            { .id = "voices",      .name = "Voices",         .kind = integer, .start = 1.0f, .end = 4.0f, .defaultValue = 4.0f },
            { .id = "vel_sens",    .name = "Velocity Sens",  .defaultValue = 0.5f },
            { .id = "rev_size",    .name = "Reverb Size",    .defaultValue = 0.7f },
            { .id = "rev_damp",    .name = "Reverb Damp",    .defaultValue = 0.4f },
            { .id = "rev_width",   .name = "Reverb Width",   .defaultValue = 1.0f },
            { .id = "rev_mix",     .name = "Reverb Mix",     .defaultValue = 0.25f },
            { .id = "master",      .name = "Master",         .defaultValue = 0.7f },
        };

        // Depth runs -1..1, so an envelope can push a destination down as well as up.
        inline constexpr ParameterRow envelope[] =
        {
            { .id = "dest",  .name = "Destination", .kind = choice, .choices = ChoiceList::destinations },
            { .id = "depth", .name = "Depth",       .start = -1.0f, .defaultValue = 0.5f },
            { .id = "time",  .name = "Time",        .start = 0.05f, .end = 30.0f, .centre = 2.0f, .defaultValue = 2.0f, .label = "s" },
            { .id = "loop",  .name = "Loop",        .kind = toggle, .defaultValue = 1.0f },
        };

        // The index of a name is the insert type's value; only the count is checked, at the end of
        // the file.
        inline constexpr const char* fxTypeNames[] = { "Off", "Low Pass", "High Pass", "Band Pass", "Notch",
                                                       "Drive", "Fold", "Crush", "Ring Mod", "Delay" };

        // The order is the path mode index that Modulation.cpp compares against.
        inline constexpr const char* pathModeNames[] = { "Loop", "Ping-Pong", "One Shot" };
    }

    // The row counts: 12 layer rows, 4 insert rows, 17 globals and 4 per envelope.
    constexpr int numLayerRows = (int) std::size (rows::layer);
    constexpr int numFxRows = (int) std::size (rows::fx);
    constexpr int numGlobalRows = (int) std::size (rows::global);
    constexpr int numEnvelopeRows = (int) std::size (rows::envelope);

    // Host order: every layer's parameters, the globals, then every envelope's.
    constexpr int parametersPerLayer = numLayerRows + numFxSlots * numFxRows;
    // 4 layers of 12 + 2 x 4 = 20 parameters each put the first global at 80.
    constexpr int firstGlobalParameter = numLayers * parametersPerLayer;
    // 80 + 17 globals puts the first envelope parameter at 97.
    constexpr int firstEnvelopeParameter = firstGlobalParameter + numGlobalRows;
    // 97 + 8 envelopes x 4 rows gives 129 parameters in all.
    constexpr int numParameters = firstEnvelopeParameter + numEnvelopes * numEnvelopeRows;

    //==============================================================================
    // The engine's cells. A layer's cells are its own rows, then the insert rows interleaved by
    // slot (type of both slots, a of both, ...), so that `cellFxA + slot` reaches either slot.
    enum LayerCell
    {
        // The first twelve cells follow rows::layer one to one; the assert below ties cellKeytrack
        // to the last row.
        cellLevel = 0, cellPos, cellScan, cellSpray, cellSize, cellDensity, cellPitch, cellDetune,
        cellReverse, cellWidth, cellShape, cellKeytrack,
        // With 12 layer rows and 2 slots, the insert cells are type 12-13, a 14-15, b 16-17 and
        // mix 18-19, for 20 cells in all.
        cellFxType = numLayerRows,
        cellFxA = cellFxType + numFxSlots,
        cellFxB = cellFxA + numFxSlots,
        cellFxMix = cellFxB + numFxSlots,
        numLayerCells = numLayerRows + numFxSlots * numFxRows
    };

    // Global cells follow the global rows.
    enum GlobalCell
    {
        // One cell per global row, in row order.
        globalMorphX = 0, globalMorphY, globalPathOn, globalPathRate, globalPathMode, globalPathRetrig,
        globalAmpA, globalAmpD, globalAmpS, globalAmpR, globalVoices, globalVelSens,
        globalRevSize, globalRevDamp, globalRevWidth, globalRevMix, globalMaster,
        numGlobalCells
    };

    // Envelope cells follow the envelope rows.
    enum EnvelopeField { envelopeDestination = 0, envelopeDepth, envelopeTime, envelopeLoop, numEnvelopeFields };

    // One engine voice for each that the voices parameter can ask for.
    constexpr int maxVoices = (int) rows::global[globalVoices].end;

    // The row behind a layer cell, and the insert slot it belongs to (-1 for the layer's own rows).
    constexpr const ParameterRow& layerCellRow (int cell) noexcept
    {
        // For an insert cell, dividing its offset by the slot count gives the row: cell 17 is
        // fx[(17 - 12) / 2] = fx[2], "b".
        return cell < numLayerRows ? rows::layer[cell] : rows::fx[(cell - numLayerRows) / numFxSlots];
    }

    constexpr int layerCellSlot (int cell) noexcept
    {
        // The remainder gives the slot: cell 17 gives (17 - 12) % 2 = 1, the second slot.
        return cell < numLayerRows ? -1 : (cell - numLayerRows) % numFxSlots;
    }

    //==============================================================================
    // Modulation destinations: 0 none, 1 + numLayerTargets x layer + target for the layer
    // targets, then the global targets.
    using ModDestination = int;

    struct DestinationTarget
    {
        const char* name;
        // For a layer target this is a LayerCell; for a global target, a GlobalCell.
        int cell;   // the layer cell or global cell it modulates
    };

    enum LayerTarget
    {
        // This is destination order, not cell order: Level is target 5 though it is cell 0, and
        // the names in envDestinationNames follow this order.
        targetPosition = 0, targetSpray, targetSize, targetDensity,
        targetPitch, targetLevel, targetFx1A, targetFx2A,
        numLayerTargets
    };

    enum GlobalTarget
    {
        // Global targets take the destination numbers after every layer's targets.
        targetMorphX = 0, targetMorphY, targetPathRate, targetReverbMix, targetMaster,
        numGlobalTargets
    };

    namespace rows
    {
        // Indexed by LayerTarget, so each entry must sit at its enumerator's position.
        inline constexpr DestinationTarget layerTargets[numLayerTargets] =
        {
            { "Position", cellPos }, { "Spray", cellSpray }, { "Size", cellSize }, { "Density", cellDensity },
            { "Pitch", cellPitch }, { "Level", cellLevel }, { "FX1 A", cellFxA }, { "FX2 A", cellFxA + 1 },
        };

        // Indexed by GlobalTarget in the same way.
        inline constexpr DestinationTarget globalTargets[numGlobalTargets] =
        {
            { "Morph X", globalMorphX }, { "Morph Y", globalMorphY }, { "Path Rate", globalPathRate },
            { "Reverb Mix", globalRevMix }, { "Master", globalMaster },
        };
    }

    constexpr ModDestination destinationNone = 0;
    // 1 + 4 x 8 = 33, the number of Morph X.
    constexpr ModDestination firstGlobalDestination = 1 + numLayers * numLayerTargets;
    // 33 + 5 gives 38 destinations, numbered 0..37.
    constexpr int numDestinations = firstGlobalDestination + numGlobalTargets;
    constexpr ModDestination lastDestination = numDestinations - 1;

    // Layer 1's Spray gives 8 x 1 + 1 + 1 = 10; Path Rate gives 33 + 2 = 35.
    constexpr ModDestination layerDestination (int layer, int target) noexcept { return numLayerTargets * layer + target + 1; }
    constexpr ModDestination globalDestination (int target) noexcept         { return firstGlobalDestination + target; }

    //==============================================================================
    // The enumerations above name rows by position; these hold them to the rows they name.
    namespace rows
    {
        // Compares as string views, so it works in constant expressions; a reordered row then
        // fails the build.
        constexpr bool names (const ParameterRow& row, std::string_view id) { return std::string_view (row.id) == id; }
    }

    static_assert (rows::names (layerCellRow (cellLevel), "level") && rows::names (layerCellRow (cellPos), "pos")
                   && rows::names (layerCellRow (cellScan), "scan") && rows::names (layerCellRow (cellSpray), "spray")
                   && rows::names (layerCellRow (cellSize), "size") && rows::names (layerCellRow (cellDensity), "density")
                   && rows::names (layerCellRow (cellPitch), "pitch") && rows::names (layerCellRow (cellDetune), "detune")
                   && rows::names (layerCellRow (cellReverse), "reverse") && rows::names (layerCellRow (cellWidth), "width")
                   && rows::names (layerCellRow (cellShape), "shape") && rows::names (layerCellRow (cellKeytrack), "keytrack")
                   && cellKeytrack + 1 == numLayerRows);
    // Only the first slot of each insert row is checked; the other slot's cells follow from the
    // interleaving arithmetic.
    static_assert (rows::names (layerCellRow (cellFxType), "type") && rows::names (layerCellRow (cellFxA), "a")
                   && rows::names (layerCellRow (cellFxB), "b") && rows::names (layerCellRow (cellFxMix), "mix"));
    static_assert (numGlobalCells == numGlobalRows
                   && rows::names (rows::global[globalMorphX], "morph_x") && rows::names (rows::global[globalMorphY], "morph_y")
                   && rows::names (rows::global[globalPathOn], "path_on") && rows::names (rows::global[globalPathRate], "path_rate")
                   && rows::names (rows::global[globalPathMode], "path_mode") && rows::names (rows::global[globalPathRetrig], "path_retrig")
                   && rows::names (rows::global[globalAmpA], "amp_a") && rows::names (rows::global[globalAmpD], "amp_d")
                   && rows::names (rows::global[globalAmpS], "amp_s") && rows::names (rows::global[globalAmpR], "amp_r")
                   && rows::names (rows::global[globalVoices], "voices") && rows::names (rows::global[globalVelSens], "vel_sens")
                   && rows::names (rows::global[globalRevSize], "rev_size") && rows::names (rows::global[globalRevDamp], "rev_damp")
                   && rows::names (rows::global[globalRevWidth], "rev_width") && rows::names (rows::global[globalRevMix], "rev_mix")
                   && rows::names (rows::global[globalMaster], "master"));
    static_assert (numEnvelopeFields == numEnvelopeRows
                   && rows::names (rows::envelope[envelopeDestination], "dest") && rows::names (rows::envelope[envelopeDepth], "depth")
                   && rows::names (rows::envelope[envelopeTime], "time") && rows::names (rows::envelope[envelopeLoop], "loop"));
    // Only the number of names is checked against the insert types, not their order.
    static_assert ((int) std::size (rows::fxTypeNames) == numFxTypes);
}
