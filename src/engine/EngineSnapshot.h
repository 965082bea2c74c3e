#pragma once

#include <array>
#include <cstdint>

namespace velvara
{
    // One sounding grain as the editor draws it.
    struct SnapshotGrain
    {
        float start = 0.0f;         // where the grain started, 0..1 of the sample
        float position = 0.0f;      // where it reads now, 0..1 of the sample
        float rate = 0.0f;          // sample lengths per second, negative when reversed
        float progress = 0.0f;      // age / length, 0..1
        float seconds = 0.0f;       // the grain's duration
        float pitch = 0.0f;         // semitones
        float pan = 0.5f;           // 0..1
        float amplitude = 0.0f;     // weight x level x amp envelope x velocity gain x window
        std::uint8_t layer = 0;
        std::uint8_t voice = 0;
        bool reversed = false;
    };

    // One layer's figures of the last chunk.
    struct SnapshotLayer
    {
        int activeGrains = 0;       // over all voices, counted even when the grain list is full
        float position = 0.0f;      // modulated, not varied per voice
        float spray = 0.0f;
        float size = 0.0f;          // milliseconds
        float density = 0.0f;
        float pitch = 0.0f;         // semitones
        float level = 0.0f;
        float scan = 0.0f;
        float reverse = 0.0f;
        float width = 0.0f;
        float scanPhase = 0.0f;     // of the newest sounding voice, 0 when none sounds
        float weight = 0.0f;        // eased morph weight
        std::uint32_t dropped = 0;  // grain starts without a free slot, summed over the voices; wraps, never resets
        bool active = false;        // some sounding voice rendered this layer in the last chunk
    };

    // A complete picture of the engine, published by the audio thread for the editor.
    struct EngineSnapshot
    {
        static constexpr int maxGrains = 1024;
        static constexpr int numDestinations = 38;

        std::uint64_t serial = 0;   // 1 for the first published snapshot; 0 means never published
        double seconds = 0.0;       // engine time
        int sounding = 0;           // voices with a note, held or releasing
        int held = 0;               // of those, voices whose key is held
        float morphX = 0.5f;
        float morphY = 0.5f;
        bool pathOn = true;
        std::array<float, 8> envPhase {};
        std::array<float, 8> envValue {};             // shape value at the phase, before depth
        std::array<float, numDestinations> modAmount {};
        std::array<float, numDestinations> modulated {}; // normalised 0..1; index 0 unused
        std::array<SnapshotLayer, 4> layers {};
        int grainCount = 0;
        std::array<SnapshotGrain, maxGrains> grains {};
    };
}
