#include "processor/ParameterLayout.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"

namespace velvara
{
    using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

    void addFloatParameter (Layout& layout, const juce::String& id, const juce::String& name,
                            juce::NormalisableRange<float> range, float defaultValue,
                            const juce::String& label)
    {
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                                 juce::AudioParameterFloatAttributes().withLabel (label)));
    }

    juce::NormalisableRange<float> centredRange (float start, float end, float centre)
    {
        juce::NormalisableRange<float> range (start, end);
        range.setSkewForCentre (centre);
        return range;
    }

    static void addBool (Layout& layout, const juce::String& id, const juce::String& name, bool defaultValue)
    {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
    }

    static void addChoice (Layout& layout, const juce::String& id, const juce::String& name,
                           const juce::StringArray& choices, int defaultIndex)
    {
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 1 }, name, choices, defaultIndex));
    }

    static void addLayer (Layout& layout, int layer)
    {
        const auto letter = layerLetter (layer) + " ";
        const juce::NormalisableRange<float> unit (0.0f, 1.0f);

        addFloatParameter (layout, layerParamId (layer, "level"),   letter + "Level",      unit, 0.8f, {});
        addFloatParameter (layout, layerParamId (layer, "pos"),     letter + "Position",   unit, 0.25f, {});
        addFloatParameter (layout, layerParamId (layer, "scan"),    letter + "Scan",       { -1.0f, 1.0f }, 0.0f, {});
        addFloatParameter (layout, layerParamId (layer, "spray"),   letter + "Spray",      unit, 0.05f, {});
        addFloatParameter (layout, layerParamId (layer, "size"),    letter + "Size",       centredRange (5.0f, 2000.0f, 120.0f), 120.0f, "ms");
        addFloatParameter (layout, layerParamId (layer, "density"), letter + "Density",    centredRange (0.5f, 200.0f, 20.0f), 20.0f, "Hz");
        addFloatParameter (layout, layerParamId (layer, "pitch"),   letter + "Pitch",      { -24.0f, 24.0f, 0.01f }, 0.0f, "st");
        addFloatParameter (layout, layerParamId (layer, "detune"),  letter + "Pitch Rand", { 0.0f, 12.0f }, 0.0f, "st");
        addFloatParameter (layout, layerParamId (layer, "reverse"), letter + "Reverse",    unit, 0.0f, {});
        addFloatParameter (layout, layerParamId (layer, "width"),   letter + "Width",      unit, 0.5f, {});
        addFloatParameter (layout, layerParamId (layer, "shape"),   letter + "Window",     unit, 0.0f, {});
        addBool (layout, layerParamId (layer, "keytrack"), letter + "Key Track", true);

        for (int slot = 0; slot < numFxSlots; ++slot)
        {
            const auto fx = letter + "FX" + juce::String (slot + 1) + " ";
            addChoice (layout, fxParamId (layer, slot, "type"), fx + "Type", fxTypeNames(), fxOff);
            addFloatParameter (layout, fxParamId (layer, slot, "a"),   fx + "A",   unit, 0.5f, {});
            addFloatParameter (layout, fxParamId (layer, slot, "b"),   fx + "B",   unit, 0.3f, {});
            addFloatParameter (layout, fxParamId (layer, slot, "mix"), fx + "Mix", unit, 1.0f, {});
        }
    }

    static void addGlobals (Layout& layout)
    {
        const juce::NormalisableRange<float> unit (0.0f, 1.0f);

        addFloatParameter (layout, "morph_x", "Morph X", unit, 0.5f, {});
        addFloatParameter (layout, "morph_y", "Morph Y", unit, 0.5f, {});
        addBool (layout, "path_on", "Path On", true);
        addFloatParameter (layout, "path_rate", "Path Rate", centredRange (0.01f, 10.0f, 0.3f), 0.2f, "Hz");
        addChoice (layout, "path_mode", "Path Mode", { "Loop", "Ping-Pong", "One Shot" }, 0);
        addBool (layout, "path_retrig", "Path Retrigger", true);
        addFloatParameter (layout, "amp_a", "Amp Attack",  centredRange (0.001f, 10.0f, 0.3f), 0.05f, "s");
        addFloatParameter (layout, "amp_d", "Amp Decay",   centredRange (0.001f, 10.0f, 0.5f), 0.4f, "s");
        addFloatParameter (layout, "amp_s", "Amp Sustain", unit, 0.8f, {});
        addFloatParameter (layout, "amp_r", "Amp Release", centredRange (0.001f, 20.0f, 1.0f), 1.5f, "s");
        layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "voices", 1 }, "Voices", 1, 4, 4));
        addFloatParameter (layout, "vel_sens",  "Velocity Sens", unit, 0.5f, {});
        addFloatParameter (layout, "rev_size",  "Reverb Size",   unit, 0.7f, {});
        addFloatParameter (layout, "rev_damp",  "Reverb Damp",   unit, 0.4f, {});
        addFloatParameter (layout, "rev_width", "Reverb Width",  unit, 1.0f, {});
        addFloatParameter (layout, "rev_mix",   "Reverb Mix",    unit, 0.25f, {});
        addFloatParameter (layout, "master",    "Master",        unit, 0.7f, {});
    }

    static void addEnvelope (Layout& layout, int envelope)
    {
        const auto prefix = "Env " + juce::String (envelope + 1) + " ";

        addChoice (layout, envParamId (envelope, "dest"), prefix + "Destination", envDestinationNames(), destinationNone);
        addFloatParameter (layout, envParamId (envelope, "depth"), prefix + "Depth", { -1.0f, 1.0f }, 0.5f, {});
        addFloatParameter (layout, envParamId (envelope, "time"),  prefix + "Time",  centredRange (0.05f, 30.0f, 2.0f), 2.0f, "s");
        addBool (layout, envParamId (envelope, "loop"), prefix + "Loop", true);
    }

}

// The instrument's 129 parameters in host order: four layers, the globals, eight envelopes.
juce::AudioProcessorValueTreeState::ParameterLayout VelvaraProcessor::createParameterLayout()
{
    using namespace velvara;
    Layout layout;

    for (int layer = 0; layer < numLayers; ++layer)
        addLayer (layout, layer);

    addGlobals (layout);

    for (int envelope = 0; envelope < numEnvelopes; ++envelope)
        addEnvelope (layout, envelope);

    return layout;
}
