#include "processor/ProjectChangeNotice.h"

#include <utility>

namespace velvara
{
    ProjectChangeNotice::ProjectChangeNotice (std::function<void()> tellHostIn)
        : tellHost (std::move (tellHostIn))
    {
    }

    ProjectChangeNotice::~ProjectChangeNotice()
    {
        stopTimer();
        cancelPendingUpdate();
    }

    void ProjectChangeNotice::changed()
    {
        changes = true;
        triggerAsyncUpdate();
    }

    void ProjectChangeNotice::handleAsyncUpdate()
    {
        if (! changes.exchange (false))
            return;

        // The timer runs for as long as the burst lasts; every change puts its end further off.
        if (isTimerRunning())
            owed = true;
        else
            tellHost();

        startTimer (quietMs);
    }

    void ProjectChangeNotice::timerCallback()
    {
        stopTimer();

        if (std::exchange (owed, false))
            tellHost();
    }
}
