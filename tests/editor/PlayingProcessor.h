#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"

namespace quorveltest
{
    // A processor playing as in a session: four sampled layers (two sines, two noises, from files),
    // four voices, the morph path on or off and, when asked, a four-note chord held from the first
    // step, over a factory program when one is given. The audio of each 16.67 ms refresh step is
    // rendered on the calling thread.
    struct PlayingProcessor
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int samplesPerStep = 800;

        PlayingProcessor (bool notes, bool pathOn, int program = -1)
        {
            processor.prepareToPlay (sampleRate, samplesPerStep);

            if (program >= 0)
                processor.setCurrentProgram (program);

            for (int layer = 0; layer < velvara::numLayers; ++layer)
                processor.loadSample (layer, writeLayerSample (layer, "layer"));

            setParameter ("voices", 4.0f);
            setParameter ("path_on", pathOn ? 1.0f : 0.0f);

            if (notes)
                for (int note : { 48, 55, 60, 64 })
                    midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        }

        ~PlayingProcessor()
        {
            processor.releaseResources();
        }

        // Four seconds of a sine (even layers) or of noise (odd ones), written under a name of its own.
        juce::File writeLayerSample (int layer, const juce::String& name) const
        {
            const auto file = folder.file (name + juce::String (layer) + ".wav");
            const auto frames = (int) sampleRate * 4;

            if (layer % 2 == 0)
                quorveltest::writeSine (file, 2, frames, sampleRate, 110.0 * (layer + 2), 0.5f);
            else
                quorveltest::writeNoise (file, 2, frames, sampleRate, 0.4f, layer);

            return file;
        }

        void setParameter (const juce::String& id, float value)
        {
            auto* parameter = processor.apvts.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        void renderStep()
        {
            juce::AudioBuffer<float> audio (2, samplesPerStep);
            processor.processBlock (audio, midi);
            midi.clear();
        }

        quorveltest::TempFolder folder;
        VelvaraProcessor processor;
        juce::MidiBuffer midi;
    };
}
