/*
 * Describes the 129 parameters the instrument should present and compares them one by one with
 * what the host reports. Rows for a layer, an effect slot, the globals and an envelope are written
 * once. expectedTable expands them in host order, prefixing each name: four layers A to D, each
 * with twelve layer rows and then two effect slots of four rows, followed by seventeen global rows
 * and eight envelopes of four rows, so 4 × 20 + 17 + 32 = 129. Continuous parameters are checked
 * through the text shown at normalised 0, 0.5, 1 and the default. Stepped ones are checked through
 * their step count and texts.
 */
#include <cmath>
#include "host/HostFixture.h"

using namespace quorveltest;

namespace
{
    // One row of the instrument's parameter table as a host sees it: name, unit label,
    // the text at normalised 0, 0.5 and 1, the default's text, and the number of steps
    // (0 for continuous parameters).
    struct Row
    {
        juce::String name, label;
        double low, mid, high, defaultValue;
        int steps = 0;
        // The step count and texts matter only for stepped rows. Their defaults let continuous
        // rows stop after defaultValue.
        juce::String lowText = {}, highText = {}, defaultText = {};
    };

    // Centre-skewed ranges put their centre at normalised 0.5.
    const Row layerRows[] = {
        { "Level",      "",   0,    0.5,   1,    0.8 },
        { "Position",   "",   0,    0.5,   1,    0.25 },
        { "Scan",       "",   -1,   0,     1,    0 },
        { "Spray",      "",   0,    0.5,   1,    0.05 },
        { "Size",       "ms", 5,    120,   2000, 120 },
        { "Density",    "Hz", 0.5,  20,    200,  20 },
        { "Pitch",      "st", -24,  0,     24,   0 },
        { "Pitch Rand", "st", 0,    6,     12,   0 },
        { "Reverse",    "",   0,    0.5,   1,    0 },
        { "Width",      "",   0,    0.5,   1,    0.5 },
        { "Window",     "",   0,    0.5,   1,    0 },
        { "Key Track",  "",   0,    0,     0,    0, 2, "Off", "On", "On" },
    };

    // Both effect slots of each layer reuse these rows. Type has 10 steps and shows Off at 0 and
    // Delay at 1.
    const Row fxRows[] = {
        { "Type", "", 0, 0, 0, 0, 10, "Off", "Delay", "Off" },
        { "A",    "", 0, 0.5, 1, 0.5 },
        { "B",    "", 0, 0.5, 1, 0.3 },
        { "Mix",  "", 0, 0.5, 1, 1.0 },
    };

    // Global rows are added to the table with their names as written, without any prefix.
    const Row globalRows[] = {
        { "Morph X",        "",   0,     0.5, 1,  0.5 },
        { "Morph Y",        "",   0,     0.5, 1,  0.5 },
        { "Path On",        "",   0,     0,   0,  0, 2, "Off", "On", "On" },
        { "Path Rate",      "Hz", 0.01,  0.3, 10, 0.2 },
        { "Path Mode",      "",   0,     0,   0,  0, 3, "Loop", "One Shot", "Loop" },
        { "Path Retrigger", "",   0,     0,   0,  0, 2, "Off", "On", "On" },
        { "Amp Attack",     "s",  0.001, 0.3, 10, 0.05 },
        { "Amp Decay",      "s",  0.001, 0.5, 10, 0.4 },
        { "Amp Sustain",    "",   0,     0.5, 1,  0.8 },
        { "Amp Release",    "s",  0.001, 1,   20, 1.5 },
        { "Voices",         "",   1,     NAN, 4,  4 },   // an integer: hosts see it unstepped
        { "Velocity Sens",  "",   0,     0.5, 1,  0.5 },
        { "Reverb Size",    "",   0,     0.5, 1,  0.7 },
        { "Reverb Damp",    "",   0,     0.5, 1,  0.4 },
        { "Reverb Width",   "",   0,     0.5, 1,  1.0 },
        { "Reverb Mix",     "",   0,     0.5, 1,  0.25 },
        { "Master",         "",   0,     0.5, 1,  0.7 },
    };

    // Every envelope 1 to 8 repeats these rows. Destination has 38 steps, from None to Master.
    const Row envelopeRows[] = {
        { "Destination", "",  0,    0, 0,  0, 38, "None", "Master", "None" },
        { "Depth",       "",  -1,   0, 1,  0.5 },
        { "Time",        "s", 0.05, 2, 30, 2 },
        { "Loop",        "",  0,    0, 0,  0, 2, "Off", "On", "On" },
    };

    std::vector<Row> expectedTable()
    {
        std::vector<Row> table;

        for (int layer = 0; layer < 4; ++layer)
        {
            // 'A' + layer gives A to D. The trailing space separates the letter from the rest,
            // giving names like "B Size" or "B FX2 Mix".
            const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + layer)) + " ";

            for (auto row : layerRows)
                table.push_back ((row.name = letter + row.name, row));

            for (int slot = 1; slot <= 2; ++slot)
                for (auto row : fxRows)
                    table.push_back ((row.name = letter + "FX" + juce::String (slot) + " " + row.name, row));
        }

        for (auto& row : globalRows)
            table.push_back (row);

        // This gives names such as "Env 1 Destination" through "Env 8 Loop".
        for (int e = 1; e <= 8; ++e)
            for (auto row : envelopeRows)
                table.push_back ((row.name = "Env " + juce::String (e) + " " + row.name, row));

        return table;
    }

    double textValue (juce::AudioProcessorParameter& p, float normalised)
    {
        // The shown text is parsed back into a number, so the test checks the value a host would
        // display rather than the internal one.
        return p.getText (normalised, 32).getDoubleValue();
    }
}

TEST (Parameters, HostSeesTheTableInOrder)
{
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);

    const auto table = expectedTable();
    ASSERT_EQ ((int) table.size(), numInstrumentParameters);

    const auto& params = instance->getParameters();
    // The count uses >= because the host appends its own parameters after the instrument's.
    ASSERT_GE (params.size(), numInstrumentParameters);

    for (int i = 0; i < numInstrumentParameters; ++i)
    {
        const auto& row = table[(size_t) i];
        auto& p = *params[i];
        SCOPED_TRACE (juce::String (i) + " " + row.name);

        EXPECT_EQ (p.getName (64), row.name);
        EXPECT_EQ (p.getLabel(), row.label);

        if (row.steps == 0)
        {
            // The tolerance scales with the range. For Size, 5 to 2000 ms, it is about 0.2 ms at
            // the ends and the default, and about 2 ms at the centre.
            const double tolerance = 1e-4 * (row.high - row.low);
            EXPECT_NEAR (textValue (p, 0.0f), row.low, tolerance);
            // A NaN mid marks a row whose centre is not checked, which is the case for Voices.
            if (! std::isnan (row.mid))
                EXPECT_NEAR (textValue (p, 0.5f), row.mid, 1e-3 * (row.high - row.low));
            EXPECT_NEAR (textValue (p, 1.0f), row.high, tolerance);
            EXPECT_NEAR (textValue (p, p.getDefaultValue()), row.defaultValue, tolerance);
            EXPECT_TRUE (p.isAutomatable());
        }
        else
        {
            EXPECT_EQ (p.getNumSteps(), row.steps);
            EXPECT_EQ (p.getText (0.0f, 32), row.lowText);
            EXPECT_EQ (p.getText (1.0f, 32), row.highText);
            EXPECT_EQ (p.getText (p.getDefaultValue(), 32), row.defaultText);
        }
    }
}

TEST (Parameters, PitchSnapsToHundredthsOfASemitone)
{
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);

    // Index 6 is the seventh of layer A's rows.
    auto& pitch = *instance->getParameters()[6];
    ASSERT_EQ (pitch.getName (64), "A Pitch");
    // 0.1234 of the way from -24 to 24 st lies at -18.0768 st: shown snapped to -18.08.
    EXPECT_EQ (pitch.getText (0.1234f, 32), "-18.08");
}
