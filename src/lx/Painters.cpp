/*
 * Draws the kit's panels, surfaces and captions, with every size in logical units multiplied by a
 * scale s. A panel stacks four offset shadows under a rounded gradient body, then adds a sheen on
 * its head, an inset outline, an amber glint along the top and an optional title. A surface is
 * either a plain well or, for style 1, a screen with inner shadows, side vignettes and two rims.
 * Line widths keep a floor of one physical pixel through physicalPixelScale. Captions are
 * upper-cased and shrink to fit through fittedCaptionFont.
 */
#include "lx/Painters.h"
#include "lx/EmbeddedResources.h"
#include "lx/FontFallback.h"
#include "lx/Fonts.h"
#include "lx/KitColours.h"

#include <cmath>

namespace lx
{
    namespace
    {
        // Alpha is a byte, 0 to 255.
        juce::Colour white (juce::uint8 alpha)  { return juce::Colours::white.withAlpha (alpha); }
        juce::Colour black (juce::uint8 alpha)  { return juce::Colours::black.withAlpha (alpha); }
        juce::Colour amber (juce::uint8 alpha)  { return colours::amberGlow.withAlpha (alpha); }

        // Both gradient points share x 0, so only the band's top and bottom set the ramp.
        void fillVertical (juce::Graphics& g, juce::Rectangle<float> band, juce::Colour top, juce::Colour bottom)
        {
            g.setGradientFill (juce::ColourGradient (top, 0.0f, band.getY(), bottom, 0.0f, band.getBottom(), false));
            g.fillRect (band);
        }

        juce::Path roundedOutline (juce::Rectangle<float> area, float radius)
        {
            juce::Path p;
            p.addRoundedRectangle (area, radius);
            return p;
        }

        // Each side moves in by inset, but the size never goes negative: a 4-wide area inset by 3
        // gives width 0 at x + 3.
        juce::Rectangle<float> insetClamped (juce::Rectangle<float> area, float inset)
        {
            return { area.getX() + inset, area.getY() + inset,
                     juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                     juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
        }
    }

    float physicalPixelScale (juce::Graphics& g)
    {
        // Contexts reporting under 1 count as 1, so the one-pixel floors never exceed a logical
        // unit.
        return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    }

    float lineThickness (juce::Graphics& g, float thickness)
    {
        // Rounds down to whole units, but never thinner than one physical pixel: 1.7 on a scale-2
        // context gives 1, and 0.4 gives 0.5.
        return juce::jmax (std::floor (thickness), 1.0f / physicalPixelScale (g));
    }

    juce::uint8 alphaByte (float fraction) noexcept
    {
        // Clamps both ends and rounds the rest: 0.2 gives 51.
        if (fraction <= 0.0f)
            return 0;

        if (fraction >= 1.0f)
            return 255;

        return (juce::uint8) std::nearbyint (fraction * 255.0f);
    }

    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float s)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

        // Each layer grows by one more s per side and is fainter. Layer 0 grows s with its top
        // 0.5s below the body's; layer 3 grows 4s with its top 1.1s below, at fraction 0.105.
        for (int k = 0; k < 4; ++k)
        {
            const auto grow = (float) (k + 1) * s;
            const juce::Rectangle<float> shadow (x - grow, y - grow + (1.2f * (float) k + 1.5f) * s,
                                                 juce::jmax (0.0f, w + 2.0f * grow), juce::jmax (0.0f, h + 2.0f * grow));
            g.setColour (juce::Colours::black.withAlpha (alphaByte (0.3f - 0.065f * (float) k)));
            // The radius grows with the layer, so each shadow keeps the body's curve pushed
            // outward.
            g.fillRoundedRectangle (shadow, 9.0f * s + grow);
        }

        const auto body = roundedOutline (area, 9.0f * s);
        g.setGradientFill (juce::ColourGradient (colours::panelHead, 0.0f, y, colours::panelFoot, 0.0f, y + h, false));
        g.fillPath (body);

        {
            juce::Graphics::ScopedSaveState state (g);
            // Clipping to the body keeps the square sheen band inside the rounded corners.
            g.reduceClipRegion (body);
            fillVertical (g, { x, y, w, 26.0f * s }, white (0x0b), white (0x00));
        }

        // 0.75 units, but at least one physical pixel.
        const auto t = juce::jmax (0.75f * s, 1.0f / physicalPixelScale (g));
        g.setColour (white (0x11));
        // A stroke is centred on its path, so insetting by half the thickness keeps it inside the
        // area.
        g.drawRoundedRectangle (insetClamped (area, t / 2.0f), 9.0f * s, t);

        // Transparent at both ends, strongest at 30% of the span between the corner radii, drawn
        // along the top edge at outline thickness.
        juce::ColourGradient glint (amber (0x00), x + 9.0f * s, 0.0f, amber (0x00), x + w - 9.0f * s, 0.0f, false);
        glint.addColour (0.3, amber (0x33));
        glint.addColour (0.7, amber (0x14));
        g.setGradientFill (glint);
        g.fillRect (juce::Rectangle<float> (x + 9.0f * s, y, juce::jmax (0.0f, w - 18.0f * s), t));

        // The title leaves 10 units each side and uses style 0: header colour, with an ellipsis
        // when it overflows.
        if (title.isNotEmpty())
            drawFittedCaption (g, { x + 10.0f * s, y + 2.0f * s, juce::jmax (0.0f, w - 20.0f * s), 24.0f * s },
                               title, s, juce::Justification::centredLeft, 0);
    }

    void drawSurface (juce::Graphics& g, juce::Rectangle<float> area, float s, int style)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

        // Every style but 1 draws the plain well and returns.
        if (style != 1)
        {
            const auto t = lineThickness (g, s);
            const auto outline = roundedOutline (area, 5.0f * s);

            g.setColour (colours::well);
            g.fillPath (outline);

            // Restored when the branch returns.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            fillVertical (g, { x, y, w, 3.5f * s }, black (0x83), black (0x00));
            g.setColour (colours::hairline);
            g.drawRoundedRectangle (insetClamped (area, t / 2.0f), 5.0f * s, t);
            return;
        }

        const auto outline = roundedOutline (area, 8.0f * s);
        g.setGradientFill (juce::ColourGradient (colours::screenHead, 0.0f, y, colours::screenFoot, 0.0f, y + h, false));
        g.fillPath (outline);

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            fillVertical (g, { x, y, w, 10.0f * s }, black (0xa6), black (0x00));
            g.setColour (amber (0x21));
            // At least 0.75 units and at least one logical unit, not one physical pixel.
            g.fillRect (juce::Rectangle<float> (x + 8.0f * s, y + 3.0f * s, juce::jmax (0.0f, w - 16.0f * s), juce::jmax (0.75f * s, 1.0f)));
        }

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            // At most a fifth of the width: a 50-wide screen at s 1 gets 10 instead of 18.
            const auto sw = juce::jmin (0.2f * w, 18.0f * s);
            g.setGradientFill (juce::ColourGradient (black (0x73), x, 0.0f, black (0x00), x + sw, 0.0f, false));
            g.fillRect (juce::Rectangle<float> (x, y, sw, h));
            g.setGradientFill (juce::ColourGradient (black (0x73), x + w, 0.0f, black (0x00), x + w - sw, 0.0f, false));
            g.fillRect (juce::Rectangle<float> (x + w - sw, y, sw, h));
            fillVertical (g, { x, y, w, 0.34f * h }, white (0x09), white (0x00));
        }

        const auto t = juce::jmax (0.75f * s, 1.0f / physicalPixelScale (g));
        g.setColour (black (0xcc));
        // The dark rim lies outside the area, expanded by half t, with its radius grown to stay
        // concentric.
        g.drawRoundedRectangle (area.expanded (t / 2.0f), 8.0f * s + t / 2.0f, 1.5f * t);
        g.setColour (amber (0x1f));
        g.drawRoundedRectangle (insetClamped (area, t / 2.0f), 8.0f * s, t);
        g.setColour (white (0x12));
        // A faint highlight below the bottom edge, past the dark rim.
        g.drawLine (x + 8.0f * s, y + h + 1.5f * t, x + w - 8.0f * s, y + h + 1.5f * t, t);
    }

    void drawFittedCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                            float s, juce::Justification justification, int style)
    {
        // Style 1 takes the screen caption colour and draws with no ellipsis; every other style
        // may end in one.
        g.setColour (style == 1 ? colours::screenCaption : colours::headerText);

        const auto upper = text.toUpperCase();
        g.setFont (fittedCaptionFont (upper, area.getWidth(), s));
        g.drawText (upper, area, justification, style != 1);
    }

    juce::Font fittedCaptionFont (const juce::String& upperText, float available, float s)
    {
        const auto nominal = 11.5f * s;
        const auto font = captionFont (nominal);
        const auto width = font.getStringWidthFloat (upperText);

        // Size scales with the overflow, down to a floor of 9 units. At s 1, text 230 wide in 115
        // gives 5.75, which is raised to 9. An available width of zero or less keeps the nominal
        // size.
        if (width > available && available > 0.0f)
            return captionFont (juce::jmax (available * nominal / width, 9.0f * s));

        return font;
    }

    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, juce::Colour colour, float height)
    {
        g.setColour (colour);
        // fontForText gets the text itself, so the font can depend on the characters drawn.
        g.setFont (fontForText (makeFont (archivoRegularTypeface(), height, 0), text));
        g.drawText (text, area, justification, true);
    }
}
