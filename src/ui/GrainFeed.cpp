/*
 * Builds a feed's per-layer grain index lists from a snapshot, and copies a snapshot while moving
 * only the grains its record claims. Both go through recordedGrains, which clamps the stored count
 * into 0..maxGrains, so a negative or oversized count never reads past the grain array.
 */
#include "ui/GrainFeed.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace velvara::ui
{
    namespace
    {
        int recordedGrains (const velvara::EngineSnapshot& snapshot) noexcept
        {
            // A count of -3 gives 0, and any count above maxGrains gives maxGrains.
            return std::clamp (snapshot.grainCount, 0, velvara::EngineSnapshot::maxGrains);
        }
    }

    void sortGrainsByLayer (GrainFeed& feed, const velvara::EngineSnapshot& snapshot)
    {
        for (auto& list : feed.layerGrains)
            list.clear();

        const int count = recordedGrains (snapshot);

        for (int i = 0; i < count; ++i)
        {
            // A negative signed layer becomes a very large index when converted to size_t, so the
            // single bound check below drops it as well.
            const auto layer = (size_t) snapshot.grains[(size_t) i].layer;

            if (layer < feed.layerGrains.size())
                feed.layerGrains[layer].push_back (i);
        }
    }

    void copySnapshot (const velvara::EngineSnapshot& source, velvara::EngineSnapshot& destination) noexcept
    {
        // Everything up to the grain records in one go, then only the grains recorded.
        static_assert (std::is_trivially_copyable_v<velvara::EngineSnapshot>);
        static_assert (std::is_standard_layout_v<velvara::EngineSnapshot>);
        // Copies the raw bytes of every member laid out before grains; the two static_asserts are
        // what make this byte copy well defined.
        std::memcpy (static_cast<void*> (&destination), &source, offsetof (velvara::EngineSnapshot, grains));
        // The count is clamped before the copy, so copy_n never reads or writes past either grain
        // array; destination grains beyond the count keep their old contents.
        destination.grainCount = recordedGrains (source);
        std::copy_n (source.grains.begin(), destination.grainCount, destination.grains.begin());
    }
}
