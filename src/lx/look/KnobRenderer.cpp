/*
 * Draws a rotary knob for a juce::Slider. readKnobState gathers the slider's values and its
 * property flags into a KnobState, and drawKnob paints layers from that state: ticks, well and
 * track, value arc, vary ring, modulation ring and marker, body, pointer and focus ring. KnobParts
 * lets a caller draw the still layers and the moving layers in separate passes. The body comes
 * from two function-local image caches. knobBodyImage picks an embedded picture or renders one,
 * and composedBody paints rims and face shading over it once per physical size, size class, lit
 * state and scale. All geometry is laid out on a 60-unit square scaled by u, with angles in
 * radians measured clockwise from twelve o'clock.
 */
#include "lx/look/KnobRenderer.h"
#include <cmath>
#include <map>
#include <tuple>
#include "resources/EmbeddedResources.h"
#include "lx/look/PropertyKeys.h"
#include "lx/look/Theme.h"

namespace lx
{
    namespace
    {
        const juce::Colour cream { colours::controlText };
        const juce::Colour amber { colours::amberGlow };
        const juce::Colour modulationGreen { colours::modulation };
        const juce::Colour inactiveGrey { colours::disabledInk };

        // Angle 0 points straight up and positive angles turn clockwise on screen. For example,
        // radius 10 at angle pi/2 around (50, 50) gives (60, 50). This is the same convention
        // addCentredArc uses, so dots placed here land on the stroked arcs.
        juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle)
        {
            return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
        }

        void fillDot (juce::Graphics& g, juce::Point<float> centre, float diameter, juce::Colour colour)
        {
            g.setColour (colour);
            g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
        }

        void fillCircle (juce::Graphics& g, juce::Point<float> centre, float radius)
        {
            g.fillEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
        }

        void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float width)
        {
            juce::Path circle;
            circle.addEllipse (centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
            g.strokePath (circle, juce::PathStrokeType (width));
        }

        void strokeSegment (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to, float width,
                            juce::PathStrokeType::EndCapStyle ends)
        {
            juce::Path segment;
            segment.startNewSubPath (from);
            segment.lineTo (to);
            g.strokePath (segment, juce::PathStrokeType (width, juce::PathStrokeType::curved, ends));
        }

        void strokeArcWith (juce::Graphics& g, juce::Point<float> centre, float radius, float width,
                            float fromAngle, float toAngle, juce::PathStrokeType::JointStyle joints,
                            juce::PathStrokeType::EndCapStyle ends)
        {
            juce::Path arc;
            // The final true starts a new sub-path, so each call strokes one open arc and never a
            // chord back to an earlier point.
            arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, fromAngle, toAngle, true);
            g.strokePath (arc, juce::PathStrokeType (width, joints, ends));
        }

        // Values read from the var as an ARGB word; large words may arrive as int or int64.
        juce::Colour colourFromVar (const juce::var& value)
        {
            // Going through int64 and then truncating keeps the low 32 bits. A word stored as a
            // negative int, which happens when alpha is above 0x7f, therefore wraps back to the
            // same ARGB bits.
            return juce::Colour ((juce::uint32) (juce::int64) value);
        }

        // Linear and unclamped. Proportion 0 gives startAngle and 1 gives endAngle; values outside
        // 0..1 extrapolate past the track ends.
        float angleOf (const KnobState& state, float proportion)
        {
            return state.startAngle + proportion * (state.endAngle - state.startAngle);
        }

        float clampedAngleOf (const KnobState& state, float proportion)
        {
            return angleOf (state, juce::jlimit (0.0f, 1.0f, proportion));
        }

        // Taking jmin and jmax of the two ends makes the clamp work whichever way round startAngle
        // and endAngle are ordered.
        float clampToRange (const KnobState& state, float angle)
        {
            return juce::jlimit (juce::jmin (state.startAngle, state.endAngle),
                                 juce::jmax (state.startAngle, state.endAngle), angle);
        }

        // Halves the image repeatedly while its width is at least twice the target, then does one
        // final rescale to the exact size. Example: 512 to 60 goes 512, 256, 128, 64 (128 is still
        // at least 120), stops because 64 is under 120, then rescales to 60. Only the width is
        // tested, so the source is treated as square.
        juce::Image halvedToward (juce::Image source, int size)
        {
            while (source.getWidth() >= 2 * size)
                source = source.rescaled (source.getWidth() / 2, source.getHeight() / 2,
                                          juce::Graphics::highResamplingQuality);

            if (source.getWidth() == size && source.getHeight() == size)
                return source;

            return source.rescaled (size, size, juce::Graphics::highResamplingQuality);
        }

        // Draws a tick at each end of the track unless that end lies within 0.05 rad of the
        // default angle, where the default dot would sit on it. The dot is then placed so its
        // inner edge touches radius 26.4u.
        void drawTicksAndDefaultDot (juce::Graphics& g, juce::Point<float> centre, float u, float minWidth,
                                     const KnobState& state, float defaultAngle)
        {
            g.setColour (state.highlighted ? colours::headerText : inactiveGrey.withAlpha (0.7f));

            for (auto angle : { state.startAngle, state.endAngle })
                if (std::abs (angle - defaultAngle) >= 0.05f)
                    strokeSegment (g, pointAt (centre, 27.0f * u, angle), pointAt (centre, 28.0f * u, angle),
                                   juce::jmax (u, minWidth), juce::PathStrokeType::butt);

            // The dot never shrinks below 1.8 units, so it stays visible on tiny knobs.
            const auto dot = juce::jmax (2.3f * u, 1.8f);
            // The dot is drawn strong when the slider sits at its default value and faint
            // otherwise.
            fillDot (g, pointAt (centre, 26.4f * u + dot / 2.0f, defaultAngle), dot,
                     state.atDefault ? amber.interpolatedWith (cream, 0.5f) : amber.withAlpha (0.45f));
        }

        // Paints the recessed well, then its offset drop shadow and a faint sheen, then four arcs
        // that make up the groove. The arcs are a wide dark base, a thin outer highlight, the
        // track colour and an inner shadow. Later strokes cover earlier ones, so this order sets
        // the groove's look.
        void drawWellAndTrack (juce::Graphics& g, juce::Point<float> centre, float u, const KnobState& state)
        {
            const auto well = 23.4f * u;
            g.setGradientFill (juce::ColourGradient (colours::shadow (0x33), centre.x, centre.y - well,
                                                     colours::shadow (0x8c), centre.x, centre.y + well, false));
            fillCircle (g, centre, well);

            const juce::Point<float> shadowCentre { centre.x + 0.9f * u, centre.y + 2.2f * u };
            const auto shadowRadius = 1.12f * 22.5f * u;
            // With the final true the gradient is radial, and the second point sets its radius. It
            // runs from the 0xd9 shadow at the centre through 0x99 at 0.8 out to transparent at
            // shadowRadius.
            juce::ColourGradient shadow (colours::shadow (0xd9), shadowCentre,
                                         juce::Colours::transparentBlack, shadowCentre.translated (shadowRadius, 0.0f), true);
            shadow.addColour (0.8, colours::shadow (0x99));
            g.setGradientFill (shadow);
            fillCircle (g, shadowCentre, shadowRadius);

            g.setColour (colours::sheen (0x0d));
            // The arc runs from -2.2 to 0.6 rad, passing through 0, so it covers the left side and
            // the top of the well.
            strokeArcWith (g, centre, well, juce::jmax (0.7f * u, 0.6f), -2.2f, 0.6f,
                           juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

            const auto from = state.startAngle, to = state.endAngle;
            strokeArc (g, centre, 25.2f * u, 3.48f * u, from, to, colours::shadow (0x8c));
            strokeArc (g, centre, 27.072f * u, juce::jmax (0.6f * u, 0.6f), from, to, colours::sheen (0x0f));
            strokeArc (g, centre, 25.2f * u, 2.4f * u, from, to, colours::knobTrack);
            strokeArc (g, centre, 24.48f * u, 0.96f * u, from, to, colours::shadow (0x29));
        }

        // Skips drawing when the value is within 0.002 of the origin proportion. Otherwise it
        // strokes from the origin (bipolarOrigin) to the value, so a bipolar knob fills in either
        // direction from the origin.
        void drawValueArc (juce::Graphics& g, juce::Point<float> centre, float u, const KnobState& state, int size)
        {
            if (std::abs (state.value - state.bipolarOrigin) <= 0.002f)
                return;

            const auto origin = angleOf (state, state.bipolarOrigin);
            const auto valueAngle = angleOf (state, state.value);
            const auto radius = 25.2f * u, thickness = 2.4f * u;

            // Colour precedence is: bypassed grey, then an explicit arcColour, then the large-knob
            // colour, then the standard arc colour at 85% alpha.
            auto colour = state.bypassed ? inactiveGrey
                        : state.arcColour.has_value() ? *state.arcColour
                        : size == knobLarge ? colours::knobArcLarge
                                            : colours::knobArc.withAlpha (0.85f);

            if (state.pressed)
                colour = colour.brighter (0.15f);
            else if (state.highlighted)
                colour = colour.brighter (0.08f);

            if (! state.bypassed)
            {
                const auto glow = colour.withAlpha (size == knobLarge ? 0.06f : 0.03f);

                // Five wider, nearly transparent strokes, at 1.2 to 2.2 times the thickness, pile
                // up into a soft glow behind the main stroke.
                for (auto factor : { 1.2f, 1.45f, 1.7f, 1.95f, 2.2f })
                    strokeValueArc (g, centre, radius, thickness, origin, valueAngle, glow, factor);
            }

            strokeValueArc (g, centre, radius, thickness, origin, valueAngle, colour, 0.85f);
            // Brightens the last 35% of the arc toward the value. Example: origin 0.5 rad and
            // value 2.5 rad give a highlight from 1.8 to 2.5 rad.
            strokeValueArc (g, centre, radius, thickness, valueAngle - 0.35f * (valueAngle - origin), valueAngle,
                            colour.interpolatedWith (cream, 0.25f).withAlpha (0.6f), 0.85f);
            fillDot (g, pointAt (centre, radius, valueAngle), 2.4f * u, colour.interpolatedWith (cream, 0.6f));
        }

        // Shown only when varyRange exceeds 0.0005. It draws a faint full-length ring at 29.2u,
        // then a green band covering value plus or minus varyRange, with each end clamped into
        // 0..1. Example: value 0.9 with range 0.2 gives a band from 0.7 to 1.0 rather than to 1.1.
        void drawVaryRing (juce::Graphics& g, juce::Point<float> centre, float u, const KnobState& state)
        {
            if (state.varyRange <= 0.0005f)
                return;

            const auto radius = 29.2f * u, thickness = juce::jmax (1.6f * u, 1.2f);
            strokeArc (g, centre, radius, thickness, state.startAngle, state.endAngle, colours::sheen (0x12));

            const auto low = clampedAngleOf (state, state.value - state.varyRange);
            const auto high = clampedAngleOf (state, state.value + state.varyRange);
            strokeValueArc (g, centre, radius, thickness, low, high, modulationGreen.withAlpha (0.18f), 2.2f);
            strokeValueArc (g, centre, radius, thickness, low, high,
                            state.enabled ? modulationGreen : modulationGreen.withAlpha ((juce::uint8) 0x80), 1.0f);

            // varyLive scales varyRange, so 0 puts the dot at the value and 1 puts it at the
            // band's upper end, clamped to the track.
            fillDot (g, pointAt (centre, radius, clampedAngleOf (state, state.value + state.varyLive * state.varyRange)),
                     3.0f * u, modulationGreen.brighter (0.6f));
        }

        // Where the modulation ring lies: its ends, radius and thickness, and the marker's angle.
        struct ModulationRing
        {
            float lo, hi, radius, thickness, markerAngle;
        };

        // Precondition: state.modulation must hold a value, because it is dereferenced without a
        // check; both callers test for it first. Without an explicit range, the ring runs from the
        // value angle by depth times the full sweep, and a negative depth runs backward.
        ModulationRing modulationRing (float u, float side, const KnobState& state)
        {
            const auto& mod = *state.modulation;
            const auto range = state.endAngle - state.startAngle;
            const auto valueAngle = angleOf (state, state.value);

            ModulationRing ring { 0.0f, 0.0f, 29.2f * u, 1.6f * u, 0.0f };

            if (mod.hasRange)
            {
                ring.lo = clampedAngleOf (state, mod.rangeLow);
                ring.hi = clampedAngleOf (state, mod.rangeHigh);
            }
            else
            {
                ring.lo = valueAngle;
                ring.hi = clampToRange (state, valueAngle + mod.depth * range);
            }

            if (mod.readable)
            {
                ring.thickness = juce::jmax (2.6f * u, 2.0f);
                // Keeps the stroke's outer edge inside the knob's square. Half the side is 30u, so
                // with thickness 2.6u the radius is min(28.7u, 29u), which is 28.7u.
                ring.radius = juce::jmin (side / 2.0f - ring.thickness / 2.0f, 29.0f * u);

                const auto minimum = juce::jmin (0.13962634f, range);
                const auto span = std::abs (ring.hi - ring.lo);

                // A readable ring that is nonzero but shorter than the minimum is widened to the
                // minimum, centred on its middle and shifted to stay inside start..end. Example:
                // lo 1.00 and hi 1.05 give middle 1.025, so lo becomes about 0.955 and hi becomes
                // about 1.095.
                if (span > 1.0e-5f && span < minimum)
                {
                    const auto middle = (ring.hi + ring.lo) / 2.0f;

                    if (middle - minimum / 2.0f < state.startAngle)
                        ring.lo = state.startAngle;
                    else
                        ring.lo = juce::jmin (state.endAngle - minimum, middle - minimum / 2.0f);

                    ring.hi = ring.lo + minimum;
                }
            }

            // Without an explicit position, the marker sits at value plus mod.value times depth
            // times sweep. Example: mod.value 0.5, depth 0.4 and sweep 4 rad put it 0.8 rad past
            // the value angle.
            ring.markerAngle = mod.hasPosition ? clampedAngleOf (state, mod.position)
                                               : clampToRange (state, valueAngle + mod.value * mod.depth * range);
            return ring;
        }

        // The ring and the marker are separate functions so drawKnob can layer the marker
        // independently; each call recomputes the same geometry.
        void drawModulationRing (juce::Graphics& g, juce::Point<float> centre, float u, float side,
                                 const KnobState& state)
        {
            if (! state.modulation.has_value())
                return;

            const auto ring = modulationRing (u, side, state);
            strokeValueArc (g, centre, ring.radius, ring.thickness, ring.lo, ring.hi, state.modulation->colour, 1.0f);
        }

        void drawModulationMarker (juce::Graphics& g, juce::Point<float> centre, float u, float side,
                                   const KnobState& state)
        {
            if (! state.modulation.has_value())
                return;

            const auto ring = modulationRing (u, side, state);
            fillDot (g, pointAt (centre, ring.radius, ring.markerAngle), 2.4f * u, cream);
        }

        // The pointer runs from 8u to 17.6u along the value angle. A wider black copy shifted 0.7u
        // down is stroked first as its shadow.
        void drawPointer (juce::Graphics& g, juce::Point<float> centre, float u, const KnobState& state)
        {
            const auto angle = angleOf (state, state.value);
            const auto inner = pointAt (centre, 8.0f * u, angle), outer = pointAt (centre, 17.6f * u, angle);

            g.setColour (juce::Colours::black.withAlpha (0.7f));
            strokeSegment (g, inner.translated (0.0f, 0.7f * u), outer.translated (0.0f, 0.7f * u),
                           juce::jmax (3.0f * u, 1.6f), juce::PathStrokeType::rounded);

            g.setColour (state.enabled ? colours::knobPointer : inactiveGrey);
            strokeSegment (g, inner, outer, juce::jmax (2.0f * u, 1.2f), juce::PathStrokeType::rounded);
        }

        void drawFocusRing (juce::Graphics& g, juce::Point<float> centre, float u, float minWidth, const KnobState& state)
        {
            if (! state.focused)
                return;

            const auto width = juce::jmax (u, minWidth);
            g.setColour (colours::accent.withAlpha (0.85f));
            // Insetting by half the width puts the ring's outer edge at 30u, the edge of the
            // 60-unit square.
            strokeCircle (g, centre, 30.0f * u - width / 2.0f, width);
        }

        // The body's layers at unit u; px turns the minimum widths (logical units) into this context's.
        void paintBody (juce::Graphics& g, juce::Point<float> centre, float u, float px, bool lit, bool small,
                        const juce::Image& picture)
        {
            // r is the rim radius and f the face radius. At u = 1 these are 22.5 and 20.7, the
            // same body and cap proportions renderKnobBody uses (0.375 and 0.92 of that).
            const auto r = 22.5f * u, f = 20.7f * u;
            const auto cx = centre.x, cy = centre.y;

            // A dark disc shifted 1.3u down serves as the body's contact shadow under the picture.
            g.setColour (colours::shadow (0xa6));
            fillCircle (g, { cx, cy + 1.3f * u }, 23.4f * u);

            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.setOpacity (1.0f);

            if (picture.isValid())
                g.drawImage (picture, juce::Rectangle<float> (60.0f * u, 60.0f * u).withCentre (centre));

            g.setGradientFill (juce::ColourGradient (colours::knobOuterRim, cx - 0.7f * r, cy - 0.7f * r,
                                                     colours::shadow (0xcc), cx + 0.7f * r, cy + 0.7f * r, false));
            strokeCircle (g, centre, r - 0.6f * u, juce::jmax (1.3f * u, 0.9f * px));

            g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx - 0.2f * r, cy - 0.2f * r,
                                                     colours::shadow (0xeb), cx + 0.6f * r, cy + 0.6f * r, false));
            strokeCircle (g, centre, r - 0.9f * u, juce::jmax (1.8f * u, px));

            // A shade that is darkest where the rim turns away at the bottom.
            for (int k = 0; k < 12; ++k)
            {
                // Twelve segments span 0.4 pi to 1.45 pi, centred near pi, the bottom. Alpha is
                // 0.35 plus 0.6 times sin(pi(k + 0.5)/12): about 0.43 for the outer segments and
                // about 0.94 for k = 5 and 6.
                const auto from = (0.4f + 1.05f * (float) k / 12.0f) * juce::MathConstants<float>::pi;
                const auto to = (0.4f + 1.05f * (float) (k + 1) / 12.0f) * juce::MathConstants<float>::pi;
                g.setColour (juce::Colours::black.withAlpha (0.35f + 0.6f * std::sin (((float) k + 0.5f)
                                                                                      * juce::MathConstants<float>::pi / 12.0f)));
                strokeArcWith (g, centre, r - 0.9f * u, juce::jmax (2.4f * u, 1.2f * px), from, to,
                               juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
            }

            // The rim light fades from upper-left to just past the centre, and is stronger on
            // small knobs.
            const auto rimLight = amber.interpolatedWith (juce::Colours::white, 0.4f).withAlpha (small ? 0.85f : 0.7f);
            g.setGradientFill (juce::ColourGradient (rimLight, cx - 0.7f * r, cy - 0.7f * r,
                                                     juce::Colours::white.withAlpha (0.0f), cx + 0.15f * r, cy + 0.15f * r, false));
            strokeCircle (g, centre, r - 0.3f * u, juce::jmax (0.7f * u, 0.7f * px));

            {
                // The saved state undoes the face clip when this block ends, so the lit overlay
                // below is not clipped by it.
                juce::Graphics::ScopedSaveState clipped (g);
                juce::Path face;
                face.addEllipse (cx - f, cy - f, 2.0f * f, 2.0f * f);
                g.reduceClipRegion (face);

                const juce::Point<float> hot { cx - 0.4f * f, cy - 0.5f * f };
                // A radial gradient from a hot spot up and left of centre, with its radius set to
                // 1.45f, shades the face from glow through middle to edge.
                juce::ColourGradient shading (colours::knobFaceGlow.withAlpha (small ? 0.95f : 0.85f), hot,
                                              colours::knobFaceEdge, hot.translated (1.45f * f, 0.0f), true);
                shading.addColour (0.45, colours::knobFaceMiddle);
                g.setGradientFill (shading);
                g.fillPath (face);

                // A linear darkening toward the lower right is laid over the face shading.
                g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, cx, cy,
                                                         colours::shadow (0x8c), cx + 0.35f * f, cy + f, false));
                g.fillPath (face);

                // Small knobs keep a highlight that survives the downscale.
                if (small)
                {
                    g.setColour (colours::sheen (0x40));
                    strokeArcWith (g, centre, 0.82f * f, juce::jmax (0.16f * f, 0.8f * px), -2.3f, -0.35f,
                                   juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
                }
            }

            // A faint sheen over the whole face marks the highlighted state.
            if (lit)
            {
                g.setColour (colours::sheen (0x0d));
                fillCircle (g, centre, f);
            }
        }

        // Returns a reference into a static map. std::map keeps references valid until their
        // element is erased, but a later call that finds more than 96 entries clears the map, so
        // callers use the result at once. The pixel size is clamped to 8..1024, and scale enters
        // the key in hundredths.
        const juce::Image& composedBody (int pixelSize, bool small, bool lit, float scale)
        {
            static std::map<std::tuple<int, bool, bool, int>, juce::Image> cache;

            const auto n = juce::jlimit (8, 1024, pixelSize);
            const auto key = std::make_tuple (n, small, lit, juce::roundToInt (scale * 100.0f));

            if (auto found = cache.find (key); found != cache.end())
                return found->second;

            if (cache.size() > 96)
                cache.clear();

            juce::Image image (juce::Image::ARGB, n, n, true);
            {
                juce::Graphics g (image);
                // Using u = n/60 makes the 60-unit body fill the n-pixel image. Passing scale as
                // px turns the logical minimum widths into physical pixels.
                const auto u = (float) n / 60.0f;
                paintBody (g, { (float) n / 2.0f, (float) n / 2.0f }, u, scale, lit, small, knobBodyImage (n));
            }

            return cache.emplace (key, std::move (image)).first->second;
        }
    }

    //==============================================================================
    KnobMetrics knobMetrics (int size)
    {
        if (size == knobMedium)
            return { 46.0f, 4.0f, 53.0f, 14.0f };

        if (size == knobSmall)
            return { 34.0f, 3.0f, 40.0f, 14.0f };

        return { 60.0f, 4.0f, 67.0f, 14.0f };
    }

    // position is stored as the value proportion that angleOf maps between startAngle and
    // endAngle.
    KnobState readKnobState (juce::Slider& slider, float position, float startAngle, float endAngle)
    {
        const auto& properties = slider.getProperties();
        const auto minimum = slider.getMinimum(), maximum = slider.getMaximum();
        const auto returnValue = slider.getDoubleClickReturnValue();

        KnobState state;
        state.value = position;
        state.startAngle = startAngle;
        state.endAngle = endAngle;

        // An explicit bipolar property wins. Otherwise a range that straddles zero counts as
        // bipolar, e.g. -12..12, whose origin is the proportion of 0 (0.5 for a linear slider).
        const auto bipolar = properties.contains (keys::bipolar) ? (bool) properties[keys::bipolar]
                                                                  : (minimum < 0.0 && maximum > 0.0);

        if (bipolar)
            state.bipolarOrigin = (float) slider.valueToProportionOfLength (juce::jlimit (minimum, maximum, 0.0));

        state.defaultValue = (float) slider.valueToProportionOfLength (juce::jlimit (minimum, maximum, returnValue));
        // The tolerance is 0.1% of the range plus half the interval. Example: range 0..100 with
        // interval 1 gives 0.1 + 0.5 = 0.6.
        state.atDefault = std::abs (slider.getValue() - returnValue)
                            < (maximum - minimum) * 0.001 + slider.getInterval() / 2.0;

        state.enabled = slider.isEnabled();

        // The preview property forces a look: 1 highlights, 2 presses and 3 focuses. Pressed and
        // highlighted still require an enabled slider; focus does not.
        const auto preview = (int) properties.getWithDefault (keys::knobPreviewState, 0);
        state.pressed = state.enabled && (slider.isMouseButtonDown() || preview == 2);
        state.highlighted = state.enabled && (state.pressed || preview == 1 || slider.isMouseOverOrDragging());
        state.focused = slider.hasKeyboardFocus (true) || preview == 3;

        // A modulation ring exists only when the modDepth key is present; the other modulation
        // keys fall back to defaults.
        if (properties.contains (keys::modDepth))
        {
            KnobModulation mod;
            mod.depth = (float) (double) properties[keys::modDepth];
            mod.value = (float) (double) properties.getWithDefault (keys::modValue, 0.0);
            mod.colour = properties.contains (keys::modColour) ? colourFromVar (properties[keys::modColour])
                                                                : modulationGreen;
            mod.readable = (bool) properties.getWithDefault (keys::readableModulation, false);
            state.modulation = mod;
        }

        // Both default to 0, which keeps drawVaryRing from drawing anything.
        state.varyRange = (float) (double) properties.getWithDefault (keys::varyRange, 0.0);
        state.varyLive = (float) (double) properties.getWithDefault (keys::varyLive, 0.0);

        if (properties.contains (keys::arcColour))
            state.arcColour = colourFromVar (properties[keys::arcColour]);

        state.bypassed = (bool) properties.getWithDefault (keys::bypassed, false);
        return state;
    }

    // u = side / 60, so the knob is laid out in a 60-unit square fitted to the shorter side of
    // area.
    void drawKnob (juce::Graphics& g, juce::Rectangle<float> area, const KnobState& state, int size, KnobParts parts)
    {
        const auto side = juce::jmin (area.getWidth(), area.getHeight());
        const auto u = side / 60.0f;

        // Anything with a side of 3 or less draws nothing.
        if (u <= 0.05f)
            return;

        // A disabled knob is drawn whole in a single pass: a moving-only pass returns empty, and a
        // still-only pass is widened to all, so the 45% transparency layer covers every layer at
        // once.
        if (! state.enabled)
        {
            if (parts == KnobParts::moving)
                return;

            parts = KnobParts::all;
        }

        const auto centre = area.getCentre();
        const auto minWidth = lineThickness (g, side / knobMetrics (size).diameter);
        // all sets both flags, still sets only still, and moving sets only moving.
        const bool still = parts != KnobParts::moving, moving = parts != KnobParts::still;

        // The saved state restores colour, fill, opacity and clip for the caller once drawing
        // ends.
        juce::Graphics::ScopedSaveState saved (g);

        if (! state.enabled)
            g.beginTransparencyLayer (0.45f);

        if (still)
        {
            drawTicksAndDefaultDot (g, centre, u, minWidth, state, angleOf (state, state.defaultValue));
            drawWellAndTrack (g, centre, u, state);
            drawValueArc (g, centre, u, state, size);
            drawVaryRing (g, centre, u, state);
            drawModulationRing (g, centre, u, side, state);
        }

        // In one go the marker goes under the body; alone it goes over it, where nothing of the
        // body reaches.
        if (parts == KnobParts::all)
            drawModulationMarker (g, centre, u, side, state);

        if (still)
        {
            // The body is lit only when the knob is highlighted and enabled.
            drawKnobBody (g, centre, u, state.highlighted && state.enabled);
            drawPointer (g, centre, u, state);
        }

        if (parts == KnobParts::moving)
            drawModulationMarker (g, centre, u, side, state);

        if (moving)
            drawFocusRing (g, centre, u, minWidth, state);

        if (! state.enabled)
            g.endTransparencyLayer();
    }

    void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float u, bool lit)
    {
        // Picture, rims and face shading are composed once per physical size and look, so that a
        // repaint composites one picture instead of stroking the rims again.
        const auto scale = physicalPixelScale (g);
        // Image size is in physical pixels, e.g. u = 0.5 at scale 2 gives a 60-pixel image drawn
        // into a 30-unit square. The small flag is 22.5u < 13, which holds for sides below about
        // 34.7; side 34 gives 12.75 and counts as small.
        const auto& body = composedBody (juce::roundToInt (60.0f * u * scale), 22.5f * u < 13.0f, lit, scale);

        // The composed image is rarely at the exact device size after rounding, so it is drawn
        // with high-quality resampling at full opacity.
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.setOpacity (1.0f);
        g.drawImage (body, juce::Rectangle<float> (60.0f * u, 60.0f * u).withCentre (centre));
    }

    // Caches fitted pictures by pixel size clamped to 8..1024. More than 48 entries clears the
    // whole map, which ends the validity of references returned earlier.
    const juce::Image& knobBodyImage (int pixelSize)
    {
        static std::map<int, juce::Image> cache;

        const auto n = juce::jlimit (8, 1024, pixelSize);

        if (auto found = cache.find (n); found != cache.end())
            return found->second;

        if (cache.size() > 48)
            cache.clear();

        return cache.emplace (n, fitKnobBody (n, embeddedKnobBody (true), embeddedKnobBody (false))).first->second;
    }

    juce::Image fitKnobBody (int n, const juce::Image& smallPicture, const juce::Image& largePicture)
    {
        // Sizes up to 96 prefer the small picture when it is valid. If the chosen picture is
        // invalid the body is rendered instead, even when the other picture exists.
        const auto& source = (n <= 96 && smallPicture.isValid()) ? smallPicture : largePicture;
        return source.isValid() ? halvedToward (source, n) : renderKnobBody (n);
    }

    // Paints a body procedurally: stacked cast shadow, vertically shaded body, top sheen ring, cap
    // shadow, radially shaded cap and cap rim. For n = 60 the body radius b is 22.5 and the cap
    // radius is 20.7.
    juce::Image renderKnobBody (int pixelSize)
    {
        const auto n = juce::jmax (1, pixelSize);
        juce::Image image (juce::Image::ARGB, n, n, true);
        juce::Graphics g (image);

        const auto b = 0.375f * (float) n, c = (float) n / 2.0f, cap = 0.92f * b;
        const juce::Point<float> centre { c, c };

        g.setColour (colours::knobCastShadow);

        // Four shadow discs are drawn from the largest and lowest (i = 4) up to the smallest, each
        // moved down 0.07b and grown 0.035b per step.
        for (int i = 4; i >= 1; --i)
            fillCircle (g, { c, c + 0.07f * b * (float) i }, b + 0.035f * b * (float) i);

        g.setGradientFill (juce::ColourGradient (colours::knobBodyHead, c, c - b,
                                                 colours::knobBodyFoot, c, c + b, false));
        fillCircle (g, centre, b);

        g.setGradientFill (juce::ColourGradient (colours::sheen (0x47), c, c - b,
                                                 juce::Colours::white.withAlpha (0.0f), c, c, false));
        strokeCircle (g, centre, 0.97f * b, 0.05f * b);

        g.setColour (colours::shadow (0x38));
        fillCircle (g, { c, c + 0.03f * b }, cap + 0.025f * b);

        juce::ColourGradient capShading (colours::knobCapHead, c - 0.35f * cap, c - 0.45f * cap,
                                         colours::knobCapFoot, c + 0.6f * cap, c + 0.9f * cap, true);
        capShading.addColour (0.55, colours::knobCapMiddle);
        g.setGradientFill (capShading);
        fillCircle (g, centre, cap);

        g.setColour (colours::knobCapRim);
        // The cap rim is never thinner than one pixel.
        strokeCircle (g, centre, cap - 0.008f * b, juce::jmax (0.016f * b, 1.0f));
        return image;
    }

    // Uses curved joins and butt caps, so the arc ends exactly at fromAngle and toAngle.
    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                    float fromAngle, float toAngle, juce::Colour colour)
    {
        g.setColour (colour);
        strokeArcWith (g, centre, radius, thickness, fromAngle, toAngle,
                       juce::PathStrokeType::curved, juce::PathStrokeType::butt);
    }

    // Skips arcs shorter than 0.001 rad. It orders the two angles, so callers may pass a value
    // below its origin or a negative modulation depth either way round.
    void strokeValueArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness,
                         float fromAngle, float toAngle, juce::Colour colour, float widthFactor)
    {
        if (std::abs (toAngle - fromAngle) < 0.001f)
            return;

        strokeArc (g, centre, radius, thickness * widthFactor,
                   juce::jmin (fromAngle, toAngle), juce::jmax (fromAngle, toAngle), colour);
    }
}
