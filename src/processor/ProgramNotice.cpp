/*
 * Hands a program change from a non-message thread to the message thread and blocks the caller
 * until it has been announced there or the wait times out. The queued call holds its own
 * references to the shared block and to its per-call record, so it can still run safely after send
 * has returned or the owner is gone. The shared mutex orders that call against the destructor.
 */
#include "processor/ProgramNotice.h"

namespace velvara
{
    ProgramNotice::ProgramNotice (juce::AudioProcessor& processor, std::recursive_mutex& stateLock)
    {
        shared->processor = &processor;
        shared->stateLock = &stateLock;
    }

    ProgramNotice::~ProgramNotice()
    {
        const std::scoped_lock guard (shared->lock);
        // Set under the lock, so a notice already running finishes first and any later one finds
        // null and does nothing.
        shared->processor = nullptr;
    }

    bool ProgramNotice::send (int timeoutMs)
    {
        struct Call
        {
            juce::WaitableEvent done;
            std::atomic<bool> dropped { false };
        };

        // Shared with the queued call, so the call can still read dropped after send has given up
        // and returned.
        auto call = std::make_shared<Call>();

        const bool posted = juce::MessageManager::callAsync ([shared = shared, call]
        {
            const std::scoped_lock guard (shared->lock);

            if (call->dropped || shared->processor == nullptr)
                return;

            auto& processor = *shared->processor;

            {
                const std::scoped_lock state (*shared->stateLock);

                for (auto* parameter : processor.getParameters())
                    parameter->sendValueChangedMessageToListeners (parameter->getValue());
            }

            // Still inside the host's call, whose program parameter shows the old program: the
            // client moves it and asks the host to read every value again.
            processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
            call->done.signal();
        });

        // A failed post and a timeout both report false.
        if (posted && call->done.wait ((double) timeoutMs))
            return true;

        // A queued call that has not yet taken the lock sees this and returns without announcing
        // anything.
        call->dropped = true;
        return false;
    }
}
