/*
 * Checks that lx::fixedText gives the same text as juce::String (double, decimals) for hard
 * rounding cases, 2000 random values and edge inputs.
 */
#include <gtest/gtest.h>

#include "lx/text/FixedText.h"

// The fast text must be the framework's text, digit for digit, ties and signs included.
TEST (FixedText, WritesWhatTheFrameworkWrites)
{
    // Signed zero, and decimal ties that doubles store just off, such as 2.675.
    std::vector<double> values { 0.0, -0.0, 0.5, 0.125, 0.375, 2.675, 0.005, 0.015, 0.045, -0.045, 1.0e-7, 9.995, 99.95,
                                 -3.14159, 12345.678, 1.0e15, -1.0e15, 0.1 + 0.2 };
    juce::Random random (17);

    // The fixed seed repeats each run; exponents run from -3 to 6.
    for (int i = 0; i < 2000; ++i)
        values.push_back ((random.nextDouble() - 0.5) * std::pow (10.0, random.nextInt ({ -3, 7 })));

    for (const auto value : values)
        for (int decimals = 1; decimals <= 6; ++decimals)
            ASSERT_EQ (lx::fixedText (value, decimals), juce::String (value, decimals)) << value << " to " << decimals;
}

TEST (FixedText, LeavesWhatItDoesNotWriteToTheFramework)
{
    struct Case { double value; int decimals; };

    // Huge values, decimals outside 1 to 6, infinity and NaN.
    for (const auto& c : { Case { 1.0e300, 2 }, Case { 0.25, 0 }, Case { 0.25, 9 },
                           Case { std::numeric_limits<double>::infinity(), 2 }, Case { std::nan (""), 1 } })
        EXPECT_EQ (lx::fixedText (c.value, c.decimals), juce::String (c.value, c.decimals)) << c.value << " to " << c.decimals;
}
