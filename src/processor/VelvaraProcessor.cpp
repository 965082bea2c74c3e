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
        for (int cell = 0; cell < numLayerCells; ++cell)
        {
            layerCells[(size_t) j][(size_t) cell] = valueCell (layerCellParamId (j, cell));
            layerVaryIndex[(size_t) j][(size_t) cell] = varyIndexOf (layerCells[(size_t) j][(size_t) cell]);
        }

    for (int d = 1; d < numDestinations; ++d)
        destinationParams[(size_t) d] = apvts.getParameter (destinationParamId (d));

    for (int e = 0; e < numEnvelopes; ++e)
    {
        envelopeCells.destination[(size_t) e] = valueCell (envelopeCellParamId (e, envelopeDestination));
        envelopeCells.depth[(size_t) e]       = valueCell (envelopeCellParamId (e, envelopeDepth));
        envelopeCells.time[(size_t) e]        = valueCell (envelopeCellParamId (e, envelopeTime));
        envelopeCells.loop[(size_t) e]        = valueCell (envelopeCellParamId (e, envelopeLoop));
    }

    for (int cell = 0; cell < numGlobalCells; ++cell)
    {
        globalCells[(size_t) cell] = valueCell (globalCellParamId (cell));
        globalVaryIndex[(size_t) cell] = varyIndexOf (globalCells[(size_t) cell]);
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

    // Hosts call this from their UI thread holding locks of their own, or from the audio thread
    // for a MIDI program change: the choice is only recorded here and made on the message thread
    // once the call has returned (makeRequestedProgram).
    currentProgram = index;
    programRequest.post (index);
}

void VelvaraProcessor::makeRequestedProgram()
{
    {
        // The depths go with the program: a host's save in between would catch neither.
        const std::scoped_lock lock (stateCallLock);

        // Taken under the lock: a state restored meanwhile has dropped the request.
        const auto program = programRequest.take();

        if (! program.has_value())
            return;

        varyModel.loadState ({});
        loadProgram (*program);
        madeProgram = *program;

        // A choice recorded while a restore ran may have been posted only after the restore set the
        // current program: the program made is current, unless a newer choice waits.
        if (! programRequest.isWaiting())
            currentProgram = madeProgram;
    }

    // Outside the lock. Moves the host's program display to this program when it shows another
    // (the editor chose it); the program's values reach the host with it.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

void VelvaraProcessor::chooseProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    setCurrentProgram (index);
    projectChanges.changed();
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelvaraProcessor();
}
