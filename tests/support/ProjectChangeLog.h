#pragma once

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

namespace quorveltest
{
    // What a processor tells its host of changes that are not parameters (JUCE's VST3 client sends
    // each as IComponentHandler2::setDirty): how many, how many while the call that made the change
    // was still running (the test marks it), and how many off the message thread.
    struct ProjectChangeLog : juce::AudioProcessorListener
    {
        explicit ProjectChangeLog (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
        ~ProjectChangeLog() override                                          { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.nonParameterStateChanged)
                return;

            ++notices;
            insideTheCall += inCall ? 1 : 0;
            offTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
        }

        // Runs f as the call that makes a change.
        template <typename F>
        void during (F&& f)
        {
            inCall = true;
            f();
            inCall = false;
        }

        void reset()   { notices = 0; insideTheCall = 0; offTheMessageThread = 0; }

        juce::AudioProcessor& processor;
        std::atomic<bool> inCall { false };
        std::atomic<int> notices { 0 }, insideTheCall { 0 }, offTheMessageThread { 0 };
    };
}
