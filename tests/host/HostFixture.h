#pragma once

#include <gtest/gtest.h>
#include "PluginHost.h"

// The module this build produced, loaded as a DAW loads it.
namespace host_tests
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

    inline int parameterIndexByName (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* p : instance.getParameters())
            if (p->getName (64) == name)
                return p->getParameterIndex();

        return -1;
    }
}
