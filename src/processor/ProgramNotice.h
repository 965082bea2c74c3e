#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <juce_audio_processors/juce_audio_processors.h>

namespace velvara
{
    // Tells the host about a program changed on a thread other than the message thread (a host's
    // own call, as a rule). From there the framework's VST3 client would queue every notice as an
    // output change of the next block: hosts may never show the values, and a program number
    // arriving that late could select its program again over a state restored meanwhile. From the
    // message thread each notice reaches the host's controller at once, and the calling thread
    // waits for that, so nothing is left to arrive after its call returns.
    class ProgramNotice
    {
    public:
        // The values are read under stateLock, the lock of the processor's whole-state changes.
        ProgramNotice (juce::AudioProcessor& processor, std::recursive_mutex& stateLock);

        // Waits for a notice being sent.
        ~ProgramNotice();

        // Any thread but the message thread. On the message thread, announces every parameter's
        // value again, then the program change, and waits for that up to timeoutMs; a notice not
        // started by then is dropped. Whether it was sent.
        bool send (int timeoutMs = 1000);

    private:
        // Outlives the owner inside a queued call.
        struct Shared
        {
            std::mutex lock;
            juce::AudioProcessor* processor = nullptr;
            std::recursive_mutex* stateLock = nullptr;
        };

        std::shared_ptr<Shared> shared = std::make_shared<Shared>();

        JUCE_DECLARE_NON_COPYABLE (ProgramNotice)
    };
}
