/*
 * Shows and edits the morph path on an X/Y pad and tracks the engine's live morph point. Mouse
 * handlers edit a local copy of the processor's path and push every change back with commitPath,
 * which invalidates the cached still picture and then calls onChange. refresh() polls the
 * processor's atomics and repaints only what changed: the glow area when a glow level or path
 * switch changes, and the old and new point rectangles when the point moves. paint() composes a
 * cached backdrop, a cached still layer of glows, chips and path, then the live point; paintDirect
 * draws the same without caches.
 */
#include "ui/MorphPad.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include "lx/pixels/ImageCache.h"
#include "lx/look/Theme.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"
#include "ui/LayerChip.h"

namespace velvara::ui
{
    const juce::Colour MorphPad::accent { colours::morphAccent };

    MorphPad::MorphPad (VelvaraProcessor& p)
        : processor (p),
          pathOnValue (p.apvts.getRawParameterValue ("path_on")),
          pathModeValue (p.apvts.getRawParameterValue ("path_mode"))
    {
    }

    MorphPad::~MorphPad() = default;

    juce::Rectangle<float> MorphPad::padArea() const
    {
        // A component narrower than twice the inset gives a pad of zero extent, which paint()
        // treats as nothing to draw.
        return { inset, inset, juce::jmax (0.0f, (float) getWidth() - 2.0f * inset),
                 juce::jmax (0.0f, (float) getHeight() - 2.0f * inset) };
    }

    juce::Point<float> MorphPad::toPixel (velvara::Shape::Point point) const
    {
        const auto pad = padArea();
        // Unit coordinates 0..1 span the pad: x 0.5 on a 200-wide pad lands at inset + 100.
        return { inset + point.x * pad.getWidth(), inset + point.y * pad.getHeight() };
    }

    velvara::Shape::Point MorphPad::toUnit (juce::Point<float> position) const
    {
        const auto pad = padArea();
        // An empty pad maps everything onto its corner rather than dividing by zero.
        const auto unit = [] (float offset, float extent)
        {
            return extent > 0.0f ? juce::jlimit (0.0f, 1.0f, offset / extent) : 0.0f;
        };
        // Positions outside the pad clamp to its edges, so a drag past the border pins the point
        // at 0 or 1.
        return { unit (position.x - inset, pad.getWidth()), unit (position.y - inset, pad.getHeight()) };
    }

    int MorphPad::pointIndexAt (juce::Point<float> position) const
    {
        // Searches from the last point down, so where points overlap the one drawn on top,
        // numbered highest, is hit; -1 when none lies within hitRadius.
        for (int i = path.validCount(); --i >= 0;)
            if (toPixel (path.points[(size_t) i]).getDistanceFrom (position) < hitRadius)
                return i;

        return -1;
    }

    void MorphPad::changed()
    {
        // The still layer is invalidated before onChange runs, so listeners already see the pad
        // marked for repainting.
        stillChanged();

        if (onChange != nullptr)
            onChange();
    }

    void MorphPad::reloadPath()
    {
        // Drops any local edits in favour of the processor's path.
        path = processor.getMorphPath();
        changed();
    }

    void MorphPad::commitPath()
    {
        processor.setMorphPath (path);
        changed();
    }

    namespace
    {
        // The alpha level of a corner's glow at a layer weight, as the glow's colour takes it.
        juce::uint8 glowLevelOf (float weight)
        {
            // NaN or infinite weights give no glow; others clamp to 0..1, and the square root
            // lifts small weights: 0.25 gives 0.5 * 0.16 = 0.08 alpha.
            const auto w = std::isfinite (weight) ? juce::jlimit (0.0f, 1.0f, weight) : 0.0f;
            return juce::Colours::black.withAlpha (std::sqrt (w) * 0.16f).getAlpha();
        }

        int largestStep (const std::array<juce::uint8, 4>& a, const std::array<juce::uint8, 4>& b)
        {
            // Largest absolute difference over the four levels: {10, 20, 30, 40} against {12, 20,
            // 25, 40} gives 5.
            int step = 0;

            for (size_t i = 0; i < a.size(); ++i)
                step = juce::jmax (step, std::abs ((int) a[i] - (int) b[i]));

            return step;
        }
    }

    void MorphPad::refresh (bool isPlaying)
    {
        const float x = processor.liveMorph[0].load (std::memory_order_relaxed);
        const float y = processor.liveMorph[1].load (std::memory_order_relaxed);
        std::array<float, 4> w {};
        std::array<juce::uint8, 4> levels {};

        for (size_t i = 0; i < w.size(); ++i)
        {
            w[i] = processor.liveLayerWeight[i].load (std::memory_order_relaxed);
            levels[i] = glowLevelOf (w[i]);
        }

        const bool on = pathOnValue->load (std::memory_order_relaxed) > 0.5f;
        // The mode is truncated from the float parameter value.
        const int mode = (int) pathModeValue->load (std::memory_order_relaxed);

        // Exact compares on purpose: a still point costs no repaint, and a NaN always repaints.
        const bool pointMoved = x != morphX || y != morphY || isPlaying != playing;
        const bool weightsRest = w == weights;
        // Levels change at once when the weights have stopped moving; while they still move, some
        // corner must have moved glowStep or more, which keeps a slow weight sweep from repainting
        // the large glow area every step.
        const bool glowsDue = levels != glowLevels && (weightsRest || largestStep (levels, glowLevels) >= glowStep);
        // Always the newest reading, so the next call can tell whether the weights rested.
        weights = w;

        if (on != pathOn || mode != pathMode || glowsDue)
        {
            pathOn = on;
            pathMode = mode;
            // glowLevels only changes when it is drawn, so small steps add up against the last
            // painted levels until they reach glowStep.
            glowLevels = levels;

            // The next frames move only the point over the new picture: it is made at once. What
            // changes lies within the glows' area; the screen's edge around it stays.
            stillLayer.remake();
            repaint (glowArea().getSmallestIntegerContainer());
        }

        if (pointMoved)
        {
            // Only where the point was and where it is now: one rectangle while the two overlap,
            // as a window clips one rectangle much faster than a list of them.
            const auto was = pointBounds();
            morphX = x;
            morphY = y;
            playing = isPlaying;
            const auto now = pointBounds();

            if (was.intersects (now))
            {
                repaint (was.getUnion (now));
            }
            else
            {
                repaint (was);
                repaint (now);
            }
        }
    }

    juce::Rectangle<int> MorphPad::pointBounds() const
    {
        const auto pad = padArea();
        const juce::Point<float> point { inset + pad.getWidth() * morphX, inset + pad.getHeight() * morphY };
        // The playing glow is 18 units across, the idle dot 9.
        const auto size = (playing ? 18.0f : 9.0f) + 2.0f;     // one pixel of edge on every side

        // A NaN or infinite point repaints the whole pad.
        if (! std::isfinite (point.x) || ! std::isfinite (point.y))
            return getLocalBounds();

        return juce::Rectangle<float> (size, size).withCentre (point).getSmallestIntegerContainer();
    }

    juce::Rectangle<float> MorphPad::glowArea() const
    {
        // Glows are painted, and repainted, only within 4 units of the edge.
        return getLocalBounds().toFloat().reduced (4.0f);
    }

    juce::RectangleList<float> MorphPad::opaqueArea() const
    {
        const auto pad = padArea();

        // An empty pad paints nothing, so it claims no opaque area.
        if (pad.getWidth() <= 0.0f || pad.getHeight() <= 0.0f)
            return {};

        return lx::surfaceOpaqueArea (getLocalBounds().toFloat(), 1.0f, 1);
    }

    void MorphPad::stillChanged()
    {
        stillLayer.invalidate();
        repaint();
    }

    //==============================================================================
    void MorphPad::mouseDown (const juce::MouseEvent& e)
    {
        // Each press starts from the processor's current path, dropping any stale local copy.
        path = processor.getMorphPath();
        const auto position = e.position;
        const int hit = pointIndexAt (position);

        if (e.mods.isRightButtonDown())
        {
            // Only with two or more valid points, so this click never removes the last one; a
            // right-click off any point does nothing.
            if (hit >= 0 && path.validCount() >= 2)
            {
                path.removePoint (hit);
                commitPath();
            }
            return;
        }

        if (hit >= 0)
        {
            // Pressing a point selects it for dragging; nothing is committed until a drag moves
            // it.
            selected = hit;
            stillChanged();
            return;
        }

        const int count = path.validCount();

        // A full path ignores clicks on empty space.
        if (count >= velvara::Shape::maxPoints)
            return;

        // count is first set to the valid count, so the new point lands directly after the valid
        // ones whatever count held before.
        path.count = count;
        path.points[(size_t) count] = toUnit (position);
        ++path.count;
        // The new point is selected, so the same press can go on to drag it.
        selected = count;
        commitPath();
    }

    void MorphPad::mouseDrag (const juce::MouseEvent& e)
    {
        // Drags that began off any point, or whose point is no longer valid, move nothing.
        if (selected < 0 || selected >= path.validCount())
            return;

        path.points[(size_t) selected] = toUnit (e.position);
        // Every drag step commits, so the processor follows the pointer as it moves.
        commitPath();
    }

    void MorphPad::mouseUp (const juce::MouseEvent&)
    {
        // The still layer is redrawn only if a point was selected, to drop its highlight ring.
        if (std::exchange (selected, -1) >= 0)
            stillChanged();
    }

    void MorphPad::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const int hit = pointIndexAt (e.position);

        // The double-click's presses have already selected the point through mouseDown; removing
        // it here also clears that selection.
        if (hit >= 0 && path.validCount() > 1)
        {
            path.removePoint (hit);
            selected = -1;
            commitPath();
        }
    }

    //==============================================================================
    void MorphPad::paintBackdrop (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto scale = lx::physicalPixelScale (g);
        lx::drawSurface (g, bounds, 1.0f, 1);

        // Requested at physical pixel size: the component's width and height times the device
        // scale.
        const auto& image = lx::getCachedImage ("backdrop_jpg", juce::roundToInt (bounds.getWidth() * scale),
                                                juce::roundToInt (bounds.getHeight() * scale));
        if (image.isValid())
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (bounds.reduced (4.0f), 5.0f);
            g.reduceClipRegion (clip);
            // A faint overlay, clipped to the rounded rectangle 4 units inside the edge.
            g.setOpacity (0.075f);
            g.drawImage (image, bounds, juce::RectanglePlacement::fillDestination);
        }

        const auto pad = padArea();
        const auto grid = colours::lightInk.withAlpha (0.085f);
        g.setColour (grid);

        for (int i = 1; i <= 3; ++i)
        {
            // Three inner lines per axis at the quarters, snapped to whole units so each 1-unit
            // line covers whole pixels at scale 1.
            const auto x = (float) juce::roundToInt (pad.getX() + pad.getWidth() * (float) i / 4.0f);
            const auto y = (float) juce::roundToInt (pad.getY() + pad.getHeight() * (float) i / 4.0f);
            g.fillRect (juce::Rectangle<float> (x, pad.getY(), 1.0f, pad.getHeight()));
            g.fillRect (juce::Rectangle<float> (pad.getX(), y, pad.getWidth(), 1.0f));
        }

        g.drawRect (pad, 1.0f);
    }

    // Corner glows grow with each layer's weight; the chips name the corners. Painting the cached
    // layer, the glows are blended straight into its pixels from maps of where each pixel lies on
    // them: the same pixels, without a square root per pixel. Where no chip lies within reach of a
    // later glow, the order of glows and chips changes nothing, and the four glows are blended in
    // one pass over the rows.
    void MorphPad::paintGlows (juce::Graphics& g, juce::Image* layer)
    {
        const auto pad = padArea();
        const auto area = glowArea();
        // A glow fades out at 86 % of the pad's width from its corner, so glows from opposite
        // corners overlap in the middle.
        const auto reach = 0.86f * pad.getWidth();
        // Pixel maps are tried only when painting into the still layer's own picture with a known
        // device transform.
        const auto device = layer != nullptr ? lx::deviceTransform (g) : std::nullopt;
        const std::array<juce::Point<float>, 4> corners { pad.getTopLeft(), pad.getTopRight(),
                                                          pad.getBottomLeft(), pad.getBottomRight() };
        std::array<juce::ColourGradient, 4> gradients;
        std::array<bool, 4> mapped {};
        std::array<juce::Rectangle<float>, 4> chips;

        for (size_t i = 0; i < corners.size(); ++i)
        {
            const auto corner = corners[i];
            // Each glow is the accent blended 55 % toward the layer's colour.
            const auto glow = accent.interpolatedWith (lx::layerColour ((int) i), 0.55f);
            gradients[i] = juce::ColourGradient (glow.withAlpha (glowLevels[i]), corner,
                                                 glow.withAlpha ((juce::uint8) 0), corner.translated (reach, 0.0f), true);
            // false when there is no picture or prepare declines; that corner then falls back to a
            // Graphics gradient fill.
            mapped[i] = device.has_value() && glowMaps[i].prepare (*layer, *device, area, gradients[i]);
            chips[i] = juce::Rectangle<float> (16.0f, 14.0f).withCentre (corner);
        }

        bool together = std::all_of (mapped.begin(), mapped.end(), [] (bool m) { return m; });

        // The combined pass is allowed only if every glow is mapped and no chip, grown by 4 units
        // and taken to device pixels, touches the pixels of a glow blended after it, which in
        // corner order would have to cover that chip.
        for (size_t i = 0; together && i < chips.size(); ++i)
            for (size_t later = i + 1; later < chips.size(); ++later)
                if (chips[i].expanded (4.0f).transformedBy (*device).getSmallestIntegerContainer().intersects (glowMaps[later].getPixels()))
                    together = false;

        if (together)
        {
            const std::array<const lx::RadialGradientMap*, 4> maps { &glowMaps[0], &glowMaps[1], &glowMaps[2], &glowMaps[3] };
            // All glows are blended first; the chips then all go on top.
            lx::RadialGradientMap::fillPrepared (*layer, maps.data(), maps.size());

            for (size_t i = 0; i < chips.size(); ++i)
                drawLayerChip (g, chips[i], (int) i);

            return;
        }

        // Fallback in corner order, each glow and then its chip, so a later glow blends over any
        // earlier chip it reaches.
        for (size_t i = 0; i < corners.size(); ++i)
        {
            if (mapped[i])
            {
                const lx::RadialGradientMap* map = &glowMaps[i];
                lx::RadialGradientMap::fillPrepared (*layer, &map, 1);
            }
            else
            {
                // Beyond its reach a glow adds nothing: only the square around it is filled.
                g.setGradientFill (gradients[i]);
                // The square's side is 2 * reach + 4: on a 200-wide pad reach is 172 and the
                // square 348 wide, cut to the glow area.
                g.fillRect (area.getIntersection (juce::Rectangle<float> (2.0f * reach + 4.0f, 2.0f * reach + 4.0f).withCentre (corners[i])));
            }

            drawLayerChip (g, chips[i], (int) i);
        }
    }

    void MorphPad::paintPath (juce::Graphics& g)
    {
        const int count = path.validCount();

        // A line needs two points; a single point still gets its circle below.
        if (count >= 2)
        {
            juce::Path line;
            line.startNewSubPath (toPixel (path.points[0]));

            for (int j = 1; j < count; ++j)
                line.lineTo (toPixel (path.points[(size_t) j]));

            // Mode 0 closes the path back to its first point.
            if (pathMode == 0)
                line.closeSubPath();

            // The line is dimmer while the path is switched off.
            g.setColour (accent.withAlpha (pathOn ? 0.55f : 0.25f));
            g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        g.setFont (lx::monoFont (10.0f, true));

        for (int j = 0; j < count; ++j)
        {
            const auto centre = toPixel (path.points[(size_t) j]);
            const auto circle = juce::Rectangle<float> (15.0f, 15.0f).withCentre (centre);
            // With nothing selected and the path on, the first point is ringed as the start.
            const bool highlighted = j == selected || (selected < 0 && pathOn && j == 0);

            g.setColour (colours::padPoint);
            g.fillEllipse (circle);

            if (highlighted)
            {
                g.setColour (colours::warmLine.withAlpha (0.82f));
                g.drawEllipse (circle.reduced (0.5f), 1.0f);
            }

            g.setColour (colours::lightInk);
            // Points are numbered from 1.
            g.drawText (juce::String (j + 1), circle, juce::Justification::centred, false);
        }
    }

    // The point's glow: a gradient drawn once per scale and position within a device pixel (in
    // eighths), then only copied into place. Where the device's pixels are unknown, the sprite
    // centred on a pixel corner is resampled into place.
    void MorphPad::drawPointGlow (juce::Graphics& g, juce::Point<float> point)
    {
        const auto device = lx::deviceTransform (g);
        // The transform's x scale is taken as the sprite's scale.
        const auto scale = device.has_value() ? device->mat00 : lx::physicalPixelScale (g);
        // The glow's 9-unit radius in device pixels, rounded up, plus 2 pixels of margin: at scale
        // 2 that is 20, for a 41-pixel sprite.
        const auto centre = (float) ((int) std::ceil (9.0f * scale) + 2);    // the sprite's middle, a pixel corner

        // A new scale makes every cached phase stale.
        if (glowSpriteScale != scale)
        {
            glowSpriteScale = scale;
            for (auto& sprite : glowSprites)
                sprite = {};
        }

        // The point's place on the device in eighths of a pixel: whole pixels and the phase within one.
        juce::Point<int> whole;
        int phaseX = 0, phaseY = 0;

        if (device.has_value())
        {
            // The device position times glowPhases is rounded to the nearest step; floor division
            // splits it into whole pixels and a phase in 0..glowPhases-1, negative positions
            // included. With 8 steps, x 10.3 gives 82, whole pixel 10 and phase 2.
            const auto at = point.transformedBy (*device) * (float) glowPhases;
            const auto x = (int) std::floor (at.x + 0.5f), y = (int) std::floor (at.y + 0.5f);
            whole = { (int) std::floor ((float) x / glowPhases), (int) std::floor ((float) y / glowPhases) };
            phaseX = x - whole.x * glowPhases;
            phaseY = y - whole.y * glowPhases;
        }

        // One sprite per pair of phases, indexed row by row.
        auto& sprite = glowSprites[(size_t) (phaseY * glowPhases + phaseX)];

        if (! sprite.isValid())
        {
            // Drawn once per phase: the same 18-unit radial gradient paintPoint uses, scaled to
            // device pixels and shifted by the phase, so a copy at a whole pixel matches drawing
            // at the true position.
            const auto side = 2 * (int) centre + 1;
            sprite = juce::Image (juce::Image::ARGB, side, side, true, juce::SoftwareImageType());
            juce::Graphics painter (sprite);
            painter.addTransform (juce::AffineTransform::scale (scale)
                                      .translated (centre + (float) phaseX / glowPhases, centre + (float) phaseY / glowPhases));
            painter.setGradientFill (juce::ColourGradient (accent.withAlpha (0.66f), {}, accent.withAlpha (0.0f), { 9.0f, 0.0f }, true));
            painter.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre ({}));
        }

        juce::Graphics::ScopedSaveState state (g);
        // Full opacity for the copy; the saved state restores the caller's.
        g.setOpacity (1.0f);

        if (device.has_value())
        {
            // Sprite pixels land on whole device pixels: copied straight where the context allows.
            if (lx::copyImageToDevice (g, sprite, whole - juce::Point<int> ((int) centre, (int) centre)))
                return;

            // Fallback when the direct copy is refused: the sprite is placed at the same
            // whole-pixel spot through the inverse device transform.
            g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
            g.drawImageTransformed (sprite, juce::AffineTransform::translation (whole.toFloat() - juce::Point<float> (centre, centre))
                                                .followedBy (device->inverted()));
        }
        else
        {
            // Without a device transform the phase stays 0; the sprite, centred on a pixel corner,
            // is scaled down by the scale and moved to the point with smoother resampling.
            g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
            g.drawImageTransformed (sprite, juce::AffineTransform::translation (-centre, -centre)
                                                .scaled (1.0f / scale).translated (point));
        }
    }

    void MorphPad::paintPoint (juce::Graphics& g, bool glowFromSprite)
    {
        const auto pad = padArea();
        const juce::Point<float> point { inset + pad.getWidth() * morphX, inset + pad.getHeight() * morphY };

        // The sprite is used only through paint(); paintDirect draws the gradient straight.
        if (playing && glowFromSprite)
        {
            drawPointGlow (g, point);
        }
        else if (playing)
        {
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.66f), point,
                                                     accent.withAlpha (0.0f), point.translated (9.0f, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (point));
        }

        // Every state draws the 9-unit dot, its ring (in the live colour while playing) and a
        // 3-unit centre in the ring's colour.
        const auto dot = juce::Rectangle<float> (9.0f, 9.0f).withCentre (point);
        g.setColour (colours::well);
        g.fillEllipse (dot);

        const auto ring = playing ? colours::livePoint : colours::captionText;
        g.setColour (ring);
        g.drawEllipse (dot.reduced (0.5f), 1.0f);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (point));
    }

    // Everything but the point comes from the still layer, which is painted again only when the
    // path, the selection, the path switches, a glow level, the size or the scale changes.
    void MorphPad::paint (juce::Graphics& g)
    {
        const auto pad = padArea();

        // Nothing is drawn on a pad with no area.
        if (pad.getWidth() <= 0.0f || pad.getHeight() <= 0.0f)
            return;

        const auto bounds = getLocalBounds();
        // The backdrop layer is prepared first and passed to stillLayer.draw along with the
        // painter for glows and path.
        backdropLayer.prepare (g, bounds, [this] (juce::Graphics& layer) { paintBackdrop (layer); });
        stillLayer.draw (g, bounds, [this] (juce::Graphics& layer)
        {
            // Handing over the picture being painted lets paintGlows blend straight into its
            // pixels.
            paintGlows (layer, stillLayer.pictureBeingPainted());
            paintPath (layer);
        }, &backdropLayer);
        // Only the point is drawn on every paint, over the cached picture.
        paintPoint (g, true);
    }

    void MorphPad::paintDirect (juce::Graphics& g)
    {
        const auto pad = padArea();

        if (pad.getWidth() <= 0.0f || pad.getHeight() <= 0.0f)
            return;

        // The same order as paint(), with no cached layers and no sprite.
        paintBackdrop (g);
        paintGlows (g, nullptr);
        paintPath (g);
        paintPoint (g, false);
    }
}
