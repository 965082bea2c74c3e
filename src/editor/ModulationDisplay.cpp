/*
 * Keeps the editor's modulation feedback current. Each refresh reads the envelope destinations,
 * the depths and the path switch from the live values. It then gives each modulated dial a preview
 * of the range its routed envelopes sweep and of the point the grain snapshot's modulation
 * reaches, and locks the morph dials while the path runs. Last it fills the info readout,
 * preferring the knob under a pointer or with focus, then a hovered or first routed modulated
 * knob, else a hint. infoLineChanged remembers the last line, so the readout is rewritten only
 * when what it shows changes.
 */
#include "editor/VelvaraEditor.h"

#include <algorithm>

#include "lx/text/FormatParameterValue.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"

namespace
{
    namespace colours = velvara::ui::colours;

    const juce::String morphLockHelp ("Ignored while Path On: the path moves the morph point");
    const juce::String modulationArrow (juce::CharPointer_UTF8 ("  \xe2\x86\x92  "));

    // The destination numbers of the two morph knobs, compared with each modulated knob's
    // destination to find the dials that lock while the path runs.
    constexpr int morphXDestination = velvara::globalDestination (velvara::targetMorphX);
    constexpr int morphYDestination = velvara::globalDestination (velvara::targetMorphY);

    struct Routing
    {
        // One destination per envelope; zero or below means the envelope is not routed.
        std::array<int, velvara::numEnvelopes> destination {};
        std::array<float, velvara::numEnvelopes> depth {};
        bool pathOn = false;

        // An envelope routes only with a positive destination and a nonzero depth, so a depth of
        // exactly 0 hides its routing.
        bool routes (int e) const noexcept     { return destination[(size_t) e] > 0 && depth[(size_t) e] != 0.0f; }
    };

    Routing readRouting (const VelvaraEditor::LiveInputs& inputs)
    {
        // A missing value reads as 0: no destination, no depth and the path off.
        const auto valueOf = [] (const std::atomic<float>* value)
        {
            return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
        };

        Routing routing;

        for (size_t e = 0; e < (size_t) velvara::numEnvelopes; ++e)
        {
            // The destination arrives as a float and is truncated to an int.
            routing.destination[e] = (int) valueOf (inputs.envDestination[e]);
            routing.depth[e] = valueOf (inputs.envDepth[e]);
        }

        // Path On counts as on only above 0.5.
        routing.pathOn = valueOf (inputs.pathOn) > 0.5f;
        return routing;
    }

    // "Env 2, Env 5": the envelopes of a set of routes, one bit each, made once for every set.
    const juce::String& sourcesName (unsigned routes)
    {
        static const auto names = []
        {
            // One string for each subset of envelopes, with bit e meaning Env e+1. Set 18 (bits 1
            // and 4) gives "Env 2, Env 5"; index 0 stays empty.
            std::array<juce::String, 1u << velvara::numEnvelopes> all;

            for (unsigned set = 1; set < all.size(); ++set)
                for (int e = 0; e < velvara::numEnvelopes; ++e)
                    if ((set & (1u << e)) != 0)
                        all[set] << (all[set].isEmpty() ? "Env " : ", Env ") << (e + 1);

            return all;
        }();

        // The mask keeps bits above the envelope count from indexing past the table.
        return names[routes & (names.size() - 1)];
    }

    // "Morph X  0.50  →  0.62": the parameter, its value, and where the modulation has it now.
    std::vector<velvara::ui::Readout::Segment> modulatedLine (const velvara::ui::KnobBox& box)
    {
        const auto& dial = box.dial;
        const auto& parameter = *dial.parameter;
        const auto& range = parameter.getNormalisableRange();
        // The preview is kept in 0..1; it is clamped, mapped back into the parameter's range and
        // snapped, so the arrow shows a value the parameter can take.
        const auto previewed = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, dial.getModulationPreview().value)));

        return { { parameter.getName (64) + "  ", colours::captionText },
                 { lx::formatParameterValue (parameter, (float) dial.getValue()), colours::valueText },
                 { modulationArrow, colours::modulationArrow },
                 { lx::formatParameterValue (parameter, previewed), colours::valueText } };
    }

    // What isShowing says while the refresh step runs (only while the editor can be seen), without
    // asking the window system about the editor's window once for every knob.
    bool visibleUpToTheTop (const juce::Component& component)
    {
        // Walks up to the top parent; any hidden component on the way makes the result false.
        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            if (! c->isVisible())
                return false;

        return true;
    }

    bool hasActivePreview (const velvara::ui::KnobBox& box)
    {
        return box.dial.parameter != nullptr && box.dial.getModulationPreview().active;
    }
}

// Shows modulation where it happens: the range each routed knob sweeps and where it is now, the
// morph knobs' lock while the path drives the point, and the info line.
void VelvaraEditor::updateModulationDisplay (juce::Component* hovered)
{
    const auto routing = readRouting (getLiveInputs());
    const auto* snapshot = grainFeed.snapshot;
    // A serial of 0 marks a snapshot with no data yet, so the current modulation then counts as 0.
    const bool haveSnapshot = snapshot != nullptr && snapshot->serial != 0;

    for (auto& knob : liveInputs.modulatedKnobs)
    {
        const int d = knob.destination;
        auto& dial = knob.box->dial;

        if (d == morphXDestination || d == morphYDestination)
        {
            // While Path On, the morph dials are disabled and their preview is cleared, since the
            // path moves the point.
            dial.setEnabled (! routing.pathOn);
            const auto& help = routing.pathOn ? morphLockHelp : juce::String();

            // Assigned only when it differs, so a refresh that changes nothing leaves the help
            // text alone.
            if (dial.helpText != help)
                dial.helpText = help;

            if (routing.pathOn)
            {
                dial.setModulationPreview ({});
                knob.showsPreview = false;
                continue;
            }
        }

        // lo and hi sum, over every envelope routed here, the smaller and the larger of depth
        // times that envelope's envMin and envMax. With a depth of -0.5 and a range of 0..1 the
        // products are 0 and -0.5, so lo becomes -0.5 and hi 0.
        float lo = 0.0f, hi = 0.0f;
        unsigned sources = 0;

        for (int e = 0; e < velvara::numEnvelopes; ++e)
        {
            if (routing.destination[(size_t) e] != d || routing.depth[(size_t) e] == 0.0f)
                continue;

            const auto a = routing.depth[(size_t) e] * envMin[(size_t) e];
            const auto b = routing.depth[(size_t) e] * envMax[(size_t) e];
            lo += juce::jmin (a, b);
            hi += juce::jmax (a, b);
            // One bit per routed envelope, which sourcesName later turns into the caption.
            sources |= 1u << e;
        }

        // A dial that shows no preview and gets none is not touched.
        if (sources == 0 && ! knob.showsPreview)
            continue;

        // When no envelope routes here but a preview was shown, this default-constructed preview
        // replaces it.
        velvara::ui::Dial::ModulationPreview preview;

        if (sources != 0)
        {
            const auto& range = dial.parameter->getNormalisableRange();
            // The offsets add to the dial's own position in 0..1. With n at 0.5, lo at -0.2 and hi
            // at 0.3, low is 0.3 and high is 0.8; both ends are clamped to 0..1.
            const auto n = range.convertTo0to1 (range.snapToLegalValue ((float) dial.getValue()));
            const auto m = haveSnapshot ? snapshot->modAmount[(size_t) d] : 0.0f;

            preview.active = true;
            preview.value = juce::jlimit (0.0f, 1.0f, n + m);
            preview.low = juce::jlimit (0.0f, 1.0f, n + lo);
            preview.high = juce::jlimit (0.0f, 1.0f, n + hi);
            preview.source = sourcesName (sources);
        }

        dial.setModulationPreview (preview);
        // Remembered so that later refreshes can skip a dial with nothing to show and nothing to
        // clear.
        knob.showsPreview = preview.active;
    }

    // The info line: the knob in use, else the hovered or first routed modulation, else a hint.
    // A dial is in use as Component::isMouseOverOrDragging has it: under a mouse, or under a touch
    // that drags. Those and the focused component are asked for once, not for every knob.
    std::array<const juce::Component*, 4> pointed {};
    // At most four pointed components are kept; further mouse sources are ignored.
    size_t pointers = 0;

    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (auto* c = source.getComponentUnderMouse(); c != nullptr && (source.isDragging() || ! source.isTouch()) && pointers < pointed.size())
            pointed[pointers++] = c;

    const auto* focusedComponent = juce::Component::getCurrentlyFocusedComponent();
    velvara::ui::KnobBox* inUse = nullptr;
    velvara::ui::KnobBox* focused = nullptr;

    if (pointers > 0 || focusedComponent != nullptr)
    {
        for (auto& entry : knobs)
        {
            auto& box = *entry.box;
            const bool underPointer = std::find (pointed.begin(), pointed.begin() + (long) pointers, &box.dial) != pointed.begin() + (long) pointers;
            const bool hasFocus = &box.dial == focusedComponent;

            // Skips a box that is neither pointed at nor the first focused one, and any box that
            // is compact or hidden.
            if (! (underPointer || (hasFocus && focused == nullptr)) || box.isCompact() || ! visibleUpToTheTop (box))
                continue;

            // A pointed box ends the search at once; a focused box is only kept as the fallback
            // while the search goes on.
            if (underPointer)
            {
                inUse = &box;
                break;
            }

            focused = &box;
        }
    }

    if (inUse == nullptr)
        inUse = focused;

    if (inUse != nullptr)
    {
        // The vary value joins the key only while vary-dragging, so that a vary change redraws the
        // line then; otherwise it is -1.
        if (infoLineChanged ({ InfoLine::inUse, inUse, inUse->dial.getValue(), 0.0f,
                               inUse->dial.varyDragging && inUse->dial.getVary != nullptr ? inUse->dial.getVary() : -1.0f }))
            infoReadout.setText (inUse->label + "  " + inUse->valueText(), colours::valueText);

        return;
    }

    const auto showModulation = [this] (velvara::ui::KnobBox& box)
    {
        if (infoLineChanged ({ InfoLine::modulated, &box, box.dial.getValue(), box.dial.getModulationPreview().value, 0.0f }))
            infoReadout.setSegments (modulatedLine (box));
    };

    // Walks up from the hovered component to the first enclosing KnobBox that has an active
    // preview.
    for (auto* c = hovered; c != nullptr; c = c->getParentComponent())
    {
        if (auto* box = dynamic_cast<velvara::ui::KnobBox*> (c); box != nullptr && hasActivePreview (*box))
        {
            showModulation (*box);
            return;
        }
    }

    // Falls back to the envelopes in order and shows the first knob with an active preview whose
    // destination one of them routes to.
    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        if (! routing.routes (e))
            continue;

        for (auto& entry : knobs)
        {
            if (entry.modDestination == routing.destination[(size_t) e] && hasActivePreview (*entry.box))
            {
                showModulation (*entry.box);
                return;
            }
        }
    }

    bool anySample = false;

    // A loaded sample in any slot chooses the no-modulation hint over the load hint.
    for (auto& slot : processorRef.samples)
        anySample = anySample || slot.load() != nullptr;

    if (infoLineChanged ({ anySample ? InfoLine::noModulation : InfoLine::noSample, nullptr, 0.0, 0.0f, 0.0f }))
        infoReadout.setText (anySample ? "No modulation routed" : "Click or drop audio into a layer", colours::captionText);
}

bool VelvaraEditor::infoLineChanged (const InfoLine& next)
{
    // Compares every field, then stores the new line in either case, so a second call with the
    // same line returns false.
    const bool changed = next.kind != infoLine.kind || next.box != infoLine.box || next.value != infoLine.value
                      || next.preview != infoLine.preview || next.vary != infoLine.vary;
    infoLine = next;
    return changed;
}
