#include "editor/VelvaraEditor.h"

#include "lx/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"

namespace
{
    const juce::Colour valueColour { velvara::ui::colours::valueText };
    const juce::Colour captionColour { velvara::ui::colours::captionText };
    const juce::Colour dimColour { velvara::ui::colours::dimText };
    const juce::Colour idleColour { velvara::ui::colours::quietText };

    // A number with fixed decimals, rounded first so that a value rounding to zero reads as a plain
    // zero: String (-0.04, 1) would print "-0.0".
    juce::String fixed (float value, int decimals)
    {
        const auto factor = std::pow (10.0, (double) decimals);
        auto rounded = std::round ((double) value * factor) / factor;

        if (rounded == 0.0 || ! std::isfinite (rounded))
            rounded = 0.0;

        return juce::String (rounded, decimals);
    }

    juce::String percent (float weight)
    {
        return juce::String (juce::roundToInt (100.0f * weight)) + " %";
    }

    juce::String grains (int count)
    {
        return juce::String (count) + (count == 1 ? " grain" : " grains");
    }

    float valueOf (const std::atomic<float>* value)
    {
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    // The mix colour on the pad's tiles: the layer's colour darkened to 62.5 %.
    juce::Colour padMixColour (int layer)
    {
        const auto c = lx::layerColour (layer);
        const auto scaled = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.625f); };
        return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
    }
}

// The live texts of the editor. Every text is rebuilt on each step; the widgets compare before
// they repaint, so an unchanged text costs no repaint.
void VelvaraEditor::updateReadouts()
{
    const auto* snapshot = grainFeed.snapshot;
    const bool live = grainFeed.live && snapshot != nullptr;

    const auto x = processorRef.liveMorph[0].load (std::memory_order_relaxed);
    const auto y = processorRef.liveMorph[1].load (std::memory_order_relaxed);
    xyReadout.setSegments ({ { "XY position  ", captionColour }, { fixed (x, 2) + " / " + fixed (y, 2), valueColour } });

    pointsReadout.setText (juce::String (morphPad.getPath().validCount()) + " / "
                           + juce::String (velvara::Shape::maxPoints) + " points", dimColour);

    for (int k = 0; k < velvara::numLayers; ++k)
    {
        const auto text = percent (processorRef.liveLayerWeight[(size_t) k].load (std::memory_order_relaxed));

        if (padMixReadouts[k] != nullptr)
            padMixReadouts[k]->setText (text, padMixColour (k));

        if (layerMixReadouts[k] != nullptr)
            layerMixReadouts[k]->setText (text, captionColour);
    }

    // The selected layer's effect knobs are dimmed while their slot is switched off.
    const auto& inputs = getLiveInputs();
    const auto shownLayer = (size_t) juce::jlimit (0, 3, selectedLayer);

    for (size_t slot = 0; slot < (size_t) velvara::numFxSlots; ++slot)
    {
        const bool on = valueOf (inputs.fxType[shownLayer][slot]) > 0.5f;

        for (auto* box : inputs.fxKnobs[shownLayer][slot])
            box->setActive (on);
    }

    const int sounding = live ? snapshot->sounding : 0;
    const int voices = (int) valueOf (inputs.voices);
    voicesReadout.setSegments ({ { "Voices  ", dimColour }, { juce::String (sounding) + " / " + juce::String (voices), valueColour } });

    int total = 0;

    if (live)
        for (const auto& layer : snapshot->layers)
            total += layer.activeGrains;

    grainsButton.setButtonText (total > 0 ? grains (total) : juce::String ("No grains"));

    if (live)
    {
        const auto& layer = snapshot->layers[(size_t) selectedLayer];
        detailReadout.setSegments ({ { grains (layer.activeGrains), valueColour },
                                     { juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + fixed (layer.density, 1) + " Hz", captionColour } });
    }
    else
    {
        detailReadout.setText ("Engine idle", idleColour);
    }
}
