#include "editor/VelvaraEditor.h"

#include "engine/SnapshotBuffer.h"
#include "processor/ParameterIds.h"
#include "platform/WindowVisibility.h"
#include "processor/VelvaraProcessor.h"
#include "ui/SampleFiles.h"

namespace
{
    // The feed is live while new serials keep coming; a pool counts as full for a while after it
    // last dropped a grain.
    constexpr double liveWindow = 0.35;
    constexpr double poolFullWindow = 1.0;
    constexpr float maxAge = 0.1f;

    const juce::String& sourceNameId (int layer)
    {
        static const juce::String ids[] = { "source0name", "source1name", "source2name", "source3name" };
        return ids[layer];
    }

    float valueOf (const std::atomic<float>* value)
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }
}

// The editor learns about the engine and the processor only by polling, every 16 ms. Each view is
// told to repaint only when what it shows has changed. While nothing of the editor can be seen,
// only the engine's counters are followed; the first step after it shows again brings every view
// up to date, since each compares with what it showed last.
void VelvaraEditor::timerCallback()
{
    if (! canBeSeen())
    {
        followHiddenEngine();
        return;
    }

    const int generation = processorRef.stateGeneration.load();

    if (generation != lastStateGeneration)
    {
        lastStateGeneration = generation;
        morphPad.reloadPath();
        envGraph.reloadShape();
        presetBox.setSelectedId (processorRef.getCurrentProgram() + 1, juce::dontSendNotification);
    }

    const int version = processorRef.shapeVersion.load();

    if (version != lastShapeVersion)
    {
        lastShapeVersion = version;

        for (int e = 0; e < velvara::numEnvelopes; ++e)
        {
            const auto shape = processorRef.getEnvelopeShape (e);
            const int count = juce::jlimit (0, velvara::Shape::maxPoints, shape.count);
            float low = count > 0 ? 1.0f : 0.0f, high = 0.0f;

            for (int i = 0; i < count; ++i)
            {
                low = juce::jmin (low, shape.points[(size_t) i].y);
                high = juce::jmax (high, shape.points[(size_t) i].y);
            }

            envMin[(size_t) e] = low;
            envMax[(size_t) e] = high;
        }
    }

    refreshSourceBar();
    readEngineSnapshot();
    updateModulationDisplay (componentUnderMouse());
    updateReadouts();
}

// An editor with no window above it is only ever drawn into pictures (tests, screenshots) and always
// counts as seen. In a window, it and its parents must be visible and the window viewable: a host
// that hides its own window leaves ours mapped and every component visible.
bool VelvaraEditor::canBeSeen()
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return true;

    for (auto* c = static_cast<const juce::Component*> (this); c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;

    // Asking the window system is a round trip to the X server, dearer than an idle step: while the
    // window is viewable it is asked every few steps only. While it is not, it is asked every step,
    // so that the views catch up as soon as it shows again.
    if (! windowViewable || --windowCheckCountdown <= 0)
    {
        windowViewable = velvara::platform::isWindowViewable (peer->getNativeHandle());
        windowCheckCountdown = windowCheckInterval;
    }

    return windowViewable;
}

// The hidden step: no view is told anything. Views let go of replaced samples, so that those can be
// freed, and the snapshots' serials and dropped counts are followed, so that the feed's liveness and
// full pools are right when the editor shows again.
void VelvaraEditor::followHiddenEngine()
{
    const auto letGoOfReplaced = [this] (velvara::ui::WaveView& view, int layer)
    {
        const auto& held = view.getHeldSample();

        if (held != nullptr && held != processorRef.samples[(size_t) layer].load())
            view.releaseSample();
    };

    for (int i = 0; i < velvara::numLayers; ++i)
    {
        if (waveViews[i] != nullptr)
            letGoOfReplaced (*waveViews[i], i);

        letGoOfReplaced (*grainLens.views[(size_t) i], i);
    }

    processorRef.releaseRetiredSamples();

    auto& buffer = *processorRef.snapshots;
    const int heldSlot = buffer.reader;
    const auto& slot = buffer.takeNewest();

    if (buffer.reader != heldSlot)
        feedCopyCurrent = false;

    noteSnapshotCounters (slot, refreshNow());
}

double VelvaraEditor::refreshNow() const
{
    return refreshClock != nullptr ? refreshClock() : juce::Time::getMillisecondCounterHiRes() * 0.001;
}

void VelvaraEditor::noteSnapshotCounters (const velvara::EngineSnapshot& snapshot, double now)
{
    if (snapshot.serial == lastSerial)
        return;

    lastSerial = snapshot.serial;
    lastSnapshotTime = now;

    for (size_t k = 0; k < (size_t) velvara::numLayers; ++k)
    {
        const auto dropped = (int) snapshot.layers[k].dropped;

        if (haveDropCounts && dropped != dropCount[k])
            dropTime[k] = now;

        dropCount[k] = dropped;
    }

    haveDropCounts = true;
}

// The component under the mouse when it lies inside the editor (not the editor itself), else null.
juce::Component* VelvaraEditor::componentUnderMouse() const
{
    auto* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return under != nullptr && under != this && isParentOf (under) ? under : nullptr;
}

void VelvaraEditor::refreshSourceBar()
{
    const bool lensShown = grainLens.isVisible();
    const auto& inputs = getLiveInputs();

    for (int i = 0; i < velvara::numLayers; ++i)
    {
        if (waveViews[i] != nullptr)
            waveViews[i]->refresh();

        if (lensShown)
            grainLens.views[(size_t) i]->refresh();

        // The name is made again only for another sample; the weak pointer tells samples apart
        // even after the one it names has gone.
        const auto sample = processorRef.samples[(size_t) i].load();
        auto& named = sampleNames[(size_t) i];

        if (! named.known || named.sample.owner_before (sample) || sample.owner_before (named.sample))
        {
            named.sample = sample;
            named.known = true;
            named.name = sample != nullptr ? velvara::ui::sampleFileName (sample->path, false)
                                           : "Sample " + juce::String::charToString ((juce::juce_wchar) ('A' + i));
        }

        // Each setter compares before it repaints.
        if (auto* component = inputs.sourceNames[(size_t) i])
        {
            if (auto* button = dynamic_cast<juce::Button*> (component))
                button->setButtonText (named.name);
            else if (auto* label = dynamic_cast<juce::Label*> (component))
                label->setText (named.name, juce::dontSendNotification);
            else if (auto* box = dynamic_cast<juce::ComboBox*> (component); box != nullptr && box->getText() != named.name)
                box->setText (named.name, juce::dontSendNotification);
        }
    }

    // The views have let go of replaced samples by now; free those nobody holds any more here,
    // on the message thread, never on the audio thread.
    processorRef.releaseRetiredSamples();
}

void VelvaraEditor::readEngineSnapshot()
{
    // Take the newest snapshot and copy it at once, before anything else can hand the slot back.
    auto& buffer = *processorRef.snapshots;
    const int heldSlot = buffer.reader;
    const auto& slot = buffer.takeNewest();

    if (buffer.reader != heldSlot || ! feedCopyCurrent)
        velvara::ui::copySnapshot (slot, *feedSnapshot);

    feedCopyCurrent = true;

    const auto& snapshot = *feedSnapshot;
    const double now = refreshNow();
    noteSnapshotCounters (snapshot, now);

    grainFeed.snapshot = &snapshot;
    const auto sinceSerial = now - lastSnapshotTime;
    grainFeed.live = snapshot.serial > 0 && sinceSerial < liveWindow;
    grainFeed.age = sinceSerial < 0.0 ? 0.0f : (float) juce::jmin ((double) maxAge, sinceSerial);

    for (size_t k = 0; k < (size_t) velvara::numLayers; ++k)
        grainFeed.poolFull[k] = grainFeed.live && now - dropTime[k] < poolFullWindow;

    velvara::ui::sortGrainsByLayer (grainFeed, snapshot);

    // While grains come the views repaint once per new snapshot, and once more when they stop.
    const bool grains = grainFeed.live && snapshot.grainCount > 0;

    const bool lensShown = grainLens.isVisible();

    // A view without a sample draws nothing of the feed, so it is left alone.
    if ((grains && snapshot.serial != lastGrainSerial) || grains != hadGrains)
    {
        for (auto& view : waveViews)
            if (view != nullptr && view->getHeldSample() != nullptr)
                view->repaint();

        if (lensShown)
            for (auto& view : grainLens.views)
                if (view->getHeldSample() != nullptr)
                    view->repaint();
    }

    lastGrainSerial = snapshot.serial;
    hadGrains = grains;

    if (lensShown)
        grainLens.refresh();

    const bool sounding = grainFeed.live && snapshot.sounding > 0;
    morphPad.refresh (sounding);

    const auto n = (size_t) selectedEnvelope;
    const auto& inputs = getLiveInputs();
    const bool routed = sounding && valueOf (inputs.envDestination[n]) > 0.0f && valueOf (inputs.envDepth[n]) != 0.0f;
    envGraph.setPlayhead (routed ? std::optional<float> (snapshot.envPhase[n]) : std::nullopt);
}

const VelvaraEditor::LiveInputs& VelvaraEditor::getLiveInputs()
{
    if (liveInputs.ready)
        return liveInputs;

    auto& state = processorRef.apvts;

    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        liveInputs.envDestination[(size_t) e] = state.getRawParameterValue (velvara::envParamId (e, "dest"));
        liveInputs.envDepth[(size_t) e] = state.getRawParameterValue (velvara::envParamId (e, "depth"));
    }

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        for (int slot = 0; slot < velvara::numFxSlots; ++slot)
        {
            liveInputs.fxType[(size_t) layer][(size_t) slot] = state.getRawParameterValue (velvara::fxParamId (layer, slot, "type"));
            const auto prefix = velvara::fxParamId (layer, slot, "");

            for (auto& entry : knobs)
                if (entry.box->dial.parameter != nullptr && entry.box->dial.parameter->paramID.startsWith (prefix))
                    liveInputs.fxKnobs[(size_t) layer][(size_t) slot].push_back (entry.box.get());
        }
    }

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        liveInputs.sourceNames[(size_t) layer] = sourceBar.findComponent (sourceNameId (layer));

    for (auto& entry : knobs)
        if (entry.modDestination > 0 && entry.modDestination < velvara::numDestinations && entry.box->dial.parameter != nullptr)
            liveInputs.modulatedKnobs.push_back ({ entry.box.get(), entry.modDestination });

    liveInputs.pathOn = state.getRawParameterValue ("path_on");
    liveInputs.voices = state.getRawParameterValue ("voices");
    liveInputs.ready = true;
    return liveInputs;
}
