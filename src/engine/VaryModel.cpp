/*
 * Keeps a random offset per parameter and shifts parameter values by offset x depth. rebuild lists
 * the processor's parameters, with null holes for the skipped ones, and loadState fills depths and
 * the rate. On the audio thread, tick rolls fresh offsets at a block's first note-on and copies
 * them to live. apply then moves a value in the parameter's 0..1 space. activeCount, kept by
 * recount, lets tick do nothing while no depth is set.
 */
#include "engine/VaryModel.h"

#include <cmath>

namespace lx::vary
{
    // A fixed state until the owner hands in its own seed.
    Model::Model()
    {
        setSeed (0);
    }

    void Model::setSeed (std::uint32_t seed) noexcept
    {
        // xorshift keeps 0 at 0, so a zero state would roll -1 for every parameter.
        rngState = seed != 0 ? seed : 0x9e3779b9u;
    }

    void Model::rebuild (juce::AudioProcessor& processor)
    {
        params.clear();
        isInt.clear();

        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const bool skip = ranged == nullptr
                           || dynamic_cast<juce::AudioParameterBool*> (p) != nullptr
                           || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr
                           || (int) params.size() >= maxParameters;

            if (! skip)
                isInt.setBit ((int) params.size(), dynamic_cast<juce::AudioParameterInt*> (p) != nullptr);

            // Skipped parameters still take a slot as null, so index i stays the processor's i-th
            // parameter.
            params.push_back (skip ? nullptr : ranged);
        }

        for (int i = 0; i < maxParameters; ++i)
        {
            // Every one of the 256 depths and live offsets goes back to 0, so a depth cannot carry
            // over to a different parameter at the same index.
            depth[(size_t) i].exchange (0.0f);
            live[(size_t) i].exchange (0.0f);
        }

        activeCount.exchange (0);
    }

    int Model::indexOf (const juce::String& parameterID) const
    {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i] != nullptr && params[i]->getParameterID() == parameterID)
                return (int) i;

        return -1;
    }

    void Model::loadState (const juce::ValueTree& tree)
    {
        const auto child = tree.getChildWithName ("VARY");
        const int count = parameterCount();

        for (int i = 0; i < count; ++i)
        {
            float value = 0.0f;

            if (child.isValid() && params[(size_t) i] != nullptr)
            {
                // A state may carry anything here: garbage, NaN or infinity all mean "no vary".
                const auto d = (double) child.getProperty (params[(size_t) i]->getParameterID(), 0.0);

                if (std::isfinite (d))
                    value = (float) juce::jlimit (0.0, (double) maxDepth, d);
            }

            depth[(size_t) i].exchange (value);
        }

        int rate = defaultRateIndex;

        if (child.isValid() && child.hasProperty ("lx_rate"))
        {
            // Read as a double so a huge or non-finite value cannot overflow the integer conversion.
            const auto r = (double) child.getProperty ("lx_rate");

            if (std::isfinite (r))
                rate = (int) juce::jlimit (0.0, (double) maxRateIndex, r);
        }

        rateIndex.exchange (rate);
        recount();
    }

    //==============================================================================
    // The audio side uses relaxed atomics: each value stands alone and only has to arrive whole,
    // and a sequentially consistent store per cell would cost more than the rest of the refresh.
    void Model::tick (const juce::MidiBuffer& midi) noexcept
    {
        // With no depth set, offsets are zeroed so apply leaves every value alone, and nothing is
        // rolled or published.
        if (activeCount.load (std::memory_order_relaxed) < 1)
        {
            offsets.fill (0.0f);
            return;
        }

        // Raw bytes only: building a MidiMessage would copy long system-exclusive events to the heap.
        for (const auto event : midi)
        {
            // Status 0x9n with a non-zero velocity is a note-on on any channel; velocity 0 counts
            // as a note-off. Only the first one rolls, so several note-ons in one block share one
            // set of offsets.
            if (event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0)
            {
                roll (offsets.data());
                publishLive (offsets.data());
                return;
            }
        }
    }

    void Model::refreshCells() noexcept
    {
        // Bounded by all three lengths, so a cells or raw list shorter than params is never
        // overrun.
        const int count = juce::jmin (parameterCount(), (int) cells.size(), (int) raw.size());

        for (int i = 0; i < count; ++i)
            if (auto* cell = cells[(size_t) i].get(); cell != nullptr && raw[(size_t) i] != nullptr)
                cell->store (apply (i, raw[(size_t) i]->load (std::memory_order_relaxed), offsets.data()),
                             std::memory_order_relaxed);
    }

    void Model::roll (float* destination) noexcept
    {
        const int count = parameterCount();
        auto s = rngState;

        for (int i = 0; i < count; ++i)
        {
            // Only parameters with a depth draw a number, so giving one parameter a depth changes
            // the numbers the later ones get.
            if (depth[(size_t) i].load (std::memory_order_relaxed) > 0.0f)
            {
                s ^= s << 13;
                s ^= s >> 17;
                s ^= s << 5;
                // s >> 8 keeps the top 24 bits, 0..16777215; dividing by 2^23 gives 0 to just
                // under 2, and subtracting 1 gives -1 to just under 1. For example, 8388608 gives
                // 0.
                destination[i] = (float) (s >> 8) * (1.0f / 8388608.0f) - 1.0f;
            }
            else
            {
                destination[i] = 0.0f;
            }
        }

        // Entries past the parameter list never vary anything; keep them from holding stale values.
        for (int i = count; i < maxParameters; ++i)
            destination[i] = 0.0f;

        rngState = s;
    }

    void Model::publishLive (const float* source) noexcept
    {
        const int count = parameterCount();

        for (int i = 0; i < count; ++i)
            live[(size_t) i].store (source[i], std::memory_order_relaxed);
    }

    float Model::apply (int index, float value, const float* source) const noexcept
    {
        if (index < 0 || index >= parameterCount())
            return value;

        const float d = depth[(size_t) index].load (std::memory_order_relaxed);
        const float offset = source[index];
        const auto* param = params[(size_t) index];

        if (! (d > 0.0f) || offset == 0.0f || param == nullptr)
            return value;

        const auto& range = param->getNormalisableRange();
        // The value is snapped, normalised, shifted and clamped: 0.6 normalised with offset -0.5
        // and depth 0.4 gives 0.6 - 0.2 = 0.4.
        const float p = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)) + offset * d);
        const float v = range.snapToLegalValue (range.convertFrom0to1 (p));

        return isInt[index] ? std::round (v) : v;
    }

    float Model::variedValue (int index, const float* source) const noexcept
    {
        if (index < 0 || index >= parameterCount())
            return 0.0f;

        // A registered raw cell is preferred; otherwise the parameter's normalised value is
        // converted back to its own range.
        if (index < (int) raw.size() && raw[(size_t) index] != nullptr)
            return apply (index, raw[(size_t) index]->load (std::memory_order_relaxed), source);

        // Not registered as a cell: the parameter's own (atomic) value.
        if (const auto* param = params[(size_t) index])
            return apply (index, param->convertFrom0to1 (param->getValue()), source);

        return 0.0f;
    }

    float Model::variedCell (const std::atomic<float>* cell, const float* source) const
    {
        if (cell == nullptr)
            return 0.0f;

        const auto found = cellIndex.find (cell);

        // An unregistered cell's own value is returned, unvaried.
        if (found == cellIndex.end())
            return cell->load();

        return variedValue (found->second, source);
    }

    void Model::recount() noexcept
    {
        const int count = parameterCount();
        int active = 0;

        for (int i = 0; i < count; ++i)
            if (depth[(size_t) i].load() > 0.0f)
                ++active;

        activeCount.exchange (active);
    }
}
