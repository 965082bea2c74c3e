#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <gtest/gtest.h>

#include "processor/VelvaraProcessor.h"

namespace quorveltest
{
    // A shape from (x, y) points.
    inline velvara::Shape shapeOf (std::initializer_list<std::pair<float, float>> points)
    {
        velvara::Shape shape;

        for (const auto& [x, y] : points)
            shape.points[(size_t) shape.count++] = { x, y };

        return shape;
    }

    // A stereo sample of `frames` frames, each channel filled by sampleAt (channel, frame).
    template <typename Fill>
    std::shared_ptr<const velvara::SampleData> makeSample (int frames, double rate, Fill&& sampleAt)
    {
        auto data = std::make_shared<velvara::SampleData>();
        data->buffer.setSize (2, frames);
        data->sampleRate = rate;

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < frames; ++i)
                data->buffer.setSample (c, i, sampleAt (c, i));

        return data;
    }

    inline std::shared_ptr<const velvara::SampleData> makeSine (int frames = 48000, double rate = 48000.0)
    {
        return makeSample (frames, rate, [rate] (int, int i) { return 0.5f * (float) std::sin (2.0 * 3.14159265358979 * 220.0 * i / rate); });
    }

    // A prepared processor at every parameter's default, with empty shapes and a fixed grain seed,
    // driven block by block as a host does.
    struct Engine
    {
        explicit Engine (double rate = 48000.0, int blockSize = 512)
            : sampleRate (rate)
        {
            for (auto* p : processor.getParameters())
                p->setValueNotifyingHost (p->getDefaultValue());

            processor.setMorphPath ({});

            for (int e = 0; e < velvara::numEnvelopes; ++e)
                processor.setEnvelopeShape (e, {});

            processor.random.setSeed (1234);
            processor.prepareToPlay (rate, blockSize);
        }

        // Plain (denormalised) value, as automation would set it; floats reach the engine at the next block.
        void set (const juce::String& id, float value)
        {
            auto* p = processor.apvts.getParameter (id);
            ASSERT_NE (p, nullptr) << id;
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        void load (int layer, std::shared_ptr<const velvara::SampleData> sample)
        {
            processor.samples[(size_t) layer].store (std::move (sample));
        }

        juce::AudioBuffer<float> render (int n, const juce::MidiBuffer& midi = {})
        {
            juce::AudioBuffer<float> buffer (2, n);
            juce::MidiBuffer events (midi);
            processor.processBlock (buffer, events);
            return buffer;
        }

        // Renders `n` samples in blocks of at most `blockSize`; returns the last block.
        juce::AudioBuffer<float> run (int n, int blockSize = 512)
        {
            juce::AudioBuffer<float> last;

            for (int done = 0; done < n; done += blockSize)
                last = render (juce::jmin (blockSize, n - done));

            return last;
        }

        juce::AudioBuffer<float> play (int note, int n, juce::uint8 velocity = 100)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), 0);
            return render (n, midi);
        }

        juce::AudioBuffer<float> release (int note, int n)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
            return render (n, midi);
        }

        double sampleRate;
        VelvaraProcessor processor;
    };

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
}
