/*
 * Builds a processor and checks its parameter list: total count and order, the split between
 * float, bool, choice and int kinds, the version hint, skews, normalised defaults and snapping
 * intervals.
 */
#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"

namespace
{
    // Looks up a parameter by ID in the processor's tree and records a failure naming the ID when
    // it is absent.
    juce::RangedAudioParameter& parameter (VelvaraProcessor& p, const char* id)
    {
        auto* found = p.apvts.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }
}

TEST (ParameterLayout, OrderAndKinds)
{
    VelvaraProcessor processor;
    const auto& params = processor.getParameters();
    ASSERT_EQ (params.size(), 129);

    struct Case { int index; const char* id; };
    // Each layer takes 20 slots, so layer 2 starts at 20 and layer 4 ends at 79. Globals run from
    // 80 to 96, and the eight envelopes take four slots each from 97, so e2_dest is at 101.
    const Case cases[] = { { 0, "l1_level" }, { 12, "l1_fx1type" }, { 19, "l1_fx2mix" }, { 20, "l2_level" },
                           { 79, "l4_fx2mix" }, { 80, "morph_x" }, { 90, "voices" }, { 96, "master" },
                           { 97, "e1_dest" }, { 101, "e2_dest" }, { 128, "e8_loop" } };

    for (auto& c : cases)
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (params[c.index])->getParameterID(), c.id);

    int floats = 0, bools = 0, choices = 0, ints = 0;

    for (auto* p : params)
    {
        floats  += dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr;
        bools   += dynamic_cast<juce::AudioParameterBool*> (p) != nullptr;
        choices += dynamic_cast<juce::AudioParameterChoice*> (p) != nullptr;
        ints    += dynamic_cast<juce::AudioParameterInt*> (p) != nullptr;
        EXPECT_EQ (dynamic_cast<juce::RangedAudioParameter*> (p)->getVersionHint(), 1);
    }

    // 97 + 14 + 17 + 1 = 129, so every parameter is one of these four kinds.
    EXPECT_EQ (floats, 97);
    EXPECT_EQ (bools, 14);
    EXPECT_EQ (choices, 17);
    EXPECT_EQ (ints, 1);
}

TEST (ParameterLayout, SkewsAndNormalisedDefaults)
{
    VelvaraProcessor processor;

    struct Case { const char* id; float skew; float normalisedDefault; };
    const Case cases[] = {
        { "l1_size",    0.242914f, 0.5f },
        { "l2_density", 0.298077f, 0.5f },
        { "e3_time",    0.253742f, 0.5f },
        { "path_rate",  0.195834f, -1.0f },
        { "amp_a",      0.197489f, -1.0f },
        { "amp_d",      0.231231f, -1.0f },
        { "amp_r",      0.231305f, -1.0f },
        { "l1_level",   1.0f,      0.8f },
        { "e1_depth",   1.0f,      0.75f },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& p = parameter (processor, c.id);
        EXPECT_NEAR (p.getNormalisableRange().skew, c.skew, 1e-6);

        // A negative expected default marks the cases where only the skew is checked.
        if (c.normalisedDefault >= 0.0f)
            EXPECT_NEAR (p.getDefaultValue(), c.normalisedDefault, 1e-6);
    }

    // The path rate default 0.2 Hz sits below its 0.3 Hz centre.
    EXPECT_LT (parameter (processor, "path_rate").getDefaultValue(), 0.5f);

    // Only the layer pitches snap (to 0.01 semitones).
    for (auto* p : processor.getParameters())
        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
            EXPECT_EQ (f->range.interval, f->getParameterID().endsWith ("_pitch") ? 0.01f : 0.0f) << f->getParameterID();

    // The integer moves in steps of one third.
    auto& voices = parameter (processor, "voices");
    // Steps of one third with four steps means the range runs from 1 to 4: (2 − 1) / 3 = 1/3.
    EXPECT_NEAR (voices.convertTo0to1 (2.0f), 1.0f / 3.0f, 1e-6);
    EXPECT_EQ (voices.getNumSteps(), 4);
}
