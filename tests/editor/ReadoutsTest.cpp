/*
 * Checks the editor's readouts, which are drawn as coloured text segments, against processor state
 * and the engine snapshots published to the editor. EditorFeedFixture provides the editor and
 * processor, nextSnapshot and publish to hand a snapshot over, and tick, after which the readouts
 * show the latest state. coloursOf reduces a Readout to its segment colours, so each case checks
 * both the wording and the colouring. Live values such as liveMorph and liveLayerWeight are
 * written straight into the processor before a tick.
 */
#include <gtest/gtest.h>

#include "editor/EditorFeedFixture.h"
#include "lx/look/Palette.h"
#include "processor/EngineFixture.h"
#include "processor/ParameterIds.h"

using quorveltest::setParameter;
using quorveltest::textOf;

namespace
{
    using ReadoutsFixture = quorveltest::EditorFeedFixture;

    // Expected segment colours as literal ARGB values, so the assertions do not depend on how the
    // palette is read.
    const juce::Colour value (0xfff3e7d8), caption (0xffd0bfa6), dim (0xffa09689), idle (0xff6d665e);

    std::vector<juce::Colour> coloursOf (const velvara::ui::Readout& readout)
    {
        std::vector<juce::Colour> colours;

        for (const auto& segment : readout.getSegments())
            colours.push_back (segment.colour);

        return colours;
    }
}

// A single tick with no snapshot published gives the defaults: centred morph, 0 % mixes, no voices
// sounding, and "Engine idle" in the idle colour.
TEST_F (ReadoutsFixture, IdleTextsBeforeTheEngineRuns)
{
    tick();

    EXPECT_EQ (textOf (editor->xyReadout), "XY position  0.50 / 0.50");
    EXPECT_EQ (coloursOf (editor->xyReadout), (std::vector<juce::Colour> { caption, value }));

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (textOf (*editor->padMixReadouts[k]), "0 %");
        EXPECT_EQ (textOf (*editor->layerMixReadouts[k]), "0 %");
        EXPECT_EQ (coloursOf (*editor->layerMixReadouts[k]), (std::vector<juce::Colour> { caption }));
    }

    // The pad tiles' colour: the layer's, each channel at 62.5 %, truncated.
    const auto c = lx::layerColour (2);
    // Each channel is scaled by integer arithmetic: for example, a channel of 200 gives 200 * 5 /
    // 8 = 125, and 201 gives 1005 / 8 = 125, truncated.
    EXPECT_EQ (coloursOf (*editor->padMixReadouts[2]).front(),
               juce::Colour ((juce::uint8) (c.getRed() * 5 / 8), (juce::uint8) (c.getGreen() * 5 / 8), (juce::uint8) (c.getBlue() * 5 / 8), c.getAlpha()));

    EXPECT_EQ (textOf (editor->voicesReadout), "Voices  0 / 4");
    EXPECT_EQ (coloursOf (editor->voicesReadout), (std::vector<juce::Colour> { dim, value }));
    EXPECT_EQ (editor->grainsButton.getButtonText(), "No grains");
    EXPECT_EQ (textOf (editor->detailReadout), "Engine idle");
    EXPECT_EQ (coloursOf (editor->detailReadout), (std::vector<juce::Colour> { idle }));
}

TEST_F (ReadoutsFixture, LiveTextsFollowTheSnapshot)
{
    struct Case
    {
        std::array<int, 4> active;
        int selected;
        float density;
        const char* button;
        const char* detail;
    };

    // The button sums every layer's grains, while the detail shows only the selected layer. In the
    // third case the button reads 3 + 1 + 0 + 2000 = 2004 and the detail reads layer 3's 2000.
    // Density 7.96 shows to one decimal as 8.0, and a count of one is singular.
    const Case cases[] = {
        { { 0, 0, 0, 0 }, 0, 20.0f,   "No grains", "0 grains  \xc2\xb7  20.0 Hz" },
        { { 0, 1, 0, 0 }, 1, 7.96f,   "1 grain",   "1 grain  \xc2\xb7  8.0 Hz" },
        { { 3, 1, 0, 2000 }, 3, 0.0f, "2004 grains", "2000 grains  \xc2\xb7  0.0 Hz" },
    };

    // Sets the voice count to 3, which is the second number in "Voices 2 / 3". sounding = 2 in
    // each snapshot gives the first.
    setParameter (processor, "voices", 3.0f);

    for (const auto& c : cases)
    {
        auto& s = nextSnapshot();
        s.sounding = 2;

        for (size_t k = 0; k < 4; ++k)
        {
            s.layers[k].activeGrains = c.active[k];
            s.layers[k].density = c.density;
        }

        publish();
        editor->selectLayer (c.selected);
        tick();

        EXPECT_EQ (editor->grainsButton.getButtonText(), c.button);
        // The expected detail is UTF-8 bytes, so it is decoded with CharPointer_UTF8 before
        // comparing to the readout's juce::String.
        EXPECT_EQ (textOf (editor->detailReadout), juce::String (juce::CharPointer_UTF8 (c.detail)));
        EXPECT_EQ (coloursOf (editor->detailReadout), (std::vector<juce::Colour> { value, caption }));
        EXPECT_EQ (textOf (editor->voicesReadout), "Voices  2 / 3");
    }

    // Gone stale: back to the idle forms, whatever the last snapshot said.
    tick (0.5);
    EXPECT_EQ (editor->grainsButton.getButtonText(), "No grains");
    EXPECT_EQ (textOf (editor->detailReadout), "Engine idle");
    EXPECT_EQ (textOf (editor->voicesReadout), "Voices  0 / 3");
}

TEST_F (ReadoutsFixture, NumbersRoundAsShown)
{
    struct Case { float x, y, weight; const char* xy; const char* mix; };
    // 0.136 shows as 13.6 %, which rounds to 14. 0.999 rounds to 1.00. The same weight feeds both
    // the pad and layer mix readouts, so both must agree.
    const Case cases[] = {
        { 0.5f, 0.5f, 0.125f,    "XY position  0.50 / 0.50", "12 %" },    // a tie rounds to even
        { 0.004f, 1.0f, 0.136f,  "XY position  0.00 / 1.00", "14 %" },
        { -0.004f, 0.999f, 1.0f, "XY position  0.00 / 1.00", "100 %" },  // never "-0.00"
    };

    for (const auto& c : cases)
    {
        processor.liveMorph[0] = c.x;
        processor.liveMorph[1] = c.y;
        processor.liveLayerWeight[1] = c.weight;
        tick();

        EXPECT_EQ (textOf (editor->xyReadout), c.xy);
        EXPECT_EQ (textOf (*editor->padMixReadouts[1]), c.mix);
        EXPECT_EQ (textOf (*editor->layerMixReadouts[1]), c.mix);
    }

    // Sixteen points in two rows of eight. The path is set on the processor directly, so morphPad
    // is told to reload it before the tick, and the readout then shows "16 / 16 points" as a
    // single dim segment.
    processor.setMorphPath (quorveltest::shapeOf ({ { 0.1f, 0.1f }, { 0.2f, 0.1f }, { 0.3f, 0.1f }, { 0.4f, 0.1f },
                                                     { 0.5f, 0.1f }, { 0.6f, 0.1f }, { 0.7f, 0.1f }, { 0.8f, 0.1f },
                                                     { 0.1f, 0.9f }, { 0.2f, 0.9f }, { 0.3f, 0.9f }, { 0.4f, 0.9f },
                                                     { 0.5f, 0.9f }, { 0.6f, 0.9f }, { 0.7f, 0.9f }, { 0.8f, 0.9f } }));
    editor->morphPad.reloadPath();
    tick();
    EXPECT_EQ (textOf (editor->pointsReadout), "16 / 16 points");
    EXPECT_EQ (coloursOf (editor->pointsReadout), (std::vector<juce::Colour> { dim }));
}

// A slot of type 0 (Off) makes its a, b and mix knobs inactive. Layer 2 is not selected yet, so
// its knobs stay active until selectLayer (2). Dimming therefore follows only the selected layer,
// and switching the slot to another type makes its knobs active again.
TEST_F (ReadoutsFixture, SwitchedOffSlotsDimTheirKnobs)
{
    const auto activeOf = [this] (int layer, int slot, const char* suffix)
    {
        return knobOf (velvara::fxParamId (layer, slot, suffix)).box->dial.active;
    };

    setParameter (processor, velvara::fxParamId (0, 0, "type"), 0.0f);   // Off
    setParameter (processor, velvara::fxParamId (0, 1, "type"), 5.0f);   // Drive
    setParameter (processor, velvara::fxParamId (2, 0, "type"), 0.0f);
    tick();

    for (auto* suffix : { "a", "b", "mix" })
    {
        EXPECT_FALSE (activeOf (0, 0, suffix)) << suffix;
        EXPECT_TRUE (activeOf (0, 1, suffix)) << suffix;
        EXPECT_TRUE (activeOf (2, 0, suffix)) << "not selected yet: " << suffix;
    }

    editor->selectLayer (2);
    tick();
    EXPECT_FALSE (activeOf (2, 0, "a"));

    setParameter (processor, velvara::fxParamId (2, 0, "type"), 9.0f);   // Delay
    tick();
    EXPECT_TRUE (activeOf (2, 0, "mix"));
}
