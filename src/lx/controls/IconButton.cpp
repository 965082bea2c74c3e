/*
 * Paints an IconButton by taking the largest square centred in its bounds and drawing into it. On
 * a light background, with the square wider than 20.5 px and the "lxIconPill" property not set to
 * false, a raised round pill is drawn first. The icon box is then shrunk to sit inside the pill.
 * One vector icon is stroked or filled in an inner box, with every coordinate given as a fraction
 * of that box's half-side, so icons scale with the button. The colour comes from the background,
 * the enabled state, and whether the button is toggled on or hovered.
 */
#include "lx/controls/IconButton.h"

#include "lx/look/KitColours.h"
#include "lx/look/PropertyKeys.h"

namespace lx
{
    namespace
    {
        constexpr float pi = juce::MathConstants<float>::pi;

        // Clamps sizes at zero so that very small buttons never pass negative widths to ellipse or
        // rectangle calls.
        float max0 (float v)   { return juce::jmax (0.0f, v); }

        // A disabled button always gets the faded colour, whatever its active state. Only enabled
        // buttons tell active from inactive, with different pairs of colours on dark and light
        // backgrounds.
        juce::Colour iconColour (bool dark, bool enabled, bool active)
        {
            if (dark)
                return ! enabled ? colours::hintText.withAlpha ((juce::uint8) 0x66)
                                 : (active ? colours::litIcon : colours::controlText);

            return ! enabled ? colours::disabledInk.withAlpha ((juce::uint8) 0x80)
                             : (active ? colours::controlText : colours::captionText);
        }

        // Three layers in order: a shadow offset one pixel right and two down, a body with a
        // vertical gradient whose colours change while pressed, and a one-pixel outline inset by
        // 1.5 so the stroke stays inside the body.
        void drawPill (juce::Graphics& g, float x0, float y0, float e, bool highlighted, bool down)
        {
            g.setColour (colours::shadow (0x52));
            g.fillEllipse (x0 + 1.0f, y0 + 2.0f, e - 2.0f, e - 2.0f);

            g.setGradientFill (juce::ColourGradient::vertical (down ? colours::pillPressedHead : colours::track, y0 + 1.0f,
                                                               down ? colours::pillPressedFoot : colours::pillFoot, y0 + 1.0f + (e - 2.0f)));
            g.fillEllipse (x0 + 1.0f, y0 + 1.0f, e - 2.0f, e - 2.0f);

            g.setColour (highlighted ? colours::hoverOutline : colours::hairline);
            g.drawEllipse (x0 + 1.5f, y0 + 1.5f, max0 (e - 3.0f), max0 (e - 3.0f), 1.0f);
        }

        // The icon of the kind in the square box (l, t, o, o); sw is the stroke width.
        void drawIcon (juce::Graphics& g, int kind, float l, float t, float o, float sw)
        {
            // Curved joints and rounded caps give every stroked icon soft ends, whatever its
            // stroke width.
            const juce::PathStrokeType stroke (sw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
            // G is half the box side and (cx, cy) its centre. For example, o = 20 gives G = 10 and
            // a centre at (l + 10, t + 10).
            const auto G = o / 2.0f, cx = l + G, cy = t + G;
            juce::Path p;

            switch (kind)
            {
                case iconArrowBack:
                case iconArrowForward:
                {
                    // A sign of +1 for back and -1 for forward mirrors both the arc and the head
                    // about the vertical centre line.
                    const auto sign = kind == iconArrowBack ? 1.0f : -1.0f;
                    // The arc runs clockwise from the left side, over the top, to just past the
                    // right side; for forward it is mirrored. Its centre sits 0.15G below the box
                    // centre so the head has room below.
                    p.addCentredArc (cx, cy + 0.15f * G, 0.75f * G, 0.75f * G, 0.0f, -sign * pi / 2.0f, sign * 0.55f * pi, true);
                    g.strokePath (p, stroke);

                    // The head sits at the arc's starting end (left for back, right for forward).
                    // It is a downward triangle 0.64G wide whose tip is 0.38G below that end.
                    const auto ax = cx - sign * 0.75f * G, ay = cy + 0.15f * G;
                    juce::Path head;
                    head.addTriangle (ax - 0.32f * G, ay - 0.05f * G, ax + 0.32f * G, ay - 0.05f * G, ax, ay + 0.38f * G);
                    g.fillPath (head);
                    return;
                }

                case iconChevronUp:
                case iconChevronDown:
                case iconChevronLeft:
                case iconChevronRight:
                {
                    // (dx, dy) is the unit direction the chevron points, so one formula draws all
                    // four.
                    const float dx = kind == iconChevronLeft ? -1.0f : (kind == iconChevronRight ? 1.0f : 0.0f);
                    const float dy = kind == iconChevronUp ? -1.0f : (kind == iconChevronDown ? 1.0f : 0.0f);
                    const auto a = 0.42f * G;
                    // The tip lies a/2 ahead of the centre, and the two arm ends lie a/2 behind
                    // it, a to either side. For up (dx 0, dy -1) the points are (cx + a, cy +
                    // a/2), (cx, cy - a/2) and (cx - a, cy + a/2).
                    p.startNewSubPath (cx - a * dx / 2.0f - a * dy, cy - a * dy / 2.0f - a * dx);
                    p.lineTo (cx + a * dx / 2.0f, cy + a * dy / 2.0f);
                    p.lineTo (cx - a * dx / 2.0f + a * dy, cy - a * dy / 2.0f + a * dx);
                    g.strokePath (p, stroke);
                    return;
                }

                case iconSave:
                {
                    // The outline is inset 0.1G on every side. A filled tab covers the middle half
                    // of its top edge, 0.3q tall, and a thinner stroked rectangle in the lower
                    // part sits on its bottom edge.
                    const auto q = max0 (o - 0.2f * G);
                    const juce::Rectangle<float> s (l + 0.1f * G, t + 0.1f * G, q, q);
                    p.addRoundedRectangle (s, 0.15f * G);
                    g.strokePath (p, stroke);
                    g.fillRect (s.getX() + 0.25f * q, s.getY(), 0.5f * q, 0.3f * q);
                    juce::Path label;
                    label.addRectangle (s.getX() + 0.22f * q, s.getY() + 0.55f * q, 0.56f * q, 0.45f * q);
                    g.strokePath (label, juce::PathStrokeType (0.8f * sw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                    return;
                }

                case iconDice:
                {
                    const auto r = max0 (o - 0.16f * G);
                    p.addRoundedRectangle (l + 0.08f * G, t + 0.08f * G, r, r, 0.28f * G);
                    g.strokePath (p, stroke);

                    // Pips are at least 2.2 px across so they stay visible on small buttons. The
                    // three of them sit on the diagonal from top-left to bottom-right, because k
                    // shifts x and y alike.
                    const auto pip = juce::jmax (0.3f * G, 2.2f);

                    for (auto k : { 0.0f, -0.42f, 0.42f })
                        g.fillEllipse (juce::Rectangle<float> (pip, pip).withCentre ({ cx + k * G, cy + k * G }));

                    return;
                }

                case iconInfo:
                {
                    // A ring inset 0.05G, with a stem from 0.1G above to 0.5G below the centre and
                    // a dot of 1.4 stroke widths at 0.4G above.
                    const auto c = max0 (o - 0.1f * G);
                    p.addEllipse (l + 0.05f * G, t + 0.05f * G, c, c);
                    g.strokePath (p, stroke);
                    g.fillRect (cx - sw / 2.0f, cy - 0.1f * G, sw, 0.6f * G);
                    g.fillEllipse (juce::Rectangle<float> (1.4f * sw, 1.4f * sw).withCentre ({ cx, cy - 0.4f * G }));
                    return;
                }

                case iconPower:
                    // The arc leaves a 0.44π gap centred at the top, and the stem runs down
                    // through that gap.
                    p.addCentredArc (cx, cy + 0.08f * G, 0.78f * G, 0.78f * G, 0.0f, 0.22f * pi, 1.78f * pi, true);
                    p.startNewSubPath (cx, cy - 0.95f * G);
                    p.lineTo (cx, cy - 0.1f * G);
                    g.strokePath (p, stroke);
                    return;

                case iconFolder:
                    // A closed outline: the left 0.7G of the top is raised as a tab, then slopes
                    // down to the body's top at 0.55G. The bottom edge is 0.2G above the box
                    // bottom.
                    p.startNewSubPath (l, t + 0.3f * G);
                    p.lineTo (l + 0.7f * G, t + 0.3f * G);
                    p.lineTo (l + 0.9f * G, t + 0.55f * G);
                    p.lineTo (l + o, t + 0.55f * G);
                    p.lineTo (l + o, t + o - 0.2f * G);
                    p.lineTo (l, t + o - 0.2f * G);
                    p.closeSubPath();
                    g.strokePath (p, stroke);
                    return;

                case iconPlus:
                    p.startNewSubPath (cx - 0.7f * G, cy);
                    p.lineTo (cx + 0.7f * G, cy);
                    p.startNewSubPath (cx, cy - 0.7f * G);
                    p.lineTo (cx, cy + 0.7f * G);
                    g.strokePath (p, stroke);
                    return;

                case iconClose:
                    p.startNewSubPath (cx - 0.55f * G, cy - 0.55f * G);
                    p.lineTo (cx + 0.55f * G, cy + 0.55f * G);
                    p.startNewSubPath (cx + 0.55f * G, cy - 0.55f * G);
                    p.lineTo (cx - 0.55f * G, cy + 0.55f * G);
                    g.strokePath (p, stroke);
                    return;

                // An unknown kind draws nothing, though a pill, if one was due, has already been
                // painted.
                default:
                    return;
            }
        }
    }

    IconButton::IconButton (int kindToShow, const juce::String& name)
        : juce::Button (name),
          kind (kindToShow)
    {
    }

    IconButton::~IconButton() = default;

    void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
    {
        // e is the side of the largest centred square and (x0, y0) its top-left corner. A 60×40
        // button gives e = 40 and (x0, y0) = (10, 0), so the icon box is l = 18.8, t = 8.8, o =
        // 22.4.
        const auto w = (float) getWidth(), h = (float) getHeight();
        const auto e = juce::jmin (w, h);
        const auto x0 = w / 2.0f - e / 2.0f, y0 = h / 2.0f - e / 2.0f;

        // The icon sinks half a unit while pressed; the pill stays put.
        auto l = x0 + 0.22f * e;
        auto t = y0 + 0.22f * e + (down ? 0.5f : 0.0f);
        auto o = max0 (0.56f * e);

        // A dark background never gets a pill; the icon alone uses the dark-background colours.
        const auto dark = isOnDark (*this);

        // A missing property counts as true. With a pill, the icon box moves in 0.05e on each
        // side. For e = 40 that gives l = 20.8, t = 10.8 and o = 18.4.
        if (! dark && e > 20.5f && (bool) getProperties().getWithDefault (keys::iconPill, true))
        {
            drawPill (g, x0, y0, e, highlighted, down);
            l += 0.05f * e;
            t += 0.05f * e;
            o = max0 (o - 0.1f * e);
        }

        // Hovering lights the icon just as the on state does.
        g.setColour (iconColour (dark, isEnabled(), getToggleState() || highlighted));
        // The stroke is 7.5% of the square but never thinner than 1.2 px; for e = 40 that is 3.0.
        drawIcon (g, kind, l, t, o, juce::jmax (0.075f * e, 1.2f));
    }
}
