/*
 * Checks the ID builders and the envelope destination table. Builder inputs are zero-based and the
 * IDs they produce are one-based, and each destination index maps to a display name and the ID of
 * the parameter it modulates.
 */
#include <gtest/gtest.h>
#include "processor/ParameterIds.h"

using namespace velvara;

TEST (ParameterIds, BuildersWriteOneBasedNumbers)
{
    struct Case { juce::String built, expected; };
    // For example, fxParamId (2, 1, "mix") is layer 3's second FX slot, l3_fx2mix.
    const Case cases[] = {
        { layerParamId (0, "level"),    "l1_level" },
        { layerParamId (3, "keytrack"), "l4_keytrack" },
        { fxParamId (1, 0, "type"),     "l2_fx1type" },
        { fxParamId (2, 1, "mix"),      "l3_fx2mix" },
        { envParamId (2, "depth"),      "e3_depth" },
        { envParamId (7, "loop"),       "e8_loop" },
        { layerLetter (0),              "A" },
        { layerLetter (3),              "D" },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.built, c.expected);
}

TEST (ParameterIds, DestinationNamesAndParameters)
{
    const auto names = envDestinationNames();
    ASSERT_EQ (names.size(), numDestinations);

    struct Case { int destination; const char* name; const char* parameter; };
    // Each layer has eight consecutive destinations after None, so layer D's FX2 A is 1 + 3 × 8 +
    // 7 = 32. The global targets follow from 33.
    const Case cases[] = {
        { 0,  "None",         "" },
        { 1,  "A Position",   "l1_pos" },
        { 2,  "A Spray",      "l1_spray" },
        { 3,  "A Size",       "l1_size" },
        { 4,  "A Density",    "l1_density" },
        { 5,  "A Pitch",      "l1_pitch" },
        { 6,  "A Level",      "l1_level" },
        { 7,  "A FX1 A",      "l1_fx1a" },
        { 8,  "A FX2 A",      "l1_fx2a" },
        { 9,  "B Position",   "l2_pos" },
        { 32, "D FX2 A",      "l4_fx2a" },
        { 33, "Morph X",      "morph_x" },
        { 34, "Morph Y",      "morph_y" },
        { 35, "Path Rate",    "path_rate" },
        { 36, "Reverb Mix",   "rev_mix" },
        { 37, "Master",       "master" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.destination);
        EXPECT_EQ (names[c.destination], c.name);
        EXPECT_EQ (destinationParamId (c.destination), c.parameter);
    }

    EXPECT_EQ (layerDestination (0, targetPosition), 1);
    EXPECT_EQ (layerDestination (3, targetFx2A), 32);
    EXPECT_EQ (globalDestination (targetMorphX), 33);
    EXPECT_EQ (globalDestination (targetMaster), 37);
    // An index past the last destination or below zero gives an empty ID, the same as None.
    EXPECT_EQ (destinationParamId (38), "");
    EXPECT_EQ (destinationParamId (-1), "");
}
