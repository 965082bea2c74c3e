#pragma once

#include <array>
#include <atomic>

#include "engine/EngineSnapshot.h"

namespace velvara
{
    // Lock-free triple buffer carrying engine snapshots from the audio thread to the editor.
    // writer, middle and reader always name three different slots, so the slot being written is
    // never the one being read. Only middle is shared; its exchanges hand a whole slot from one
    // side to the other, which is why they acquire and release. Neither side ever waits.
    struct SnapshotBuffer
    {
        static constexpr int freshBit = 4;
        static constexpr int indexMask = 3;

        std::array<EngineSnapshot, 3> slots {};
        std::atomic<int> middle { 1 };   // slot index, plus freshBit while it holds an untaken snapshot
        int writer = 0;                  // audio thread only
        int reader = 2;                  // reader only

        // Writer: the slot to fill next.
        EngineSnapshot& writeSlot() noexcept    { return slots[(size_t) writer]; }

        // Writer: hands the filled slot over and takes the middle one to write next.
        void publish() noexcept
        {
            writer = middle.exchange (writer | freshBit, std::memory_order_acq_rel) & indexMask;
        }

        // Reader: the newest published snapshot. Without a new publish it keeps the slot it holds,
        // which stays untouched until the next call.
        const EngineSnapshot& takeNewest() noexcept
        {
            if ((middle.load (std::memory_order_relaxed) & freshBit) != 0)
                reader = middle.exchange (reader, std::memory_order_acq_rel) & indexMask;

            return slots[(size_t) reader];
        }

        // Reader: the slot it holds, without looking for a newer one.
        const EngineSnapshot& current() const noexcept  { return slots[(size_t) reader]; }
    };
}
