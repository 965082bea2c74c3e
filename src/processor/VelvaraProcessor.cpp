#include "processor/VelvaraProcessor.h"
#include "engine/SnapshotBuffer.h"
#include "processor/FactoryPrograms.h"
#include "platform/Platform.h"

VelvaraProcessor::VelvaraProcessor()
    : AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMS", createParameterLayout())
{
    using namespace velvara;

    formatManager.registerBasicFormats();
    // Each instance varies differently: the model takes its seed from the tick counter.
    varyModel.setSeed (platform::performanceCounter32() ^ 0x27d4eb2fu);
    varyModel.rebuild (*this);

    for (int j = 0; j < numLayers; ++j)
    {
        auto& cells = layerCells[(size_t) j];
        auto& varyIndex = layerVaryIndex[(size_t) j];
        static const char* const layerSuffixes[] = { "level", "pos", "scan", "spray", "size", "density", "pitch",
                                                     "detune", "reverse", "width", "shape", "keytrack" };
        for (int i = 0; i < 12; ++i)
            cells[(size_t) i] = valueCell (layerParamId (j, layerSuffixes[i]));

        for (int slot = 0; slot < numFxSlots; ++slot)
        {
            cells[(size_t) (cellFxType + slot)] = valueCell (fxParamId (j, slot, "type"));
            cells[(size_t) (cellFxA + slot)]    = valueCell (fxParamId (j, slot, "a"));
            cells[(size_t) (cellFxB + slot)]    = valueCell (fxParamId (j, slot, "b"));
            cells[(size_t) (cellFxMix + slot)]  = valueCell (fxParamId (j, slot, "mix"));
        }

        for (size_t i = 0; i < cells.size(); ++i)
            varyIndex[i] = varyIndexOf (cells[i]);
    }

    for (int d = 1; d < numDestinations; ++d)
        destinationParams[(size_t) d] = apvts.getParameter (destinationParamId (d));

    for (int e = 0; e < numEnvelopes; ++e)
    {
        envelopeCells.destination[(size_t) e] = valueCell (envParamId (e, "dest"));
        envelopeCells.depth[(size_t) e]       = valueCell (envParamId (e, "depth"));
        envelopeCells.time[(size_t) e]        = valueCell (envParamId (e, "time"));
        envelopeCells.loop[(size_t) e]        = valueCell (envParamId (e, "loop"));
    }

    static const char* const globalIds[] = { "morph_x", "morph_y", "path_on", "path_rate", "path_mode", "path_retrig",
                                             "amp_a", "amp_d", "amp_s", "amp_r", "voices", "vel_sens",
                                             "rev_size", "rev_damp", "rev_width", "rev_mix", "master" };
    for (size_t i = 0; i < globalCells.size(); ++i)
    {
        globalCells[i] = valueCell (globalIds[i]);
        globalVaryIndex[i] = varyIndexOf (globalCells[i]);
    }

    captureCellDefaults();
    snapshots = std::make_unique<SnapshotBuffer>();

    loadProgram (0);
}

VelvaraProcessor::~VelvaraProcessor() = default;

int VelvaraProcessor::varyIndexOf (ValueCell cell) const
{
    const auto found = varyModel.cellIndex.find (cell);
    return found != varyModel.cellIndex.end() ? found->second : -1;
}

VelvaraProcessor::ValueCell VelvaraProcessor::valueCell (const juce::String& parameterID)
{
    auto* raw = apvts.getRawParameterValue (parameterID);
    const int index = varyModel.indexOf (parameterID);

    if (index < 0 || raw == nullptr)
        return raw;

    const auto count = varyModel.params.size();

    if (varyModel.cells.size() < count)
    {
        varyModel.cells.resize (count);
        varyModel.raw.resize (count, nullptr);
    }

    auto& cell = varyModel.cells[(size_t) index];

    if (cell == nullptr)
    {
        cell = std::make_unique<std::atomic<float>> (raw->load());
        varyModel.raw[(size_t) index] = raw;
        varyModel.cellIndex[cell.get()] = index;
    }

    return cell.get();
}

//==============================================================================
const juce::String VelvaraProcessor::getName() const   { return "Brisklane Quorvel"; }
void VelvaraProcessor::releaseResources()              {}
double VelvaraProcessor::getTailLengthSeconds() const  { return 8.0; }
bool VelvaraProcessor::acceptsMidi() const             { return true; }
bool VelvaraProcessor::producesMidi() const            { return false; }

bool VelvaraProcessor::hasEditor() const { return true; }

bool VelvaraProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

//==============================================================================
int VelvaraProcessor::getNumPrograms()       { return (int) velvara::recipes().size(); }
int VelvaraProcessor::getCurrentProgram()    { return currentProgram; }
void VelvaraProcessor::changeProgramName (int, const juce::String&) {}

const juce::String VelvaraProcessor::getProgramName (int index)
{
    return velvara::programName (index);
}

void VelvaraProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    {
        // The depths go with the program: a host's save in between would catch neither.
        const std::scoped_lock lock (stateCallLock);
        currentProgram = index;
        varyModel.loadState ({});
        loadProgram (index);
    }

    // Moves the host's program display to this program when it shows another (the editor chose
    // it). While the host's own call selects it, the display still shows the old one, so the host
    // is also asked to read every value again. Away from the message thread the framework's VST3
    // client would only queue the notice as a late output change; it goes through there instead.
    if (juce::MessageManager::existsAndIsCurrentThread())
        updateHostDisplay (ChangeDetails().withProgramChanged (true));
    else
        programNotice.send();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelvaraProcessor();
}
