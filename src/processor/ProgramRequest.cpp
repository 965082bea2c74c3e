#include "processor/ProgramRequest.h"

namespace velvara
{
    ProgramRequest::ProgramRequest (std::function<void()> onWaitingIn)
        : onWaiting (std::move (onWaitingIn))
    {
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

        if (juce::MessageManager::existsAndIsCurrentThread())
            triggerAsyncUpdate();
    }

    std::optional<int> ProgramRequest::take() noexcept
    {
        if (const int program = pending.exchange (none); program != none)
            return program;

        return {};
    }

    void ProgramRequest::handleAsyncUpdate()
    {
        if (isWaiting())
            onWaiting();
    }

    void ProgramRequest::timerCallback()
    {
        handleAsyncUpdate();
    }
}
