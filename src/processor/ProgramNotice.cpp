#include "processor/ProgramNotice.h"

namespace velvara
{
    ProgramNotice::ProgramNotice (juce::AudioProcessor& processor)
    {
        shared->processor = &processor;
    }

    ProgramNotice::~ProgramNotice()
    {
        const std::scoped_lock guard (shared->lock);
        shared->processor = nullptr;
    }

    bool ProgramNotice::send (int program, int timeoutMs)
    {
        enum { waiting, started, dropped };

        struct Call
        {
            juce::WaitableEvent done;
            std::atomic<int> stage { waiting };
        };

        auto call = std::make_shared<Call>();

        const bool posted = juce::MessageManager::callAsync ([shared = shared, call, program]
        {
            const std::scoped_lock guard (shared->lock);

            if (int expected = waiting; shared->processor == nullptr || ! call->stage.compare_exchange_strong (expected, started))
                return;

            shared->processor->setCurrentProgram (program);
            call->done.signal();
        });

        if (! posted)
            return false;

        if (call->done.wait ((double) timeoutMs))
            return true;

        // Started just as the time ran out: it finishes, and the caller must not make it again.
        if (int expected = waiting; call->stage.compare_exchange_strong (expected, dropped))
            return false;

        call->done.wait();
        return true;
    }
}
