#include "processor/Randomiser.h"
#include "processor/VelvaraProcessor.h"

namespace velvara
{
    void setParameterClamped (juce::AudioProcessorParameter* parameter, float normalised)
    {
        if (parameter == nullptr)
            return;

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        parameter->endChangeGesture();
    }

    void setParameterReal (VelvaraProcessor& processor, const juce::String& parameterID, float value)
    {
        if (auto* parameter = processor.apvts.getParameter (parameterID))
            setParameterClamped (parameter, parameter->convertTo0to1 (value));
    }
}

// Each parameter has its own musical span rather than its whole range, and several are gated so
// they often stay neutral. Every draw is taken into a local before it is used, so the sequence
// follows the order of the rows below and not the compiler's argument order.
namespace
{
    using namespace velvara;

    // The values are set under the state lock, so that a save or a restore on another thread
    // finds the whole of a randomisation or none of it, but quietly: the host hears of them only
    // once the lock is released, each in its own gesture. A host may hold a lock of its own across
    // its gesture callbacks while another of its threads waits for the state lock to save.
    class Writes
    {
    public:
        explicit Writes (VelvaraProcessor& p) : processor (p) {}

        void normalised (const juce::String& parameterID, float value)
        {
            set (processor.apvts.getParameter (parameterID), value);
        }

        void real (const juce::String& parameterID, float value)
        {
            if (auto* parameter = processor.apvts.getParameter (parameterID))
                set (parameter, parameter->convertTo0to1 (value));
        }

        // Outside the lock, in the order of the writes. Each parameter's value as it is now: a
        // restore in between has the last word, and the host hears what it left.
        void announce() const
        {
            for (auto* parameter : written)
                setParameterClamped (parameter, parameter->getValue());
        }

        VelvaraProcessor& processor;

    private:
        void set (juce::AudioProcessorParameter* parameter, float normalised)
        {
            if (parameter == nullptr)
                return;

            parameter->setValue (juce::jlimit (0.0f, 1.0f, normalised));
            written.push_back (parameter);
        }

        std::vector<juce::AudioProcessorParameter*> written;
    };

    void randomiseLayers (Writes& writes, juce::Random& random)
    {
        // A third of the draws keep the layer at its written pitch; -24 and 19 are the rare far ones.
        static constexpr float pitchSteps[] = { -12.0f, -7.0f, -5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 7.0f, 12.0f, 19.0f, -24.0f };

        for (int layer = 0; layer < numLayers; ++layer)
        {
            const auto id = [layer] (const char* suffix) { return layerParamId (layer, suffix); };

            const float level = 0.5f + 0.5f * random.nextFloat();
            writes.normalised (id ("level"), level);

            const float position = random.nextFloat();
            writes.normalised (id ("pos"), position);

            const float scan = random.nextFloat() < 0.35f ? 0.8f * random.nextFloat() - 0.4f : 0.0f;
            writes.real (id ("scan"), scan);

            const float spray = random.nextFloat();
            writes.normalised (id ("spray"), 0.6f * spray * spray);

            const float size = 0.15f + 0.75f * random.nextFloat();
            writes.normalised (id ("size"), size);

            const float density = 0.2f + 0.6f * random.nextFloat();
            writes.normalised (id ("density"), density);

            const float pitch = pitchSteps[random.nextInt (12)];
            writes.real (id ("pitch"), pitch);

            float detune = 0.0f;

            if (random.nextFloat() < 0.3f)
            {
                const float d = random.nextFloat();
                detune = 4.0f * d * d;
            }

            writes.real (id ("detune"), detune);

            const float reverse = random.nextFloat() < 0.5f ? 0.0f : random.nextFloat();
            writes.normalised (id ("reverse"), reverse);

            const float width = random.nextFloat();
            writes.normalised (id ("width"), width);

            const float window = 0.7f * random.nextFloat();
            writes.normalised (id ("shape"), window);
        }
    }

    void randomiseEffects (Writes& writes, juce::Random& random)
    {
        for (int layer = 0; layer < numLayers; ++layer)
        {
            for (int slot = 0; slot < numFxSlots; ++slot)
            {
                const auto id = [layer, slot] (const char* suffix) { return fxParamId (layer, slot, suffix); };

                const int type = random.nextFloat() < 0.35f ? (int) fxOff : random.nextInt (numFxTypes - 1) + 1;
                writes.normalised (id ("type"), (float) type / (float) (numFxTypes - 1));

                // Drawn even for a slot that is off, so switching it on later finds fresh settings.
                const float a = 0.15f + 0.75f * random.nextFloat();
                writes.normalised (id ("a"), a);

                const float b = 0.8f * random.nextFloat();
                writes.normalised (id ("b"), b);

                const float mix = 0.4f + 0.6f * random.nextFloat();
                writes.normalised (id ("mix"), mix);
            }
        }
    }

    void randomiseMorph (Writes& writes, juce::Random& random)
    {
        Shape path;
        path.count = random.nextInt (8) + 3;

        for (int i = 0; i < path.count; ++i)
        {
            auto& point = path.points[(size_t) i];
            point.x = random.nextFloat();
            point.y = random.nextFloat();
        }

        writes.processor.setMorphPath (path);

        const float rate = 0.03f + 0.97f * random.nextFloat();
        writes.real ("path_rate", rate);

        const float mode = 0.5f * (float) random.nextInt (3);
        writes.normalised ("path_mode", mode);

        writes.normalised ("path_on", 1.0f);
    }

    // s + 1 points (s = 2..7): evenly spaced x jittered by at most 0.05 each way, which keeps them
    // rising and inside 0..1 since the spacing is at least 1/7.
    Shape randomStepShape (juce::Random& random)
    {
        Shape shape;
        const int steps = random.nextInt (6) + 2;
        shape.count = steps + 1;
        shape.points[0] = { 0.0f, random.nextFloat() };

        for (int i = 1; i < steps; ++i)
        {
            const float x = (float) i / (float) steps + 0.1f * random.nextFloat() - 0.05f;
            const float y = random.nextFloat();
            shape.points[(size_t) i] = { x, y };
        }

        shape.points[(size_t) steps] = { 1.0f, random.nextFloat() };
        return shape;
    }

    void randomiseEnvelopes (Writes& writes, juce::Random& random)
    {
        for (int envelope = 0; envelope < numEnvelopes; ++envelope)
        {
            const auto id = [envelope] (const char* suffix) { return envParamId (envelope, suffix); };

            const int destination = random.nextFloat() < 0.6f ? random.nextInt (lastDestination) + 1 : destinationNone;
            writes.normalised (id ("dest"), (float) destination / (float) lastDestination);

            const float depth = random.nextFloat() - 0.5f;
            writes.real (id ("depth"), depth);

            const float time = 0.3f + 9.7f * random.nextFloat();
            writes.real (id ("time"), time);

            const float loop = random.nextBool() ? 1.0f : 0.0f;
            writes.normalised (id ("loop"), loop);

            writes.processor.setEnvelopeShape (envelope, randomStepShape (random));
        }
    }

    void randomiseAmp (Writes& writes, juce::Random& random)
    {
        const float attack = 0.6f * random.nextFloat();
        writes.normalised ("amp_a", attack);

        const float release = 0.2f + 0.6f * random.nextFloat();
        writes.normalised ("amp_r", release);
    }

    void randomiseOutput (Writes& writes, juce::Random& random)
    {
        const float size = random.nextFloat();
        writes.normalised ("rev_size", size);

        const float damping = random.nextFloat();
        writes.normalised ("rev_damp", damping);

        const float mix = 0.6f * random.nextFloat();
        writes.normalised ("rev_mix", mix);
    }
}

void VelvaraProcessor::randomise (const RandomScopes& scopes)
{
    Writes writes (*this);

    {
        const std::scoped_lock lock (stateCallLock);

        // A fresh generator seeded from the clock: every call draws a new sequence.
        juce::Random generator;

        if (scopes.layers)                    randomiseLayers (writes, generator);
        if (scopes.fx)                        randomiseEffects (writes, generator);
        if (scopes.morph)                     randomiseMorph (writes, generator);
        if (scopes.envelopes)                 randomiseEnvelopes (writes, generator);
        if (scopes.global || scopes.amp)      randomiseAmp (writes, generator);
        if (scopes.global || scopes.output)   randomiseOutput (writes, generator);
    }

    writes.announce();
}
