#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <juce_audio_processors/juce_audio_processors.h>

namespace velvara
{
    // Sends every parameter's current value to its listeners once more, later, on the message
    // thread. The framework's VST3 client passes a change made on another thread to the host only
    // as an output change of the next processed block, which hosts may never show; from the message
    // thread it reaches the host's controller at once.
    class ParameterResend
    {
    public:
        explicit ParameterResend (juce::AudioProcessor& processor);

        // Waits for a resend that is running; one still queued then does nothing.
        ~ParameterResend();

        // Any thread. Requests made before the queued resend starts share it.
        void request();

    private:
        // Outlives the owner inside a queued call.
        struct Shared
        {
            std::mutex lock;
            juce::AudioProcessor* processor = nullptr;
            std::atomic<bool> queued { false };
        };

        std::shared_ptr<Shared> shared = std::make_shared<Shared>();

        JUCE_DECLARE_NON_COPYABLE (ParameterResend)
    };
}
