#pragma once

#include <atomic>
#include <functional>
#include <juce_events/juce_events.h>

namespace velvara
{
    // Tells the host that its project changed where no parameter does (samples, shapes, vary
    // depths, a preset file): without it a host never marks its project modified, and quits
    // without asking to save them.
    //
    // Never from inside the call that made the change: that call may run inside one of the host's
    // own, under a lock the host takes again when it hears from the plug-in. The notice goes out
    // from the message loop instead.
    //
    // One notice per burst, however long it lasts: the first change after a quiet spell is
    // announced at the message loop's next turn; the burst goes on until the changes have rested
    // for quietMs, and if any came after that first notice, its end is announced once more, so
    // that a save the host made meanwhile does not hide them. A drag costs two notices at most.
    class ProjectChangeNotice : private juce::AsyncUpdater,
                                private juce::Timer
    {
    public:
        // tellHost runs on the message thread, outside every call into the plug-in.
        explicit ProjectChangeNotice (std::function<void()> tellHost);
        ~ProjectChangeNotice() override;

        // Any thread but the audio thread (posting a message locks).
        void changed();

        static constexpr int quietMs = 500;

    private:
        void handleAsyncUpdate() override;
        void timerCallback() override;

        std::function<void()> tellHost;
        std::atomic<bool> changes { false };
        bool owed = false;     // message thread: changes since the burst's last notice

        JUCE_DECLARE_NON_COPYABLE (ProjectChangeNotice)
    };
}
