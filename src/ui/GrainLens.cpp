/*
 * Builds and paints the grain overlay: one wave view per layer beside a column of that layer's
 * figures, drawn over a dimmed backdrop and a panel with title, status, legend and footer.
 * refresh() turns the shared GrainFeed and the processor's live morph point into cached strings
 * (stats, status, morphText) and repaints only the strips whose text changed. paint() then draws
 * from those caches, so rows show their figures only after a refresh has filled them. Closing
 * always goes through onClose, reached by Escape, a click outside the panel or the Close button.
 */
#include "ui/GrainLens.h"

#include <cmath>

#include "resources/EmbeddedResources.h"
#include "lx/look/Theme.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"
#include "ui/LayerChip.h"

namespace velvara::ui
{
    namespace
    {
        // Fixed layout in component units; the status strip runs from x 12 to 1192, so its
        // right-aligned text stops short of the Close button at x 1206.
        const juce::Rectangle<float> titleStrip   { 24.0f, 44.0f, 1200.0f, 24.0f };
        const juce::Rectangle<float> statusStrip  { 12.0f, 44.0f, 1180.0f, 24.0f };
        const juce::Rectangle<float> description  { 24.0f, 68.0f, 1200.0f, 26.0f };
        const juce::Rectangle<float> footer       { 24.0f, 636.0f, 1200.0f, 26.0f };
        constexpr float legendTop = 94.0f;    // the swatches sit around its centre line, y 106

        // Chooses the mark drawn before a legend caption; none draws the caption alone.
        enum Swatch { none, readWindow, playhead, modulatedPosition, scanCentre };

        juce::Font archivo (float height)
        {
            return lx::makeFont (lx::archivoRegularTypeface(), height);
        }

        // Rounded to the decimals first, so a value that rounds to zero never prints as "-0.0".
        double roundedTo (double value, int decimals)
        {
            const auto factor = std::pow (10.0, (double) decimals);
            const auto rounded = std::round (value * factor) / factor;
            // For example -0.04 at one decimal gives round(-0.4) / 10, a negative zero, which
            // compares equal to 0.0 and is replaced by a positive zero.
            return rounded == 0.0 ? 0.0 : rounded;
        }

        juce::String fixed (double value, int decimals)
        {
            // The double is printed with exactly `decimals` places after the point.
            return juce::String (roundedTo (value, decimals), decimals);
        }

        juce::String percent (float fraction)
        {
            // A whole percentage without the sign, which callers append: 0.333 prints "33".
            return juce::String (juce::roundToInt (100.0f * fraction));
        }

        // The four lines of a row in print order: active count ("-" when the engine is not live),
        // size and density, reverse and spray, pitch and gain; paintRow relies on this count and
        // order.
        juce::StringArray statLines (const velvara::SnapshotLayer& block, bool live)
        {
            juce::StringArray lines;
            lines.add (live ? juce::String (block.activeGrains) : juce::String ("-"));
            lines.add (GrainLens::sizeText (block.size) + " ms  " + GrainLens::oneDecimal (block.density) + " Hz");
            lines.add ("Reverse " + percent (block.reverse) + " %   Spray " + percent (block.spray) + " %");
            lines.add ("Pitch " + GrainLens::pitchText (block.pitch) + " st   Gain " + percent (block.weight) + " %");
            return lines;
        }
    }

    GrainLens::GrainLens (VelvaraProcessor& p, const GrainFeed& f)
        : processor (p),
          feed (f),
          closeButton (lx::iconClose, "Close")
    {
        for (int i = 0; i < velvara::numLayers; ++i)
        {
            // Each view gets the processor, its layer index and the same feed the lens reads, so
            // all views show the snapshot the figures come from.
            views[(size_t) i] = std::make_unique<WaveView> (processor, i, feed, true);
            addAndMakeVisible (*views[(size_t) i]);
        }

        closeButton.setTooltip ("Close the grain view (Esc)");
        // Goes through close() so that a click with no onClose set does nothing.
        closeButton.onClick = [this] { close(); };
        addAndMakeVisible (closeButton);

        // Without keyboard focus keyPressed would never see Escape.
        setWantsKeyboardFocus (true);
    }

    GrainLens::~GrainLens() = default;

    juce::String GrainLens::oneDecimal (float value)
    {
        return fixed (value, 1);
    }

    juce::String GrainLens::sizeText (float milliseconds)
    {
        // Decided on the printed value, so 99.96 reads "100" rather than "100.0".
        const auto tenths = roundedTo (milliseconds, 1);
        // 99.94 gives tenths 99.9 and prints "99.9"; 99.96 gives 100.0 and prints roundToInt,
        // "100"; 123.4 prints "123".
        return tenths < 100.0 ? juce::String (tenths, 1) : juce::String (juce::roundToInt (milliseconds));
    }

    juce::String GrainLens::pitchText (float semitones)
    {
        const auto rounded = roundedTo (semitones, 1);
        // Zero and positive values get a plus sign: 0.04 rounds to 0.0 and prints "+0.0", while
        // -0.26 prints "-0.3".
        return (rounded >= 0.0 ? "+" : "") + juce::String (rounded, 1);
    }

    int GrainLens::roundedRowTop (int layer)
    {
        // Rows start at fractional y (122, 250.5, 379, 507.5); nearbyint rounds under the current
        // rounding mode, ties to even by default, so 250.5 gives 250 and 507.5 gives 508. The
        // views and the row repaints both use this value, so they line up.
        return (int) std::nearbyint (rowTop (layer));
    }

    void GrainLens::close()
    {
        if (onClose)
            onClose();
    }

    void GrainLens::refresh()
    {
        const auto* snapshot = feed.snapshot;
        // A serial of 0 counts as no snapshot, so every row shows the default-built idle block
        // instead.
        const bool haveSnapshot = snapshot != nullptr && snapshot->serial != 0;
        const velvara::SnapshotLayer idleBlock {};

        int active = 0, shown = 0;

        for (int i = 0; i < velvara::numLayers; ++i)
        {
            const auto& block = haveSnapshot ? snapshot->layers[(size_t) i] : idleBlock;
            auto lines = statLines (block, feed.live);

            // Only a row whose text changed is repainted, and only its figure column: x 22 to 176,
            // from 2 above the row top over 124 units, left of the view at x 182.
            if (lines != stats[(size_t) i])
            {
                stats[(size_t) i] = std::move (lines);
                repaint (22, roundedRowTop (i) - 2, 154, 124);
            }

            // Idle blocks add nothing to the total of active grains.
            if (haveSnapshot)
                active += block.activeGrains;

            // Each layer contributes at most what its view will draw, so the status counts grains
            // drawn, not grains recorded.
            shown += juce::jmin (views[(size_t) i]->maxShownGrains(), (int) feed.layerGrains[(size_t) i].size());
        }

        const auto newStatus = feed.live ? juce::String (active) + " active grains, " + juce::String (shown) + " shown"
                                         : juce::String ("Engine idle: no grains");
        const auto newMorph = "Morph X " + fixed (processor.liveMorph[0].load(), 2)
                            + "  Y " + fixed (processor.liveMorph[1].load(), 2);

        // The status strip and the footer are all that show these (the footer's sentence turns with
        // the status); the morph text changes on every step while the path runs, so repainting the
        // whole lens for it would redraw the panel sixty times a second.
        if (newStatus != status || newMorph != morphText)
        {
            status = newStatus;
            morphText = newMorph;
            repaint (statusStrip.getSmallestIntegerContainer());
            repaint (footer.getSmallestIntegerContainer());
        }
    }

    void GrainLens::mouseDown (const juce::MouseEvent& e)
    {
        const auto p = e.position;
        // The panel spans x 12..1236 and y 44..662; a press beyond it closes the lens, while
        // presses inside the panel do nothing here.
        if (p.x < 12.0f || p.y < 44.0f || p.x >= 1236.0f || p.y >= 662.0f)
            close();
    }

    bool GrainLens::keyPressed (const juce::KeyPress& key)
    {
        const auto mods = key.getModifiers();
        const bool plainEscape = key.getKeyCode() == juce::KeyPress::escapeKey
                              && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();

        // Escape with shift, ctrl or alt held, or any key while no onClose is set, returns false
        // so other handlers can take it.
        if (! plainEscape || ! onClose)
            return false;

        onClose();
        return true;
    }

    void GrainLens::resized()
    {
        // Top-right corner of the panel, level with the status strip.
        closeButton.setBounds (1206, 47, 22, 22);

        for (int i = 0; i < velvara::numLayers; ++i)
            views[(size_t) i]->setBounds (182, roundedRowTop (i), 1042, 120);
    }

    void GrainLens::visibilityChanged()
    {
        // A closed lens must not keep a replaced sample's memory alive; showing it takes the slots again.
        if (! isVisible())
            for (auto& view : views)
                view->releaseSample();
    }

    // Draws an optional swatch at x, then the caption, and returns where the next item starts: the
    // caption's width plus 2, then a 22-unit gap. Each swatch's advance leaves a small gap before
    // its text; a read-window swatch at x 24 covers 24..42 and its text starts at 48.
    float GrainLens::legendItem (juce::Graphics& g, float x, const juce::String& text, int swatch)
    {
        switch (swatch)
        {
            case readWindow:
                g.setColour (colours::captionText.withAlpha ((juce::uint8) 89));
                g.fillRect (x, 102.5f, 18.0f, 7.0f);
                x += 24.0f;
                break;

            case playhead:
                g.setColour (colours::valueText);
                g.fillEllipse (x, 103.0f, 6.0f, 6.0f);
                x += 12.0f;
                break;

            case modulatedPosition:
                g.setColour (colours::modulatedMark);
                g.fillRect (x, 100.0f, 1.5f, 12.0f);
                x += 8.0f;
                break;

            case scanCentre:
                g.setColour (colours::valueText.withAlpha ((juce::uint8) 153));
                for (int j = 0; j < 3; ++j)
                    g.fillRect (x, 100.0f + 4.5f * (float) j, 1.0f, 2.5f);
                x += 8.0f;
                break;

            default:
                break;
        }

        // Measured at the same 11-unit height the caption is drawn at, so the next item follows
        // right after the text.
        const float w = archivo (11.0f).getStringWidthFloat (text) + 2.0f;
        lx::drawText (g, text, { x, legendTop, w, 24.0f }, juce::Justification::centredLeft, colours::dimText, 11.0f);
        return x + w + 22.0f;
    }

    void GrainLens::paintRow (juce::Graphics& g, int layer)
    {
        // The figures use the unrounded row top; only the view bounds and the row repaints use the
        // rounded one.
        const float rowY = rowTop (layer);

        drawLayerChip (g, { 24.0f, rowY + 4.0f, 20.0f, 16.0f }, layer);

        g.setColour (colours::valueText);
        g.setFont (archivo (12.0f));
        // The layer index is added to the code of 'A': layer 0 is "A", 1 is "B".
        g.drawText ("Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + layer)),
                    juce::Rectangle<float> (52.0f, rowY + 2.0f, 110.0f, 20.0f), juce::Justification::centredLeft, true);

        const auto& lines = stats[(size_t) layer];
        // Until refresh() has filled a row's stats, the row shows only its chip and name.
        if (lines.size() < 4)
            return;

        const auto countFont = lx::archivoLightFont (20.0f);
        // The count's measured width places the "active grains" caption 6 units after the number
        // ends, however many digits it has.
        const float w = countFont.getStringWidthFloat (lines[0]);
        g.setColour (lx::layerColour (layer));
        g.setFont (countFont);
        g.drawText (lines[0], juce::Rectangle<float> (24.0f, rowY + 26.0f, w + 2.0f, 24.0f), juce::Justification::centredLeft, false);

        lx::drawText (g, "active grains", { w + 30.0f, rowY + 28.0f, 100.0f, 22.0f }, juce::Justification::centredLeft, colours::captionText, 11.0f);

        g.setColour (colours::dimText);
        g.setFont (archivo (10.5f));
        for (int j = 1; j <= 3; ++j)
            g.drawText (lines[j], juce::Rectangle<float> (24.0f, rowY + 38.0f + 15.0f * (float) j, 150.0f, 14.0f),
                        juce::Justification::centredLeft, true);
    }

    void GrainLens::paint (juce::Graphics& g)
    {
        // Each wave view paints an opaque surface over all but its rounded corners and its outermost
        // unit, so nothing of the lens shows there: left out, a new snapshot (which repaints all four
        // views) does not redraw the panel behind them.
        for (auto& view : views)
        {
            if (! view->isVisible())
                continue;

            const auto r = view->getBounds();
            // Two crossing rectangles, inset 2 and 10 on each axis, leave the rounded corners
            // outside both exclusions, so the lens still paints behind them.
            g.excludeClipRegion (r.reduced (2, 10));
            g.excludeClipRegion (r.reduced (10, 2));
        }

        // Dims everything under the overlay; the panel is then drawn over the dimmed area.
        g.fillAll (juce::Colours::black.withAlpha (0.6f));

        lx::drawPanel (g, panelBounds(), {}, 1.0f);
        lx::drawFittedCaption (g, titleStrip, "Grain motion", 1.0f, juce::Justification::centredLeft, 1);
        // Bright while the engine is live, dimmed while idle.
        lx::drawText (g, status, statusStrip, juce::Justification::centredRight, feed.live ? colours::valueText : colours::dimText, 12.0f);
        lx::drawText (g, "Grains read by the audio engine across the four sources: read window, playhead, direction, "
                         "pitch travel and stereo pan.",
                      description, juce::Justification::centredLeft, colours::captionText, 12.0f);

        float x = 24.0f;
        // Items run left to right, each starting where the one before returned; the last return
        // value is not needed.
        x = legendItem (g, x, "Read window", readWindow);
        x = legendItem (g, x, "Grain playhead", playhead);
        x = legendItem (g, x, "Position after modulation", modulatedPosition);
        x = legendItem (g, x, "Scan centre", scanCentre);
        x = legendItem (g, x, "Up / down = stereo pan", none);
        x = legendItem (g, x, "Trail length = pitch x time", none);
        legendItem (g, x, "Click a waveform to load", none);

        for (int i = 0; i < velvara::numLayers; ++i)
            paintRow (g, i);

        g.setColour (colours::dimText);
        g.setFont (archivo (11.0f));
        g.drawText (feed.live ? "Live: every grain the engine is playing, refreshed about 60 times per second."
                              : "The audio engine is not processing: start playback or play notes in the host to see the grains.",
                    footer, juce::Justification::centredLeft, true);
        g.setColour (colours::captionText);
        g.drawText (morphText, footer, juce::Justification::centredRight, true);
    }
}
