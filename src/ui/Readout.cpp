#include "ui/Readout.h"

#include "lx/EmbeddedResources.h"
#include "lx/Fonts.h"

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
    }

    Readout::Readout (float fontHeight, int justificationFlags)
        : height (fontHeight), justification (justificationFlags)
    {
        setInterceptsMouseClicks (false, false);
    }

    Readout::~Readout() = default;

    void Readout::setSegments (std::vector<Segment> next)
    {
        const bool same = std::equal (next.begin(), next.end(), segments.begin(), segments.end(),
                                      [] (const Segment& a, const Segment& b)
                                      {
                                          return a.text == b.text && a.colour == b.colour;
                                      });
        if (same)
            return;

        segments = std::move (next);
        repaint();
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

    void Readout::paint (juce::Graphics& g)
    {
        const auto font = lx::makeFont (lx::archivoRegularTypeface(), height, 0);
        const auto arrowFont = lx::monoFont (height);
        const auto w = (float) getWidth();

        std::vector<float> widths;
        widths.reserve (segments.size());
        float total = 0.0f;

        for (const auto& s : segments)
        {
            widths.push_back ((holdsArrow (s.text) ? arrowFont : font).getStringWidthFloat (s.text));
            total += widths.back();
        }

        auto x = startX (total);

        for (size_t i = 0; i < segments.size() && x < w; ++i)
        {
            g.setFont (holdsArrow (segments[i].text) ? arrowFont : font);
            g.setColour (segments[i].colour);
            g.drawText (segments[i].text, juce::Rectangle<float> (x, 0.0f, juce::jmin (w - x, widths[i] + 1.0f), (float) getHeight()),
                        juce::Justification::centredLeft, true);
            x += widths[i];
        }
    }
}
