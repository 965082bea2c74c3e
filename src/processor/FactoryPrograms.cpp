#include "processor/FactoryPrograms.h"
#include "processor/VelvaraProcessor.h"

namespace velvara
{
    const std::vector<Recipe>& recipes()
    {
        static const std::vector<Recipe> table {
            { "Init", [] (juce::AudioProcessorValueTreeState&, VelvaraProcessor&) {} },
        };
        return table;
    }

    juce::String programName (int index)
    {
        return (size_t) (unsigned) index < recipes().size() ? recipes()[(size_t) index].name : juce::String();
    }
}

void VelvaraProcessor::loadProgram (int)
{
    ++stateGeneration;
}
