/*
 * Turns the rows of ParameterTable.h into the host's parameter list. addRow maps each row kind to
 * a framework parameter type and prefixes the name with its family ("A ", "B FX2 ", "Env 3 ").
 * createParameterLayout adds layers, then globals, then envelopes, which is the order the
 * firstGlobalParameter and firstEnvelopeParameter offsets count on.
 */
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
        // Every float parameter carries version hint 1 and shows the row's unit label.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                                 juce::AudioParameterFloatAttributes().withLabel (label)));
    }

    juce::NormalisableRange<float> centredRange (float start, float end, float centre)
    {
        juce::NormalisableRange<float> range (start, end);
        // The skew maps the normalised midpoint to the centre: for Size (5..2000 ms, centre 120),
        // 0.5 reads as 120 ms.
        range.setSkewForCentre (centre);
        return range;
    }

    static juce::StringArray choicesOf (ChoiceList list)
    {
        // Every list has a case. ChoiceList::none yields an empty list, which only non-choice rows
        // carry.
        switch (list)
        {
            case ChoiceList::fxTypes:      return fxTypeNames();
            case ChoiceList::pathModes:    return pathModeNames();
            case ChoiceList::destinations: return envDestinationNames();
            case ChoiceList::none:         break;
        }

        return {};
    }

    static void addRow (Layout& layout, const ParameterRow& row, const juce::String& id, const juce::String& prefix)
    {
        const juce::ParameterID parameterID { id, 1 };
        const auto name = prefix + row.name;

        switch (row.kind)
        {
            case ParameterKind::continuous:
                // A centred row gets a skewed range and its interval is not used. Other rows get a
                // linear range stepped by the interval, where 0 means continuous (Pitch steps by
                // 0.01 st).
                addFloatParameter (layout, id, name,
                                   row.centre ? centredRange (row.start, row.end, *row.centre)
                                              : juce::NormalisableRange<float> (row.start, row.end, row.interval),
                                   row.defaultValue, row.label);
                break;

            case ParameterKind::toggle:
                // A switch starts on when its default is above 0.5.
                layout.add (std::make_unique<juce::AudioParameterBool> (parameterID, name, row.defaultValue > 0.5f));
                break;

            case ParameterKind::choice:
                // The default is the choice's index, truncated from the row's float.
                layout.add (std::make_unique<juce::AudioParameterChoice> (parameterID, name, choicesOf (row.choices),
                                                                          (int) row.defaultValue));
                break;

            case ParameterKind::integer:
                // Start, end and default are truncated to integers: Voices runs 1..4 and starts at
                // 4.
                layout.add (std::make_unique<juce::AudioParameterInt> (parameterID, name, (int) row.start, (int) row.end,
                                                                       (int) row.defaultValue));
                break;
        }
    }
}

// The instrument's parameters in host order: the layers, the globals, the envelopes.
juce::AudioProcessorValueTreeState::ParameterLayout VelvaraProcessor::createParameterLayout()
{
    using namespace velvara;
    Layout layout;

    // Each layer adds its own rows, then all of slot 1's insert rows, then all of slot 2's. This
    // is not the interleaved cell order, so host positions and cell numbers differ for insert
    // rows.
    for (int layer = 0; layer < numLayers; ++layer)
    {
        const auto letter = layerLetter (layer) + " ";

        for (const auto& row : rows::layer)
            addRow (layout, row, layerParamId (layer, row.id), letter);

        for (int slot = 0; slot < numFxSlots; ++slot)
            for (const auto& row : rows::fx)
                addRow (layout, row, fxParamId (layer, slot, row.id), letter + "FX" + juce::String (slot + 1) + " ");
    }

    // Global IDs are the row IDs as they stand, and their names carry no prefix.
    for (const auto& row : rows::global)
        addRow (layout, row, row.id, {});

    // Envelope names read "Env 1 Destination", "Env 1 Depth", and so on.
    for (int envelope = 0; envelope < numEnvelopes; ++envelope)
        for (const auto& row : rows::envelope)
            addRow (layout, row, envParamId (envelope, row.id), "Env " + juce::String (envelope + 1) + " ");

    return layout;
}
