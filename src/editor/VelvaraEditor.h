#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/PresetFolder.h"
#include "editor/SampleFolder.h"
#include "lx/controls/ChoiceButtons.h"
#include "lx/controls/ComboBox.h"
#include "lx/controls/HelpBar.h"
#include "lx/controls/IconButton.h"
#include "lx/look/KitColours.h"
#include "lx/look/LayoutLookAndFeel.h"
#include "lx/controls/SourceBar.h"
#include "processor/Randomiser.h"
#include "ui/EnvGraph.h"
#include "ui/GrainFeed.h"
#include "ui/GrainLens.h"
#include "ui/KnobBox.h"
#include "ui/LayerBadge.h"
#include "ui/MorphPad.h"
#include "ui/Readout.h"
#include "ui/TabRail.h"
#include "ui/WaveView.h"

class VelvaraProcessor;

// The instrument's editor: the whole 1248 x 696 design on one content component, scaled uniformly
// to the window. Everything is built once here; afterwards only the 16 ms refresh, the controls'
// callbacks and the parameter attachments change it.
class VelvaraEditor : public juce::AudioProcessorEditor,
                      public juce::Timer
{
public:
    explicit VelvaraEditor (VelvaraProcessor&);
    ~VelvaraEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    class Backdrop;

    // A section panel with its caption in the accent style, in design units.
    static void drawSection (juce::Graphics&, juce::Rectangle<float> area, const juce::String& title);

    // One knob made by the control factory: the layer and envelope whose controls include it
    // (-1: shown whatever is selected), the modulation destination it shows (0: none) and the
    // layer whose selection makes it compact (-1: never switched).
    struct KnobEntry
    {
        std::unique_ptr<velvara::ui::KnobBox> box;
        int layer = -1;
        int envelope = -1;
        int modDestination = 0;
        int compactLayer = -1;
    };

    // One toggle or choice box made by the control factory, with the layer and envelope whose
    // controls include it (-1: shown whatever is selected).
    struct ControlEntry
    {
        std::unique_ptr<juce::Component> component;
        int layer = -1;
        int envelope = -1;
    };

    // The source bar's items: the four layers' sample controls.
    std::vector<lx::layout::SourceItem> buildSourceItems();

    // Section builders, run once by the constructor.
    void layoutHeader();
    void layoutMorph();
    void layoutLayers();
    void layoutDetail();
    void layoutRight();

    // The control factory: every parameter control of the sections, registered with the layer and
    // envelope it belongs to (-1: shown whatever is selected).
    velvara::ui::KnobBox* makeKnob (const juce::String& parameterID, const juce::String& label, int size,
                                    const juce::Rectangle<int>& bounds, int layer, int envelope);
    void makeToggle (const juce::String& parameterID, const juce::String& label,
                     const juce::Rectangle<int>& bounds, int layer, int envelope);
    void makeChoiceBox (const juce::String& parameterID, const juce::Rectangle<int>& bounds, int layer, int envelope);

    // Selection of the layer (0..3) and envelope (0..7) whose controls are shown.
    void selectLayer (int layer);
    void selectEnvelope (int envelope);
    void setLensVisible (bool show);

    // The path and envelope shape boxes: stock shapes in, the matching stock name (or "Custom") out.
    void applyPathShape();
    void clearPath();
    void syncPathShapeBox();
    void applyEnvelopeShape();
    void syncEnvelopeShapeBox();
    void setUpShapeBox (juce::ComboBox& box, const juce::StringArray& stockNames,
                        const juce::String& helpName, const juce::String& helpText);

    // The shape boxes' item for a curve that matches no stock shape; it cannot be chosen.
    static constexpr int customShapeId = 100;

    // The refresh step's parts: the layers' names and wave views, then the newest snapshot into
    // the grain feed, the morph pad and the envelope playhead.
    void refreshSourceBar();
    void readEngineSnapshot();
    // Modulation previews on the knobs, the morph knobs' lock and the info line; `hovered` is the
    // component under the mouse inside the editor, or null.
    void updateModulationDisplay (juce::Component* hovered);
    // The live texts: morph point, points, mix, voices, grain counts; dims switched-off effect knobs.
    void updateReadouts();
    juce::Component* componentUnderMouse() const;

    // Whether any of the editor can be on screen now; the refresh step asks it first.
    bool canBeSeen();
    // The refresh step while it cannot: follows the engine's counters and tells no view anything.
    void followHiddenEngine();
    void noteSnapshotCounters (const velvara::EngineSnapshot& snapshot, double now);
    double refreshNow() const;

    // Presets: the preset box's list, factory stepping, user preset files and their dialogs.
    void refreshPresetList();
    void onPresetChosen();
    void stepPreset (int step);
    void savePresetFile();
    void writePresetFile (const juce::File& chosen);
    void onPresetFileChosen (const juce::File& chosen);
    bool loadPresetFile (const juce::File& file);
    bool savePresetTo (const juce::File& file);
    void showCurrentProgram();
    juce::String longestPresetName() const;

    // Samples: the source bar's commands and drops, the load dialog, stepping through a folder.
    void handleSourceCommand (const juce::String& id);
    void browseSample (int layer);
    void onSampleFileChosen (int layer, const juce::File& chosen);
    void stepSampleFile (int layer, int step);
    void clearLayerSample (int layer);
    void loadSampleIntoLayer (int layer, const juce::File& file);
    bool acceptsDroppedFiles (const juce::StringArray& paths);
    void onFilesDropped (const juce::StringArray& paths, const juce::String& itemId);

    // Randomising: the Random button's menu and the six section dice.
    void showRandomMenu();
    juce::PopupMenu buildRandomMenu() const;
    void handleRandomMenuResult (int result);
    void randomiseSection (const RandomScopes& scopes);
    void createSectionDice();

    // Every failure the user must hear of, and the one question asked, both without blocking the
    // host. Empty handlers show the framework's asynchronous alert boxes; tests put their own here.
    void showWarning (const juce::String& message);
    void askOkCancel (const juce::String& message, std::function<void (bool ok)> answer);
    std::function<void (const juce::String& message)> warningHandler;
    std::function<void (const juce::String& message, std::function<void (bool ok)> answer)> questionHandler;

    //==============================================================================
    VelvaraProcessor& processorRef;
    lx::layout::LookAndFeel lookAndFeel { lx::colours::defaultAccent };
    velvara::ui::GrainFeed grainFeed;
    // The snapshot the feed shows: a copy of the buffer's reader slot, taken right after the slot
    // is. A second editor of the same processor takes that slot away, and the audio thread then
    // writes it; the copy stays whole. Declared before every view that reads it through the feed,
    // so it goes after them.
    std::unique_ptr<velvara::EngineSnapshot> feedSnapshot = std::make_unique<velvara::EngineSnapshot>();
    juce::Component content;
    std::unique_ptr<Backdrop> backdrop;
    lx::ComboBox presetBox;
    lx::IconButton previousPresetButton { lx::iconChevronUp, "Previous preset" };
    lx::IconButton nextPresetButton { lx::iconChevronDown, "Next preset" };
    lx::IconButton savePresetButton { lx::iconSave, "Save preset" };
    juce::TextButton randomButton { "Random" };
    std::vector<std::unique_ptr<lx::IconButton>> diceButtons;
    lx::SourceBar sourceBar { buildSourceItems() };
    std::unique_ptr<velvara::ui::WaveView> waveViews[velvara::numLayers];
    std::unique_ptr<velvara::ui::LayerBadge> layerBadges[velvara::numLayers];
    std::unique_ptr<velvara::ui::Readout> layerMixReadouts[velvara::numLayers];
    std::unique_ptr<velvara::ui::Readout> padMixReadouts[velvara::numLayers];
    velvara::ui::MorphPad morphPad { processorRef };
    velvara::ui::Readout xyReadout { 11.5f, juce::Justification::centredLeft };
    velvara::ui::Readout pointsReadout { 11.5f, juce::Justification::centredRight };
    lx::ComboBox pathShapeBox;
    juce::TextButton clearPathButton { "Clear" };
    lx::ChoiceButtons pathModeButtons { { "Loop", "Ping", "Once" }, false };
    juce::TextButton grainsButton { "No grains" };
    velvara::ui::Readout infoReadout { 11.5f, juce::Justification::centredRight };
    velvara::ui::Readout detailReadout { 11.5f, juce::Justification::centredRight };
    velvara::ui::Readout voicesReadout { 11.5f, juce::Justification::centredRight };
    velvara::ui::TabRail layerTabs { { 0.0f, "layer-tabs", { "A", "B", "C", "D" }, 0 } };
    velvara::ui::TabRail envTabs { { 0.0f, "env-tabs", { "1", "2", "3", "4", "5", "6", "7", "8" }, 0 } };
    velvara::ui::EnvGraph envGraph { processorRef };
    lx::ComboBox envShapeBox;
    lx::HelpBar helpBar;
    velvara::ui::GrainLens grainLens { processorRef, grainFeed };
    std::vector<KnobEntry> knobs;
    std::vector<ControlEntry> controls;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    std::unique_ptr<juce::FileChooser> fileChooser;
    RandomScopes randomScopes { true, true, true, true, false, false, false };
    juce::Array<juce::File> userPresetFiles;
    juce::File presetFolder = velvara::presets::userPresetFolder();
    // Each layer's folder listing, kept between steps.
    std::array<velvara::SampleFolder, velvara::numLayers> sampleFolders;
    int selectedLayer = 0;
    int selectedEnvelope = 0;

    // What the refresh step saw last.
    int lastStateGeneration = -1, lastShapeVersion = -1;
    std::array<float, velvara::numEnvelopes> envMin {}, envMax {};
    std::uint64_t lastSerial = 0, lastGrainSerial = 0;
    double lastSnapshotTime = 0.0;
    bool hadGrains = false, haveDropCounts = false;
    std::array<int, velvara::numLayers> dropCount {};
    std::array<double, velvara::numLayers> dropTime {};

    // Each layer's sample as the source bar names it, and the name.
    struct SampleName
    {
        std::weak_ptr<const velvara::SampleData> sample;
        juce::String name;
        bool known = false;
    };
    std::array<SampleName, velvara::numLayers> sampleNames;

    // The numbers the live texts show (rounded as shown), so that a text is built only when one
    // of them changes.
    struct ShownReadouts
    {
        struct Detail
        {
            bool live = false;
            int grains = 0;
            double density = 0.0;

            bool operator!= (const Detail& other) const noexcept
            {
                return live != other.live || grains != other.grains || density != other.density;
            }
        };

        std::array<double, 2> xy {};
        int points = 0, grains = 0;
        std::array<int, velvara::numLayers> mix {};
        std::array<int, 2> voices {};
        Detail detail;
        bool valid = false;
    };
    ShownReadouts shownReadouts;

    // What the info line was built from: its text is built again only when that changes.
    struct InfoLine
    {
        enum Kind { none, inUse, modulated, noModulation, noSample };

        Kind kind = none;
        const velvara::ui::KnobBox* box = nullptr;
        double value = 0.0;     // the knob's value
        float preview = 0.0f;   // where the modulation has it now
        float vary = 0.0f;      // the vary depth while a vary drag shows it, else -1
    };
    InfoLine infoLine;
    bool infoLineChanged (const InfoLine& next);

    // Whether the copy holds the reader slot; a hidden step takes slots without copying them.
    bool feedCopyCurrent = false;
    // The window system's last answer, and the steps until it is asked again while the window is
    // viewable (about 100 ms).
    bool windowViewable = false;
    int windowCheckCountdown = 0;
    static constexpr int windowCheckInterval = 6;
    // Seconds on a steady clock; empty: the framework's high-resolution counter. Tests set it.
    std::function<double()> refreshClock;

    // What the refresh step reads on every tick, looked up once on its first run.
    struct LiveInputs
    {
        std::array<std::atomic<float>*, velvara::numEnvelopes> envDestination {}, envDepth {};
        std::array<std::array<std::atomic<float>*, 2>, 4> fxType {};
        std::atomic<float>* pathOn = nullptr;
        std::atomic<float>* voices = nullptr;
        std::array<juce::Component*, velvara::numLayers> sourceNames {};     // the source bar's name boxes

        // The knobs that can show modulation, kept apart so that a step reads only this for a
        // knob nothing routes to, not the knob itself; whether its dial shows a preview.
        struct ModulatedKnob
        {
            velvara::ui::KnobBox* box = nullptr;
            int destination = 0;
            bool showsPreview = true;
        };
        std::vector<ModulatedKnob> modulatedKnobs;
        std::array<std::array<std::vector<velvara::ui::KnobBox*>, 2>, 4> fxKnobs;   // A, B and Mix of each slot
        bool ready = false;
    };
    LiveInputs liveInputs;
    const LiveInputs& getLiveInputs();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelvaraEditor)
};
