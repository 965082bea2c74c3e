#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <juce_events/juce_events.h>

namespace velvara
{
    // A program chosen by a host or by the editor waits here and is made later, on the message
    // thread, never inside the call that chose it. Hosts hold locks across that call which their
    // own callbacks take again (Ardour's preset load does), so a program made inside it could not
    // tell the host anything without deadlocking it, and a host choosing from its audio thread (a
    // MIDI program change) must not wait for the message thread at all.
    //
    // Choosing is one atomic store, with no lock and no allocation. On the message thread the
    // request is delivered as an async update; from any other thread, the audio thread included,
    // it is posted nowhere (posting locks and may allocate) and a timer finds it instead. Which
    // thread is the message thread is remembered from the last delivery rather than asked of the
    // framework, whose answer takes a lock.
    class ProgramRequest : private juce::AsyncUpdater,
                           private juce::Timer
    {
    public:
        // onWaiting is called on the message thread once a request waits; it takes the request
        // (take) when it makes the program.
        explicit ProgramRequest (std::function<void()> onWaiting);
        ~ProgramRequest() override;

        // Any thread. A newer request replaces one still waiting.
        void post (int program) noexcept;

        // Any thread. The waiting request, if any, which no longer waits.
        std::optional<int> take() noexcept;

        bool isWaiting() const noexcept   { return pending.load() != none; }

        // How often the timer looks for a request posted away from the message thread.
        static constexpr int intervalMs = 10;

    private:
        void handleAsyncUpdate() override;
        void timerCallback() override;

        static constexpr int none = -1;
        std::atomic<int> pending { none };

        // The thread deliveries last ran on. The message thread can move (to a host's own thread
        // once it runs an editor's loop); until the next delivery sees it there, a choice made on
        // the new one waits for the timer, and one made on the old one posts from a thread that
        // may post.
        std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
        std::function<void()> onWaiting;

        JUCE_DECLARE_NON_COPYABLE (ProgramRequest)
    };
}
