#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/Randomiser.h"
#include "ui/EnvGraph.h"
#include "ui/GrainFeed.h"
#include "ui/KnobBox.h"
#include "ui/LayerBadge.h"
#include "ui/MorphPad.h"
#include "ui/Readout.h"
#include "ui/TabRail.h"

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

    // Section builders, run once by the constructor.
    void layoutHeader();
    void layoutMorph();
    void layoutLayers();
    void layoutDetail();
    void layoutRight();

    // Selection of the layer (0..3) and envelope (0..7) whose controls are shown.
    void selectLayer (int layer);
    void selectEnvelope (int envelope);
    void setLensVisible (bool show);

    //==============================================================================
    VelvaraProcessor& processorRef;
    velvara::ui::GrainFeed grainFeed;
    juce::Component content;
    std::unique_ptr<Backdrop> backdrop;
    juce::ComboBox presetBox;
    juce::TextButton randomButton { "Random" };
    juce::ComboBox pathShapeBox;
    juce::TextButton clearPathButton { "Clear" };
    juce::TextButton grainsButton { "No grains" };
    juce::ComboBox envShapeBox;
    std::vector<ControlEntry> controls;
    std::vector<std::unique_ptr<juce::ButtonParameterAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<juce::ComboBoxParameterAttachment>> comboAttachments;
    std::unique_ptr<juce::FileChooser> fileChooser;
    RandomScopes randomScopes { true, true, true, true, false, false, false };
    juce::Array<juce::File> userPresetFiles;
    int selectedLayer = 0;
    int selectedEnvelope = 0;

    // What the refresh step saw last.
    int lastStateGeneration = -1, lastShapeVersion = -1;
    std::array<float, 8> envMin {}, envMax {};
    std::uint64_t lastSerial = 0, lastGrainSerial = 0;
    double lastSnapshotTime = 0.0;
    bool hadGrains = false, haveDropCounts = false;
    std::array<int, 4> dropCount {};
    std::array<double, 4> dropTime {};

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelvaraEditor)
};
