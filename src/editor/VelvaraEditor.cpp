#include "editor/VelvaraEditor.h"
#include "editor/Backdrop.h"
#include "editor/EditorSize.h"
#include "lx/controls/OwnedMenus.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"

namespace
{
    const juce::Colour backgroundColour (velvara::ui::colours::background);
}

// Defined with the editor, so the processor's own files include nothing of it.
juce::AudioProcessorEditor* VelvaraProcessor::createEditor() { return new VelvaraEditor (*this); }

VelvaraEditor::VelvaraEditor (VelvaraProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p)
{
    using namespace velvara::editorSize;

    // Read before anything resizes the editor: setting the limits below already stores a width.
    const int rememberedWidth = processorRef.editorWidth;

    // Installed on the editor only, never process-wide: every child inherits it, and other
    // plug-ins in the host keep their own.
    setLookAndFeel (&lookAndFeel);

    // Room for the most grains a snapshot records, so sorting them never allocates on the timer.
    for (auto& list : grainFeed.layerGrains)
        list.reserve (1024);

    // The editor fills itself, and the backdrop fills the content: both tell the repaint system
    // so, which then looks for nothing to paint behind them, where it would otherwise walk every
    // control of the content once for each of the two on every frame.
    setOpaque (true);
    content.setOpaque (true);
    content.setBounds (0, 0, designWidth, designHeight);
    addAndMakeVisible (content);

    backdrop = std::make_unique<Backdrop> (*this);
    backdrop->setBounds (content.getLocalBounds());
    content.addAndMakeVisible (*backdrop);

    layoutHeader();
    layoutMorph();
    layoutLayers();
    layoutDetail();
    layoutRight();

    helpBar.setIdleText ("granular morph sampler");
    helpBar.setBounds (0, 670, designWidth, 26);
    content.addAndMakeVisible (helpBar);

    // Above every other child, over all but the help bar; hidden until the Grains button opens it.
    grainLens.setBounds (0, 0, designWidth, 670);
    grainLens.onClose = [this] { setLensVisible (false); };

    for (int i = 0; i < velvara::numLayers; ++i)
    {
        auto& view = *grainLens.views[(size_t) i];
        view.onLoadRequest = [this, i] { browseSample (i); };
        view.onClearRequest = [this, i] { clearLayerSample (i); };
        view.onFileDropped = [this, i] (const juce::File& file) { loadSampleIntoLayer (i, file); };
    }
    content.addChildComponent (grainLens);

    selectLayer (0);
    selectEnvelope (0);

    ++processorRef.editorsOpen;

    setResizable (true, true);
    setResizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);
    getConstrainer()->setFixedAspectRatio (aspectRatio);

    // The help bar draws the grip in the design's corner; the framework's corner stays the handle
    // but would draw a second grip over it.
    for (auto* child : getChildren())
        if (dynamic_cast<juce::ResizableCornerComponent*> (child) != nullptr)
            child->setAlpha (0.0f);

    const int width = openingWidth (rememberedWidth);
    setSize (width, heightForWidth (width));

    timerCallback();
    startTimer (16);
}

VelvaraEditor::~VelvaraEditor()
{
    stopTimer();
    --processorRef.editorsOpen;

    // This editor's menus and dialog go first: their answers would reach members about to go.
    // Menus of another instance's editor stay open.
    lx::menus::closeWithin (*this);
    fileChooser.reset();

    setLookAndFeel (nullptr);
}

void VelvaraEditor::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void VelvaraEditor::resized()
{
    // A host that ignores the aspect gets the design at full height or width from the top-left
    // corner, with the editor's own background beside or below it.
    content.setTransform (juce::AffineTransform::scale (velvara::editorSize::contentScale (getWidth(), getHeight())));
    processorRef.editorWidth = getWidth();
}
