/*
 * Keeps the path and envelope shape boxes in step with their curves. Stock names take item IDs
 * from 1, so stock shape i is item i + 1. A sync selects the first stock shape that matches the
 * current curve, or else the disabled Custom item. Applying a selection sends that stock curve to
 * the processor and reloads the view, so the next sync finds the match.
 */
#include <cmath>

#include "editor/VelvaraEditor.h"
#include "lx/controls/HelpBar.h"
#include "lx/look/PropertyKeys.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"

namespace
{
    // Equal point counts and every point within 1e-4 of its partner: edits by hand never land
    // that close, so a stock name shows only while the curve is still the stock one.
    bool sameShape (const velvara::Shape& a, const velvara::Shape& b)
    {
        if (a.validCount() != b.validCount())
            return false;

        for (int i = 0; i < a.validCount(); ++i)
        {
            const auto dx = (double) a.points[(size_t) i].x - (double) b.points[(size_t) i].x;
            const auto dy = (double) a.points[(size_t) i].y - (double) b.points[(size_t) i].y;

            // Distance between partner points in double precision; a single point further off than
            // this makes the curves differ.
            if (std::sqrt (dx * dx + dy * dy) > 1.0e-4)
                return false;
        }

        return true;
    }

    template <typename PointsOf>
    void showMatchingShape (juce::ComboBox& box, const velvara::Shape& current, int stockCount, PointsOf pointsOf)
    {
        // The first match wins, so if two stock shapes were equal, the lower index would show.
        for (int i = 0; i < stockCount; ++i)
        {
            if (sameShape (pointsOf (i), current))
            {
                // Without notification, the box tells its listeners nothing, so a sync never
                // re-applies the shape.
                box.setSelectedId (i + 1, juce::dontSendNotification);
                return;
            }
        }

        box.setSelectedId (VelvaraEditor::customShapeId, juce::dontSendNotification);
    }
}

void VelvaraEditor::syncPathShapeBox()
{
    showMatchingShape (pathShapeBox, morphPad.getPath(), velvara::pathShapeNames().size(),
                       [] (int i) { return velvara::pathShapePoints (i); });
}

void VelvaraEditor::applyPathShape()
{
    const auto id = pathShapeBox.getSelectedId();

    // "Custom" and an empty selection name no shape to apply.
    if (id < 1 || id > velvara::pathShapeNames().size())
        return;

    // Item IDs are one-based; item 3, for example, applies stock shape 2.
    processorRef.setMorphPath (velvara::pathShapePoints (id - 1));
    morphPad.reloadPath();
}

void VelvaraEditor::clearPath()
{
    // One point at (0.5, 0.5) replaces the path, and count 1 leaves the other slots unused.
    velvara::Shape centre;
    centre.count = 1;
    centre.points[0] = { 0.5f, 0.5f };

    processorRef.setMorphPath (centre);
    morphPad.reloadPath();
}

void VelvaraEditor::syncEnvelopeShapeBox()
{
    showMatchingShape (envShapeBox, envGraph.getShape(), velvara::envelopeShapeNames().size(),
                       [] (int i) { return velvara::envelopeShapePoints (i); });
}

void VelvaraEditor::applyEnvelopeShape()
{
    const auto id = envShapeBox.getSelectedId();

    if (id < 1 || id > velvara::envelopeShapeNames().size())
        return;

    // Only the envelope selected in the tabs receives the stock shape.
    processorRef.setEnvelopeShape (selectedEnvelope, velvara::envelopeShapePoints (id - 1));
    envGraph.reloadShape();
}

void VelvaraEditor::setUpShapeBox (juce::ComboBox& box, const juce::StringArray& stockNames,
                                   const juce::String& helpName, const juce::String& helpText)
{
    box.addItemList (stockNames, 1);
    box.addItem ("Custom", customShapeId);
    // Disabled so that only a sync can select Custom, never the user.
    box.setItemEnabled (customShapeId, false);
    box.getProperties().set (lx::keys::boxed, true);
    lx::setHelp (box, helpName, helpText);
}
