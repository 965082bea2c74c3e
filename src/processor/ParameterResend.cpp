#include "processor/ParameterResend.h"

namespace velvara
{
    ParameterResend::ParameterResend (juce::AudioProcessor& processor)
    {
        shared->processor = &processor;
    }

    ParameterResend::~ParameterResend()
    {
        const std::scoped_lock guard (shared->lock);
        shared->processor = nullptr;
    }

    void ParameterResend::request()
    {
        if (shared->queued.exchange (true))
            return;

        const bool posted = juce::MessageManager::callAsync ([shared = shared]
        {
            // Cleared first: a change finished after this point asks for a resend of its own.
            shared->queued = false;
            const std::scoped_lock guard (shared->lock);

            if (shared->processor != nullptr)
                for (auto* parameter : shared->processor->getParameters())
                    parameter->sendValueChangedMessageToListeners (parameter->getValue());
        });

        // Without a message loop nothing can run it; a later request tries again.
        if (! posted)
            shared->queued = false;
    }
}
