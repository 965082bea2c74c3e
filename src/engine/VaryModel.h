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
    class Model
    {
    public:
        static constexpr int maxParameters = 256;

        Model();

        // Collects every parameter that is neither a switch nor a choice, in processor order.
        void rebuild (juce::AudioProcessor& processor);

        // Index of the first varied parameter with this ID, or -1.
        int indexOf (const juce::String& parameterID) const;

        // Reads depths and the rate index from the tree's "VARY" child (an empty tree clears them).
        void loadState (const juce::ValueTree& tree);

        std::atomic<int> rateIndex { 13 };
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
