#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // The context's physical pixels per logical unit, at least 1.
    float physicalPixelScale (juce::Graphics& g);

    // The thickness rounded down, but never thinner than one physical pixel.
    float lineThickness (juce::Graphics& g, float thickness);

    // A colour's alpha byte from a fraction: 0 at or below 0, 255 at or above 1, else rounded to
    // nearest with ties to even.
    juce::uint8 alphaByte (float fraction) noexcept;

    // The painters' `scale` multiplies their built-in lengths: 1 for design units.

    // A raised panel: soft shadow, dark gradient body, top highlight, hairline, an amber glint along the
    // top edge and, when the title is not empty, its caption at the top left.
    void drawPanel (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float scale);

    // An inset surface: style 0 the neutral inset, style 1 the dark display screen.
    void drawSurface (juce::Graphics& g, juce::Rectangle<float> area, float scale, int style);

    // Where drawSurface leaves every pixel opaque, whatever is drawn over it: the area less its
    // rounded corners and a unit along its edges, which a device pixel may cover only in part.
    juce::RectangleList<float> surfaceOpaqueArea (juce::Rectangle<float> area, float scale, int style);

    // The text in capitals (Sora SemiBold, captionFont at 11.5 x scale), shrunk in proportion to fit
    // the area's width but never below a nominal 9 x scale. Style 1 is the light caption, clipped
    // without an ellipsis; every other style is muted and ends in an ellipsis when it overflows.
    void drawFittedCaption (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                            float scale, juce::Justification justification, int style);

    // The font drawFittedCaption uses for this (upper-case) text in an area this wide.
    juce::Font fittedCaptionFont (const juce::String& upperText, float width, float scale);

    // One line of Archivo Regular (a system face for a text Archivo cannot draw whole, see
    // lx/text/FontFallback.h) in visual order (lx/text/VisualOrder.h), ending in an ellipsis when it does not fit.
    void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                   juce::Justification justification, juce::Colour colour, float height);
}
