#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

namespace lx::vary
{
    // Per-parameter random deviation ("vary"): depths set by the user, offsets rolled at note-ons.
    //
    // Threads: rebuild, cell registration, loadState, depth writes and variedCell belong to the
    // message thread; tick, refreshCells, roll, publishLive, apply and variedValue run on the audio
    // thread and neither allocate nor look anything up. Offsets, rngState and the cells are the
    // audio thread's alone once construction is over.
    class Model
    {
    public:
        static constexpr int maxParameters = 256;
        static constexpr int defaultRateIndex = 13;     // "1/1"
        static constexpr int maxRateIndex = 16;
        static constexpr float maxDepth = 0.5f;

        // Starts from a fixed state: the owner hands in a fresh seed (setSeed) per instance.
        Model();

        // Collects every parameter that is neither a switch nor a choice, in processor order.
        void rebuild (juce::AudioProcessor& processor);

        // Index of the first varied parameter with this ID, or -1.
        int indexOf (const juce::String& parameterID) const;

        // Reads depths and the rate index from the tree's "VARY" child (an empty tree clears them).
        void loadState (const juce::ValueTree& tree);

        // Replaces the generator state (0 is not a valid xorshift state and is swapped for a constant).
        void setSeed (std::uint32_t seed) noexcept;

        //==============================================================================
        // Once per block, before rendering: rolls the global offsets at the block's first note-on.
        void tick (const juce::MidiBuffer& midi) noexcept;

        // Right after tick: every registered cell = its parameter's raw value varied by the global offsets.
        void refreshCells() noexcept;

        // Fills destination (256 floats) with offsets in -1..1 from rngState; 0 where no depth is set.
        void roll (float* destination) noexcept;

        // Copies offsets into the live offsets shown by the vary sliders.
        void publishLive (const float* offsets) noexcept;

        // Parameter index's value varied by offsets[index], in the parameter's normalised space.
        float apply (int index, float value, const float* offsets) const noexcept;

        // The raw value of parameter index varied by offsets (for index < 0 the caller reads its own cell).
        float variedValue (int index, const float* offsets) const noexcept;

        // Message thread only (hash lookup): the raw value behind a registered cell varied by offsets,
        // or the cell's own value when it is not registered.
        float variedCell (const std::atomic<float>* cell, const float* offsets) const;

        // Recomputes activeCount from the depths.
        void recount() noexcept;

        // Parameters the model can address: the list's length, at most 256.
        int parameterCount() const noexcept   { return juce::jmin ((int) params.size(), maxParameters); }

        //==============================================================================
        std::atomic<int> rateIndex { defaultRateIndex };
        std::vector<juce::RangedAudioParameter*> params;
        juce::BigInteger isInt;
        std::array<std::atomic<float>, maxParameters> depth {};
        std::array<std::atomic<float>, maxParameters> live {};
        std::atomic<int> activeCount { 0 };
        std::array<float, maxParameters> offsets {};
        std::uint32_t rngState = 0;
        std::vector<std::unique_ptr<std::atomic<float>>> cells; // the engine's varied value cells
        std::vector<std::atomic<float>*> raw;
        std::unordered_map<const std::atomic<float>*, int> cellIndex;
    };
}
