#pragma once

#include <juce_events/juce_events.h>

// JUCE's own loop (runDispatchLoopUntil) is compiled out of the plug-in's shared code, which has
// no modal loops; the unit tests pump the system queue through the call that loop is made of.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

namespace testing_support
{
    // Delivers messages, timers and window events on this (the message) thread for a while.
    inline void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }
}
