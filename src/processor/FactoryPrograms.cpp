/*
 * Builds the factory programs and loads them into the processor's parameter tree. The setter
 * helpers take real values in each parameter's unit, snap them to its range and write the
 * normalised result with host notification. Shapes go straight into the processor rather than
 * through the tree. Each recipe assumes it starts from a full reset: loadProgram silently puts
 * every ranged parameter and both shape kinds back to default, runs the recipe, then announces to
 * the host each value that differs from before. Last, it bumps stateGeneration.
 */
#include "processor/FactoryPrograms.h"

#include "processor/ParameterIds.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"

namespace velvara
{
    void setParameterValue (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID, float value)
    {
        if (auto* parameter = tree.getParameter (parameterID))
        {
            const auto& range = parameter->getNormalisableRange();
            // snapToLegalValue clamps to the range and applies its interval before conversion, so
            // an out-of-range recipe value lands on the nearest legal value.
            parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (value)));
        }
    }

    // Argument order differs from the IDs in two places: window is written to "shape", and
    // pitchRandom to "detune".
    void setLayerGrain (juce::AudioProcessorValueTreeState& tree, int layer, float position, float sizeMs,
                        float densityHz, float pitch, float spray, float reverse, float width, float window,
                        float scan, float pitchRandom)
    {
        setParameterValue (tree, layerParamId (layer, "pos"),     position);
        setParameterValue (tree, layerParamId (layer, "size"),    sizeMs);
        setParameterValue (tree, layerParamId (layer, "density"), densityHz);
        setParameterValue (tree, layerParamId (layer, "pitch"),   pitch);
        setParameterValue (tree, layerParamId (layer, "spray"),   spray);
        setParameterValue (tree, layerParamId (layer, "reverse"), reverse);
        setParameterValue (tree, layerParamId (layer, "width"),   width);
        setParameterValue (tree, layerParamId (layer, "shape"),   window);
        setParameterValue (tree, layerParamId (layer, "scan"),    scan);
        setParameterValue (tree, layerParamId (layer, "detune"),  pitchRandom);
    }

    void setFxSlot (juce::AudioProcessorValueTreeState& tree, int layer, int slot, int type,
                    float a, float b, float mix)
    {
        // The integer type goes through the same float path, so the parameter's range decides
        // which value it snaps to.
        setParameterValue (tree, fxParamId (layer, slot, "type"), (float) type);
        setParameterValue (tree, fxParamId (layer, slot, "a"),    a);
        setParameterValue (tree, fxParamId (layer, slot, "b"),    b);
        setParameterValue (tree, fxParamId (layer, slot, "mix"),  mix);
    }

    void setEnvelope (juce::AudioProcessorValueTreeState& tree, VelvaraProcessor& processor, int envelope,
                      int destination, float depth, float timeSeconds, bool loop, int shapePreset)
    {
        setParameterValue (tree, envParamId (envelope, "dest"),  (float) destination);
        setParameterValue (tree, envParamId (envelope, "depth"), depth);
        setParameterValue (tree, envParamId (envelope, "time"),  timeSeconds);
        // The flag is written as 1 or 0 in the loop parameter's own units.
        setParameterValue (tree, envParamId (envelope, "loop"),  loop ? 1.0f : 0.0f);
        // The shape bypasses the tree, so the host gets no notification for it here.
        processor.storeEnvelopeShape (envelope, envelopeShapePoints (shapePreset));
    }

    //==============================================================================
    namespace
    {
        using Tree = juce::AudioProcessorValueTreeState;

        // Shape preset numbers, in the order of envelopeShapeNames() and pathShapeNames().
        enum EnvelopePreset { rampDown = 0, rampUp, triangle, pulse, stairs, swell, bounce, flat };
        // These numbers are passed straight to pathShapePoints and envelopeShapePoints as preset
        // indices.
        enum PathPreset     { circle = 0, square, figureEight, zigZag, diagonal, star, spiral, centre };

        void setPath (VelvaraProcessor& processor, int pathPreset)
        {
            processor.storeMorphPath (pathShapePoints (pathPreset));
        }

        void slowMirrorDrift (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
            {
                // Odd layers get reverse 0.8 and even ones 0.1. Positions step by 0.2 per layer:
                // layer 0 at 0.15, layer 1 at 0.35.
                const bool mirrored = (i % 2) == 1;
                setLayerGrain (t, i, 0.15f + 0.2f * (float) i, 350.0f, 12.0f, i == 3 ? 12.0f : 0.0f, 0.15f,
                               mirrored ? 0.8f : 0.1f, 0.8f, 0.0f, 0.05f, 0.0f);
            }

            setPath (p, circle);
            setParameterValue (t, "path_rate", 0.08f);
            setParameterValue (t, "amp_a", 1.5f);
            setParameterValue (t, "amp_r", 5.0f);
            setParameterValue (t, "rev_mix", 0.45f);
            setParameterValue (t, "rev_size", 0.9f);
        }

        void glassScatter (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.3f + 0.1f * (float) i, 25.0f, 90.0f, (float) ((7 * i) % 24), 0.6f,
                               0.3f, 1.0f, 0.1f, 0.0f, 0.3f);

            setFxSlot (t, 0, 0, fxHighPass, 0.45f, 0.4f, 1.0f);
            setFxSlot (t, 1, 0, fxRingMod,  0.55f, 0.0f, 0.5f);
            setFxSlot (t, 2, 0, fxDelay,    0.4f,  0.6f, 0.4f);

            setPath (p, star);
            setParameterValue (t, "path_rate", 0.6f);
            setParameterValue (t, "rev_mix", 0.35f);
        }

        void reverseChoir (Tree& t, VelvaraProcessor& p)
        {
            // One pitch per layer, read by layer number in the loop below; reverseChoir, tidalPad
            // and octaveRain use the same pattern.
            const float pitches[] = { 0.0f, -12.0f, 7.0f, 0.0f };

            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.4f, 600.0f, 18.0f, pitches[i], 0.1f, 1.0f, 0.7f, 0.0f, 0.02f, 0.1f);

            setFxSlot (t, 0, 0, fxLowPass, 0.6f, 0.2f, 1.0f);
            // Envelope 0 loops a triangle over 8 seconds on layer 0's position with depth 0.2.
            setEnvelope (t, p, 0, layerDestination (0, targetPosition), 0.2f, 8.0f, true, triangle);

            setPath (p, diagonal);
            setParameterValue (t, "amp_a", 2.0f);
            setParameterValue (t, "amp_r", 6.0f);
            setParameterValue (t, "rev_mix", 0.5f);
            setParameterValue (t, "path_mode", 1.0f);
        }

        void brokenMachines (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.2f * (float) i, 60.0f, 30.0f, i == 2 ? -12.0f : 0.0f, 0.3f,
                               0.5f, 0.5f, 0.8f, 0.0f, 0.0f);

            setFxSlot (t, 0, 0, fxCrush,    0.7f, 0.5f, 1.0f);
            setFxSlot (t, 1, 0, fxFold,     0.6f, 0.3f, 0.8f);
            setFxSlot (t, 2, 0, fxDrive,    0.7f, 0.5f, 1.0f);
            setFxSlot (t, 3, 0, fxRingMod,  0.3f, 1.0f, 0.7f);
            // Layer 3 is the only layer here with a second slot (slot 1) in use.
            setFxSlot (t, 3, 1, fxBandPass, 0.5f, 0.7f, 1.0f);

            setEnvelope (t, p, 0, layerDestination (0, targetDensity), 0.4f, 0.5f, true, stairs);
            setEnvelope (t, p, 1, layerDestination (3, targetFx2A),    0.6f, 1.2f, true, triangle);

            setPath (p, zigZag);
            setParameterValue (t, "path_rate", 1.5f);
            // Attack is set in the amp parameter's own units; snapping clamps it if it falls below
            // the range.
            setParameterValue (t, "amp_a", 0.005f);
            setParameterValue (t, "amp_r", 0.3f);
            setParameterValue (t, "rev_mix", 0.15f);
        }

        void tidalPad (Tree& t, VelvaraProcessor& p)
        {
            const float pitches[] = { 0.0f, 7.0f, 0.0f, 19.0f };

            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.25f * (float) i, 900.0f, 10.0f, pitches[i], 0.08f, 0.2f, 0.9f, 0.0f, 0.03f, 0.0f);

            setFxSlot (t, 0, 0, fxLowPass, 0.55f, 0.3f, 1.0f);

            setEnvelope (t, p, 0, layerDestination (0, targetFx1A),    0.3f, 12.0f, true, triangle);
            setEnvelope (t, p, 1, globalDestination (targetReverbMix), 0.3f, 10.0f, true, swell);

            setPath (p, figureEight);
            setParameterValue (t, "path_rate", 0.05f);
            setParameterValue (t, "amp_a", 3.0f);
            setParameterValue (t, "amp_r", 8.0f);
            setParameterValue (t, "rev_mix", 0.4f);
            setParameterValue (t, "rev_size", 0.95f);
        }

        void stutterMorph (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.1f + 0.15f * (float) i, 80.0f, 12.0f, 0.0f, 0.0f,
                               i == 3 ? 1.0f : 0.0f, 0.3f, 0.9f, 0.0f, 0.0f);

            setFxSlot (t, 1, 0, fxDelay, 0.2f, 0.5f, 0.5f);
            // A negative depth drives the path rate against the ramp-down shape.
            setEnvelope (t, p, 0, globalDestination (targetPathRate), -0.3f, 4.0f, true, rampDown);

            setPath (p, square);
            setParameterValue (t, "path_rate", 2.0f);
            setParameterValue (t, "amp_a", 0.002f);
            setParameterValue (t, "amp_r", 0.4f);
        }

        void octaveRain (Tree& t, VelvaraProcessor& p)
        {
            const float pitches[] = { 0.0f, 12.0f, 24.0f, -12.0f };

            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.5f, 40.0f, 60.0f, pitches[i], 0.8f, 0.2f, 1.0f, 0.3f, 0.0f, 0.0f);

            setFxSlot (t, 0, 0, fxDelay,    0.55f, 0.7f, 0.35f);
            setFxSlot (t, 2, 0, fxHighPass, 0.3f,  0.2f, 1.0f);
            // With loop off, this envelope runs its shape once over 3 seconds.
            setEnvelope (t, p, 0, layerDestination (1, targetDensity), -0.5f, 3.0f, false, rampDown);

            setPath (p, spiral);
            setParameterValue (t, "path_rate", 0.3f);
            setParameterValue (t, "rev_mix", 0.55f);
        }

        void metalBreath (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.3f + 0.1f * (float) i, 200.0f, 25.0f, (float) (5 * i), 0.2f,
                               0.4f, 0.7f, 0.3f, -0.1f, 0.0f);

            setFxSlot (t, 0, 0, fxRingMod,  0.4f,  0.0f, 0.8f);
            setFxSlot (t, 1, 0, fxNotch,    0.5f,  0.6f, 1.0f);
            setFxSlot (t, 2, 0, fxFold,     0.4f,  0.1f, 0.6f);
            setFxSlot (t, 3, 0, fxBandPass, 0.65f, 0.8f, 1.0f);

            setEnvelope (t, p, 0, layerDestination (0, targetFx1A),  0.4f, 6.0f, true, swell);
            setEnvelope (t, p, 1, layerDestination (3, targetFx1A), -0.4f, 7.0f, true, triangle);

            setPath (p, circle);
            setParameterValue (t, "path_rate", 0.12f);
            setParameterValue (t, "amp_a", 0.8f);
            setParameterValue (t, "amp_r", 3.0f);
        }

        void frozenSwell (Tree& t, VelvaraProcessor& p)
        {
            for (int i = 0; i < numLayers; ++i)
                setLayerGrain (t, i, 0.6f, 1500.0f, 8.0f, i == 2 ? -12.0f : 0.0f, 0.02f, 0.0f, 0.9f, 0.0f, 0.0f, 0.05f);

            setEnvelope (t, p, 0, layerDestination (0, targetLevel), 0.5f, 6.0f,  false, swell);
            setEnvelope (t, p, 1, layerDestination (1, targetSpray), 0.4f, 9.0f,  false, rampUp);
            // All three envelopes run once rather than looping, on level, spray and morph X.
            setEnvelope (t, p, 2, globalDestination (targetMorphX),  0.4f, 10.0f, false, rampUp);

            // The path stays the reset's circle, switched off: the morph point sits still.
            setParameterValue (t, "path_on", 0.0f);
            setParameterValue (t, "morph_x", 0.3f);
            setParameterValue (t, "morph_y", 0.4f);
            setParameterValue (t, "amp_a", 4.0f);
            setParameterValue (t, "amp_r", 10.0f);
            setParameterValue (t, "rev_mix", 0.6f);
            setParameterValue (t, "rev_size", 1.0f);
        }
    }

    const std::vector<Recipe>& recipes()
    {
        // Built once on first call. The entry's position is the program number, and Init's empty
        // function leaves the program as the bare reset.
        static const std::vector<Recipe> table {
            { "Init",              [] (Tree&, VelvaraProcessor&) {} },
            { "Slow Mirror Drift", slowMirrorDrift },
            { "Glass Scatter",     glassScatter },
            { "Reverse Choir",     reverseChoir },
            { "Broken Machines",   brokenMachines },
            { "Tidal Pad",         tidalPad },
            { "Stutter Morph",     stutterMorph },
            { "Octave Rain",       octaveRain },
            { "Metal Breath",      metalBreath },
            { "Frozen Swell",      frozenSwell },
        };
        return table;
    }

    juce::String programName (int index)
    {
        const auto& table = recipes();
        // Casting through unsigned turns a negative index into a huge value, so -1 fails the bound
        // check and yields an empty name.
        return (size_t) (unsigned) index < table.size() ? juce::String (table[(size_t) index].name) : juce::String();
    }
}

//==============================================================================
void VelvaraProcessor::loadProgram (int index)
{
    using namespace velvara;
    const auto& table = recipes();

    // Same unsigned-cast bound check as programName: a negative or too-large index loads nothing
    // and takes no lock.
    if ((size_t) (unsigned) index >= table.size())
        return;

    // Held for the whole load, so other holders of stateCallLock never see a half-applied program.
    const std::scoped_lock lock (stateCallLock);

    // The host hears of every value the program changes, with the program's value: the reset to
    // the defaults goes in quietly, the recipe announces what it sets, and every value that ends
    // up other than it was is announced after it (one the recipe set, a second time).
    const auto& parameters = getParameters();
    // Indexed by each parameter's own index, so the comparison after the recipe matches parameters
    // one to one.
    std::vector<float> before ((size_t) parameters.size());

    for (auto* parameter : parameters)
    {
        // Saves the normalised value before the reset; it is what the host last knew.
        before[(size_t) parameter->getParameterIndex()] = parameter->getValue();

        // Only ranged parameters are reset. setValue does not notify the host, so the reset itself
        // stays silent.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            ranged->setValue (ranged->getDefaultValue());
    }

    // The default shapes: the circle path, and envelope e gets envelope preset e.
    storeMorphPath (pathShapePoints (circle));

    for (int e = 0; e < numEnvelopes; ++e)
        storeEnvelopeShape (e, envelopeShapePoints (e));

    // Runs on top of the reset, so any parameter or shape the recipe does not touch keeps its
    // default.
    table[(size_t) index].apply (apvts, *this);

    for (auto* parameter : parameters)
        if (const float value = parameter->getValue(); value != before[(size_t) parameter->getParameterIndex()])
            parameter->setValueNotifyingHost (value);

    // Last, so an editor that sees the new generation reloads a finished program.
    ++stateGeneration;
}
