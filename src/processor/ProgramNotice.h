#pragma once

#include <memory>
#include <mutex>
#include <juce_audio_processors/juce_audio_processors.h>

namespace velvara
{
    // Makes a program change asked for on a thread other than the message thread (a host's own
    // call, as a rule) on the message thread, while the calling thread waits. From any other thread
    // the framework's VST3 client would queue every value of the program as an output change of a
    // later block: hosts may never show the values, and values arriving that late would overwrite
    // a state the host restored meanwhile. From the message thread each value, and then the
    // program change, reaches the host's controller at once, and nothing is left to arrive after
    // the call returns.
    class ProgramNotice
    {
    public:
        explicit ProgramNotice (juce::AudioProcessor& processor);

        // Waits for a change being made.
        ~ProgramNotice();

        // Any thread but the message thread. Has the message thread select the program and waits
        // for that; a change the message thread has not started within timeoutMs is dropped and
        // the caller makes it itself. Whether the message thread made it.
        bool send (int program, int timeoutMs = 1000);

    private:
        // Outlives the owner inside a queued call.
        struct Shared
        {
            std::mutex lock;
            juce::AudioProcessor* processor = nullptr;
        };

        std::shared_ptr<Shared> shared = std::make_shared<Shared>();

        JUCE_DECLARE_NON_COPYABLE (ProgramNotice)
    };
}
