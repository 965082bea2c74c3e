#pragma once

#include <gtest/gtest.h>
#include "PluginHost.h"

// The module this build produced, loaded as a DAW loads it.
namespace quorveltest
{
    inline juce::File builtBinary()  { return juce::File (QUORVEL_VST3_BINARY); }
    inline juce::File builtBundle()  { return quorvel::host::bundleFor (builtBinary()); }

    // A fresh, prepared instance of the instrument.
    inline std::unique_ptr<juce::AudioPluginInstance> loadInstrument (double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::String error;
        auto instance = quorvel::host::load (builtBundle(), sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    // The instrument's own parameters (the host also lists MIDI-controller, bypass and program
    // parameters after them).
    constexpr int numInstrumentParameters = 129;

    // Sets one parameter the way a host's automation does.
    inline void setNormalised (juce::AudioPluginInstance& instance, int index, float value)
    {
        auto* p = instance.getParameters()[index];
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }

    // Runs the message loop until the condition holds or the time is up; whether it holds.
    template <typename Condition>
    bool pumpUntil (Condition&& condition, int timeoutMilliseconds = 2000)
    {
        for (int waited = 0; ! condition(); waited += 10)
        {
            if (waited >= timeoutMilliseconds)
                return false;

            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        return true;
    }

    // The host's own view of a parameter follows the plug-in's controller on the message loop.
    inline bool waitForValue (juce::AudioProcessorParameter& p, float expected)
    {
        return pumpUntil ([&] { return std::abs (p.getValue() - expected) <= 1.0e-5f; });
    }

    inline int parameterIndexByName (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (64) == name)
                return p->getParameterIndex();

        return -1;
    }
}
