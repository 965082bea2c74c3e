#include "processor/RetiredSamples.h"

namespace velvara
{
    RetiredSamples::~RetiredSamples()
    {
        stopTimer();
    }

    void RetiredSamples::publish (Slot& slot, std::shared_ptr<const SampleData> record)
    {
        const std::scoped_lock guard (lock);

        // A restore may put back a record that another write replaced meanwhile: in a slot again,
        // it waits for nothing.
        if (record != nullptr)
            std::erase (records, record);

        if (auto old = slot.exchange (std::move (record)); old != nullptr)
            records.push_back (std::move (old));

        releaseLocked();

        // Without a message loop there is nobody to run the timer; the next publish or release frees.
        if (! records.empty() && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            startTimer (intervalMs);
    }

    void RetiredSamples::release()
    {
        const std::scoped_lock guard (lock);
        releaseLocked();
    }

    size_t RetiredSamples::waiting() const
    {
        const std::scoped_lock guard (lock);
        return records.size();
    }

    void RetiredSamples::timerCallback()
    {
        const std::scoped_lock guard (lock);
        releaseLocked();

        if (records.empty())
            stopTimer();
    }

    void RetiredSamples::releaseLocked()
    {
        // A replaced record has left its slot, so no new reader can pick it up: once the list is its
        // only holder, every reader has let go of it and it can be freed here.
        std::erase_if (records, [] (const auto& record) { return record.use_count() == 1; });
    }
}
