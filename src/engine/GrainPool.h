#pragma once

#include <array>
#include <cstdint>

#include "engine/Grain.h"
#include "engine/LayerParams.h"
#include "engine/SampleData.h"

namespace velvara
{
    // The grain slots of one voice and layer, with the clock that starts new grains.
    // Audio thread only: no allocation, no lock.
    struct GrainPool
    {
        static constexpr int maxGrains = 64;

        std::array<Grain, maxGrains> grains {};
        double countdown = 0.0;       // output samples until the next grain start
        double scanPhase = 0.0;       // 0 <= scanPhase < 1, added to the layer position
        std::uint32_t dropped = 0;    // grain starts that found no free slot; never reset

        // Per slot, the whole sample lengths its position was last wrapped by (none until it first
        // goes round). A position stays that many lengths off for a while, and taking them off gives
        // what wrapping it anew would: for |p| < 2^53, p - L x frames is exact whenever it lands in
        // 0..frames, and so is all the wrap does with |p| >= frames; between -frames and 0 both add
        // one length. So the count is kept and only checked, sparing the division.
        std::array<double, maxGrains> wrapLengths {};

        // Starts the grains that fall due in this chunk of n (1..32) samples, adds every sounding
        // grain into outLeft / outRight and advances the scan phase.
        void render (const SampleData& sample, const LayerParams& params, int note, double sampleRate,
                     float* outLeft, float* outRight, int n, juce::Random& random) noexcept;

        // Starts one grain of `length` samples at `offset` in the chunk in the first free slot,
        // or counts a drop.
        void spawn (const SampleData& sample, const LayerParams& params, int note, double sampleRate,
                    int length, int offset, juce::Random& random) noexcept;

        // All grains inactive, countdown and scan phase 0; the dropped count stays.
        void reset() noexcept;

    private:
        double rewrap (size_t slot, double frames, double inverseFrames) noexcept;
    };
}
