#pragma once

#include <array>
#include <cstdint>
#include <juce_audio_basics/juce_audio_basics.h>

#include "engine/GrainPool.h"

namespace velvara
{
    // One of the four voices; every voice plays all four layers through its own grain pools.
    struct Voice
    {
        int note = -1;          // -1 when free
        float velocity = 0.0f;  // velocity byte / 127
        bool gate = false;      // key held
        std::uint64_t age = 0;  // note counter at the last note-on
        juce::ADSR amp;
        std::array<GrainPool, 4> pools;
        float lastEnv = 0.0f;
        float velGain = 1.0f;
        std::array<bool, 4> layerActive {};
        std::array<float, 256> varyOffsets {};
        bool hasVaryOffsets = false;
    };
}
