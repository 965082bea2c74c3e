#pragma once

#include <juce_events/juce_events.h>

// JUCE's own loop (runDispatchLoopUntil) is compiled out of the plug-in's shared code, which has
// no modal loops; the unit tests pump the system queue through the call that loop is made of.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace quorveltest
{
    // Delivers messages, timers and window events on this (the message) thread for a while.
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Pumps until the condition holds or the time runs out; returns whether it holds. For what
    // arrives after an unknown delay on a loaded machine (windows opening and closing).
    template <typename Condition>
    bool pumpMessagesUntil (Condition&& condition, int timeoutMilliseconds = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition() && juce::Time::getMillisecondCounter() < end)
            pumpMessages (10);

        return condition();
    }
}
