#include "ui/MorphPad.h"

#include <cmath>
#include "lx/ImageCache.h"
#include "lx/Theme.h"
#include "processor/VelvaraProcessor.h"
#include "ui/LayerChip.h"

namespace velvara::ui
{
    const juce::Colour MorphPad::accent { 0xffc9a0d8 };

    MorphPad::MorphPad (VelvaraProcessor& p) : processor (p) {}

    MorphPad::~MorphPad() = default;

    juce::Rectangle<float> MorphPad::padArea() const
    {
        return { inset, inset, juce::jmax (0.0f, (float) getWidth() - 2.0f * inset),
                 juce::jmax (0.0f, (float) getHeight() - 2.0f * inset) };
    }

    juce::Point<float> MorphPad::toPixel (velvara::Shape::Point point) const
    {
        const auto pad = padArea();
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
        return { unit (position.x - inset, pad.getWidth()), unit (position.y - inset, pad.getHeight()) };
    }

    int MorphPad::pointIndexAt (juce::Point<float> position) const
    {
        for (int i = path.validCount(); --i >= 0;)
            if (toPixel (path.points[(size_t) i]).getDistanceFrom (position) < hitRadius)
                return i;

        return -1;
    }

    void MorphPad::changed()
    {
        repaint();

        if (onChange != nullptr)
            onChange();
    }

    void MorphPad::reloadPath()
    {
        path = processor.getMorphPath();
        changed();
    }

    void MorphPad::commitPath()
    {
        processor.setMorphPath (path);
        changed();
    }

    void MorphPad::refresh (bool isPlaying)
    {
        const float x = processor.liveMorph[0].load (std::memory_order_relaxed);
        const float y = processor.liveMorph[1].load (std::memory_order_relaxed);
        std::array<float, 4> w {};

        for (size_t i = 0; i < w.size(); ++i)
            w[i] = processor.liveLayerWeight[i].load (std::memory_order_relaxed);

        const bool on = processor.apvts.getRawParameterValue ("path_on")->load() > 0.5f;
        const int mode = (int) processor.apvts.getRawParameterValue ("path_mode")->load();

        // Exact compares on purpose: a still point costs no repaint, and a NaN always repaints.
        if (x == morphX && y == morphY && w == weights && on == pathOn && mode == pathMode && isPlaying == playing)
            return;

        morphX = x;
        morphY = y;
        weights = w;
        pathOn = on;
        pathMode = mode;
        playing = isPlaying;
        repaint();
    }

    //==============================================================================
    void MorphPad::mouseDown (const juce::MouseEvent& e)
    {
        path = processor.getMorphPath();
        const auto position = e.position;
        const int hit = pointIndexAt (position);

        if (e.mods.isRightButtonDown())
        {
            if (hit >= 0 && path.validCount() >= 2)
            {
                path.removePoint (hit);
                commitPath();
            }
            return;
        }

        if (hit >= 0)
        {
            selected = hit;
            repaint();
            return;
        }

        const int count = path.validCount();

        if (count >= velvara::Shape::maxPoints)
            return;

        path.count = count;
        path.points[(size_t) count] = toUnit (position);
        ++path.count;
        selected = count;
        commitPath();
    }

    void MorphPad::mouseDrag (const juce::MouseEvent& e)
    {
        if (selected < 0 || selected >= path.validCount())
            return;

        path.points[(size_t) selected] = toUnit (e.position);
        commitPath();
    }

    void MorphPad::mouseUp (const juce::MouseEvent&)
    {
        selected = -1;
        repaint();
    }

    void MorphPad::mouseDoubleClick (const juce::MouseEvent& e)
    {
        const int hit = pointIndexAt (e.position);

        if (hit >= 0 && path.validCount() > 1)
        {
            path.removePoint (hit);
            selected = -1;
            commitPath();
        }
    }

    //==============================================================================
    void MorphPad::rebuildBackground (int pixelWidth, int pixelHeight, float scale)
    {
        background = juce::Image (juce::Image::ARGB, pixelWidth, pixelHeight, true, juce::SoftwareImageType());
        juce::Graphics g (background);
        g.addTransform (juce::AffineTransform::scale (scale));

        const auto bounds = getLocalBounds().toFloat();
        lx::drawSurface (g, bounds, 1.0f, 1);

        if (const auto& image = lx::getCachedImage ("backdrop_jpg", pixelWidth, pixelHeight); image.isValid())
        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path clip;
            clip.addRoundedRectangle (bounds.reduced (4.0f), 5.0f);
            g.reduceClipRegion (clip);
            g.setOpacity (0.075f);
            g.drawImage (image, bounds, juce::RectanglePlacement::fillDestination);
        }

        const auto pad = padArea();
        const auto grid = juce::Colour (0xfff3e7d8).withAlpha (0.085f);
        g.setColour (grid);

        for (int i = 1; i <= 3; ++i)
        {
            const auto x = (float) juce::roundToInt (pad.getX() + pad.getWidth() * (float) i / 4.0f);
            const auto y = (float) juce::roundToInt (pad.getY() + pad.getHeight() * (float) i / 4.0f);
            g.fillRect (juce::Rectangle<float> (x, pad.getY(), 1.0f, pad.getHeight()));
            g.fillRect (juce::Rectangle<float> (pad.getX(), y, pad.getWidth(), 1.0f));
        }

        g.drawRect (pad, 1.0f);
    }

    void MorphPad::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto pad = padArea();

        if (pad.getWidth() <= 0.0f || pad.getHeight() <= 0.0f)
            return;

        const auto scale = lx::physicalPixelScale (g);
        const int pixelWidth = juce::roundToInt (bounds.getWidth() * scale);
        const int pixelHeight = juce::roundToInt (bounds.getHeight() * scale);

        if (! background.isValid() || background.getWidth() != pixelWidth || background.getHeight() != pixelHeight)
            rebuildBackground (pixelWidth, pixelHeight, scale);

        g.setOpacity (1.0f);
        g.drawImage (background, bounds);

        // Corner glows grow with each layer's weight; the chips name the corners.
        const std::array<juce::Point<float>, 4> corners { pad.getTopLeft(), pad.getTopRight(),
                                                          pad.getBottomLeft(), pad.getBottomRight() };
        for (int i = 0; i < 4; ++i)
        {
            const auto corner = corners[(size_t) i];
            const auto glow = accent.interpolatedWith (lx::layerColour (i), 0.55f);
            const auto alpha = std::sqrt (juce::jlimit (0.0f, 1.0f, weights[(size_t) i])) * 0.16f;
            g.setGradientFill (juce::ColourGradient (glow.withAlpha (alpha), corner,
                                                     glow.withAlpha (0.0f), corner.translated (0.86f * pad.getWidth(), 0.0f),
                                                     true));
            g.fillRect (bounds.reduced (4.0f));
            drawLayerChip (g, juce::Rectangle<float> (16.0f, 14.0f).withCentre (corner), i);
        }

        const int count = path.validCount();

        if (count >= 2)
        {
            juce::Path line;
            line.startNewSubPath (toPixel (path.points[0]));

            for (int j = 1; j < count; ++j)
                line.lineTo (toPixel (path.points[(size_t) j]));

            if (pathMode == 0)
                line.closeSubPath();

            g.setColour (accent.withAlpha (pathOn ? 0.55f : 0.25f));
            g.strokePath (line, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        g.setFont (lx::monoFont (10.0f, true));

        for (int j = 0; j < count; ++j)
        {
            const auto centre = toPixel (path.points[(size_t) j]);
            const auto circle = juce::Rectangle<float> (15.0f, 15.0f).withCentre (centre);
            const bool highlighted = j == selected || (selected < 0 && pathOn && j == 0);

            g.setColour (juce::Colour (0xff363840));
            g.fillEllipse (circle);

            if (highlighted)
            {
                g.setColour (juce::Colour (0xffe6a56e).withAlpha (0.82f));
                g.drawEllipse (circle.reduced (0.5f), 1.0f);
            }

            g.setColour (juce::Colour (0xfff3e7d8));
            g.drawText (juce::String (j + 1), circle, juce::Justification::centred, false);
        }

        const juce::Point<float> point { inset + pad.getWidth() * morphX, inset + pad.getHeight() * morphY };

        if (playing)
        {
            g.setGradientFill (juce::ColourGradient (accent.withAlpha (0.66f), point,
                                                     accent.withAlpha (0.0f), point.translated (9.0f, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (point));
        }

        const auto dot = juce::Rectangle<float> (9.0f, 9.0f).withCentre (point);
        g.setColour (juce::Colour (0xff0f1013));
        g.fillEllipse (dot);

        const auto ring = juce::Colour (playing ? 0xffeccfa6 : 0xffd0bfa6);
        g.setColour (ring);
        g.drawEllipse (dot.reduced (0.5f), 1.0f);
        g.fillEllipse (juce::Rectangle<float> (3.0f, 3.0f).withCentre (point));
    }
}
