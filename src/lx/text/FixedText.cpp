#include "lx/text/FixedText.h"

#include <charconv>
#include <cmath>

namespace lx
{
    juce::String fixedText (double value, int decimals)
    {
        // Fixed notation with a precision rounds as printf does in the classic locale, which is
        // what the stream does too. Anything else is left to the framework.
        if (decimals > 0 && decimals < 7 && std::isfinite (value))
        {
            char text[48];

            if (const auto [end, error] = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, decimals);
                error == std::errc())
                return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (end));
        }

        return juce::String (value, decimals);
    }
}
