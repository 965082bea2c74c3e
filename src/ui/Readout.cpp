#include "ui/Readout.h"

#include <cstring>
#include <numeric>
#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/text/GlyphPictures.h"

namespace velvara::ui
{
    namespace
    {
        // Archivo has no arrows; a run holding one is set in JetBrains Mono instead.
        bool holdsArrow (const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                if (*p >= 0x2190 && *p <= 0x21ff)
                    return true;

            return false;
        }

        // Live figures compare their texts every frame: equal texts are equal bytes, compared at
        // once rather than decoded character by character as String's own comparison does.
        bool sameText (const juce::String& a, const juce::String& b) noexcept
        {
            const auto* x = a.toRawUTF8();
            const auto* y = b.toRawUTF8();
            return x == y || std::strcmp (x, y) == 0;
        }

        bool sameRun (const Readout::Segment& a, const Readout::Segment& b)
        {
            return sameText (a.text, b.text) && a.colour == b.colour;
        }
    }

    Readout::Readout (float fontHeight, int justificationFlags)
        : height (fontHeight), justification (justificationFlags)
    {
        setInterceptsMouseClicks (false, false);
    }

    Readout::~Readout() = default;

    void Readout::setSegments (std::vector<Segment> next)
    {
        if (std::equal (next.begin(), next.end(), segments.begin(), segments.end(), sameRun))
            return;

        const auto area = changedArea (segments, next);
        segments = std::move (next);
        repaint (area);
    }

    void Readout::setText (const juce::String& text, juce::Colour colour)
    {
        setSegments ({ Segment { text, colour } });
    }

    float Readout::startX (float totalWidth) const
    {
        const auto w = (float) getWidth();
        float x = 0.0f;

        if ((justification & juce::Justification::horizontallyCentred) != 0)
            x = w / 2.0f - totalWidth / 2.0f;
        else if ((justification & juce::Justification::right) != 0)
            x = w - totalWidth;

        // A text wider than the readout starts at the left edge.
        return juce::jmax (0.0f, x);
    }

    void Readout::updateFonts() const
    {
        if (fontHeight == height)
            return;

        fontHeight = height;
        textFont = lx::makeFont (lx::archivoRegularTypeface(), height, 0);
        arrowFont = lx::monoFont (height);
        measured.clear();
    }

    const std::vector<float>& Readout::widthsOf (const std::vector<Segment>& list) const
    {
        updateFonts();

        if (std::equal (list.begin(), list.end(), measured.begin(), measured.end(), sameRun))
            return measuredWidths;

        // A run with the text of the one measured in its place keeps its width: most changes
        // change one number of a line.
        std::vector<float> widths;
        widths.reserve (list.size());

        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto& text = list[i].text;
            widths.push_back (i < measured.size() && sameText (measured[i].text, text) ? measuredWidths[i]
                                                                                       : fontFor (holdsArrow (text)).getStringWidthFloat (text));
        }

        measured = list;
        measuredWidths = std::move (widths);
        return measuredWidths;
    }

    juce::Rectangle<int> Readout::changedArea (const std::vector<Segment>& before, const std::vector<Segment>& after) const
    {
        // Each list's runs laid out: where each starts, and where the text ends.
        const auto layOut = [this] (const std::vector<Segment>& list, std::vector<float>& starts)
        {
            const auto widths = widthsOf (list);    // a copy: the next call measures another list
            auto x = startX (std::accumulate (widths.begin(), widths.end(), 0.0f));

            for (auto width : widths)
            {
                starts.push_back (x);
                x += width;
            }

            starts.push_back (x);
        };

        std::vector<float> from, to;
        layOut (before, from);
        layOut (after, to);

        size_t first = 0;

        while (first < before.size() && first < after.size()
               && sameRun (before[first], after[first]) && from[first] == to[first] && from[first + 1] == to[first + 1])
            ++first;

        // Glyphs may reach a little past their advance; a text cut short ends in an ellipsis.
        const auto margin = 2.0f + 0.25f * height;
        const auto left = juce::jmin (from[first], to[first]) - margin;
        const auto right = juce::jmax (from.back(), to.back()) + margin;
        const auto width = (float) getWidth();

        const auto start = juce::jmax (0.0f, left);
        return juce::Rectangle<float> (start, 0.0f, juce::jmax (0.0f, juce::jmin (width, right) - start),
                                       (float) getHeight()).getSmallestIntegerContainer();
    }

    // Each run as Graphics::drawText draws it (nothing where the text is empty or its area lies
    // outside the clip; else the line cut to the area's width with an ellipsis, centred left in
    // it), from glyphs laid out only when the run's text or area changed, each blended in from a
    // picture of it.
    void Readout::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth();
        const auto& widths = widthsOf (segments);
        auto x = startX (std::accumulate (widths.begin(), widths.end(), 0.0f));

        if (laidOut.size() != segments.size())
            laidOut.resize (segments.size());

        for (size_t i = 0; i < segments.size() && x < w; ++i)
        {
            const auto& segment = segments[i];
            const juce::Rectangle<float> area (x, 0.0f, juce::jmin (w - x, widths[i] + 1.0f), (float) getHeight());
            x += widths[i];

            if (segment.text.isEmpty() || ! g.clipRegionIntersects (area.getSmallestIntegerContainer()))
                continue;

            auto& run = laidOut[i];

            if (! sameText (run.text, segment.text) || run.area != area || run.height != fontHeight)
            {
                run.text = segment.text;
                run.area = area;
                run.height = fontHeight;
                run.arrow = holdsArrow (segment.text);
                run.glyphs.clear();
                run.glyphs.addCurtailedLineOfText (fontFor (run.arrow), run.text, 0.0f, 0.0f, area.getWidth(), true);
                run.glyphs.justifyGlyphs (0, run.glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(),
                                          area.getHeight(), juce::Justification::centredLeft);
            }

            g.setFont (fontFor (run.arrow));
            g.setColour (segment.colour);
            lx::drawGlyphs (g, run.glyphs, fontFor (run.arrow));
        }
    }
}
