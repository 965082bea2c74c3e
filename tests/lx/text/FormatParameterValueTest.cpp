/*
 * Checks the text lx::formatParameterValue gives for a value. For each row of a table it builds a
 * float parameter carrying the row's unit label and compares the result. A second test checks that
 * an integer parameter rounds the value and leaves out its label.
 */
#include <gtest/gtest.h>

#include "lx/text/FormatParameterValue.h"

namespace
{
    // The range -1000 to 1000 holds every value in the table, so no case is clamped before
    // formatting. The braced return builds the parameter directly in the caller's variable.
    juce::AudioParameterFloat floatWithLabel (const juce::String& label)
    {
        return { juce::ParameterID { "p", 1 }, "P", juce::NormalisableRange<float> (-1000.0f, 1000.0f), 0.0f,
                 juce::AudioParameterFloatAttributes().withLabel (label) };
    }

    struct Case
    {
        const char* label;
        float value;
        const char* expected;
    };

    TEST (FormatParameterValue, TextsByUnitLabel)
    {
        // The table fixes these rules. "ms" drops its decimal from 100 up (99.94 gives "99.9",
        // 100.4 gives "100"). "st" always carries a sign, and anything that rounds to zero, -0.0
        // and -0.04 included, shows as "+0.0". An empty label gives two decimals with no unit. The
        // "dB" row at -0.001 shows "0.00" with no unit and no sign.
        const Case cases[] = {
            { "ms", 250.0f,   "250 ms" },
            { "ms", 12.34f,   "12.3 ms" },
            { "ms", 99.94f,   "99.9 ms" },
            { "ms", 100.4f,   "100 ms" },
            { "Hz", 440.0f,   "440.0 Hz" },
            { "Hz", 2.5f,     "2.50 Hz" },
            { "st", 0.0f,     "+0.0 st" },
            { "st", -3.0f,    "-3.0 st" },
            { "st", 1.26f,    "+1.3 st" },
            { "st", -0.0f,    "+0.0 st" },
            { "st", -0.04f,   "+0.0 st" },
            { "st", 0.04f,    "+0.0 st" },
            { "st", -0.06f,   "-0.1 st" },
            { "s",  0.5f,     "0.50 s" },
            { "s",  2.0f,     "2.0 s" },
            { "",   0.123f,   "0.12" },
            { "dB", -0.001f,  "0.00" },
        };

        for (const auto& c : cases)
        {
            auto parameter = floatWithLabel (c.label);
            EXPECT_EQ (lx::formatParameterValue (parameter, c.value), juce::String (c.expected))
                << "label \"" << c.label << "\", value " << c.value;
        }
    }

    TEST (FormatParameterValue, IntegerParametersIgnoreTheirLabel)
    {
        juce::AudioParameterInt voices (juce::ParameterID { "voices", 1 }, "Voices", 1, 4, 4,
                                        juce::AudioParameterIntAttributes().withLabel ("ms"));

        // 2.6 rounds up to 3, and the "ms" label set in the attributes does not appear.
        EXPECT_EQ (lx::formatParameterValue (voices, 2.6f), "3");
        EXPECT_EQ (lx::formatParameterValue (voices, 4.0f), "4");
    }
}
