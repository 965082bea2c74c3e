#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/FxUnit.h"
#include "engine/LayerParams.h"
#include "engine/SampleData.h"
#include "engine/Shape.h"
#include "engine/Voice.h"
#include "engine/VaryModel.h"
#include "processor/ParameterIds.h"
#include "processor/ProgramRequest.h"
#include "processor/ProjectChangeNotice.h"
#include "processor/RetiredSamples.h"

namespace velvara { struct SnapshotBuffer; }
struct RandomScopes;

// The instrument's audio processor: parameters, samples, shapes, programs, state and the engine.
class VelvaraProcessor : public juce::AudioProcessor
{
public:
    // A value cell: the engine's one-pointer view of a parameter's current value.
    using ValueCell = std::atomic<float>*;

    VelvaraProcessor();
    ~VelvaraProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // The value cell of a parameter ID, or null when no parameter has that ID.
    ValueCell valueCell (const juce::String& parameterID);

    // Shape store (message thread). Setting a shape is the user's edit (the editor's, the
    // randomiser's): one that changes the shape tells the host its project changed. Storing one is
    // quiet, for what the host itself makes happen (a state it restores, a program it chooses).
    velvara::Shape getMorphPath();
    void setMorphPath (const velvara::Shape& shape);
    void storeMorphPath (const velvara::Shape& shape);
    velvara::Shape getEnvelopeShape (int index);
    void setEnvelopeShape (int index, const velvara::Shape& shape);
    void storeEnvelopeShape (int index, const velvara::Shape& shape);

    // Host state and preset trees. Applying a tree is the editor's preset load, which tells the
    // host its project changed; a host's own restore (setStateInformation) does not.
    juce::ValueTree buildState();
    void applyState (const juce::ValueTree& tree);

    // The editor's vary sliders call this when an edit of a depth ends: depths reach the host
    // only in its saved state, so it is told that its project changed.
    void varyDepthsEdited();

    // Sample slots (message thread). A load or a clear that changes a slot tells the host its
    // project changed (the state restore fills the slots itself, quietly).
    bool loadSample (int layer, const juce::File& file);
    void clearSample (int layer);
    // Frees replaced sample records that nothing holds any more (a timer does it too, soon after
    // the audio thread lets go of them).
    void releaseRetiredSamples();
    // Whether replaced records still wait to be freed, or the timer that frees them still runs.
    bool retiredSamplesWaiting() const;

    // Factory programs and the randomiser (message thread).
    void loadProgram (int index);
    // Makes the program a host or the editor chose (setCurrentProgram), if one still waits: the
    // vary depths cleared, the program loaded, and the host told. Runs by itself soon after the
    // choice; a caller that needs the program now may call it.
    void makeRequestedProgram();
    // The editor's choice of a program: made as a host's choice is, and the host is told that its
    // project changed, as the program clears the vary depths and replaces the shapes, which no
    // parameter carries (a program the host chooses is its own doing, and no change).
    void chooseProgram (int index);
    void randomise (const RandomScopes& scopes);

    //==============================================================================
    // Audio thread.
    void renderChunk (float* outLeft, float* outRight, int n);
    void handleMidiEvent (const juce::MidiMessage& message);
    void noteOn (int note, float velocity);
    void noteOff (int note);
    void syncAudioShapes();
    float modulatedValue (float value, velvara::ModDestination destination) const;
    velvara::LayerParams layerParams (int layer, const float* offsets) const;
    void publishSnapshot();

    //==============================================================================
    std::atomic<int> stateGeneration { 0 };
    std::array<std::atomic<float>, 2> liveMorph { 0.5f, 0.5f };
    std::array<std::atomic<float>, velvara::numLayers> liveLayerWeight {};
    std::array<std::atomic<float>, velvara::numLayers> liveLayerPosition {};
    int editorWidth = 0;

    juce::AudioProcessorValueTreeState apvts;
    juce::AudioFormatManager formatManager;
    lx::vary::Model varyModel;
    std::array<std::atomic<std::shared_ptr<const velvara::SampleData>>, velvara::numLayers> samples;

    std::atomic<int> shapeLock { 0 };
    velvara::Shape morphPath;
    std::array<velvara::Shape, velvara::numEnvelopes> envelopeShapes {};
    std::atomic<int> shapeVersion { 0 };
    int audioShapeVersion = -1;
    velvara::Shape audioMorphPath;
    std::array<velvara::Shape, velvara::numEnvelopes> audioEnvelopeShapes {};

    std::array<velvara::Voice, velvara::maxVoices> engineVoices;
    std::array<velvara::FxUnit, velvara::numLayers * velvara::numFxSlots> fxUnits;
    juce::dsp::Reverb reverb;
    std::int64_t reverbQuietSamples = 0;   // samples since the reverb's input or output last reached its floor
    juce::Random random;
    juce::AudioBuffer<float> layerBus, grainBuffer, envBuffer;

    std::array<float, velvara::numDestinations> modAmount {};
    std::array<float, velvara::numEnvelopes> envPhase {};
    std::array<float, velvara::numLayers> layerWeight {};
    float pathPhase = 0.0f;
    float pathDirection = 1.0f;
    float lastMaster = 0.0f;
    std::uint64_t noteCounter = 0;
    double currentSampleRate = 44100.0;
    std::atomic<int> currentProgram { 0 };   // the one chosen last; hosts ask from threads of their own

    std::unique_ptr<velvara::SnapshotBuffer> snapshots;
    std::atomic<int> editorsOpen { 0 };
    int snapshotCountdown = 0;
    std::uint64_t snapshotSerial = 0;
    std::uint64_t sampleClock = 0;
    std::array<velvara::LayerParams, velvara::numLayers> chunkLayerParams {};
    std::array<int, velvara::numLayers> sampleLength {};

    // Engine tables, filled by the constructor and never changed afterwards, indexed as the
    // parameter table's cells (velvara::LayerCell, velvara::GlobalCell).
    std::array<std::array<ValueCell, velvara::numLayerCells>, velvara::numLayers> layerCells {};
    std::array<juce::RangedAudioParameter*, velvara::numDestinations> destinationParams {};
    struct EnvelopeCells
    {
        std::array<ValueCell, velvara::numEnvelopes> destination {}, depth {}, time {}, loop {};
    };
    EnvelopeCells envelopeCells;
    std::array<ValueCell, velvara::numGlobalCells> globalCells {};

    // The vary model's parameter index behind each cell above (-1 for switches and choices),
    // so a voice's own offsets apply without any lookup on the audio thread.
    std::array<std::array<int, velvara::numLayerCells>, velvara::numLayers> layerVaryIndex {};
    std::array<int, velvara::numGlobalCells> globalVaryIndex {};

    // Positions in layerCells[j] and globalCells.
    using enum velvara::LayerCell;
    using enum velvara::GlobalCell;

private:
    int varyIndexOf (ValueCell cell) const;

    // Every slot write goes through here, so a replaced record is freed on the message thread.
    void publishSample (int layer, std::shared_ptr<const velvara::SampleData> record);
    // The file's record, or null when it cannot be read (any thread, no lock held).
    std::shared_ptr<const velvara::SampleData> decodeSample (const juce::File& file);
    velvara::RetiredSamples retiredSamples;

    // What a restored state holds for one layer: its path, and the record that goes into the slot
    // (null empties it), read before the state lock is taken.
    struct IncomingSample
    {
        juce::String path;
        std::shared_ptr<const velvara::SampleData> record;
    };

    IncomingSample readIncomingSample (int layer, const juce::String& path);

    // applyState, and for a host's block also the program it names (made current, not loaded).
    // Whether the tree was taken.
    bool restoreState (const juce::ValueTree& tree, std::optional<int> program);

    // Stores a shape; whether it differs from the one it replaced.
    bool storeShape (velvara::Shape& target, const velvara::Shape& shape);

    // Whole-state operations (save, restore, program, randomise) come from the host's threads and
    // the editor at once; one at a time, so that a save never catches half of a restore or a
    // program. Recursive: a program change loads its program under the same lock. Never taken on
    // the audio thread, and nothing calls the host while it is held (a host holding a lock of its
    // own across a call into the plug-in would wait for it).
    std::recursive_mutex stateCallLock;

    // The program the parameter values came from (a state names it): the one chosen last may
    // still wait to be made. Guarded by stateCallLock.
    int madeProgram = 0;

    // Engine helpers (audio thread). Cell reads fall back to the parameter's default when a cell
    // holds a non-finite value (a host's stray NaN, a corrupt state), so it never reaches the engine.
    float layerValue (int layer, int cell) const noexcept;
    float globalValue (int cell) const noexcept;
    using EnvelopeField = velvara::EnvelopeField;
    using enum velvara::EnvelopeField;
    float envelopeValue (EnvelopeField field, int envelope) const noexcept;
    float variedLayerValue (int layer, int cell, const float* offsets) const noexcept;
    float variedGlobalValue (int cell, const float* offsets) const noexcept;
    void captureCellDefaults();
    void advanceModulation (int n) noexcept;
    void renderSpan (float* outLeft, float* outRight, int start, int end);
    juce::ADSR::Parameters ampParameters (const velvara::Voice& voice) const noexcept;

    std::array<std::array<float, velvara::numLayerCells>, velvara::numLayers> layerCellDefaults {};
    std::array<float, velvara::numGlobalCells> globalCellDefaults {};
    std::array<float, velvara::numEnvelopeFields> envelopeCellDefaults {}; // alike for every envelope

    // Changes the host saves but hears of through no parameter. Goes before the rest is taken down.
    velvara::ProjectChangeNotice projectChanges { [this]
    {
        updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
    } };

    // Last, so that it goes first: no waiting program is made while the rest is taken down.
    velvara::ProgramRequest programRequest { [this] { makeRequestedProgram(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelvaraProcessor)
};
