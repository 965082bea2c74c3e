/*
 * Paints panels and surfaces, measures their opaque areas, and draws captions and fitted text, all
 * scaled by s. drawPanel stacks four growing, downward-offset shadows under a gradient body, then
 * adds a sheen, a hairline and an amber glint along the top. Where the context exposes RGB or ARGB
 * pixels, paintPanelMiddle first writes the shadow and body blend straight into the middle of the
 * panel. drawPanel then excludes those pixels from the clip, so the ordinary fills paint only the
 * edges. drawSurface draws style 1 as a lit screen and any other style as a sunken well.
 * surfaceOpaqueArea uses the same corner radii as drawSurface.
 */
#include "lx/look/Painters.h"
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/look/KitColours.h"
#include "lx/pixels/SoftwareContext.h"
#include "lx/text/VisualOrder.h"
#include "lx/text/FittedNames.h"

#include <array>
#include <cmath>
#include <vector>

namespace lx
{
    namespace
    {
        // Keeps the amber glow's colour and replaces only its alpha.
        juce::Colour amber (juce::uint8 alpha)  { return colours::amberGlow.withAlpha (alpha); }

        // The gradient runs from the band's top to its bottom edge.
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

        // Every pixel under the middle of a panel is darkened by each of its shadows in turn, then
        // blended with the body's colour for its row. Where the context's pixels can be written
        // directly, the middle gets all of it in one pass: the shadows through a table of their
        // blends, the body through the renderer's own colour for each row, both blended by the
        // pixel types the renderer blends with, so the bytes are the same. The middle comes as
        // rectangles in the context's units that every shadow and the body cover whole; returns the
        // whole units of them that were painted, which the shadows and the body must now leave out.
        std::vector<juce::Rectangle<int>> paintPanelMiddle (juce::Graphics& g, std::initializer_list<juce::Rectangle<float>> middle,
                                                   const std::array<juce::Colour, 4>& shadows, const juce::ColourGradient& body)
        {
            // An empty result makes the caller exclude nothing, so the ordinary fills then paint
            // the whole panel.
            auto target = directPixels (g);

            if (! target.has_value() || (target->image.getFormat() != juce::Image::RGB
                                         && target->image.getFormat() != juce::Image::ARGB))
                return {};

            // The renderer leaves out the whole device pixels within each left-out rectangle as given
            // (merged into other rectangles they would round otherwise); their union, without
            // overlaps, is what is painted here.
            std::vector<juce::Rectangle<int>> units;
            juce::RectangleList<int> pixels;

            for (const auto& m : middle)
            {
                // Rounds inward to whole units, ceil at the start and floor at the end. For
                // example, 10.4..50.6 becomes 11..50, width 39, and an inverted range becomes
                // width 0.
                const auto x1 = (int) std::ceil (m.getX()), y1 = (int) std::ceil (m.getY());
                const juce::Rectangle<int> u (x1, y1, juce::jmax (0, (int) std::floor (m.getRight()) - x1),
                                              juce::jmax (0, (int) std::floor (m.getBottom()) - y1));

                if (! u.isEmpty())
                {
                    units.push_back (u);
                    pixels.add (wholePixelsWithin (u, target->device));
                }
            }

            pixels.clipTo (target->image.getBounds());
            // Row colours are indexed by absolute device row, so the table must reach the bottom
            // of the painted pixels.
            const auto rowColours = verticalGradientRows (body, target->device, pixels.getBounds().getBottom());

            if (pixels.isEmpty() || rowColours.empty())
                return {};

            // Each table maps a byte through all four shadows blended in order. The colour table
            // runs an opaque grey pixel of value v and keeps its red result. The alpha table runs
            // a pixel with all four bytes equal to v and keeps its alpha.
            std::array<juce::uint8, 256> colourTable {}, alphaTable {};

            for (int v = 0; v < 256; ++v)
            {
                juce::PixelARGB p;
                p.setARGB ((juce::uint8) v, (juce::uint8) v, (juce::uint8) v, (juce::uint8) v);
                juce::PixelRGB q;
                q.setARGB (255, (juce::uint8) v, (juce::uint8) v, (juce::uint8) v);

                for (const auto& shadow : shadows)
                {
                    p.blend (shadow.getPixelARGB());
                    q.blend (shadow.getPixelARGB());
                }

                colourTable[(size_t) v] = q.getRed();
                alphaTable[(size_t) v] = p.getAlpha();
            }

            const bool withAlpha = target->image.getFormat() == juce::Image::ARGB;

            // The gradient rows were sized before this clip, so clipping to the context's clip
            // here cannot leave a row without a colour.
            pixels.clipTo (target->clip);

            for (const auto& area : pixels)
            {

                juce::Image::BitmapData data (target->image, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                              juce::Image::BitmapData::readWrite);

                for (int y = 0; y < area.getHeight(); ++y)
                {
                    // area's y is in device rows, which match the rowColours index, while y counts
                    // rows within the locked bitmap.
                    const auto colour = rowColours[(size_t) (area.getY() + y)];
                    auto* line = data.getLinePointer (y);

                    if (withAlpha)
                    {
                        auto* pixel = reinterpret_cast<juce::PixelARGB*> (line);

                        for (int x = 0; x < area.getWidth(); ++x, ++pixel)
                        {
                            // Bytes are addressed through PixelARGB's index constants, so the
                            // mapping follows that type's channel order.
                            auto* byte = reinterpret_cast<juce::uint8*> (pixel);
                            byte[juce::PixelARGB::indexR] = colourTable[byte[juce::PixelARGB::indexR]];
                            byte[juce::PixelARGB::indexG] = colourTable[byte[juce::PixelARGB::indexG]];
                            byte[juce::PixelARGB::indexB] = colourTable[byte[juce::PixelARGB::indexB]];
                            byte[juce::PixelARGB::indexA] = alphaTable[byte[juce::PixelARGB::indexA]];
                            pixel->blend (colour);
                        }
                    }
                    else
                    {
                        auto* pixel = reinterpret_cast<juce::PixelRGB*> (line);

                        for (int x = 0; x < area.getWidth(); ++x, ++pixel)
                        {
                            auto* byte = reinterpret_cast<juce::uint8*> (pixel);
                            // All three bytes go through the same table, so their order in
                            // PixelRGB does not matter here.
                            byte[0] = colourTable[byte[0]];
                            byte[1] = colourTable[byte[1]];
                            byte[2] = colourTable[byte[2]];
                            pixel->blend (colour);
                        }
                    }
                }
            }

            // The units are returned in the context's coordinates rather than device pixels, ready
            // for excludeClipRegion.
            return units;
        }

        // Shrinks each side by inset and floors the size at zero, keeping the top-left shifted
        // even when the area vanishes.
        juce::Rectangle<float> insetClamped (juce::Rectangle<float> area, float inset)
        {
            return { area.getX() + inset, area.getY() + inset,
                     juce::jmax (0.0f, area.getWidth() - 2.0f * inset),
                     juce::jmax (0.0f, area.getHeight() - 2.0f * inset) };
        }
    }

    // Never below 1, so callers dividing by it get at most one logical unit.
    float physicalPixelScale (juce::Graphics& g)
    {
        return juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    }

    float lineThickness (juce::Graphics& g, float thickness)
    {
        // Whole logical units, but never thinner than one physical pixel. Thickness 1.5 at scale 2
        // gives max(1, 0.5) = 1, and thickness 0.5 gives max(0, 0.5) = 0.5.
        return juce::jmax (std::floor (thickness), 1.0f / physicalPixelScale (g));
    }

    juce::uint8 alphaByte (float fraction) noexcept
    {
        if (fraction <= 0.0f)
            return 0;

        if (fraction >= 1.0f)
            return 255;

        // Rounds to the nearest byte: 0.2 gives 51, and 0.105 gives 26.775, which rounds to 27.
        return (juce::uint8) std::nearbyint (fraction * 255.0f);
    }

    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float s)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto body = roundedOutline (area, 9.0f * s);

        {
            std::array<juce::Rectangle<float>, 4> shadows;
            std::array<juce::Colour, 4> shades;

            // A rounded rectangle covers whole the band between its corners' arcs, across and down
            // (a unit in from its straight edges, which may cut through pixels).
            auto across = area.reduced (9.0f * s, 1.0f), down = area.reduced (1.0f, 9.0f * s);

            // Shadow k grows by (k + 1)s and drops by (1.2k + 1.5)s, with alpha 0.3 − 0.065k. At s
            // = 1, k = 0 sits at y + 0.5 with radius 10, and k = 3 at y + 1.1 with radius 13.
            for (int k = 0; k < 4; ++k)
            {
                const auto grow = (float) (k + 1) * s;
                const auto radius = 9.0f * s + grow;
                shadows[(size_t) k] = { x - grow, y - grow + (1.2f * (float) k + 1.5f) * s,
                                        juce::jmax (0.0f, w + 2.0f * grow), juce::jmax (0.0f, h + 2.0f * grow) };
                shades[(size_t) k] = colours::shadow (alphaByte (0.3f - 0.065f * (float) k));
                // Intersecting with each shadow's straight band keeps the middle rectangles inside
                // every shadow and the body, as paintPanelMiddle requires.
                across = across.getIntersection (shadows[(size_t) k].reduced (radius, 1.0f));
                down = down.getIntersection (shadows[(size_t) k].reduced (1.0f, radius));
            }

            const juce::ColourGradient bodyFill (colours::panelHead, 0.0f, y, colours::panelFoot, 0.0f, y + h, false);

            // The saved state drops the middle exclusions and restores the clip before the sheen
            // and outline, which must cover the whole panel.
            juce::Graphics::ScopedSaveState state (g);

            for (const auto& painted : paintPanelMiddle (g, { across, down }, shades, bodyFill))
                g.excludeClipRegion (painted);

            // The shadows are filled in the same order the tables blend them, so the directly
            // painted middle and the edges agree.
            for (int k = 0; k < 4; ++k)
            {
                g.setColour (shades[(size_t) k]);
                g.fillRoundedRectangle (shadows[(size_t) k], 9.0f * s + (float) (k + 1) * s);
            }

            g.setGradientFill (bodyFill);
            g.fillPath (body);
        }

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (body);
            // The sheen spans the top 26s of the panel and is clipped to the body's rounded shape.
            fillVertical (g, { x, y, w, 26.0f * s }, colours::sheen (0x0b), colours::sheen (0x00));
        }

        const auto t = juce::jmax (0.75f * s, 1.0f / physicalPixelScale (g));
        g.setColour (colours::sheen (0x11));
        g.drawRoundedRectangle (insetClamped (area, t / 2.0f), 9.0f * s, t);

        // The glint runs between the corner arcs, transparent at both ends. It peaks at alpha 0x33
        // at 30% of that span and at 0x14 at 70%, in a strip t tall on the top edge.
        juce::ColourGradient glint (amber (0x00), x + 9.0f * s, 0.0f, amber (0x00), x + w - 9.0f * s, 0.0f, false);
        glint.addColour (0.3, amber (0x33));
        glint.addColour (0.7, amber (0x14));
        g.setGradientFill (glint);
        g.fillRect (juce::Rectangle<float> (x + 9.0f * s, y, juce::jmax (0.0f, w - 18.0f * s), t));

        if (title.isNotEmpty())
            drawFittedCaption (g, { x + 10.0f * s, y + 2.0f * s, juce::jmax (0.0f, w - 20.0f * s), 24.0f * s },
                               title, s, juce::Justification::centredLeft, 0);
    }

    juce::RectangleList<float> surfaceOpaqueArea (juce::Rectangle<float> area, float s, int style)
    {
        // Style 1 uses the screen radius of 8s, and every other style uses 5s, matching
        // drawSurface. The result is two overlapping bands that avoid the corners. An area no more
        // than twice the radius in either direction gives an empty list: at s = 1, style 0, a 10 ×
        // 30 area has 10 not > 10.
        const auto corner = (style != 1 ? 5.0f : 8.0f) * s;
        juce::RectangleList<float> opaque;

        if (area.getWidth() > 2.0f * corner && area.getHeight() > 2.0f * corner)
        {
            opaque.add (area.reduced (corner, 1.0f));
            opaque.add (area.reduced (1.0f, corner));
        }

        return opaque;
    }

    void drawSurface (juce::Graphics& g, juce::Rectangle<float> area, float s, int style)
    {
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

        // Every style but 1 is a sunken well: a fill, a 3.5s top shadow and a hairline, then an
        // early return.
        if (style != 1)
        {
            const auto t = lineThickness (g, s);
            const auto outline = roundedOutline (area, 5.0f * s);

            g.setColour (colours::well);
            g.fillPath (outline);

            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            fillVertical (g, { x, y, w, 3.5f * s }, colours::shadow (0x83), colours::shadow (0x00));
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
            fillVertical (g, { x, y, w, 10.0f * s }, colours::shadow (0xa6), colours::shadow (0x00));
            g.setColour (amber (0x21));
            g.fillRect (juce::Rectangle<float> (x + 8.0f * s, y + 3.0f * s, juce::jmax (0.0f, w - 16.0f * s), juce::jmax (0.75f * s, 1.0f)));
        }

        {
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            // Each side shadow is jmin(0.2w, 18s) wide and fades inward. A sheen then covers the
            // top 34% of the height.
            const auto sw = juce::jmin (0.2f * w, 18.0f * s);
            g.setGradientFill (juce::ColourGradient (colours::shadow (0x73), x, 0.0f, colours::shadow (0x00), x + sw, 0.0f, false));
            g.fillRect (juce::Rectangle<float> (x, y, sw, h));
            g.setGradientFill (juce::ColourGradient (colours::shadow (0x73), x + w, 0.0f, colours::shadow (0x00), x + w - sw, 0.0f, false));
            g.fillRect (juce::Rectangle<float> (x + w - sw, y, sw, h));
            fillVertical (g, { x, y, w, 0.34f * h }, colours::sheen (0x09), colours::sheen (0x00));
        }

        const auto t = juce::jmax (0.75f * s, 1.0f / physicalPixelScale (g));
        g.setColour (colours::shadow (0xcc));
        g.drawRoundedRectangle (area.expanded (t / 2.0f), 8.0f * s + t / 2.0f, 1.5f * t);
        g.setColour (amber (0x1f));
        g.drawRoundedRectangle (insetClamped (area, t / 2.0f), 8.0f * s, t);
        g.setColour (colours::sheen (0x12));
        g.drawLine (x + 8.0f * s, y + h + 1.5f * t, x + w - 8.0f * s, y + h + 1.5f * t, t);
    }

    void drawFittedCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                            float s, juce::Justification justification, int style)
    {
        // Screen captions use the screen colour and are drawn without ellipses; any other style
        // uses the header colour and allows them.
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

        // Shrinks in proportion to the overflow, but never below 9s. At s = 1, a 138-wide caption
        // in 100 gets 11.5 × 100 / 138 ≈ 8.33, which is raised to 9. A zero or negative width
        // keeps the nominal size.
        if (width > available && available > 0.0f)
            return captionFont (juce::jmax (available * nominal / width, 9.0f * s));

        return font;
    }

    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, juce::Colour colour, float height)
    {
        // The font is chosen against the text's visual order; the text is then fitted to the
        // area's width, with ellipses allowed when drawn.
        const auto font = fontForText (makeFont (archivoRegularTypeface(), height, 0), visualOrder (text));
        g.setColour (colour);
        g.setFont (font);
        g.drawText (fitNameForText (text, font, area.getWidth(), true), area, justification, true);
    }
}
