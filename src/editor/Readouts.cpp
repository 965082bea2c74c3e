/*
 * Turns the processor's live morph position, layer weights and voice count, and the editor's grain
 * feed, into the editor's text readouts on each refresh step. Each readout keeps the numbers it
 * last showed in shownReadouts. std::exchange stores the new value and hands back the old one, so
 * a text is rebuilt only when its numbers differ or shown.valid is false, which forces every
 * readout on the first call. Numbers are rounded to their shown precision before the comparison,
 * so jitter below that precision builds no new text. The selected layer's effect knobs are also
 * switched active or inactive here.
 */
#include "editor/VelvaraEditor.h"

#include "lx/text/FixedText.h"
#include "lx/look/Palette.h"
#include "processor/ParameterIds.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"

namespace
{
    const juce::Colour valueColour { velvara::ui::colours::valueText };
    const juce::Colour captionColour { velvara::ui::colours::captionText };
    const juce::Colour dimColour { velvara::ui::colours::dimText };
    const juce::Colour idleColour { velvara::ui::colours::quietText };

    // A value rounded to fixed decimals, a value rounding to zero made a plain zero: String (-0.04, 1)
    // would print "-0.0".
    double rounded (float value, int decimals)
    {
        // Worked example: rounded (-0.04f, 1) gives factor 10 and std::round (-0.4) = -0.0, and
        // -0.0 == 0.0 holds, so a plain 0.0 comes back. NaN and infinities also come back as 0.0.
        const auto factor = std::pow (10.0, (double) decimals);
        const auto r = std::round ((double) value * factor) / factor;
        return r == 0.0 || ! std::isfinite (r) ? 0.0 : r;
    }

    juce::String grains (int count)
    {
        // grains (1) gives "1 grain" and grains (3) gives "3 grains". The caller shows "No grains"
        // for a zero total instead.
        return juce::String (count) + (count == 1 ? " grain" : " grains");
    }

    float valueOf (const std::atomic<float>* value)
    {
        // A null pointer reads as 0, so a parameter that was not found counts as off or zero.
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    // The mix colour on the pad's tiles: the layer's colour darkened to 62.5 %.
    juce::Colour padMixColour (int layer)
    {
        const auto c = lx::layerColour (layer);
        // The scaled value is truncated, for example 200 becomes 125. Alpha is kept unchanged.
        const auto scaled = [] (juce::uint8 v) { return (juce::uint8) ((float) v * 0.625f); };
        return juce::Colour (scaled (c.getRed()), scaled (c.getGreen()), scaled (c.getBlue()), c.getAlpha());
    }
}

// The live texts of the editor. A text is built only when a number it shows has changed, and the
// widgets compare again before they repaint.
void VelvaraEditor::updateReadouts()
{
    const auto* snapshot = grainFeed.snapshot;
    // The readouts count as live only when the feed is live and a snapshot exists, so snapshot is
    // never dereferenced while it is null.
    const bool live = grainFeed.live && snapshot != nullptr;
    auto& shown = shownReadouts;

    // Both axes are compared at two decimals, so a move from 0.501 to 0.503 builds no text.
    const std::array<double, 2> xy { rounded (processorRef.liveMorph[0].load (std::memory_order_relaxed), 2),
                                     rounded (processorRef.liveMorph[1].load (std::memory_order_relaxed), 2) };

    if (std::exchange (shown.xy, xy) != xy || ! shown.valid)
        xyReadout.setSegments ({ { "XY position  ", captionColour }, { lx::fixedText (xy[0], 2) + " / " + lx::fixedText (xy[1], 2), valueColour } });

    const int points = morphPad.getPath().validCount();

    if (std::exchange (shown.points, points) != points || ! shown.valid)
        pointsReadout.setText (juce::String (points) + " / " + juce::String (velvara::Shape::maxPoints) + " points", dimColour);

    for (int k = 0; k < velvara::numLayers; ++k)
    {
        // Example: a weight of 0.456 gives roundToInt (45.6) = 46, shown as "46 %".
        const auto mix = juce::roundToInt (100.0f * processorRef.liveLayerWeight[(size_t) k].load (std::memory_order_relaxed));

        // The same integer is skipped for both the pad tile and the layer row at once.
        if (std::exchange (shown.mix[(size_t) k], mix) == mix && shown.valid)
            continue;

        const auto text = juce::String (mix) + " %";

        if (padMixReadouts[k] != nullptr)
            padMixReadouts[k]->setText (text, padMixColour (k));

        if (layerMixReadouts[k] != nullptr)
            layerMixReadouts[k]->setText (text, captionColour);
    }

    // The selected layer's effect knobs are dimmed while their slot is switched off.
    const auto& inputs = getLiveInputs();
    // The layer index is clamped to 0..3 before it indexes the per-layer arrays.
    const auto shownLayer = (size_t) juce::jlimit (0, 3, selectedLayer);

    for (size_t slot = 0; slot < (size_t) velvara::numFxSlots; ++slot)
    {
        // A slot counts as on only when its type is above 0.5.
        const bool on = valueOf (inputs.fxType[shownLayer][slot]) > 0.5f;

        for (auto* box : inputs.fxKnobs[shownLayer][slot])
            box->setActive (on);
    }

    // Sounding voices come from the snapshot (0 when not live), and the limit is the voices
    // parameter truncated to int.
    const std::array<int, 2> voices { live ? snapshot->sounding : 0, (int) valueOf (inputs.voices) };

    if (std::exchange (shown.voices, voices) != voices || ! shown.valid)
        voicesReadout.setSegments ({ { "Voices  ", dimColour }, { juce::String (voices[0]) + " / " + juce::String (voices[1]), valueColour } });

    int total = 0;

    // The total stays 0 when not live, which shows "No grains".
    if (live)
        for (const auto& layer : snapshot->layers)
            total += layer.activeGrains;

    if (std::exchange (shown.grains, total) != total || ! shown.valid)
        grainsButton.setButtonText (total > 0 ? grains (total) : juce::String ("No grains"));

    // A default Detail stands for the idle state, so "Engine idle" is set once and then skipped
    // until the feed turns live.
    ShownReadouts::Detail detail;

    if (live)
    {
        const auto& layer = snapshot->layers[(size_t) juce::jlimit (0, 3, selectedLayer)];
        // Density is compared at one decimal, the precision the text shows.
        detail = { true, layer.activeGrains, rounded (layer.density, 1) };
    }

    if (std::exchange (shown.detail, detail) != detail || ! shown.valid)
    {
        if (live)
            detailReadout.setSegments ({ { grains (detail.grains), valueColour },
                                         { juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  ")) + lx::fixedText (detail.density, 1) + " Hz", captionColour } });
        else
            detailReadout.setText ("Engine idle", idleColour);
    }

    // This is set last, so the first call writes every readout before comparisons can skip any.
    shown.valid = true;
}
