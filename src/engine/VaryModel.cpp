#include "engine/VaryModel.h"
#include "platform/Platform.h"

namespace lx::vary
{
    Model::Model()
    {
        rngState = velvara::platform::performanceCounter32() ^ 0x27d4eb2fu;

        if (rngState == 0)
            rngState = 0x9e3779b9u;
    }

    void Model::rebuild (juce::AudioProcessor& processor)
    {
        params.clear();
        isInt.clear();

        for (auto* p : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
            const bool skip = ranged == nullptr
                           || dynamic_cast<juce::AudioParameterBool*> (p) != nullptr
                           || dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr
                           || (int) params.size() >= maxParameters;

            if (! skip)
                isInt.setBit ((int) params.size(), dynamic_cast<juce::AudioParameterInt*> (p) != nullptr);

            params.push_back (skip ? nullptr : ranged);
        }

        for (int i = 0; i < maxParameters; ++i)
        {
            depth[(size_t) i].exchange (0.0f);
            live[(size_t) i].exchange (0.0f);
        }

        activeCount.exchange (0);
    }

    int Model::indexOf (const juce::String& parameterID) const
    {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i] != nullptr && params[i]->getParameterID() == parameterID)
                return (int) i;

        return -1;
    }

    void Model::loadState (const juce::ValueTree&)
    {
        for (auto& d : depth)
            d.store (0.0f);

        activeCount.store (0);
        rateIndex.store (13);
    }
}
