#include "lx/text/FormatParameterValue.h"
#include "lx/text/FixedText.h"

#include <cmath>

namespace lx
{
    namespace
    {
        // The value rounded to the given decimals first, so that a value which rounds to zero
        // prints as a plain zero and never as "-0.0".
        double roundedTo (float value, int decimals)
        {
            const auto factor = std::pow (10.0, (double) decimals);
            const auto rounded = std::round ((double) value * factor) / factor;
            return rounded == 0.0 ? 0.0 : rounded;
        }

        juce::String fixed (float value, int decimals)
        {
            return fixedText (roundedTo (value, decimals), decimals);
        }
    }

    juce::String formatParameterValue (const juce::RangedAudioParameter& parameter, float value)
    {
        if (dynamic_cast<const juce::AudioParameterInt*> (&parameter) != nullptr)
            return juce::String (juce::roundToInt (value));

        const auto label = parameter.getLabel();

        if (label == "ms")
            return value < 100.0f ? fixed (value, 1) + " ms"
                                  : juce::String (juce::roundToInt (value)) + " ms";

        if (label == "Hz")
            return fixed (value, value < 10.0f ? 2 : 1) + " Hz";

        if (label == "st")
        {
            // The sign belongs to the printed value: -0.04 and +0.04 both read "+0.0 st".
            const auto rounded = roundedTo (value, 1);
            return (rounded >= 0.0 ? "+" : "") + fixedText (rounded, 1) + " st";
        }

        if (label == "s")
            return fixed (value, value < 1.0f ? 2 : 1) + " s";

        return fixed (value, 2);
    }
}
