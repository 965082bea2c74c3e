/*
 * Measures the header's painted title block: the upper-case title plus 14 units, and from width
 * 900 the upper-case subtitle plus 14 more.
 */
#include "editor/HeaderTitle.h"
#include "lx/text/Fonts.h"

juce::String headerSubtitle()
{
    return juce::String ("XY morph sampler").toUpperCase();
}

float headerTitleWidth (float width)
{
    auto result = lx::titleFont (17.0f).getStringWidthFloat (juce::String ("Quorvel").toUpperCase()) + 14.0f;

    if (width >= 900.0f)
        result += lx::subtitleFont (10.0f).getStringWidthFloat (headerSubtitle()) + 14.0f;

    return result;
}
