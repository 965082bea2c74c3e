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

    void setNormalised (VelvaraProcessor& processor, const juce::String& parameterID, float value)
    {
        setParameterClamped (processor.apvts.getParameter (parameterID), value);
    }

    void randomiseLayers (VelvaraProcessor& processor, juce::Random& random)
    {
        // A third of the draws keep the layer at its written pitch; -24 and 19 are the rare far ones.
        static constexpr float pitchSteps[] = { -12.0f, -7.0f, -5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f, 7.0f, 12.0f, 19.0f, -24.0f };

        for (int layer = 0; layer < numLayers; ++layer)
        {
            const auto id = [layer] (const char* suffix) { return layerParamId (layer, suffix); };

            const float level = 0.5f + 0.5f * random.nextFloat();
            setNormalised (processor, id ("level"), level);

            const float position = random.nextFloat();
            setNormalised (processor, id ("pos"), position);

            const float scan = random.nextFloat() < 0.35f ? 0.8f * random.nextFloat() - 0.4f : 0.0f;
            setParameterReal (processor, id ("scan"), scan);

            const float spray = random.nextFloat();
            setNormalised (processor, id ("spray"), 0.6f * spray * spray);

            const float size = 0.15f + 0.75f * random.nextFloat();
            setNormalised (processor, id ("size"), size);

            const float density = 0.2f + 0.6f * random.nextFloat();
            setNormalised (processor, id ("density"), density);

            const float pitch = pitchSteps[random.nextInt (12)];
            setParameterReal (processor, id ("pitch"), pitch);

            float detune = 0.0f;

            if (random.nextFloat() < 0.3f)
            {
                const float d = random.nextFloat();
                detune = 4.0f * d * d;
            }

            setParameterReal (processor, id ("detune"), detune);

            const float reverse = random.nextFloat() < 0.5f ? 0.0f : random.nextFloat();
            setNormalised (processor, id ("reverse"), reverse);

            const float width = random.nextFloat();
            setNormalised (processor, id ("width"), width);

            const float window = 0.7f * random.nextFloat();
            setNormalised (processor, id ("shape"), window);
        }
    }

    void randomiseEffects (VelvaraProcessor& processor, juce::Random& random)
    {
        for (int layer = 0; layer < numLayers; ++layer)
        {
            for (int slot = 0; slot < numFxSlots; ++slot)
            {
                const auto id = [layer, slot] (const char* suffix) { return fxParamId (layer, slot, suffix); };

                const int type = random.nextFloat() < 0.35f ? (int) fxOff : random.nextInt (numFxTypes - 1) + 1;
                setNormalised (processor, id ("type"), (float) type / (float) (numFxTypes - 1));

                // Drawn even for a slot that is off, so switching it on later finds fresh settings.
                const float a = 0.15f + 0.75f * random.nextFloat();
                setNormalised (processor, id ("a"), a);

                const float b = 0.8f * random.nextFloat();
                setNormalised (processor, id ("b"), b);

                const float mix = 0.4f + 0.6f * random.nextFloat();
                setNormalised (processor, id ("mix"), mix);
            }
        }
    }

    void randomiseMorph (VelvaraProcessor& processor, juce::Random& random)
    {
        Shape path;
        path.count = random.nextInt (8) + 3;

        for (int i = 0; i < path.count; ++i)
        {
            auto& point = path.points[(size_t) i];
            point.x = random.nextFloat();
            point.y = random.nextFloat();
        }

        processor.setMorphPath (path);

        const float rate = 0.03f + 0.97f * random.nextFloat();
        setParameterReal (processor, "path_rate", rate);

        const float mode = 0.5f * (float) random.nextInt (3);
        setNormalised (processor, "path_mode", mode);

        setNormalised (processor, "path_on", 1.0f);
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

    void randomiseEnvelopes (VelvaraProcessor& processor, juce::Random& random)
    {
        for (int envelope = 0; envelope < numEnvelopes; ++envelope)
        {
            const auto id = [envelope] (const char* suffix) { return envParamId (envelope, suffix); };

            const int destination = random.nextFloat() < 0.6f ? random.nextInt (lastDestination) + 1 : destinationNone;
            setNormalised (processor, id ("dest"), (float) destination / (float) lastDestination);

            const float depth = random.nextFloat() - 0.5f;
            setParameterReal (processor, id ("depth"), depth);

            const float time = 0.3f + 9.7f * random.nextFloat();
            setParameterReal (processor, id ("time"), time);

            const float loop = random.nextBool() ? 1.0f : 0.0f;
            setNormalised (processor, id ("loop"), loop);

            processor.setEnvelopeShape (envelope, randomStepShape (random));
        }
    }

    void randomiseAmp (VelvaraProcessor& processor, juce::Random& random)
    {
        const float attack = 0.6f * random.nextFloat();
        setNormalised (processor, "amp_a", attack);

        const float release = 0.2f + 0.6f * random.nextFloat();
        setNormalised (processor, "amp_r", release);
    }

    void randomiseOutput (VelvaraProcessor& processor, juce::Random& random)
    {
        const float size = random.nextFloat();
        setNormalised (processor, "rev_size", size);

        const float damping = random.nextFloat();
        setNormalised (processor, "rev_damp", damping);

        const float mix = 0.6f * random.nextFloat();
        setNormalised (processor, "rev_mix", mix);
    }
}

void VelvaraProcessor::randomise (const RandomScopes& scopes)
{
    const std::scoped_lock lock (stateCallLock);

    // A fresh generator seeded from the clock: every call draws a new sequence.
    juce::Random generator;

    if (scopes.layers)                    randomiseLayers (*this, generator);
    if (scopes.fx)                        randomiseEffects (*this, generator);
    if (scopes.morph)                     randomiseMorph (*this, generator);
    if (scopes.envelopes)                 randomiseEnvelopes (*this, generator);
    if (scopes.global || scopes.amp)      randomiseAmp (*this, generator);
    if (scopes.global || scopes.output)   randomiseOutput (*this, generator);
}
