#pragma once

#include <atomic>

namespace velvara
{
    // The shape store's spin lock over a plain int word (0 free, 1 held). It only ever guards one
    // fixed-size copy, so the audio thread can afford a single try and the message thread a short spin.
    struct ShapeLock
    {
        // One compare-exchange, never waits: the audio thread's only way in.
        static bool tryLock (std::atomic<int>& word) noexcept
        {
            int expected = 0;
            return word.compare_exchange_strong (expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
        }

        // Message thread: one try, 20 more at once, then yields the time slice between tries.
        static void lock (std::atomic<int>& word) noexcept;

        static void unlock (std::atomic<int>& word) noexcept
        {
            word.exchange (0, std::memory_order_release);
        }

        static constexpr int immediateRetries = 20;
    };
}
