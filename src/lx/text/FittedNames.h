#pragma once

#include <juce_graphics/juce_graphics.h>

namespace lx
{
    // A name the user brought, fitted to one line the way the framework's text drawing fits it, in
    // visual order (lx/VisualOrder.h), ready to be handed to that drawing in the same font. The
    // framework cuts a line that does not fit from its right: a right-to-left name, reordered first,
    // would keep its last words that way. Here a name too long keeps its beginning: it is cut
    // between whole characters of the text as stored (a mark stays with its letter), then reordered
    // in the direction of the whole name, with the ellipsis where the line ends in that direction (at
    // the left of a right-to-left line). A name with no right-to-left character comes back as it is,
    // and the framework cuts it as it always has.

    // For Graphics::drawText in an area this wide, with or without the ellipsis.
    juce::String fitNameForText (const juce::String& name, const juce::Font& font, float width, bool useEllipsis);

    // For Graphics::drawFittedText on one line, which squashes a line down to the minimum
    // horizontal scale before it cuts it (0 stands for the framework's default, as there).
    juce::String fitNameForFittedText (const juce::String& name, const juce::Font& font, float width,
                                       float minimumHorizontalScale);
}
