/*
 * Draws one layer's sample and its sounding grains, and turns clicks, menu choices and file drops
 * into load, clear or file requests through the callbacks. refresh() takes the processor's current
 * sample for the layer and computes its normalised peaks. paint() renders the surface, grid and
 * peak columns once into waveformImage at the display's physical scale. With a sample, each paint
 * then composes a frame in the GrainCanvas from that picture, the read window and the grains, and
 * draws marks and text over it. Grain heads are blitted from sprites pre-rendered per strength and
 * scale.
 */
#include "ui/WaveView.h"

#include "resources/EmbeddedResources.h"
#include "lx/controls/OwnedMenus.h"
#include "lx/look/Theme.h"
#include "processor/VelvaraProcessor.h"
#include "ui/EditorColours.h"
#include "ui/SampleFiles.h"

namespace velvara::ui
{
    namespace
    {
        juce::Colour atAlpha (juce::Colour colour, float fraction)
        {
            return colour.withAlpha (lx::alphaByte (fraction));
        }

        // Wraps a sample position into 0..1, negatives included: -0.25 gives 0.75.
        float fractionalPart (float t)
        {
            return t - std::floor (t);
        }

        // Item ids start at 1 because a popup menu reports 0 when it is dismissed without a
        // choice.
        constexpr int menuLoad = 1, menuClear = 2;
    }

    WaveView::WaveView (VelvaraProcessor& p, int layerIndex, const GrainFeed& grainFeed, bool isLarge)
        : processor (p), layer (layerIndex), feed (grainFeed), large (isLarge),
          sprayValue (p.apvts.getRawParameterValue (velvara::layerParamId (layerIndex, "spray")))
    {
        // Layer 0 shows as A, 1 as B, and so on.
        setTooltip ("Layer " + juce::String::charToString ((juce::juce_wchar) ('A' + layer))
                    + ": click to load a file, right-click for the menu, or drop an audio file");
    }

    WaveView::~WaveView() = default;

    //==============================================================================
    void WaveView::refresh()
    {
        // The slot is loaded once. When the pointer equals the held one, nothing else is done.
        auto sample = processor.samples[(size_t) layer].load();

        if (sample == heldSample)
            return;

        heldSample = std::move (sample);
        peaks.clear();
        // Clearing the picture makes the next paint render the background again with the new
        // peaks.
        waveformImage = {};

        if (heldSample != nullptr)
        {
            fileName = sampleFileName (heldSample->path, true);
            peaks = computePeaks (*heldSample);
        }
        else
        {
            fileName = {};
        }

        repaint();
    }

    void WaveView::releaseSample()
    {
        heldSample.reset();
        fileName = {};
        peaks = {};
        waveformImage = {};
        frame.release();
    }

    std::vector<float> WaveView::computePeaks (const velvara::SampleData& sample)
    {
        // The result always has numPeaks entries. An empty, channel-less or cleared buffer gives
        // all zeros.
        std::vector<float> result ((size_t) numPeaks, 0.0f);
        const auto& buffer = sample.buffer;
        const auto n = (juce::int64) buffer.getNumSamples();
        // Only the first two channels count toward a peak.
        const int channels = juce::jmin (2, buffer.getNumChannels());

        if (n <= 0 || channels <= 0 || buffer.hasBeenCleared())
            return result;

        float largest = 0.0f;

        for (int c = 0; c < numPeaks; ++c)
        {
            // Bucket c covers samples n*c/numPeaks up to n*(c+1)/numPeaks. With fewer samples than
            // buckets, count is forced to 1, so several buckets read the same sample. For n=1000,
            // buckets 0 to 4 all read sample 0.
            const auto from = n * c / numPeaks;
            const auto count = juce::jmax ((juce::int64) 1, n * (c + 1) / numPeaks - from);
            float peak = 0.0f;

            for (int ch = 0; ch < channels; ++ch)
            {
                const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (ch, (int) from), (int) count);
                // A bucket's peak is the largest absolute value over its range in every counted
                // channel.
                peak = juce::jmax (peak, std::abs (range.getStart()), std::abs (range.getEnd()));
            }

            result[(size_t) c] = peak;
            largest = juce::jmax (largest, peak);
        }

        // A quiet sample is lifted, but never by more than 20 times.
        const auto gain = 1.0f / juce::jmax (largest, 0.05f);

        // If the largest peak is 0.5, the gain is 2 and the loudest bucket becomes 1. If it is
        // 0.01, the gain is capped at 20 and that bucket becomes 0.2.
        for (auto& peak : result)
            peak *= gain;

        return result;
    }

    std::vector<float> WaveView::reduceToColumns (const std::vector<float>& source, float width)
    {
        const int count = (int) source.size();
        // There is one column per two pixels, at least one: a width of 100 gives 50 columns, and a
        // width of 0 still gives 1.
        const int columns = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, width) / 2.0f));
        std::vector<float> result ((size_t) columns, 0.0f);

        if (count == 0)
            return result;

        for (int j = 0; j < columns; ++j)
        {
            // from stays below count and to stays at least from+1, so each column takes the
            // maximum of a nonempty range. This holds even when there are more columns than peaks.
            const int from = juce::jmin (count - 1, (int) ((juce::int64) count * j / columns));
            const int to = juce::jmin (count, juce::jmax (from + 1, (int) ((juce::int64) count * (j + 1) / columns)));
            result[(size_t) j] = *std::max_element (source.begin() + from, source.begin() + to);
        }

        return result;
    }

    int WaveView::shownGrainCount() const
    {
        return juce::jmin ((int) feed.layerGrains[(size_t) layer].size(), maxShownGrains());
    }

    bool WaveView::showsGrains() const
    {
        // Grains are drawn only while the feed has a snapshot and marks itself live.
        return feed.snapshot != nullptr && feed.live;
    }

    //==============================================================================
    void WaveView::mouseEnter (const juce::MouseEvent&)  { repaint(); }
    void WaveView::mouseExit (const juce::MouseEvent&)   { repaint(); }

    void WaveView::mouseUp (const juce::MouseEvent& e)
    {
        // A press that turned into a drag is not taken as a click.
        if (e.mouseWasDraggedSinceMouseDown())
            return;

        if (e.mods.isPopupMenu())
        {
            // The menu answers asynchronously. If the view is deleted before a choice is made, the
            // SafePointer is null and the choice is ignored.
            juce::Component::SafePointer<WaveView> safeThis (this);
            lx::menus::show (*this, buildMenu(), juce::PopupMenu::Options().withTargetComponent (this),
                             [safeThis] (int result)
                             {
                                 if (safeThis != nullptr)
                                     safeThis->menuItemChosen (result);
                             });
            return;
        }

        if (onLoadRequest != nullptr)
            onLoadRequest();
    }

    juce::PopupMenu WaveView::buildMenu() const
    {
        juce::PopupMenu menu;
        menu.addItem (menuLoad, "Load file...", true);
        // Clear is enabled only while the processor's slot holds a sample. The slot is read fresh,
        // not taken from heldSample.
        menu.addItem (menuClear, "Clear", processor.samples[(size_t) layer].load() != nullptr);
        return menu;
    }

    void WaveView::menuItemChosen (int result)
    {
        // A dismissed menu, an unknown id or an unset callback does nothing.
        if (result == menuLoad && onLoadRequest != nullptr)
            onLoadRequest();
        else if (result == menuClear && onClearRequest != nullptr)
            onClearRequest();
    }

    //==============================================================================
    // Only a drag that carries a regular file is taken: a folder would load nothing, and a named
    // pipe called "x.wav" would block the message thread once opened.
    bool WaveView::isInterestedInFileDrag (const juce::StringArray& files)
    {
        return firstRegularFile (files).isNotEmpty();
    }

    void WaveView::fileDragEnter (const juce::StringArray&, int, int)
    {
        dragHover = true;
        repaint();
    }

    void WaveView::fileDragExit (const juce::StringArray&)
    {
        dragHover = false;
        repaint();
    }

    void WaveView::filesDropped (const juce::StringArray& files, int, int)
    {
        // The drop also ends the hover outline.
        dragHover = false;
        repaint();

        // Only the first regular file of the drop is loaded; the other paths are ignored.
        const auto path = firstRegularFile (files);

        if (path.isNotEmpty() && onFileDropped != nullptr)
            onFileDropped (juce::File (path));
    }

    void WaveView::resized()
    {
        // The cached picture no longer fits the new size, so it is dropped and rendered again on
        // the next paint.
        waveformImage = {};
    }

    //==============================================================================
    void WaveView::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto scale = lx::physicalPixelScale (g);
        // inner is the view less its one-pixel rim, rounded to whole pixels. The frame and all
        // later drawing are clipped to it.
        const auto inner = juce::Rectangle<float> (x0 + 1.0f, y0 + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f))
                               .toNearestInt();

        // Surface, grid and waveform change only with the sample, the size and the display scale:
        // they are drawn once into an image at physical resolution. With a sample, each paint
        // copies it and blends the read window and the grains into the copy.
        if (! waveformImage.isValid() || std::abs (scale - imageScale) > 0.01f)
            renderBackground (scale);

        // A held sample without peaks is drawn like an empty slot.
        const auto withSample = heldSample != nullptr && ! peaks.empty();

        if (withSample)
            composeFrame (bounds, inner);

        g.setOpacity (1.0f);
        // Both images are at physical resolution and are stretched onto the logical bounds.
        g.drawImage (withSample ? frame.getImage() : waveformImage, bounds, juce::RectanglePlacement::stretchToFit);

        g.reduceClipRegion (inner);

        if (withSample)
            paintMarks (g, bounds);
        else if (large)
        {
            paintLoadInvitation (g, bounds);
        }
        else
        {
            paintEmptySlot (g, bounds);
        }

        // paintGrainCount returns early unless grains are shown.
        if (heldSample != nullptr)
            paintGrainCount (g, bounds);

        if (dragHover)
        {
            // A drag over the view outlines it in the layer's colour.
            g.setColour (lx::layerColour (layer));
            g.drawRoundedRectangle (x0 + 1.0f, y0 + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f), 3.0f, 2.0f);
        }
    }

    juce::RectangleList<float> WaveView::opaqueArea() const
    {
        return lx::surfaceOpaqueArea (getLocalBounds().toFloat(), 1.0f, 1);
    }

    void WaveView::renderBackground (float scale)
    {
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto bounds = juce::Rectangle<float> (w, h);

        imageScale = scale;
        // The image is the logical size times the scale, at least one pixel each way: 300 x 80 at
        // scale 2 gives 600 x 160. The transform lets the drawing below use logical coordinates.
        waveformImage = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt (w * scale)),
                                     juce::jmax (1, juce::roundToInt (h * scale)), true);
        juce::Graphics g (waveformImage);
        g.addTransform (juce::AffineTransform::scale (scale));

        lx::drawSurface (g, bounds, 1.0f, 1);

        // The dotted grid: seven columns and the centre row, one dot every four pixels.
        juce::RectangleList<float> dots;

        for (int i = 1; i <= 7; ++i)
        {
            // Column i sits at i/8 of the width, rounded to a whole pixel. For w=320, that gives x
            // = 40, 80, ... 280.
            const auto x = (float) juce::roundToInt ((float) i * w / 8.0f);

            for (auto y = 0.0f; y < h; y += 4.0f)
                dots.addWithoutMerging ({ x, y, 1.0f, 1.0f });
        }

        const auto rowY = (float) juce::roundToInt (h / 2.0f);

        for (auto x = 0.0f; x < w; x += 4.0f)
            dots.addWithoutMerging ({ x, rowY, 1.0f, 1.0f });

        g.setColour (colours::sheen (0x12));
        g.fillRectList (dots);

        if (heldSample != nullptr && ! peaks.empty())
        {
            // The peaks stay inside the one-pixel rim and are drawn in an area inset by two
            // pixels.
            g.reduceClipRegion (juce::Rectangle<float> (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f)).toNearestInt());
            const auto area = juce::Rectangle<float> (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));
            // Columns are one pixel wide at an alpha factor of 0.64.
            drawPeakColumns (g, area, reduceToColumns (peaks, area.getWidth()), lx::layerColour (layer), 1.0f, 0.64f);
        }
    }

    WaveView::ReadWindow WaveView::readWindow() const
    {
        // A snapshot with serial 0 is not used. The processor's live position and the spray
        // parameter are used instead, with no scan.
        if (feed.snapshot != nullptr && feed.snapshot->serial != 0)
        {
            const auto& record = feed.snapshot->layers[(size_t) layer];
            return { record.position, record.spray, record.scan, record.scanPhase };
        }

        return { processor.liveLayerPosition[(size_t) layer].load (std::memory_order_relaxed),
                 sprayValue != nullptr ? sprayValue->load (std::memory_order_relaxed) : 0.0f, 0.0f, 0.0f };
    }

    // The read window (where the engine reads now, widened by the spray) and the grains over the
    // cached picture, clipped inside the view's one-pixel rim.
    void WaveView::composeFrame (juce::Rectangle<float> bounds, juce::Rectangle<int> inner)
    {
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto window = readWindow();
        // e is the window's centre shifted by the scan phase. The window spans spray/2 to either
        // side and wraps across the sample's end.
        const auto e = window.position + window.scanPhase;

        // The frame starts from the cached picture at its scale and is limited to inner.
        frame.begin (waveformImage, imageScale, inner);

        const auto windowColour = lx::layerColour (layer).withAlpha ((juce::uint8) 0x13);
        forEachWrappedPiece (e - window.spray / 2.0f, e + window.spray / 2.0f, [&] (float a, float b)
        {
            frame.fillRect ({ x0 + a * w, y0, (b - a) * w, h }, windowColour);
        });

        if (showsGrains())
            paintGrains (bounds);
    }

    void WaveView::paintMarks (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto window = readWindow();

        g.setColour (atAlpha (colours::playPosition, 0.44f));
        // The play position mark is a one-pixel line centred on the wrapped position, kept 3
        // pixels from the top and bottom.
        g.fillRect (juce::Rectangle<float> (x0 + fractionalPart (window.position) * w - 0.5f, y0 + 3.0f, 1.0f, juce::jmax (0.0f, h - 6.0f)));

        // The dashed scan mark appears only while scan is away from zero. It sits at the position
        // plus the scan phase.
        if (std::abs (window.scan) > 0.0001f)
        {
            const auto x = x0 + fractionalPart (window.position + window.scanPhase) * w;
            const float dashes[] = { 3.0f, 3.0f };
            g.setColour (atAlpha (colours::valueText, 0.32f));
            g.drawDashedLine ({ x, y0, x, y0 + h }, dashes, 2, 1.0f);
        }

        // Only the large view names the file.
        if (large)
            lx::drawText (g, fileName, { x0 + 8.0f, y0 + 4.0f, juce::jmax (0.0f, w - 16.0f), 16.0f },
                          juce::Justification::centredLeft, colours::valueText, 12.0f);
    }

    void WaveView::paintGrains (juce::Rectangle<float> bounds)
    {
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto colour = lx::layerColour (layer);
        const auto& list = feed.layerGrains[(size_t) layer];
        const auto& snapshot = *feed.snapshot;
        const int n = (int) list.size();
        const int shown = shownGrainCount();

        // Bars are 10% of the height on the large view (at least 5 px) and 9% on the small one (at
        // least 3 px).
        const auto barHeight = large ? juce::jmax (0.1f * h, 5.0f) : juce::jmax (0.09f * h, 3.0f);
        const auto thickness = large ? 2.0f : 1.4f;

        // Sprites are rebuilt when missing or when the picture's scale has changed, so heads stay
        // on whole physical pixels.
        if (headSprites.empty() || std::abs (imageScale - spriteScale) > 0.01f)
            renderHeadSprites (imageScale);

        for (int j = 0; j < shown; ++j)
        {
            // Grains are picked evenly from the feed's list. With n=400 and shown=96, j = 0, 1, 2
            // picks entries 0, 4 and 8. Since shown never exceeds n, the index stays in range.
            const auto index = list[(size_t) ((juce::int64) j * n / shown)];

            // Indices outside the snapshot's filled grains, or beyond its array, are skipped.
            if (index < 0 || index >= juce::jmin (snapshot.grainCount, velvara::EngineSnapshot::maxGrains))
                continue;

            const auto& grain = snapshot.grains[(size_t) index];

            // The grain moved on since the snapshot was taken.
            const auto p = grain.progress + feed.age / juce::jmax (grain.seconds, 0.001f);

            // A grain whose extrapolated progress reaches 1 has ended and is not drawn. The
            // 0.001-second floor keeps the division finite.
            if (p >= 1.0f)
                continue;

            // span is how far the grain reads, in fractions of the sample, and done is the part
            // read so far. forEachWrappedPiece takes the ends in either order.
            const auto span = grain.rate * grain.seconds;
            const auto done = span * p;
            // Pan 0 sits at 16% of the height and pan 1 at 84%.
            const auto y = y0 + (grain.pan * 0.68f + 0.16f) * h;
            // Strength runs from 0.3 to 1. An amplitude of 0.4 or more gives 1, and 0.1 gives 0.3
            // + 0.7 * sqrt(0.25) = 0.65.
            const auto strength = 0.3f + 0.7f * std::sqrt (juce::jlimit (0.0f, 1.0f, grain.amplitude * 2.5f));

            // The faint bar shows the grain's whole read span; the thin line over it shows the
            // part already read.
            const auto trailColour = atAlpha (colour, strength * 0.22f);
            forEachWrappedPiece (grain.start, grain.start + span, [&] (float a, float b)
            {
                frame.fillRect ({ x0 + a * w, y - barHeight / 2.0f, juce::jmax (1.0f, (b - a) * w), barHeight }, trailColour);
            });

            const auto travelColour = atAlpha (colour, strength);
            forEachWrappedPiece (grain.start, grain.start + done, [&] (float a, float b)
            {
                frame.fillRect ({ x0 + a * w, y - thickness / 2.0f, (b - a) * w, thickness }, travelColour);
            });

            // The head: an arrow pointing the way the grain reads, and a bright dot.
            paintHead (x0 + fractionalPart (grain.start + done) * w, y, strength, grain.reversed);
        }
    }

    // A head is a pre-rendered mark blitted on whole physical pixels: hundreds of small
    // anti-aliased paths per paint would cost far more. The marks are composed in advance for
    // sixteen strengths; drawing the arrow and then the dot over the view gives the same pixels as
    // drawing the composed mark, and a strength step of 0.047 does not show.
    void WaveView::paintHead (float x, float y, float strength, bool reversed)
    {
        // Strength 0.3..1 maps to levels 0..15: strength 1 gives 15 and 0.58 gives 6. The reversed
        // sprites follow the 16 forward ones.
        const auto level = juce::jlimit (0, headLevels - 1, juce::roundToInt ((strength - 0.3f) / 0.7f * (float) (headLevels - 1)));
        const auto& sprite = headSprites[(size_t) ((reversed ? headLevels : 0) + level)];
        // spriteOrigin is the mark's top-left offset from the head in logical units. Scaling by
        // spriteScale and rounding places the sprite on whole physical pixels of the frame.
        frame.drawImageAt (sprite, juce::roundToInt ((x + spriteOrigin.x) * spriteScale), juce::roundToInt ((y + spriteOrigin.y) * spriteScale));
    }

    // Each mark: an arrow pointing back along the way the grain reads, in the layer's colour at the
    // strength, and the bright dot over it, centred on the head.
    void WaveView::renderHeadSprites (float scale)
    {
        spriteScale = scale;
        const auto c = markSize();
        const auto colour = lx::layerColour (layer);
        // reach is the arrow's 2c length plus a pixel. The sprite is 2*reach wide and 3c+2 tall,
        // with the head at its centre. Large at scale 2: c=2.8, reach 6.6, origin (-6.6, -5.2),
        // sprite 28 x 22 pixels.
        const auto reach = 2.0f * c + 1.0f;
        spriteOrigin = { -reach, -(1.5f * c + 1.0f) };
        const auto width = juce::jmax (1, (int) std::ceil (2.0f * reach * scale) + 1);
        const auto height = juce::jmax (1, (int) std::ceil (-2.0f * spriteOrigin.y * scale) + 1);

        headSprites.clear();

        for (int i = 0; i < 2 * headLevels; ++i)
        {
            // d flips the arrow for the reversed half of the sprites.
            const auto d = i >= headLevels ? -1.0f : 1.0f;
            // Level i%16 maps back to strengths 0.3..1 in steps of 0.7/15, about 0.047.
            const auto strength = 0.3f + 0.7f * (float) (i % headLevels) / (float) (headLevels - 1);

            juce::Image sprite (juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (sprite);
                g.addTransform (juce::AffineTransform::scale (scale).translated (-spriteOrigin.x * scale, -spriteOrigin.y * scale));
                g.setColour (atAlpha (colour, strength));
                g.drawLine (0.0f, 0.0f, -2.0f * c * d, -1.5f * c, 1.0f);
                g.drawLine (0.0f, 0.0f, -2.0f * c * d, 1.5f * c, 1.0f);
                // The dot is 0.2 more opaque than the arrow, capped at 1.
                g.setColour (atAlpha (colours::valueText, juce::jmin (strength + 0.2f, 1.0f)));
                g.fillEllipse (-c, -c, 2.0f * c, 2.0f * c);
            }

            headSprites.push_back (std::move (sprite));
        }
    }

    void WaveView::paintGrainCount (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        if (! showsGrains())
            return;

        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto active = feed.snapshot->layers[(size_t) layer].activeGrains;
        const int shown = shownGrainCount();
        const auto height = large ? 12.0f : 10.5f;

        auto text = juce::String (active) + (large ? " active" : "");

        // With 300 active grains and 96 shown on the small view, the text reads "300 / 96 shown".
        if (shown < active)
            text << " / " << shown << " shown";

        lx::drawText (g, text, { x0 + 6.0f, y0 + 3.0f, juce::jmax (0.0f, w - 12.0f), 14.0f },
                      juce::Justification::centredRight, colours::valueText, height);

        // When the layer's pool is full, a warning is drawn at the bottom right.
        if (feed.poolFull[(size_t) layer])
        {
            const auto area = juce::Rectangle<float> (x0 + 6.0f, y0 + 3.0f, juce::jmax (0.0f, w - 12.0f), juce::jmax (0.0f, h - 6.0f));
            lx::drawText (g, large ? "all 64 slots busy" : "full", area.withTop (area.getBottom() - 14.0f),
                          juce::Justification::centredRight, colours::warningText, height);
        }
    }

    void WaveView::paintLoadInvitation (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
        const auto cy = y0 + h / 2.0f;

        g.setColour (colours::valueText.withAlpha ((juce::uint8) 0x0f));

        for (int i = 1; i <= 7; ++i)
            g.fillRect (juce::Rectangle<float> (x0 + (float) i * w / 8.0f, y0 + 6.0f, 1.0f, juce::jmax (0.0f, h - 12.0f)));

        g.setColour (colours::valueText.withAlpha ((juce::uint8) 0x14));
        g.fillRect (juce::Rectangle<float> (x0 + 6.0f, cy, juce::jmax (0.0f, w - 12.0f), 1.0f));

        const juce::String text ("Drop audio here or click to load");
        const auto font = lx::makeFont (lx::archivoRegularTypeface(), 13.0f);
        // The text width is capped at w-42 so the 26-pixel icon block and the margins still fit.
        // The icon and text are then centred together as one group tw+26 wide.
        const auto tw = juce::jmax (0.0f, juce::jmin (font.getStringWidthFloat (text), w - 42.0f));
        const auto left = x0 + w / 2.0f - (tw + 26.0f) / 2.0f;
        const auto top = cy - 9.0f;

        g.setColour (colours::dropWell);
        // A dark well sits behind the icon and another behind the text.
        g.fillRect (juce::Rectangle<float> (left - 4.0f, top - 2.0f, 22.4f, 22.0f));
        g.fillRect (juce::Rectangle<float> (left + 18.4f, top, tw + 8.0f, 18.0f));

        // A page with a wave on it.
        g.setColour (colours::dropIcon);
        g.drawRoundedRectangle (left, top, 14.4f, 18.0f, 2.0f, 1.0f);
        juce::Path wave;

        for (int k = 0; k <= 8; ++k)
        {
            // Nine points trace one sine period across the middle 64% of the page, 2.88 px high.
            const juce::Point<float> p (left + 14.4f * (0.18f + 0.64f * (float) k / 8.0f),
                                        top + 9.0f + 2.88f * std::sin (6.28f * (float) k / 8.0f));
            if (k == 0)
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }

        g.strokePath (wave, juce::PathStrokeType (1.0f));

        g.setColour (colours::dropText);
        g.setFont (font);
        g.drawText (text, juce::Rectangle<float> (left + 22.4f, cy - 10.0f, tw + 2.0f, 20.0f), juce::Justification::centredLeft, true);
    }

    void WaveView::paintEmptySlot (juce::Graphics& g, juce::Rectangle<float> bounds)
    {
        const auto x0 = bounds.getX(), y0 = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

        juce::Path outline, dashed;
        outline.addRoundedRectangle (x0 + 3.0f, y0 + 3.0f, juce::jmax (0.0f, w - 6.0f), juce::jmax (0.0f, h - 6.0f), 4.0f);
        const float dashes[] = { 3.0f, 3.0f };
        juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (colours::captionText.withAlpha ((juce::uint8) 0x29));
        g.fillPath (dashed);

        // While hovered or dragged over, a line of text replaces the icon.
        if (isMouseOver() || dragHover)
        {
            lx::drawText (g, "Click or drop audio to load", bounds, juce::Justification::centred, colours::captionText, 11.5f);
            return;
        }

        // A page with a down arrow.
        const auto cx = x0 + w / 2.0f, cy = y0 + h / 2.0f;
        g.setColour (atAlpha (colours::captionText, 0.75f));
        g.drawRoundedRectangle (cx - 6.0f, cy - 7.0f, 12.0f, 14.0f, 2.0f, 1.0f);

        juce::Path arrow;
        arrow.startNewSubPath (cx, cy - 4.0f);
        arrow.lineTo (cx, cy + 3.0f);
        arrow.startNewSubPath (cx - 3.0f, cy);
        arrow.lineTo (cx, cy + 3.0f);
        arrow.lineTo (cx + 3.0f, cy);
        g.strokePath (arrow, juce::PathStrokeType (1.0f));
    }

    //==============================================================================
    void WaveView::drawPeakColumns (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<float>& columns,
                                    juce::Colour colour, float columnWidth, float alpha)
    {
        const int count = (int) columns.size();

        if (count == 0)
            return;

        const auto ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();
        const auto cy = ay + ah / 2.0f;
        // Bars are columnWidth wide with a step of at least 2 px, which leaves gaps between them.
        const auto step = juce::jmax (2.0f * columnWidth, 2.0f);
        juce::RectangleList<float> bars;

        for (auto u = ax; u < ax + aw; u += step)
        {
            // Each bar takes the column at its relative x. With aw=100 and 50 columns, u at ax+30
            // picks column 15.
            const auto index = juce::jlimit (0, count - 1, (int) ((u - ax) / juce::jmax (aw, 1.0f) * (float) count));
            const auto v = juce::jlimit (0.0f, 1.0f, columns[(size_t) index]);
            // A value of 1 spans 92% of the area's height. The minimum keeps silent columns
            // visible as a bar columnWidth tall.
            const auto half = ah * v * 0.46f;
            bars.addWithoutMerging ({ std::floor (u), cy - juce::jmax (half, columnWidth / 2.0f),
                                      juce::jmax (columnWidth, 1.0f), juce::jmax (2.0f * half, columnWidth) });
        }

        // The gradient is faint at the top and bottom edges and brightest at the centre line,
        // where the colour is mixed toward valueText.
        juce::ColourGradient gradient (atAlpha (colour, 0.35f * alpha), 0.0f, ay, atAlpha (colour, 0.35f * alpha), 0.0f, ay + ah, false);
        gradient.addColour (0.32, atAlpha (colour, 0.8f * alpha));
        gradient.addColour (0.5, atAlpha (colour.interpolatedWith (colours::valueText, 0.45f), 0.95f * alpha));
        gradient.addColour (0.68, atAlpha (colour, 0.8f * alpha));
        g.setGradientFill (gradient);
        g.fillRectList (bars);

        g.setColour (atAlpha (colour, 0.1f * alpha));
        // A faint centre line runs across the whole area.
        g.fillRect (juce::Rectangle<float> (ax, cy - columnWidth / 2.0f, aw, juce::jmax (columnWidth / 2.0f, 1.0f)));
    }
}
