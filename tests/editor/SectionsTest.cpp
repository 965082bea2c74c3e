/*
 * Tests for the processor's editor. Each test builds a fresh processor, opens its editor and reads
 * the editor's knob, control and attachment lists directly. It then drives controls through click
 * callbacks, synthetic mouse gestures or notifying setters, and checks processor state, visibility
 * flags or bounds. The helpers below find a parameter's component through the parameter ID
 * property each control carries, searching knobs before other controls. No window is ever shown,
 * so visibility means each component's own flag and not whether it is on screen.
 */
#include <map>
#include <set>
#include <gtest/gtest.h>

#include "editor/VelvaraEditor.h"
#include "lx/look/PropertyKeys.h"
#include "processor/ParameterIds.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/SyntheticMouse.h"

namespace
{
    // The editor comes back as a base pointer and is cast down. In every test the processor is
    // declared before this pointer, so the editor is destroyed first when the test ends.
    std::unique_ptr<VelvaraEditor> openEditor (VelvaraProcessor& processor)
    {
        return std::unique_ptr<VelvaraEditor> (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
    }

    juce::String parameterOf (const juce::Component& component)
    {
        // The ID comes from the component's property set, so it reflects how the editor tagged the
        // control, not which attachment it holds.
        return component.getProperties()[lx::keys::parameterID].toString();
    }

    // Linear search that returns the first knob whose box carries the ID, or null if none does.
    // The pointer points into the editor's vector and stays valid only while the editor lives.
    const VelvaraEditor::KnobEntry* knobFor (const VelvaraEditor& editor, const juce::String& parameterID)
    {
        for (auto& entry : editor.knobs)
            if (parameterOf (*entry.box) == parameterID)
                return &entry;

        return nullptr;
    }

    // Same search over the non-knob controls; the component stays owned by its entry.
    juce::Component* controlFor (const VelvaraEditor& editor, const juce::String& parameterID)
    {
        for (auto& entry : editor.controls)
            if (parameterOf (*entry.component) == parameterID)
                return entry.component.get();

        return nullptr;
    }

    // Where a parameter's control sits and whether it is showing (its own flag: the editor is not
    // on screen in these tests).
    juce::Component* componentFor (const VelvaraEditor& editor, const juce::String& parameterID)
    {
        // Knobs are tried first, so a parameter that had both a knob and another control would
        // resolve to the knob box.
        if (auto* knob = knobFor (editor, parameterID))
            return knob->box.get();

        return controlFor (editor, parameterID);
    }

    // Copies the points in order and counts them, so three points give a count of 3 with the
    // points in slots 0 to 2.
    velvara::Shape shapeOf (std::initializer_list<velvara::Shape::Point> points)
    {
        velvara::Shape shape;

        for (auto p : points)
            shape.points[(size_t) shape.count++] = p;

        return shape;
    }
}

// Every parameter has exactly one control: a knob for each varied one, a toggle, a choice box or
// the path mode row for the switches and choices.
TEST (EditorSections, EveryParameterHasExactlyOneControl)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    // Counts how many controls claim each parameter ID, so a duplicated control shows up as 2
    // rather than being hidden.
    std::map<juce::String, int> knobCount, otherCount;

    for (auto& entry : editor->knobs)
        ++knobCount[parameterOf (*entry.box)];

    for (auto& entry : editor->controls)
        ++otherCount[parameterOf (*entry.component)];

    // The path mode row is one component for one parameter, and it is counted with the other
    // controls.
    ++otherCount[parameterOf (editor->pathModeButtons)];

    std::set<juce::String> varied;

    // The vary model's list keeps a null in place of every switch and choice.
    for (auto* parameter : processor.varyModel.params)
        if (parameter != nullptr)
            varied.insert (parameter->getParameterID());

    // 98 varied parameters need 98 knobs; the controls list plus the path mode row make 31.
    ASSERT_EQ (varied.size(), 98u);
    EXPECT_EQ (editor->knobs.size(), 98u);
    EXPECT_EQ (editor->controls.size() + 1, 31u);

    int parameters = 0;

    for (auto* p : processor.getParameters())
    {
        // Every parameter must be ranged, because only ranged parameters give an ID to match.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID();
        ++parameters;

        if (varied.count (id) != 0)
        {
            EXPECT_EQ (knobCount[id], 1) << id;
            // count() is used instead of [] so the check adds no zero entry to the map.
            EXPECT_EQ (otherCount.count (id), 0u) << id;
        }
        else
        {
            EXPECT_EQ (otherCount[id], 1) << id;
            EXPECT_EQ (knobCount.count (id), 0u) << id;
        }
    }

    // Every parameter was visited and matched, so the processor's count agrees with its parameter
    // list.
    EXPECT_EQ (parameters, velvara::numParameters);

    // Every toggle and choice box is bound to its parameter.
    ASSERT_EQ (editor->buttonAttachments.size() + editor->comboAttachments.size(), editor->controls.size());

    // Together with the size check above, every toggle and choice box has one non-null attachment.
    for (auto& a : editor->buttonAttachments)
        EXPECT_NE (a, nullptr);

    for (auto& a : editor->comboAttachments)
        EXPECT_NE (a, nullptr);
}

TEST (EditorSections, EachModulationDestinationHasOneKnob)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    // Destination 0 means a knob with no modulation destination, so those knobs are left out of
    // the tally.
    std::map<int, int> seen;

    for (auto& entry : editor->knobs)
        if (entry.modDestination != 0)
            ++seen[entry.modDestination];

    // The number of distinct destinations reached must equal lastDestination, so no destination is
    // missing and none is taken by two knobs.
    ASSERT_EQ (seen.size(), (size_t) velvara::lastDestination);

    for (int d = 1; d < velvara::numDestinations; ++d)
    {
        EXPECT_EQ (seen[d], 1) << d;
        // Each destination's own parameter ID must lead back to the knob that carries that
        // destination number.
        EXPECT_EQ (knobFor (*editor, velvara::destinationParamId (d))->modDestination, d);
    }

    // Spot checks on knobs outside the per-destination loop: the layer 1, slot 1 "a" knob is 16,
    // morph_y is 34 and amp_a has none.
    EXPECT_EQ (knobFor (*editor, velvara::fxParamId (1, 1, "a"))->modDestination, 16);
    EXPECT_EQ (knobFor (*editor, "morph_y")->modDestination, 34);
    EXPECT_EQ (knobFor (*editor, "amp_a")->modDestination, 0);
}

// Every knob edits its own parameter's vary depth in the processor's model: an Alt-drag 40 pixels
// up sets 0.1 there and leaves every other depth alone.
TEST (EditorSections, EveryKnobIsBoundToItsVaryDepth)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto& model = processor.varyModel;

    // The morph knobs take no edits while the path moves the point.
    processor.apvts.getParameter ("path_on")->setValueNotifyingHost (0.0f);
    // The timer callback is called by hand because no message loop runs, so the editor takes in
    // the path_on change before the knobs are dragged.
    editor->timerCallback();

    // Returns each depth index that differs from the snapshot, paired with its new value; the
    // comparison is exact.
    const auto changedDepths = [&] (const std::vector<float>& before)
    {
        std::map<int, float> changed;

        for (int i = 0; i < model.parameterCount(); ++i)
            if (model.depth[(size_t) i].load() != before[(size_t) i])
                changed[i] = model.depth[(size_t) i].load();

        return changed;
    };

    for (auto& entry : editor->knobs)
    {
        const auto id = parameterOf (*entry.box);
        // A negative index means the knob's parameter is absent from the vary model, which fails
        // the test.
        const int index = model.indexOf (id);
        ASSERT_GE (index, 0) << id;

        // The snapshot is retaken for each knob because earlier knobs have already left their own
        // depths at 0.1. This way only the current knob's edit shows as a change.
        std::vector<float> before;

        for (int i = 0; i < model.parameterCount(); ++i)
            before.push_back (model.depth[(size_t) i].load());

        auto& dial = entry.box->dial;
        quorveltest::SyntheticMouse mouse (dial);
        const auto centre = dial.getLocalBounds().getCentre().toFloat();
        // Alt is held on press, drag and release; the gesture moves 40 pixels upward from the
        // dial's centre.
        mouse.down (centre, mouse.alt());
        mouse.drag (centre.translated (0.0f, -40.0f), mouse.alt());
        mouse.up (centre.translated (0.0f, -40.0f), mouse.alt());

        // Exactly one depth may change, this knob's own, and it must become exactly 0.1.
        EXPECT_EQ (changedDepths (before), (std::map<int, float> { { index, 0.1f } })) << id;
    }
}

TEST (EditorSections, LayerSelectionShowsThatLayersControls)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    // A fresh editor shows layer A and envelope 1.
    EXPECT_EQ (editor->selectedLayer, 0);
    EXPECT_TRUE (componentFor (*editor, velvara::layerParamId (0, "scan"))->isVisible());
    EXPECT_FALSE (componentFor (*editor, velvara::layerParamId (1, "scan"))->isVisible());

    struct Case { int asked, selected; };

    // Requests outside the layer range are clamped: 7 selects 3 and -2 selects 0.
    for (auto c : { Case { 2, 2 }, Case { 7, 3 }, Case { -2, 0 }, Case { 1, 1 } })
    {
        editor->selectLayer (c.asked);
        ASSERT_EQ (editor->selectedLayer, c.selected) << c.asked;

        for (int layer = 0; layer < velvara::numLayers; ++layer)
        {
            // Only the selected layer's detail knobs and effect slots may be visible.
            const bool on = layer == c.selected;

            for (auto* id : { "scan", "spray", "pitch", "detune", "width", "shape", "reverse", "keytrack" })
                EXPECT_EQ (componentFor (*editor, velvara::layerParamId (layer, id))->isVisible(), on) << id << layer;

            // Two effect slots per layer, each with type, a, b and mix.
            for (int slot = 0; slot < 2; ++slot)
                for (auto* id : { "type", "a", "b", "mix" })
                    EXPECT_EQ (componentFor (*editor, velvara::fxParamId (layer, slot, id))->isVisible(), on) << id << layer;

            // The row knobs stay in every row; the selected row's are compact.
            for (auto* id : { "level", "pos", "size", "density" })
            {
                // Row knobs belong to every layer's row and stay visible; only the selected row's
                // knobs switch to compact.
                auto* row = knobFor (*editor, velvara::layerParamId (layer, id));
                EXPECT_TRUE (row->box->isVisible());
                EXPECT_EQ (row->box->isCompact(), on) << id << layer;
            }

            // The badges act as radio indicators: only the selected layer's badge is toggled on.
            EXPECT_EQ (editor->layerBadges[layer]->getToggleState(), on);
        }

        EXPECT_EQ (editor->layerTabs.selected, c.selected);
    }

    // The globals never hide.
    for (auto* id : { "morph_x", "path_on", "amp_a", "voices", "master", "rev_mix" })
        EXPECT_TRUE (componentFor (*editor, id)->isVisible()) << id;
}

TEST (EditorSections, ReselectingALayerLaysNothingOutAgain)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    editor->selectLayer (2);

    // The layer 2 level dial is the probe. It is compact while layer 2 is selected, so its bounds
    // differ from the non-compact layout (see the dial sizes checked in the layout test).
    auto* dial = &knobFor (*editor, velvara::layerParamId (2, "level"))->box->dial;
    // Counts every move or resize the dial receives.
    struct Moves : juce::ComponentListener
    {
        int count = 0;
        void componentMovedOrResized (juce::Component&, bool, bool) override { ++count; }
    } moves;

    // The listener is removed at the end because it is a local destroyed before the editor, which
    // would otherwise still hold it.
    dial->addComponentListener (&moves);
    editor->selectLayer (2);
    // Selecting the layer already shown must not lay the dial out again.
    EXPECT_EQ (moves.count, 0);
    editor->selectLayer (0);
    // Switching away makes the row non-compact, which resizes the dial exactly once.
    EXPECT_EQ (moves.count, 1);
    dial->removeComponentListener (&moves);
}

TEST (EditorSections, EnvelopeSelectionShowsThatEnvelopesControls)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    // Out-of-range envelope requests are clamped: 8 gives 7 and -1 gives 0.
    for (auto [asked, selected] : { std::pair { 4, 4 }, std::pair { 8, 7 }, std::pair { -1, 0 } })
    {
        editor->selectEnvelope (asked);
        ASSERT_EQ (editor->selectedEnvelope, selected);

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            for (auto* id : { "depth", "time", "loop", "dest" })
                EXPECT_EQ (componentFor (*editor, velvara::envParamId (e, id))->isVisible(), e == selected) << id << e;

        EXPECT_EQ (editor->envTabs.selected, selected);
        EXPECT_EQ (editor->envGraph.getEnvelope(), selected);
        // After any selection the graph shows no playhead.
        EXPECT_FALSE (editor->envGraph.getPlayhead().has_value());
    }

    // The depth knob of envelope 5 carries the number 5 in its ID.
    editor->selectEnvelope (4);
    // Envelope indices start at 0 while the IDs count from 1, so index 4 is "e5".
    EXPECT_TRUE (componentFor (*editor, "e5_depth")->isVisible());

    // The tabs and badges select through their callbacks.
    editor->envTabs.buttons[6]->onClick();
    // Tab button 6 selects envelope index 6 through its onClick callback, as a click would.
    EXPECT_EQ (editor->selectedEnvelope, 6);

    editor->layerBadges[3]->onClick();
    // Badges and tabs both select layers, and the later call wins: badge 3, then tab 1.
    EXPECT_EQ (editor->selectedLayer, 3);
    editor->layerTabs.buttons[1]->onClick();
    EXPECT_EQ (editor->selectedLayer, 1);
}

// Positions from the layout tables, for a sample of controls.
TEST (EditorSections, ControlsSitWhereTheDesignPutsThem)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    struct Case { juce::String id; juce::Rectangle<int> bounds; };

    const Case cases[] = {
        { "path_on", { 24, 534, 92, 24 } },
        { "path_retrig", { 122, 534, 92, 24 } },
        { "morph_x", { 24, 572, 99, 70 } },
        { "path_rate", { 222, 572, 99, 70 } },
        { "l1_level", { 628, 121, 72, 54 } },
        { "l2_pos", { 700, 181, 72, 54 } },
        { "l4_density", { 844, 301, 72, 54 } },
        { "l1_scan", { 354, 402, 70, 70 } },
        { "l3_pitch", { 494, 402, 70, 70 } },       // 494.5 rounds to even
        { "l1_detune", { 565, 402, 70, 70 } },
        { "l2_reverse", { 776, 402, 70, 70 } },     // 775.5 rounds to even
        { "l1_keytrack", { 850, 420, 62, 24 } },
        { "l1_fx1type", { 364, 534, 200, 26 } },
        { "l2_fx2type", { 364, 612, 200, 26 } },
        { "l1_fx1a", { 600, 510, 105, 52 } },
        { "l4_fx2mix", { 810, 588, 105, 52 } },
        { "e1_depth", { 948, 254, 84, 70 } },
        { "e8_time", { 1032, 254, 84, 70 } },
        { "e3_loop", { 1130, 272, 90, 24 } },
        { "e1_dest", { 948, 342, 160, 24 } },
        { "amp_r", { 948, 463, 92, 51 } },
        { "voices", { 1040, 463, 92, 51 } },
        { "vel_sens", { 1132, 463, 92, 51 } },
        { "rev_size", { 948, 552, 92, 52 } },
        { "master", { 1040, 604, 92, 52 } },
    };

    // Every sampled control must sit directly in the content component, so the bounds are in
    // content coordinates.
    for (auto& c : cases)
    {
        auto* component = componentFor (*editor, c.id);
        ASSERT_NE (component, nullptr) << c.id;
        EXPECT_EQ (component->getBounds(), c.bounds) << c.id;
        EXPECT_EQ (component->getParentComponent(), &editor->content) << c.id;
    }

    // Components that are not parameter controls have fixed bounds too.
    EXPECT_EQ (editor->morphPad.getBounds(), juce::Rectangle<int> (28, 122, 290, 290));
    EXPECT_EQ (editor->pathShapeBox.getBounds(), juce::Rectangle<int> (24, 500, 130, 24));
    EXPECT_EQ (editor->pathModeButtons.getBounds(), juce::Rectangle<int> (218, 500, 104, 24));
    EXPECT_EQ (editor->padMixReadouts[3]->getBounds(), juce::Rectangle<int> (252, 458, 70, 18));
    EXPECT_EQ (editor->layerBadges[2]->getBounds(), juce::Rectangle<int> (354, 250, 26, 18));
    EXPECT_EQ (editor->layerMixReadouts[1]->getBounds(), juce::Rectangle<int> (346, 211, 42, 16));
    EXPECT_EQ (editor->grainsButton.getBounds(), juce::Rectangle<int> (812, 95, 104, 18));
    EXPECT_EQ (editor->layerTabs.getBounds(), juce::Rectangle<int> (820, 376, 96, 20));
    EXPECT_EQ (editor->envTabs.getBounds(), juce::Rectangle<int> (1048, 94, 176, 22));
    EXPECT_EQ (editor->envGraph.getBounds(), juce::Rectangle<int> (948, 120, 276, 130));
    EXPECT_EQ (editor->envShapeBox.getBounds(), juce::Rectangle<int> (1114, 342, 110, 24));
    EXPECT_EQ (editor->voicesReadout.getBounds(), juce::Rectangle<int> (1060, 388, 164, 24));

    // Row knobs: level 38 across at the top, the others 32 across 3 below; all 29 across, at the
    // top, in the selected (compact) row.
    editor->selectLayer (0);
    // Layer 2 is not selected, so its level dial is 38 pixels and its pos dial 32 pixels, 3 lower;
    // in the compact layer 1 row both are 29 pixels at the top.
    EXPECT_EQ (knobFor (*editor, "l2_level")->box->dial.getBounds(), juce::Rectangle<int> (17, 0, 38, 38));
    EXPECT_EQ (knobFor (*editor, "l2_pos")->box->dial.getBounds(), juce::Rectangle<int> (20, 3, 32, 32));
    EXPECT_EQ (knobFor (*editor, "l1_level")->box->dial.getBounds(), juce::Rectangle<int> (22, 0, 29, 29));
    EXPECT_EQ (knobFor (*editor, "l1_density")->box->dial.getBounds(), juce::Rectangle<int> (22, 0, 29, 29));

    // Detail and amp knobs always compact, effect, envelope and output knobs never.
    EXPECT_TRUE (knobFor (*editor, "l3_scan")->box->isCompact());
    EXPECT_TRUE (knobFor (*editor, "amp_s")->box->isCompact());
    EXPECT_FALSE (knobFor (*editor, "l1_fx1b")->box->isCompact());
    EXPECT_FALSE (knobFor (*editor, "e1_time")->box->isCompact());
    EXPECT_FALSE (knobFor (*editor, "rev_mix")->box->isCompact());
}

TEST (EditorSections, ShapeBoxesNameTheStockShapeOrCustom)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    // Nine items, with the last one carrying the custom ID. That item is disabled so it cannot be
    // picked from the list, only shown.
    ASSERT_EQ (editor->pathShapeBox.getNumItems(), 9);
    EXPECT_EQ (editor->pathShapeBox.getItemText (0), "Circle");
    EXPECT_EQ (editor->pathShapeBox.getItemId (8), VelvaraEditor::customShapeId);
    EXPECT_FALSE (editor->pathShapeBox.isItemEnabled (VelvaraEditor::customShapeId));
    EXPECT_EQ (editor->envShapeBox.getItemText (0), "Ramp Down");
    EXPECT_FALSE (editor->envShapeBox.isItemEnabled (VelvaraEditor::customShapeId));

    // Choosing "Circle" replaces the path and the box keeps showing it.
    editor->pathShapeBox.setSelectedId (1, juce::sendNotificationSync);
    // Item ID 1 applies stock shape index 0; item IDs are shape index + 1.
    EXPECT_EQ (processor.getMorphPath().count, velvara::pathShapePoints (0).count);
    EXPECT_EQ (editor->pathShapeBox.getSelectedId(), 1);

    // Square within 1e-4 still reads "Square"; moved by 2e-4 it is "Custom".
    auto square = velvara::pathShapePoints (1);
    // An offset of 0.00007 stays inside the 1e-4 match tolerance, so the path still reads as
    // Square.
    square.points[0].x += 0.00007f;
    processor.setMorphPath (square);
    // The path is set on the processor directly, so reloadPath is called to make the editor read
    // it again before the box is checked.
    editor->morphPad.reloadPath();
    EXPECT_EQ (editor->pathShapeBox.getText(), "Square");

    // The total offset is now 0.0002, beyond the tolerance, so no stock shape matches.
    square.points[0].x += 0.00013f;
    processor.setMorphPath (square);
    editor->morphPad.reloadPath();
    EXPECT_EQ (editor->pathShapeBox.getSelectedId(), VelvaraEditor::customShapeId);
    EXPECT_EQ (editor->pathShapeBox.getText(), "Custom");

    // One point fewer than a stock shape is no match.
    auto shorter = velvara::pathShapePoints (2);
    // The points still agree with a stock shape, but a different count rules out a match.
    shorter.count -= 1;
    processor.setMorphPath (shorter);
    editor->morphPad.reloadPath();
    EXPECT_EQ (editor->pathShapeBox.getSelectedId(), VelvaraEditor::customShapeId);

    // Clear leaves the single centre point, which is the stock "Centre".
    editor->clearPathButton.onClick();
    // Clear leaves one point, and that single point matches the stock "Centre" shape.
    EXPECT_EQ (processor.getMorphPath().count, 1);
    EXPECT_EQ (editor->pathShapeBox.getText(), "Centre");

    // Envelopes: a stock shape applied to the selected envelope, "Custom" after a moved point.
    editor->selectEnvelope (5);
    // Item 4 applies envelope shape index 3 to the selected envelope, 5.
    editor->envShapeBox.setSelectedId (4, juce::sendNotificationSync);
    const auto pulse = velvara::envelopeShapePoints (3);
    EXPECT_EQ (processor.getEnvelopeShape (5).count, pulse.count);
    EXPECT_EQ (editor->envShapeBox.getText(), "Pulse");
    EXPECT_EQ (editor->envShapeBox.getText(), velvara::envelopeShapeNames()[3]);

    // A point dragged with the mouse.
    quorveltest::SyntheticMouse mouse (editor->envGraph);
    // toPixel maps the shape's point 1 to graph pixels, so the drag starts on that point.
    const auto from = editor->envGraph.toPixel (pulse.points[1]);
    mouse.down (from);
    mouse.drag (from + juce::Point<float> (0.0f, 20.0f));
    mouse.up (from + juce::Point<float> (0.0f, 20.0f));
    const auto moved = processor.getEnvelopeShape (5);
    // After the drag, the stored y of point 1 is below 0.95 and the box reads Custom.
    EXPECT_LT (moved.points[1].y, 0.95f);
    EXPECT_EQ (editor->envShapeBox.getText(), "Custom");

    // Another envelope brings its own name along; Custom picked by hand does nothing.
    processor.setEnvelopeShape (2, shapeOf ({ { 0.0f, 0.3f }, { 0.4f, 0.9f }, { 1.0f, 0.1f } }));
    editor->selectEnvelope (2);
    EXPECT_EQ (editor->envShapeBox.getSelectedId(), VelvaraEditor::customShapeId);
    editor->selectEnvelope (5);
    EXPECT_EQ (editor->envShapeBox.getText(), "Custom");
    // With Custom selected, applying changes nothing: point 1 keeps exactly the dragged value.
    editor->applyEnvelopeShape();
    EXPECT_EQ (processor.getEnvelopeShape (5).points[1].y, moved.points[1].y);
}

TEST (EditorSections, LayerRowsHoldTheirWaveViews)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    for (int b = 0; b < 4; ++b)
    {
        auto& view = editor->waveViews[b];
        ASSERT_NE (view, nullptr);
        EXPECT_EQ (view->getLayer(), b);
        EXPECT_FALSE (view->isLarge());
        // Rows are 60 pixels apart from y 122, so layer 2's view sits at y 242.
        EXPECT_EQ (view->getBounds(), juce::Rectangle<int> (390, 122 + 60 * b, 230, 52));
        EXPECT_EQ (view->getParentComponent(), &editor->content);
        EXPECT_TRUE (view->isVisible());
    }
}

TEST (EditorSections, GrainsButtonOpensTheLensAndItsCloseHidesIt)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);

    EXPECT_FALSE (editor->grainLens.isVisible());

    editor->grainsButton.onClick();
    EXPECT_TRUE (editor->grainLens.isVisible());
    // Opening also brings the lens to the front: it becomes the content's last child.
    EXPECT_EQ (editor->content.getChildren().getLast(), &editor->grainLens);

    editor->grainLens.onClose();
    EXPECT_FALSE (editor->grainLens.isVisible());
}

TEST (EditorSections, WaveViewsLoadAndClearTheirOwnLayer)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    // Any warning the editor raises fails the test, so a refused load cannot pass quietly.
    editor->warningHandler = [] (const juce::String& message) { ADD_FAILURE() << message; };

    quorveltest::TempFolder folder;
    const auto file = folder.file ("kick.wav");
    ASSERT_TRUE (quorveltest::writeSine (file, 1, 4800, 48000.0, 110.0, 0.5f));

    // Wherever it lands in the view of layer C, the file goes to layer index 2.
    editor->waveViews[2]->filesDropped ({ file.getFullPathName() }, 200, 40);

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        // Samples are held per layer and read atomically. Only layer 2 may hold one, and its path
        // must be the dropped file's.
        const auto sample = processor.samples[(size_t) layer].load();
        EXPECT_EQ (sample != nullptr, layer == 2) << layer;

        if (sample != nullptr)
            EXPECT_EQ (sample->path, file.getFullPathName());
    }

    // The clear request from layer 2's view empties that layer's slot.
    editor->waveViews[2]->onClearRequest();
    EXPECT_EQ (processor.samples[2].load(), nullptr);
}

// Controls and parameters follow each other both ways.
TEST (EditorSections, ControlsAreLive)
{
    VelvaraProcessor processor;
    auto editor = openEditor (processor);
    auto& state = processor.apvts;

    // Toggle: host to control, control to host.
    auto* loop = dynamic_cast<juce::Button*> (controlFor (*editor, "e3_loop"));
    ASSERT_NE (loop, nullptr);
    state.getParameter ("e3_loop")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (loop->getToggleState());
    // Setting the toggle with a synchronous notification pushes the value to the parameter at
    // once.
    loop->setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (state.getRawParameterValue ("e3_loop")->load(), 1.0f);

    // Choice box: item ID = choice index + 1.
    auto* dest = dynamic_cast<juce::ComboBox*> (controlFor (*editor, "e2_dest"));
    ASSERT_NE (dest, nullptr);
    EXPECT_EQ (dest->getNumItems(), velvara::numDestinations);
    // The box's item IDs are the choice index + 1, so ID 17 stores choice 16 and host value 34
    // shows ID 35.
    dest->setSelectedId (16 + 1, juce::sendNotificationSync);
    EXPECT_EQ ((int) state.getRawParameterValue ("e2_dest")->load(), 16);
    // The host side works in 0 to 1, so choice 34 is converted before it is set.
    state.getParameter ("e2_dest")->setValueNotifyingHost (state.getParameter ("e2_dest")->convertTo0to1 (34.0f));
    EXPECT_EQ (dest->getSelectedId(), 35);

    auto* type = dynamic_cast<juce::ComboBox*> (controlFor (*editor, "l2_fx2type"));
    ASSERT_NE (type, nullptr);
    EXPECT_EQ (type->getItemText (9), "Delay");
    // Item ID 10, with text "Delay" at item index 9, stores choice 9.
    type->setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ ((int) state.getRawParameterValue ("l2_fx2type")->load(), 9);

    // Knob.
    auto& master = knobFor (*editor, "master")->box->dial;
    state.getParameter ("master")->setValueNotifyingHost (0.25f);
    // The knob's proportion of length must equal the parameter's normalised value, both ways.
    EXPECT_NEAR (master.valueToProportionOfLength (master.getValue()), 0.25, 1.0e-6);
    master.setValue (master.proportionOfLengthToValue (0.75), juce::sendNotificationSync);
    EXPECT_NEAR (state.getParameter ("master")->getValue(), 0.75f, 1.0e-5f);

    // Path mode row.
    editor->pathModeButtons.buttons[2]->onClick();
    // Mode button 2 sets path_mode to 2, and a host change back to 0 moves the row's selection.
    EXPECT_EQ ((int) state.getRawParameterValue ("path_mode")->load(), 2);
    state.getParameter ("path_mode")->setValueNotifyingHost (0.0f);
    EXPECT_EQ (editor->pathModeButtons.selected, 0);
}
