#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>
#include <juce_events/juce_events.h>

#include "engine/SampleData.h"

namespace velvara
{
    // Sample records replaced in their slots. The audio thread may still hold one for the rest of
    // its chunk, and must not be the one that drops the last reference (that frees the sample
    // memory). So a replaced record waits here until nothing else holds it, and a message-thread
    // timer frees it soon after the audio thread lets go; the timer runs only while records wait.
    class RetiredSamples : private juce::Timer
    {
    public:
        RetiredSamples() = default;
        ~RetiredSamples() override;

        using Slot = std::atomic<std::shared_ptr<const SampleData>>;

        // Any thread. Stores the record (null empties the slot) and keeps the one it replaces here;
        // frees those already let go.
        void publish (Slot& slot, std::shared_ptr<const SampleData> record);

        // Any thread. Frees every waiting record that nothing else holds any more.
        void release();

        // How many records wait for their last reader.
        size_t waiting() const;

        // Whether the freeing timer runs (message thread).
        bool isFreeing() const   { return isTimerRunning(); }

        // How often the timer looks: a chunk is at most 32 samples, so the audio thread lets go
        // within a fraction of this, and a waiting record costs a short list walk.
        static constexpr int intervalMs = 100;

    private:
        void timerCallback() override;
        void releaseLocked();

        mutable std::mutex lock;
        std::vector<std::shared_ptr<const SampleData>> records;

        JUCE_DECLARE_NON_COPYABLE (RetiredSamples)
    };
}
