#pragma once

#include <array>
#include <vector>

#include "engine/EngineSnapshot.h"

namespace velvara::ui
{
    // The editor's view of the newest engine snapshot, refilled on every refresh step and read by
    // the wave views and the grain lens.
    struct GrainFeed
    {
        const velvara::EngineSnapshot* snapshot = nullptr;
        bool live = false;                          // a new serial less than 0.35 s ago
        float age = 0.0f;                           // seconds since the serial changed, at most 0.1
        std::array<std::vector<int>, 4> layerGrains;  // indices of the snapshot's grains, by layer
        std::array<bool, 4> poolFull {};            // dropped grains less than 1 s ago, while live
    };

    // Rebuilds the per-layer index lists from the snapshot's recorded grains. A grain count beyond
    // the record's room and grains of no layer are skipped, so a damaged record never indexes past
    // the list. The lists keep their capacity.
    void sortGrainsByLayer (GrainFeed& feed, const velvara::EngineSnapshot& snapshot);

    // A whole copy of a snapshot, with only its recorded grains.
    void copySnapshot (const velvara::EngineSnapshot& source, velvara::EngineSnapshot& destination) noexcept;
}
