/*
 * Paints text-button backgrounds, text-button labels and toggle switches for the look and feel.
 * drawButtonBackground builds a temporary ButtonBackground whose constructor measures the button's
 * state and geometry once; its paint method then picks exactly one painter. The painters share the
 * body and inner paths and the disabled-alpha factor f, and some end with focusRing.
 * drawButtonText picks the label colour through a fixed priority chain. It then draws either a
 * chevron for "<" or ">" or fitted title-cased text inset to match the background's body.
 * drawToggleButton draws a pill track with a round thumb and an optional label to its right.
 */
#include <cmath>
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/look/KitColours.h"
#include "lx/look/LookAndFeel.h"
#include "lx/look/PropertyKeys.h"
#include "lx/look/Theme.h"
#include "lx/text/VisualOrder.h"
#include "lx/text/FittedNames.h"

namespace lx
{
    namespace
    {
        // Clamps negative sizes to zero, so a button smaller than an inset gives an empty path
        // instead of a negative-sized one.
        float max0 (float v) { return juce::jmax (0.0f, v); }

        // Rounded rectangles of one button: the corners on a connected edge stay square.
        struct ButtonShape
        {
            float corner;
            bool topLeft, topRight, bottomLeft, bottomRight;

            // A corner whose flag is false is drawn square; all four corners share the same
            // radius.
            juce::Path rounded (float x, float y, float w, float h) const
            {
                juce::Path path;
                path.addRoundedRectangle (x, y, max0 (w), max0 (h), corner, corner,
                                          topLeft, topRight, bottomLeft, bottomRight);
                return path;
            }
        };

        // Both gradient points sit at x = 0, so the fill changes only with y, from topY to
        // bottomY.
        void fillGradient (juce::Graphics& g, const juce::Path& path, juce::Colour top, float topY,
                           juce::Colour bottom, float bottomY)
        {
            g.setGradientFill (juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false));
            g.fillPath (path);
        }

        void stroke (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float width)
        {
            g.setColour (colour);
            g.strokePath (path, juce::PathStrokeType (width));
        }

        // Weighted root of squared channels, giving 0 to 1. Pure white gives sqrt(0.241 + 0.691 +
        // 0.068) = 1, and pure red gives sqrt(0.241) ≈ 0.49.
        float perceivedBrightness (juce::Colour c)
        {
            const auto r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
            return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
        }

        // Any connected edge switches a button from the pill shape to the segment look and the
        // smaller corner radius.
        bool isConnected (const juce::Button& button)
        {
            return button.isConnectedOnLeft() || button.isConnectedOnRight()
                || button.isConnectedOnTop() || button.isConnectedOnBottom();
        }

        // One text button's background: its state and geometry, measured once, and one painter per style.
        class ButtonBackground
        {
        public:
            // Connected buttons get a corner of jmin(0.3h, 6): h = 24 gives 6 and h = 10 gives 3.
            // Others get 0.5h, a full pill. A corner stays round only when neither of its two
            // edges is connected. l and hm are one pixel less than the size, so paths drawn at 0.5
            // lie on pixel centres. An unconnected button loses one more row of body height, which
            // the bevel and raised shadows then show below it. f = 0.45 fades every colour of a
            // disabled button.
            ButtonBackground (juce::Graphics& graphics, juce::Button& b, bool isHighlighted, bool isDown)
                : g (graphics), button (b), highlighted (isHighlighted), down (isDown),
                  lit ((bool) button.getProperties().getWithDefault (keys::lit, false)),
                  toggled (button.getToggleState()),
                  connected (isConnected (button)),
                  w ((float) button.getWidth()), h ((float) button.getHeight()),
                  shape { connected ? juce::jmin (0.3f * h, 6.0f) : 0.5f * h,
                          ! (button.isConnectedOnLeft() || button.isConnectedOnTop()),
                          ! (button.isConnectedOnRight() || button.isConnectedOnTop()),
                          ! (button.isConnectedOnLeft() || button.isConnectedOnBottom()),
                          ! (button.isConnectedOnRight() || button.isConnectedOnBottom()) },
                  l (max0 (w - 1.0f)), hm (max0 (h - 1.0f)),
                  bodyH (connected ? hm : max0 (hm - 1.0f)),
                  body (shape.rounded (0.5f, 0.5f, l, bodyH)),
                  inner (shape.rounded (1.0f, 1.0f, l - 1.0f, bodyH - 1.0f)),
                  f (button.isEnabled() ? 1.0f : 0.45f)
            {
            }

            // The order of the tests is the priority. Dark ground beats any given colour, and a
            // given colour beats the toggled, segment, pressed and raised looks. The on colour
            // counts only while toggled or lit, and the off colour only while untoggled. So a
            // toggled button with only buttonColourId set still gets the toggled bevel.
            void paint (juce::Colour backgroundColour)
            {
                const auto onSpecified = button.isColourSpecified (juce::TextButton::buttonOnColourId) && (toggled || lit);
                const auto offSpecified = button.isColourSpecified (juce::TextButton::buttonColourId) && ! toggled;

                if (isOnDark (button))
                    paintOnDark();
                else if (onSpecified || offSpecified)
                    paintOwnColour (backgroundColour, onSpecified);
                else if (toggled && ! button.isEnabled())
                    paintDisabledToggled();
                else if (toggled)
                    paintBevelled (highlighted ? colours::toggledHeadHover : colours::toggledHead, colours::toggledFoot);
                else if (connected)
                    paintSegment();
                else if (down)
                    paintBevelled (colours::pressedHead, colours::raisedFoot);
                else
                    paintRaised();
            }

        private:
            // Members are initialised in this declaration order, and shape, bodyH, body and inner
            // read earlier members, so reordering them would read uninitialised values.
            juce::Graphics& g;
            juce::Button& button;
            const bool highlighted, down, lit, toggled, connected;
            const float w, h;
            const ButtonShape shape;
            const float l, hm, bodyH;
            const juce::Path body, inner;
            const float f;

            // hasKeyboardFocus(false) checks only the button itself, not its children. The ring
            // spans hm rather than bodyH, so it also encloses the shadow row, and it is not faded
            // by f.
            void focusRing()
            {
                if (button.hasKeyboardFocus (false))
                    stroke (g, shape.rounded (0.5f, 0.5f, l, hm), colours::accent, 1.2f);
            }

            // The body in one colour, darker while down and brighter under the mouse, with an inner edge.
            void fillFlat (juce::Colour colour, float darkerWhenDown, float brighterWhenHighlighted, juce::Colour edge)
            {
                // Pressing wins over hover. The disabled fade is applied after either change.
                if (down)
                    colour = colour.darker (darkerWhenDown);
                else if (highlighted)
                    colour = colour.brighter (brighterWhenHighlighted);

                g.setColour (colour.withMultipliedAlpha (f));
                g.fillPath (body);
                stroke (g, inner, edge, 1.0f);
            }

            // A flat fill on dark ground, accent when toggled.
            void paintOnDark()
            {
                // Dark ground ignores any colour the button was given and uses the accent only for
                // the toggled state.
                fillFlat (toggled ? colours::accent : colours::raised, 0.15f, 0.12f,
                          juce::Colours::white.withAlpha (0.08f * f));
            }

            // A flat fill in the colour the button was given.
            void paintOwnColour (juce::Colour backgroundColour, bool onSpecified)
            {
                // The caller's backgroundColour is used unless the on colour applies. A lit but
                // untoggled button shows the on colour at alpha 0x73, weaker than when toggled.
                auto colour = backgroundColour;

                if (onSpecified)
                {
                    colour = button.findColour (juce::TextButton::buttonOnColourId);

                    if (! toggled)
                        colour = colour.withAlpha ((juce::uint8) 0x73);
                }

                // The accent tint only marks lit buttons that are not already showing their on
                // colour.
                if (lit && ! onSpecified)
                    colour = colour.interpolatedWith (colours::accent, 0.25f);

                fillFlat (colour, 0.12f, 0.08f, juce::Colours::black.withAlpha (0.576f * f));
                focusRing();
            }

            // A connected segment fills its whole bounds so neighbours meet edge to edge. An
            // unconnected one keeps to the body rectangle. The accent outline is inset 0.75 on
            // each side so its 1-pixel stroke stays inside the fill.
            void paintDisabledToggled()
            {
                const auto area = connected ? juce::Rectangle<float> (0.0f, 0.0f, w, h)
                                            : juce::Rectangle<float> (0.5f, 0.5f, l, bodyH);
                g.setColour (colours::well.interpolatedWith (colours::accent, 0.1f));
                g.fillPath (shape.rounded (area.getX(), area.getY(), area.getWidth(), area.getHeight()));
                stroke (g, shape.rounded (area.getX() + 0.75f, area.getY() + 0.75f,
                                          area.getWidth() - 1.5f, area.getHeight() - 1.5f),
                        colours::accent.withAlpha ((juce::uint8) 0x73), 1.0f);
                focusRing();
            }

            // A vertical gradient with a lit (toggled) or shaded (pressed) top: the toggled and pressed buttons.
            void paintBevelled (juce::Colour top, juce::Colour bottom)
            {
                // A faint white copy one pixel lower shows only in the spare row below the body,
                // as a lit bottom lip.
                if (! connected)
                {
                    g.setColour (juce::Colours::white.withAlpha (0.07f * f));
                    g.fillPath (shape.rounded (0.5f, 1.5f, l, bodyH));
                }

                // Also used for the pressed look, where toggled is false and the else branch below
                // shades the top instead.
                fillGradient (g, body, top.withMultipliedAlpha (f), 0.5f, bottom.withMultipliedAlpha (f), bodyH + 0.5f);

                {
                    // Clipping to the body keeps the overlays inside its rounded corners. The
                    // saved state restores the clip before the outline is stroked.
                    juce::Graphics::ScopedSaveState clipped (g);
                    g.reduceClipRegion (body);

                    // Toggled buttons get a white sheen fading over the top half plus a 1-pixel
                    // glint on the top row. Pressed buttons get a dark shade fading over their top
                    // 4 pixels instead.
                    if (toggled)
                    {
                        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.22f * f), 0.0f, 0.5f,
                                                                 juce::Colours::white.withAlpha (0.0f), 0.0f, 0.5f * bodyH + 0.5f, false));
                        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, l, max0 (0.5f * bodyH)));
                        g.setColour (colours::toggledGlint.withAlpha (0.8f * f));
                        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, l, 1.0f));
                    }
                    else
                    {
                        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f * f), 0.0f, 0.5f,
                                                                 juce::Colours::transparentBlack, 0.0f, 4.5f, false));
                        g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, l, 4.0f));
                    }
                }

                const auto outline = toggled ? colours::toggledOutline.darker (0.25f) : colours::hoverOutline;
                stroke (g, inner, outline.withMultipliedAlpha (0.8f * f), 1.0f);
                focusRing();
            }

            // One segment of a connected row, sunk into the well.
            void paintSegment()
            {
                // A segment is a sunken well rather than a raised body, so a connected row reads
                // as one strip. It fills the full w × h with no shadow row.
                auto colour = colours::well;

                if (lit)
                    colour = colour.interpolatedWith (colours::accent, 0.25f);

                if (highlighted)
                    colour = colour.brighter (0.04f);

                g.setColour (colour.withMultipliedAlpha (f));
                g.fillPath (shape.rounded (0.0f, 0.0f, w, h));
                stroke (g, shape.rounded (0.5f, 0.5f, w - 1.0f, h - 1.0f), colours::hairline.withMultipliedAlpha (f), 1.0f);

                {
                    juce::Graphics::ScopedSaveState clipped (g);
                    g.reduceClipRegion (shape.rounded (1.0f, 1.0f, w - 2.0f, h - 2.0f));
                    // The inner top shadow fades over jmin(0.3h, 5) pixels: h = 24 gives 5 and h =
                    // 10 gives 3.
                    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.34f * f), 0.0f, 0.0f,
                                                             juce::Colours::transparentBlack, 0.0f, juce::jmin (0.3f * h, 5.0f), false));
                    g.fillRect (juce::Rectangle<float> (0.0f, 0.0f, w, h));
                }

                focusRing();
            }

            // The raised button: two soft shadows, a lit top edge and a hairline.
            void paintRaised()
            {
                // Two offset shadows go under the body, the nearer one darker. They are painted
                // first so the body covers all but their lower and right fringes.
                g.setColour (juce::Colours::black.withAlpha (0.22f * f));
                g.fillPath (shape.rounded (1.1f, 2.3f, l, bodyH));
                g.setColour (juce::Colours::black.withAlpha (0.38f * f));
                g.fillPath (shape.rounded (0.8f, 1.4f, l, bodyH));

                auto top = colours::track, bottom = colours::raisedFoot;

                // Lit tints the top toward amberGlow and the foot toward the accent by 30% each,
                // before any hover brightening.
                if (lit)
                {
                    top = top.interpolatedWith (colours::amberGlow, 0.3f);
                    bottom = bottom.interpolatedWith (colours::accent, 0.3f);
                }

                if (highlighted)
                {
                    top = top.brighter (0.03f);
                    bottom = bottom.brighter (0.03f);
                }

                fillGradient (g, body, top.withMultipliedAlpha (f), 0.5f, bottom.withMultipliedAlpha (f), bodyH + 0.5f);

                const auto outline = highlighted ? colours::hoverOutline.withAlpha (0.7f) : colours::restingOutline;
                stroke (g, inner, outline.withMultipliedAlpha (f), 1.0f);

                {
                    juce::Graphics::ScopedSaveState clipped (g);
                    // The highlight is clipped to a shape inset 1.5 pixels so it stays inside the
                    // outline, and it fades out at 45% of the body height.
                    g.reduceClipRegion (shape.rounded (1.5f, 1.5f, l - 2.0f, bodyH - 2.0f));
                    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.1f * f), 0.0f, 0.5f,
                                                             juce::Colours::white.withAlpha (0.0f), 0.0f, 0.45f * bodyH + 0.5f, false));
                    g.fillRect (juce::Rectangle<float> (0.5f, 0.5f, l, bodyH));
                }

                focusRing();
            }
        };
    }

    void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool highlighted, bool down)
    {
        // A fresh painter is built for each call, so nothing is kept between repaints.
        ButtonBackground (g, button, highlighted, down).paint (backgroundColour);
    }

    // The highlighted flag is ignored; only pressing moves the text. Unlike the background, lit
    // here also includes toggled, so the on-colour contrast rule below covers toggled buttons too.
    void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool down)
    {
        const auto toggled = button.getToggleState();
        const auto lit = toggled || (bool) button.getProperties().getWithDefault (keys::lit, false);
        const auto dark = isOnDark (button);
        const auto enabled = button.isEnabled();

        juce::Colour colour;

        // Explicit text colours win. Otherwise, with an on colour, the brightness test picks the
        // ink: a white on colour (1.0 > 0.55) gets darkInk, while pure red (≈0.49) gets
        // controlText.
        if (toggled && button.isColourSpecified (juce::TextButton::textColourOnId))
            colour = button.findColour (juce::TextButton::textColourOnId);
        else if (! toggled && button.isColourSpecified (juce::TextButton::textColourOffId))
            colour = button.findColour (juce::TextButton::textColourOffId);
        else if (lit && button.isColourSpecified (juce::TextButton::buttonOnColourId))
            colour = perceivedBrightness (button.findColour (juce::TextButton::buttonOnColourId)) > 0.55f
                        ? colours::darkInk : colours::controlText;
        else if (dark)
            colour = colours::controlText;
        else if (toggled)
            colour = colours::toggledText;
        else
            colour = colours::controlText;

        // A disabled toggled button keeps full alpha on light ground and mutes its text instead.
        if (toggled && ! enabled && ! dark)
            colour = colours::headerText;
        else if (! enabled)
            colour = colour.withMultipliedAlpha (0.5f);

        const auto w = button.getWidth(), h = button.getHeight();
        const auto text = button.getButtonText().trim();

        // A trimmed label of exactly "<" or ">" draws a stroked chevron instead of glyphs. For a
        // 24 × 24 button s = 3.84, and the stroke is jmax(1.23, 1.4) = 1.4. The chevron drops one
        // pixel while pressed.
        if (text == "<" || text == ">")
        {
            const auto s = 0.16f * (float) juce::jmin (w, h);
            const auto d = text == "<" ? -1.0f : 1.0f;
            const auto cx = 0.5f * (float) w, cy = 0.5f * (float) h + (down ? 1.0f : 0.0f);

            juce::Path chevron;
            // The tip is at cx + 0.5sd on the centre line and the arms end at cx − 0.5sd, s above
            // and below. d = 1 for ">" puts the tip on the right.
            chevron.startNewSubPath (cx - 0.5f * s * d, cy - s);
            chevron.lineTo (cx + 0.5f * s * d, cy);
            chevron.lineTo (cx - 0.5f * s * d, cy + s);

            g.setColour (colour);
            g.strokePath (chevron, juce::PathStrokeType (juce::jmax (0.32f * s, 1.4f), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
            return;
        }

        const auto compact = (bool) button.getProperties().getWithDefault (keys::compactChoice, false);
        // A compact choice uses a small inset of jmax(1, round(h/12)), giving 2 for h = 24. Others
        // use jmin(h/2, 8) in integer pixels, giving 8 for h = 24 and 5 for h = 10.
        const auto inset = compact ? juce::jmax (1, juce::roundToInt ((float) h / 12.0f)) : juce::jmin (h / 2, 8);
        auto textHeight = juce::jmax (0, h - 2);

        // Drops one row to match the shorter body that unconnected light-ground buttons get in
        // ButtonBackground.
        if (! isConnected (button) && ! dark)
            textHeight = juce::jmax (0, textHeight - 1);

        const auto name = titleCaseLabel (button.getButtonText());
        // The font is chosen against the same title-cased name that is later fitted and drawn.
        const auto font = fontForText (getTextButtonFont (button, h), visualOrder (name));
        const auto textWidth = juce::jmax (0, w - 2 * inset);
        // A scale of 1 forbids horizontal squashing for compact choices, so their fit depends only
        // on the prepared name; other labels may squash to 80%.
        const auto minimumScale = compact ? 1.0f : 0.8f;
        g.setColour (colour);
        g.setFont (font);
        // Text starts one row down, or two while pressed, following the pressed look.
        g.drawFittedText (fitNameForFittedText (name, font, (float) textWidth, minimumScale), inset, down ? 2 : 1, textWidth,
                          textHeight, juce::Justification::centred, 1, minimumScale);
    }

    // The trailing pressed flag is ignored. The track height k is 0.62h kept within 8 to 14: h =
    // 20 gives k = 12.4 and a track width of jmin(w − 2, 22.32).
    void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
    {
        const auto f = button.isEnabled() ? 1.0f : 0.45f;
        const auto w = (float) button.getWidth(), h = (float) button.getHeight();
        const auto hasText = button.getButtonText().isNotEmpty();
        const auto toggled = button.getToggleState();

        const auto k = juce::jmax (8.0f, juce::jmin (0.62f * h, 14.0f));
        const auto trackWidth = juce::jmin (w - 2.0f, 1.8f * k);
        // With a label the track sits at x = 2 to leave room on the right; without one it is
        // centred.
        const juce::Rectangle<float> track (hasText ? 2.0f : (w - trackWidth) / 2.0f, h / 2.0f - k / 2.0f, trackWidth, k);

        const auto on = button.isColourSpecified (juce::ToggleButton::tickColourId)
                            ? button.findColour (juce::ToggleButton::tickColourId) : colours::accent;

        g.setColour ((toggled ? on : colours::track).withMultipliedAlpha (f));
        g.fillRoundedRectangle (track, k / 2.0f);

        const auto outline = toggled ? on.darker (0.35f)
                           : highlighted ? colours::hoverOutline : colours::switchOutline;
        g.setColour (outline.withMultipliedAlpha (f));
        g.drawRoundedRectangle (track.reduced (0.5f), k / 2.0f, 1.0f);

        // The thumb is 3 pixels smaller than the track height and centred k/2 from the active end,
        // so it sits inside the rounded cap.
        const auto thumbDiameter = k - 3.0f;
        const auto thumbX = toggled ? track.getRight() - k / 2.0f : track.getX() + k / 2.0f;
        const auto thumb = juce::Rectangle<float> (thumbDiameter, thumbDiameter).withCentre ({ thumbX, track.getCentreY() });

        g.setColour (juce::Colours::black.withAlpha (0.8f * f));
        g.fillEllipse (thumb.translated (0.0f, 0.8f));
        g.setGradientFill (juce::ColourGradient (colours::thumbHead.withMultipliedAlpha (f), 0.0f, thumb.getY(),
                                                 colours::darkInk.withMultipliedAlpha (f), 0.0f, thumb.getBottom(), false));
        g.fillEllipse (thumb);

        if (button.hasKeyboardFocus (false))
        {
            g.setColour (colours::accent);
            g.drawRoundedRectangle (track.expanded (2.0f), k / 2.0f + 2.0f, 1.0f);
        }

        if (hasText)
        {
            g.setColour (button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (f));
            // The label height is clamped to 9 to 30: h = 20 gives jmin(12.4, 12.5) = 12.4, and h
            // = 44 gives jmin(27.28, 25) = 25.
            g.setFont (makeFont (archivoRegularTypeface(),
                                 juce::jlimit (9.0f, 30.0f, juce::jmin (0.62f * h, 12.5f * juce::jmax (1.0f, h / 22.0f))), 0));
            // The label starts 9 pixels past the track width; with the track at x = 2 that leaves
            // a 7-pixel gap.
            g.drawFittedText (button.getButtonText(), juce::roundToInt (trackWidth + 9.0f), 0,
                              juce::roundToInt (max0 (w - trackWidth - 9.0f)), juce::roundToInt (h),
                              juce::Justification::centredLeft, 1, 0.8f);
        }
    }
}
