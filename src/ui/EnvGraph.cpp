/*
 * Edits the breakpoint shape of one of eight envelopes, working on a local copy of the processor's
 * shape. The mouse handlers change the copy, and commitShape writes it back. changed() then
 * invalidates the cached picture, repaints and calls onChange. The plot sits inside fixed margins.
 * toPixel and toUnit convert between unit coordinates and pixels, with y pointing up. paint draws
 * the surface, title, grid and curve from stillLayer, and draws only the playhead each time.
 * setPlayhead repaints only the strip the playhead left and the strip it enters.
 */
#include "ui/EnvGraph.h"

#include <cmath>
#include "lx/look/Theme.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"

namespace velvara::ui
{
    namespace
    {
        // The plot starts 8 px from the left and 22 px from the top, which leaves room for the
        // title. plotArea takes 16 px off the width and 30 px off the height, so 8 px stay free on
        // the right and at the bottom.
        constexpr float left = 8.0f, top = 22.0f;
        const juce::Colour curveColour { colours::envelopeCurve };
    }

    EnvGraph::EnvGraph (VelvaraProcessor& p) : processor (p) {}

    EnvGraph::~EnvGraph() = default;

    juce::Rectangle<float> EnvGraph::plotArea() const
    {
        // Both sizes are clamped at zero, so a component smaller than the margins gets an empty
        // plot.
        return { left, top, juce::jmax (0.0f, (float) getWidth() - 16.0f), juce::jmax (0.0f, (float) getHeight() - 30.0f) };
    }

    juce::Point<float> EnvGraph::toPixel (velvara::Shape::Point point) const
    {
        const auto plot = plotArea();
        // y is flipped. On a 216×130 component the plot is 200×100, so the point (0.5, 0.25) lands
        // at (108, 97).
        return { left + plot.getWidth() * point.x, top + plot.getHeight() - plot.getHeight() * point.y };
    }

    velvara::Shape::Point EnvGraph::toUnit (juce::Point<float> position) const
    {
        const auto plot = plotArea();
        const auto unit = [] (float offset, float extent)
        {
            // A zero-sized plot maps every position to 0. Positions outside the plot are clamped
            // to its edges.
            return extent > 0.0f ? juce::jlimit (0.0f, 1.0f, offset / extent) : 0.0f;
        };
        return { unit (position.x - left, plot.getWidth()),
                 unit (top + plot.getHeight() - position.y, plot.getHeight()) };
    }

    int EnvGraph::pointIndexAt (juce::Point<float> position) const
    {
        // The search runs from the last point down, so where points overlap the later one is hit.
        // A position is a hit when it lies within hitRadius pixels.
        for (int i = shape.validCount(); --i >= 0;)
            if (toPixel (shape.points[(size_t) i]).getDistanceFrom (position) < hitRadius)
                return i;

        return -1;
    }

    void EnvGraph::changed()
    {
        stillLayer.invalidate();
        repaint();

        if (onChange != nullptr)
            onChange();
    }

    void EnvGraph::setEnvelope (int index)
    {
        // The index is clamped to 0..7. The playhead is cleared so the old envelope's phase is not
        // drawn on the new curve.
        envelope = juce::jlimit (0, 7, index);
        playhead.reset();
        reloadShape();
    }

    void EnvGraph::reloadShape()
    {
        shape = processor.getEnvelopeShape (envelope);
        changed();
    }

    void EnvGraph::commitShape()
    {
        processor.setEnvelopeShape (envelope, shape);
        changed();
    }

    void EnvGraph::setPlayhead (std::optional<float> phase)
    {
        // Setting the same phase, or clearing an empty playhead, does nothing.
        if (phase == playhead)
            return;

        // Only where the playhead was and where it is now.
        if (playhead.has_value())
            repaint (playheadBounds (*playhead));

        playhead = phase;

        if (playhead.has_value())
            repaint (playheadBounds (*playhead));
    }

    juce::Rectangle<int> EnvGraph::playheadBounds (float phase) const
    {
        const auto plot = plotArea();

        // A non-finite phase gives no usable strip, so the whole component repaints.
        if (! std::isfinite (phase))
            return getLocalBounds();

        // The line, and the dot anywhere along it, with a pixel of edge.
        const auto x = left + plot.getWidth() * phase;
        // The strip is 7 px wide, centred on the line, and reaches 3.5 px beyond the plot at both
        // ends. It therefore covers the 5 px dot at any height.
        return juce::Rectangle<float> (x - 3.5f, top - 3.5f, 7.0f, plot.getHeight() + 7.0f).getSmallestIntegerContainer();
    }

    //==============================================================================
    void EnvGraph::mouseDown (const juce::MouseEvent& e)
    {
        // Each press starts from the processor's stored shape, with count trimmed to the valid
        // points, so the edits work on what the processor holds.
        shape = processor.getEnvelopeShape (envelope);
        shape.count = shape.validCount();
        const int count = shape.count;
        const int hit = pointIndexAt (e.position);

        // A right click deletes only interior points. The first and last points cannot be removed.
        if (e.mods.isRightButtonDown())
        {
            if (hit > 0 && hit < count - 1)
            {
                shape.removePoint (hit);
                commitShape();
            }
            return;
        }

        if (hit >= 0)
        {
            selected = hit;
            return;
        }

        // A new point needs at least two existing points and room for one more. The shift below
        // writes to points[count], and this check keeps that slot in range.
        if (count < 2 || count >= velvara::Shape::maxPoints)
            return;

        const auto p = toUnit (e.position);
        // k is the first point lying right of the click, at least 1. With points at x 0, 0.5 and
        // 1, a click at x 0.3 gives k = 1. A click past every point gives k = count - 1.
        int k = count - 1;

        for (int i = 0; i < count; ++i)
        {
            if (shape.points[(size_t) i].x > p.x)
            {
                k = juce::jmax (1, i);
                break;
            }
        }

        // Inserting before the last point at the latest keeps both end points where they are.
        for (int i = count; i > k; --i)
            shape.points[(size_t) i] = shape.points[(size_t) i - 1];

        shape.points[(size_t) k] = p;
        ++shape.count;
        selected = k;
        commitShape();
    }

    void EnvGraph::mouseDrag (const juce::MouseEvent& e)
    {
        const int count = shape.validCount();

        if (selected < 0 || selected >= count)
            return;

        const auto p = toUnit (e.position);
        float x;

        // The end points keep x at 0 and 1 and move only in y. An interior point is held between
        // its neighbours' x: with neighbours at 0.2 and 0.6, a drag to 0.7 stops at 0.6.
        if (selected == 0)
            x = 0.0f;
        else if (selected == count - 1)
            x = 1.0f;
        else if (shape.points[(size_t) selected - 1].x > p.x)
            x = shape.points[(size_t) selected - 1].x;
        else
            x = juce::jmin (shape.points[(size_t) selected + 1].x, p.x);

        shape.points[(size_t) selected] = { x, p.y };
        // Every drag step writes the whole shape back to the processor.
        commitShape();
    }

    void EnvGraph::mouseUp (const juce::MouseEvent&)
    {
        selected = -1;
    }

    void EnvGraph::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const int hit = pointIndexAt (e.position);

        // Only interior points are removed. The validCount check skips a hit beyond the valid
        // points.
        if (hit > 0 && hit < shape.validCount() - 1)
        {
            shape.removePoint (hit);
            selected = -1;
            commitShape();
        }
    }

    //==============================================================================
    void EnvGraph::paintStill (juce::Graphics& g)
    {
        const auto plot = plotArea();
        const auto pw = plot.getWidth(), ph = plot.getHeight();

        lx::drawSurface (g, getLocalBounds().toFloat(), 1.0f, 1);
        lx::drawText (g, "ENV " + juce::String (envelope + 1), { left, 4.0f, pw, 14.0f },
                      juce::Justification::centredLeft, colours::subtitleText, 10.5f);

        // The grid is drawn as seven vertical lines at eighths of the width and one line at
        // mid-height. Each is snapped to a whole pixel, so the lines stay sharp.
        g.setColour (colours::captionText.withAlpha ((juce::uint8) 0x14));

        if (ph > 0.0f)
            for (int i = 1; i <= 7; ++i)
                g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (left + (float) i * pw / 8.0f), top, 1.0f, ph));

        if (pw > 0.0f)
            g.fillRect (juce::Rectangle<float> (left, (float) juce::roundToInt (top + ph / 2.0f), pw, 1.0f));

        g.drawRect (plot, 1.0f);

        const int count = shape.validCount();

        // With no points, only the surface, title and grid are drawn.
        if (count == 0)
            return;

        juce::Path fill, curve;
        // The fill starts at the bottom-left corner, follows the points and closes along the
        // bottom edge, so it shades the area under the curve.
        fill.startNewSubPath (left, top + ph);

        for (int i = 0; i < count; ++i)
        {
            const auto p = toPixel (shape.points[(size_t) i]);
            fill.lineTo (p);

            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        fill.lineTo (left + pw, top + ph);
        fill.closeSubPath();

        g.setColour (curveColour.withAlpha ((juce::uint8) 0x0f));
        g.fillPath (fill);
        g.setColour (curveColour.withAlpha ((juce::uint8) 0xa3));
        g.strokePath (curve, juce::PathStrokeType (1.0f));

        for (int i = 0; i < count; ++i)
            g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (toPixel (shape.points[(size_t) i])));
    }

    void EnvGraph::paintPlayhead (juce::Graphics& g)
    {
        // The playhead is drawn only when it is set and the shape has points. Its dot sits on the
        // curve at shape.valueAt(phase).
        if (! playhead.has_value() || shape.validCount() == 0)
            return;

        const auto plot = plotArea();
        const auto pw = plot.getWidth(), ph = plot.getHeight();
        const auto phase = *playhead;
        const auto v = shape.valueAt (phase);
        const auto x = left + pw * phase;
        g.setColour (colours::morphAccent.withAlpha ((juce::uint8) 0x61));
        g.drawLine (x, top, x, top + ph, 1.0f);
        g.setColour (colours::livePoint);
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ x, top + ph - ph * v }));
    }

    // Everything but the playhead comes from the still layer, painted again only when the curve,
    // the envelope, the size or the scale changes.
    void EnvGraph::paint (juce::Graphics& g)
    {
        // The playhead is drawn over the cached picture; it is not part of it.
        stillLayer.draw (g, getLocalBounds(), [this] (juce::Graphics& layer) { paintStill (layer); });
        paintPlayhead (g);
    }

    void EnvGraph::paintDirect (juce::Graphics& g)
    {
        paintStill (g);
        paintPlayhead (g);
    }
}
