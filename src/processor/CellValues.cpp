/*
 * Serves the engine its parameter values from the atomic cell tables, each read falling back on a
 * per-cell default when the stored value is not finite. The plain readers load a cell directly.
 * The varied readers first look up the cell's vary index and, when there is one, ask varyModel for
 * the value with the given offsets instead. Every fallback comes from the default tables, which
 * only captureCellDefaults fills, from the parameter tree's own defaults.
 */
#include "processor/VelvaraProcessor.h"
#include "engine/EngineMath.h"

using velvara::finiteOr;

// The engine reads every parameter through these: one pointer read, and a host's stray NaN or
// infinity (or a state carrying "nan") becomes the parameter's default instead of reaching the engine.
float VelvaraProcessor::layerValue (int layer, int cell) const noexcept
{
    return finiteOr (layerCells[(size_t) layer][(size_t) cell]->load (std::memory_order_relaxed),
                     layerCellDefaults[(size_t) layer][(size_t) cell]);
}

float VelvaraProcessor::globalValue (int cell) const noexcept
{
    return finiteOr (globalCells[(size_t) cell]->load (std::memory_order_relaxed), globalCellDefaults[(size_t) cell]);
}

float VelvaraProcessor::envelopeValue (EnvelopeField field, int envelope) const noexcept
{
    // Any field other than destination, depth or time selects the loop cells.
    const auto& cells = field == envelopeDestination ? envelopeCells.destination
                      : field == envelopeDepth       ? envelopeCells.depth
                      : field == envelopeTime        ? envelopeCells.time
                                                     : envelopeCells.loop;

    // The default is indexed by field, not by envelope, so all envelopes share one default per
    // field.
    return finiteOr (cells[(size_t) envelope]->load (std::memory_order_relaxed), envelopeCellDefaults[(size_t) field]);
}

float VelvaraProcessor::variedLayerValue (int layer, int cell, const float* offsets) const noexcept
{
    // A negative index marks a cell that varyModel does not vary; such a cell reads exactly as
    // layerValue would.
    const int index = layerVaryIndex[(size_t) layer][(size_t) cell];

    if (index < 0)
        return layerValue (layer, cell);

    // The varied result gets the same non-finite guard as a plain read, falling back to the same
    // cell default.
    return finiteOr (varyModel.variedValue (index, offsets), layerCellDefaults[(size_t) layer][(size_t) cell]);
}

float VelvaraProcessor::variedGlobalValue (int cell, const float* offsets) const noexcept
{
    // Same lookup as variedLayerValue, over the single global table; a negative index falls back
    // to globalValue.
    const int index = globalVaryIndex[(size_t) cell];

    if (index < 0)
        return globalValue (cell);

    return finiteOr (varyModel.variedValue (index, offsets), globalCellDefaults[(size_t) cell]);
}

// The plain (denormalised) default of every parameter behind a cell, in the cell tables' order.
void VelvaraProcessor::captureCellDefaults()
{
    using namespace velvara;

    // Converts the parameter's normalised default back through its own range, so defaults are
    // stored in the same units as the cells.
    const auto defaultOf = [this] (const juce::String& id)
    {
        if (auto* parameter = apvts.getParameter (id))
            return parameter->convertFrom0to1 (parameter->getDefaultValue());

        // An ID the tree does not know gets a default of zero.
        return 0.0f;
    };

    for (int j = 0; j < numLayers; ++j)
        for (int cell = 0; cell < numLayerCells; ++cell)
            layerCellDefaults[(size_t) j][(size_t) cell] = defaultOf (layerCellParamId (j, cell));

    for (int cell = 0; cell < numGlobalCells; ++cell)
        globalCellDefaults[(size_t) cell] = defaultOf (globalCellParamId (cell));

    for (int field = 0; field < numEnvelopeFields; ++field)
        envelopeCellDefaults[(size_t) field] = defaultOf (envelopeCellParamId (0, field));
}
