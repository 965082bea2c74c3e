/*
 * Draws the brand: a mark of nine cubic wave strokes fanned about one path, followed by the
 * wordmark, placed left, right or centred in an area and clipped to it. brandWidth gives the
 * unclipped width: the mark's 2.3 heights, a 0.7-height gap, then the text.
 */
#include "lx/look/Brand.h"
#include "lx/text/Fonts.h"
#include "lx/look/KitColours.h"
#include "lx/look/Painters.h"

#include <cmath>

namespace lx
{
    namespace
    {
        const char* const wordmark = "BRISKLANE AUDIO";

        // The wave's knots across the mark (fractions of its width and height) and how far each one
        // follows a stroke's fan offset: the strokes meet near the ends and part at crests and troughs.
        struct Knot { float x, y, fan; };
        constexpr Knot knots[] = { { 0.0f,  0.70f, 0.10f },
                                   { 0.24f, 0.30f, 1.00f },
                                   { 0.50f, 0.76f, 1.00f },
                                   { 0.76f, 0.40f, 0.75f },
                                   { 1.0f,  0.62f, 0.15f } };

        juce::Colour lightened (juce::Colour c)
        {
            // Moves each channel toward white, keeping 62.5% of its distance from it: 0 becomes 95
            // and 200 becomes 220.
            auto lift = [] (juce::uint8 v) { return (juce::uint8) (255.0f - 0.625f * (255.0f - (float) v)); };
            return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()));
        }
    }

    void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        const auto h = area.getHeight();
        const auto b = juce::jmin (2.3f * h, area.getWidth());
        const auto x = area.getX(), y = area.getY();
        const auto wu = juce::jmax (0.045f * h, 0.7f);
        // Rebuilt from its channels, so the caller's alpha plays no part.
        const auto base = juce::Colour (colour.getRed(), colour.getGreen(), colour.getBlue());
        const auto light = lightened (base);

        for (int k = 0; k <= 8; ++k)
        {
            // t runs from -0.5 to 0.5 across the nine strokes. r is 1 for the middle stroke and
            // 0.3 for the outer two, so the outer strokes are thinner and fainter. At h = 20, the
            // outer strokes sit 3.4 above and below the middle one wherever fan is 1.
            const auto t = (float) k / 8.0f - 0.5f;
            const auto u = 0.34f * h * t;
            const auto r = 1.0f - 1.4f * std::abs (t);

            auto point = [&] (const Knot& n) { return juce::Point<float> (x + n.x * b, y + n.y * h + n.fan * u); };

            juce::Path wave;
            wave.startNewSubPath (point (knots[0]));

            for (size_t i = 1; i < std::size (knots); ++i)
            {
                const auto from = point (knots[i - 1]), to = point (knots[i]);
                // Control points half the segment's width in, at the endpoints' heights, make each
                // knot a flat crest or trough.
                const auto half = (to.x - from.x) * 0.5f;
                wave.cubicTo (from.x + half, from.y, to.x - half, to.y, to.x, to.y);
            }

            // Both ends take the base colour at alpha 0.15 + 0.5r, and the stretch from 0.25 to
            // 0.8 takes the lightened colour at 0.35 + 0.65r.
            juce::ColourGradient fill (base.withAlpha (alphaByte (0.15f + 0.5f * r)), x, 0.0f,
                                       base.withAlpha (alphaByte (0.15f + 0.5f * r)), x + b, 0.0f, false);
            fill.addColour (0.25, light.withAlpha (alphaByte (0.35f + 0.65f * r)));
            fill.addColour (0.8, light.withAlpha (alphaByte (0.35f + 0.65f * r)));
            g.setGradientFill (fill);
            g.strokePath (wave, juce::PathStrokeType ((0.6f + 0.6f * r) * wu, juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
        }
    }

    float drawBrand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour textColour,
                     juce::Justification placement)
    {
        const auto h = area.getHeight();
        const auto font = brandWordmarkFont (h);
        const auto mark = 2.3f * h, gap = 0.7f * h;
        const auto textWidth = font.getStringWidthFloat (wordmark);
        // Never wider than the area. The mark keeps its full 2.3 heights, so only the text loses
        // width.
        const auto used = juce::jmin (mark + gap + textWidth, area.getWidth());

        auto left = area.getX();

        if (placement.testFlags (juce::Justification::right))
            left = area.getRight() - used;
        else if (placement.testFlags (juce::Justification::horizontallyCentred))
            left = area.getCentreX() - used / 2.0f;

        drawBrandMark (g, { left, area.getY() - 0.1f * h, mark, 1.1f * h }, colours::brandMark);

        const juce::Rectangle<float> textArea (left + mark + gap, area.getY(), used - mark - gap, h);

        // The width is zero or negative when the area leaves no room past the mark and gap.
        if (textArea.getWidth() > 0.0f)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (textArea.toNearestIntEdges());
            g.setColour (textColour);
            g.setFont (font);
            // The text box is one height wider than the text, so the clip set above, not the box,
            // decides where the text is cut.
            g.drawText (wordmark, textArea.withWidth (textWidth + h), juce::Justification::centredLeft, false);
        }

        return used;
    }

    float brandWidth (float height)
    {
        return brandWordmarkFont (height).getStringWidthFloat (wordmark) + 3.0f * height;
    }
}
