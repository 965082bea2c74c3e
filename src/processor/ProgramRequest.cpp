/*
 * Keeps only the latest program number in one atomic slot. A post from the known message thread
 * triggers an async update. Posts from other threads are left for the timer, which finds them
 * within intervalMs. Both paths call onWaiting only while a request still waits.
 */
#include "processor/ProgramRequest.h"

namespace velvara
{
    ProgramRequest::ProgramRequest (std::function<void()> onWaitingIn)
        : onWaiting (std::move (onWaitingIn))
    {
        // Known from the start when constructed on the message thread, so posts there trigger at
        // once before any delivery has run.
        if (juce::MessageManager::existsAndIsCurrentThread())
            messageThread.store (juce::Thread::getCurrentThreadId());

        startTimer (intervalMs);
    }

    ProgramRequest::~ProgramRequest()
    {
        stopTimer();
        cancelPendingUpdate();
    }

    void ProgramRequest::post (int program) noexcept
    {
        pending.store (program);

        if (juce::Thread::getCurrentThreadId() == messageThread.load())
            triggerAsyncUpdate();
    }

    std::optional<int> ProgramRequest::take() noexcept
    {
        // The exchange lets only one caller claim a request, even when several race.
        if (const int program = pending.exchange (none); program != none)
            return program;

        return {};
    }

    void ProgramRequest::handleAsyncUpdate()
    {
        messageThread.store (juce::Thread::getCurrentThreadId());

        if (isWaiting())
            onWaiting();
    }

    void ProgramRequest::timerCallback()
    {
        // Shares the delivery path, so a timer tick also refreshes messageThread.
        handleAsyncUpdate();
    }
}
