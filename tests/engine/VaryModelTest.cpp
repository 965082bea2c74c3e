/*
 * Tests lx::vary::Model, which picks the continuous and integer parameters of a processor, keeps a
 * depth for each, and draws offsets in -1..1 from one xorshift generator. KindsModel runs the
 * model against a five-parameter stub: it rebuilds and seeds first, then sets depths and calls
 * recount before roll, apply, tick or loadState. apply moves a value by depth × offset in
 * normalised space. tick redraws the global offsets only in blocks that start a note, and
 * loadState reads depths and a rate index from a "VARY" child. ProcessorVary checks the same model
 * inside VelvaraProcessor: its parameter cells, program changes and per-voice offsets.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/VaryModel.h"
#include "processor/VelvaraProcessor.h"
#include "support/ChooseProgram.h"

namespace
{
    // A processor with one parameter of each kind the model tells apart:
    // 0 "lin" 0..10, 1 "sw" switch, 2 "size" 5..2000 skewed around 120, 3 "pick" choice, 4 "count" integer 1..4.
    struct KindsProcessor : juce::AudioProcessor
    {
        // The parameters are added in the order the index constants below assume, so reordering
        // them would shift every test's index.
        KindsProcessor()
        {
            juce::NormalisableRange<float> skewed (5.0f, 2000.0f);
            // Puts 120 at normalised 0.5, which the skewed apply cases build on: ±0.5 of depth
            // takes it to 5 or 2000.
            skewed.setSkewForCentre (120.0f);

            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "lin", 1 }, "Lin", 0.0f, 10.0f, 4.0f));
            addParameter (new juce::AudioParameterBool (juce::ParameterID { "sw", 1 }, "Switch", false));
            addParameter (new juce::AudioParameterFloat (juce::ParameterID { "size", 1 }, "Size", skewed, 120.0f));
            addParameter (new juce::AudioParameterChoice (juce::ParameterID { "pick", 1 }, "Pick", { "a", "b" }, 0));
            addParameter (new juce::AudioParameterInt (juce::ParameterID { "count", 1 }, "Count", 1, 4, 2));
        }

        // These overrides only satisfy AudioProcessor; the model reads nothing but the parameter
        // list.
        const juce::String getName() const override                          { return "Kinds"; }
        void prepareToPlay (double, int) override                            {}
        void releaseResources() override                                     {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                         { return 0.0; }
        bool acceptsMidi() const override                                    { return true; }
        bool producesMidi() const override                                   { return false; }
        juce::AudioProcessorEditor* createEditor() override                  { return nullptr; }
        bool hasEditor() const override                                      { return false; }
        int getNumPrograms() override                                        { return 1; }
        int getCurrentProgram() override                                     { return 0; }
        void setCurrentProgram (int) override                                {}
        const juce::String getProgramName (int) override                     { return {}; }
        void changeProgramName (int, const juce::String&) override           {}
        void getStateInformation (juce::MemoryBlock&) override               {}
        void setStateInformation (const void*, int) override                 {}
    };

    // Index 3, the choice parameter, is left unnamed and only appears as a literal in the tests.
    constexpr int lin = 0, sw = 1, size = 2, count = 4;

    struct KindsModel : ::testing::Test
    {
        void SetUp() override
        {
            // rebuild must come first so the model's parameter arrays exist; seed 1 then gives the
            // sequence in firstDraws.
            model.rebuild (processor);
            model.setSeed (1);
        }

        // recount() follows each store so the model's count of parameters with depth stays in step
        // with the depths.
        void setDepth (int index, float value)
        {
            model.depth[(size_t) index].store (value);
            model.recount();
        }

        KindsProcessor processor;
        lx::vary::Model model;
    };

    using Offsets = std::array<float, lx::vary::Model::maxParameters>;

    // xorshift32 (13, 17, 5) from state 1 is 270369, 67634689, 2647435461, 307599695, ...
    // and each output s maps to (s >> 8) / 2^23 - 1.
    constexpr float firstDraws[] = { -0.9998741149902344f, -0.9685051441192627f, 0.23280811309814453f, -0.8567627668380737f };

    // Names each parameterised case after its table entry.
    template <typename Case>
    std::string caseName (const ::testing::TestParamInfo<Case>& i)   { return i.param.name; }

    // Places each message 10 samples after the one before it: 10, 20, 30 and so on.
    juce::MidiBuffer midiOf (std::initializer_list<juce::MidiMessage> messages)
    {
        juce::MidiBuffer midi;
        int position = 0;

        for (const auto& m : messages)
            midi.addEvent (m, position += 10);

        return midi;
    }
}

//==============================================================================
TEST_F (KindsModel, CollectsOnlyContinuousAndIntegerParameters)
{
    // One entry for each processor parameter, with nullptr for the switch and the choice, which
    // the model does not vary.
    ASSERT_EQ (model.params.size(), 5u);
    EXPECT_NE (model.params[lin], nullptr);
    EXPECT_EQ (model.params[sw], nullptr);
    EXPECT_NE (model.params[size], nullptr);
    EXPECT_EQ (model.params[3], nullptr);
    EXPECT_TRUE (model.isInt[count]);
    EXPECT_FALSE (model.isInt[lin] || model.isInt[size]);
    EXPECT_EQ (model.indexOf ("count"), count);
    EXPECT_EQ (model.indexOf ("sw"), -1);
    EXPECT_EQ (model.indexOf ("missing"), -1);
}

TEST_F (KindsModel, GeneratorDrawsTheXorshiftSequenceOnlyForParametersWithDepth)
{
    setDepth (lin, 0.2f);
    setDepth (count, 0.5f);

    // first is filled with 7 so that entries not drawn must have been reset to 0 by roll.
    Offsets first, second;
    first.fill (7.0f);
    model.roll (first.data());
    model.roll (second.data());

    EXPECT_EQ (first[lin], firstDraws[0]);
    EXPECT_EQ (first[size], 0.0f);      // no depth: no number drawn, so count takes the next one
    EXPECT_EQ (first[count], firstDraws[1]);
    EXPECT_EQ (second[lin], firstDraws[2]);
    EXPECT_EQ (second[count], firstDraws[3]);
    // Four numbers have been drawn, so the state is the fourth xorshift output.
    EXPECT_EQ (model.rngState, 307599695u);

    // Indices 5 and up have no parameter behind them, yet roll still writes 0 there.
    for (int i = 5; i < lx::vary::Model::maxParameters; ++i)
        ASSERT_EQ (first[(size_t) i], 0.0f) << i;
}

TEST_F (KindsModel, ZeroSeedIsReplacedByAValidState)
{
    // A zero xorshift state would stay zero forever, so setSeed replaces it with a fixed nonzero
    // constant.
    model.setSeed (0);
    EXPECT_EQ (model.rngState, 0x9e3779b9u);

    // A model that has never been seeded must also start nonzero.
    lx::vary::Model fresh;
    EXPECT_NE (fresh.rngState, 0u);
}

TEST_F (KindsModel, RollsCoverMinusOneUpToJustBelowOne)
{
    for (int i : { lin, size, count })
        setDepth (i, 0.5f);

    float lowest = 1.0f, highest = -1.0f;
    Offsets o;

    // 20000 rolls over three parameters give 60000 draws; the mapping reaches -1 but stops one
    // step short of 1.
    for (int r = 0; r < 20000; ++r)
    {
        model.roll (o.data());

        for (int i : { lin, size, count })
        {
            ASSERT_GE (o[(size_t) i], -1.0f);
            ASSERT_LT (o[(size_t) i], 1.0f);
            lowest = std::min (lowest, o[(size_t) i]);
            highest = std::max (highest, o[(size_t) i]);
        }
    }

    // Both ends must come within 0.001, so the draws span the whole range rather than a part of
    // it.
    EXPECT_LT (lowest, -0.999f);
    EXPECT_GT (highest, 0.999f);
}

//==============================================================================
struct ApplyCase
{
    const char* name;
    int index;
    float depth, value, offset, expected;
};

class VaryApply : public KindsModel, public ::testing::WithParamInterface<ApplyCase> {};

TEST_P (VaryApply, DeviatesInNormalisedSpace)
{
    const auto& c = GetParam();

    // The index is checked before writing, because the negativeIndex and pastTheArrays cases pass
    // -1 and 300.
    if (c.index >= 0 && c.index < lx::vary::Model::maxParameters)
        model.depth[(size_t) c.index].store (c.depth);

    Offsets o {};
    if (c.index >= 0 && c.index < lx::vary::Model::maxParameters)
        o[(size_t) c.index] = c.offset;

    // Example: lin 0..10 at 4 is 0.4 normalised; 0.4 + 0.5 × 1 = 0.9 maps back to 9.
    const float v = model.apply (c.index, c.value, o.data());
    EXPECT_NEAR (v, c.expected, std::abs (c.expected) * 1.0e-4f + 1.0e-5f);

    if (c.index == count)
    {
        // For the integer parameter the result must be a whole number, not just near the expected
        // one.
        EXPECT_EQ (v, std::round (v));
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, VaryApply, ::testing::Values (
    ApplyCase { "linearUp",            lin,   0.5f,  4.0f,   1.0f,  9.0f },
    ApplyCase { "linearClampedLow",    lin,   0.5f,  4.0f,  -1.0f,  0.0f },
    ApplyCase { "linearPartial",       lin,   0.25f, 4.0f,  -0.5f,  2.75f },
    ApplyCase { "noDepth",             lin,   0.0f,  4.0f,   1.0f,  4.0f },
    ApplyCase { "zeroOffset",          lin,   0.5f,  4.0f,   0.0f,  4.0f },
    ApplyCase { "outOfRangeValue",     lin,   0.5f, 12.0f,  -0.5f,  7.5f },
    ApplyCase { "skewedTop",           size,  0.5f, 120.0f,  1.0f, 2000.0f },
    ApplyCase { "skewedBottom",        size,  0.5f, 120.0f, -1.0f,  5.0f },
    ApplyCase { "skewedQuarter",       size,  0.5f, 120.0f, -0.5f, 11.629073f },
    ApplyCase { "skewedThreeQuarters", size,  0.5f, 120.0f,  0.5f, 615.39326f },
    ApplyCase { "integerRoundsUp",     count, 0.5f,  2.0f,   0.5f,  3.0f },
    ApplyCase { "integerRoundsDown",   count, 0.5f,  2.0f,   0.1f,  2.0f },
    ApplyCase { "integerDownward",     count, 0.5f,  2.0f,  -0.3f,  2.0f },
    ApplyCase { "integerBottom",       count, 0.5f,  2.0f,  -0.9f,  1.0f },
    ApplyCase { "switchNeverVaries",   sw,    0.5f,  1.0f,   1.0f,  1.0f },
    ApplyCase { "negativeIndex",       -1,    0.5f,  4.0f,   1.0f,  4.0f },
    ApplyCase { "pastTheList",         5,     0.5f,  4.0f,   1.0f,  4.0f },
    ApplyCase { "pastTheArrays",       300,   0.5f,  4.0f,   1.0f,  4.0f }),
    caseName<ApplyCase>);

//==============================================================================
TEST_F (KindsModel, OneGlobalRollPerBlockWithANoteOn)
{
    setDepth (lin, 0.3f);

    // Three note-ons in one block draw once: rngState equals the first xorshift output 270369.
    model.tick (midiOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                          juce::MidiMessage::noteOn (2, 64, (juce::uint8) 90),
                          juce::MidiMessage::noteOn (3, 67, (juce::uint8) 80) }));
    EXPECT_EQ (model.offsets[lin], firstDraws[0]);
    EXPECT_EQ (model.rngState, 270369u);
    // live mirrors the newest offsets, so the value is readable outside the model.
    EXPECT_EQ (model.live[lin].load(), firstDraws[0]);

    // Nothing that starts a note: the offsets stay.
    model.tick ({});
    // A note-off, a note-on with velocity 0, a controller and pitch wheel are none of them a note
    // start, so no draw happens.
    model.tick (midiOf ({ juce::MidiMessage::noteOff (1, 60),
                          juce::MidiMessage (0x90, 62, 0),
                          juce::MidiMessage::controllerEvent (1, 123, 0),
                          juce::MidiMessage::pitchWheel (1, 9000) }));
    EXPECT_EQ (model.offsets[lin], firstDraws[0]);
    EXPECT_EQ (model.rngState, 270369u);

    // Any channel counts.
    model.tick (midiOf ({ juce::MidiMessage::noteOn (16, 60, (juce::uint8) 1) }));
    // A note-on on channel 16 draws the second number.
    EXPECT_EQ (model.offsets[lin], firstDraws[1]);
}

TEST_F (KindsModel, TickWithoutDepthClearsTheGlobalOffsetsAndDrawsNothing)
{
    // 0.4 stands in every slot so the test can see tick clear them.
    model.offsets.fill (0.4f);
    model.tick (midiOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }));

    for (auto o : model.offsets)
        ASSERT_EQ (o, 0.0f);

    // With no depth set, tick clears the offsets without drawing, so the state stays at seed 1.
    EXPECT_EQ (model.rngState, 1u);
    EXPECT_EQ (model.live[lin].load(), 0.0f);
}

//==============================================================================
struct DepthCase
{
    const char* name;
    juce::var stored;
    float expected;
};

class VaryLoadDepth : public KindsModel, public ::testing::WithParamInterface<DepthCase> {};

TEST_P (VaryLoadDepth, ClampsToHalfAndTreatsGarbageAsZero)
{
    setDepth (lin, 0.1f);
    // Depths are read from the "VARY" child, one property per parameter ID.
    juce::ValueTree state ("PARAMS"), vary ("VARY");
    vary.setProperty ("lin", GetParam().stored, nullptr);
    state.appendChild (vary, nullptr);

    model.loadState (state);

    // Depth is clamped to 0..0.5, and NaN, infinities and text that is not a number all become 0.
    EXPECT_EQ (model.depth[lin].load(), GetParam().expected);
    // The count of active parameters follows the loaded depth: 1 if it is above zero, else 0.
    EXPECT_EQ (model.activeCount.load(), GetParam().expected > 0.0f ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, VaryLoadDepth, ::testing::Values (
    DepthCase { "inRange",       0.3,                                         0.3f },
    DepthCase { "aboveHalf",     0.8,                                         0.5f },
    DepthCase { "negative",      -0.2,                                        0.0f },
    DepthCase { "textInRange",   "0.25",                                      0.25f },
    DepthCase { "textAboveHalf", "0.8",                                       0.5f },
    DepthCase { "notANumber",    std::numeric_limits<double>::quiet_NaN(),    0.0f },
    DepthCase { "infinite",      std::numeric_limits<double>::infinity(),     0.0f },
    DepthCase { "minusInfinite", -std::numeric_limits<double>::infinity(),    0.0f },
    DepthCase { "textNaN",       "nan",                                       0.0f },
    DepthCase { "textInfinite",  "inf",                                       0.0f },
    DepthCase { "textGarbage",   "loud",                                      0.0f }),
    caseName<DepthCase>);

struct RateCase
{
    const char* name;
    juce::var stored;   // void: no "lx_rate" property
    int expected;
};

class VaryLoadRate : public KindsModel, public ::testing::WithParamInterface<RateCase> {};

TEST_P (VaryLoadRate, ClampsToTheSeventeenDivisions)
{
    // Starting from 4 shows that a missing or NaN rate is replaced by 13 rather than left as it
    // was.
    model.rateIndex = 4;
    juce::ValueTree state ("PARAMS"), vary ("VARY");

    if (! GetParam().stored.isVoid())
        vary.setProperty ("lx_rate", GetParam().stored, nullptr);

    state.appendChild (vary, nullptr);
    model.loadState (state);

    EXPECT_EQ (model.rateIndex.load(), GetParam().expected);
}

// Rates clamp to 0..16, seventeen steps, and a missing property or NaN gives 13.
INSTANTIATE_TEST_SUITE_P (Cases, VaryLoadRate, ::testing::Values (
    RateCase { "missing",   juce::var(),                                 13 },
    RateCase { "inRange",   7,                                           7 },
    RateCase { "text",      "12",                                        12 },
    RateCase { "tooHigh",   40,                                          16 },
    RateCase { "negative",  -3,                                          0 },
    RateCase { "huge",      1.0e30,                                      16 },
    RateCase { "notANumber", std::numeric_limits<double>::quiet_NaN(),   13 }),
    caseName<RateCase>);

TEST_F (KindsModel, LoadingWithoutAVaryChildClearsEverythingButTheOffsets)
{
    setDepth (lin, 0.4f);
    setDepth (size, 0.2f);
    model.rateIndex = 3;
    model.offsets[lin] = 0.6f;
    model.live[lin] = 0.6f;

    // A state without a "VARY" child resets every depth and the rate.
    model.loadState (juce::ValueTree ("PARAMS"));

    for (int i : { lin, size, count })
        EXPECT_EQ (model.depth[(size_t) i].load(), 0.0f);

    EXPECT_EQ (model.activeCount.load(), 0);
    EXPECT_EQ (model.rateIndex.load(), 13);
    // The drawn offsets and live values are not touched by loading.
    EXPECT_EQ (model.offsets[lin], 0.6f);
    EXPECT_EQ (model.live[lin].load(), 0.6f);
}

TEST_F (KindsModel, LoadingIgnoresDepthsOfSwitchesAndCountsTheRest)
{
    juce::ValueTree state ("PARAMS"), vary ("VARY");
    vary.setProperty ("sw", 0.4, nullptr);
    vary.setProperty ("size", 0.2, nullptr);
    vary.setProperty ("count", 0.9, nullptr);
    state.appendChild (vary, nullptr);

    model.loadState (state);

    // The switch's stored 0.4 is ignored, count's 0.9 clamps to 0.5, and the active count of 2
    // covers size and count.
    EXPECT_EQ (model.depth[sw].load(), 0.0f);
    EXPECT_EQ (model.depth[count].load(), 0.5f);
    EXPECT_EQ (model.activeCount.load(), 2);
}

//==============================================================================
namespace
{
    struct ProcessorVary : ::testing::Test
    {
        // The result of indexOf is used directly as an index, so callers pass only IDs the model
        // varies.
        float& offset (const char* id)    { return processor.varyModel.offsets[(size_t) processor.varyModel.indexOf (id)]; }

        void setDepth (const char* id, float value)
        {
            processor.varyModel.depth[(size_t) processor.varyModel.indexOf (id)].store (value);
            processor.varyModel.recount();
        }

        void setRaw (const char* id, float value)
        {
            auto* p = processor.apvts.getParameter (id);
            // Converts the plain value to 0..1 first, since setValueNotifyingHost takes a
            // normalised value.
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        VelvaraProcessor processor;
    };
}

TEST_F (ProcessorVary, VariesEveryFloatAndTheVoiceCountThroughARegisteredCell)
{
    auto& model = processor.varyModel;
    // Of 129 parameters, 98 are varied, each with a cell, and voices is the only integer one.
    ASSERT_EQ (model.params.size(), 129u);

    int varied = 0, cells = 0, integers = 0;

    for (size_t i = 0; i < model.params.size(); ++i)
    {
        varied += model.params[i] != nullptr ? 1 : 0;
        cells += i < model.cells.size() && model.cells[i] != nullptr ? 1 : 0;
        integers += model.isInt[(int) i] ? 1 : 0;
    }

    EXPECT_EQ (varied, 98);
    EXPECT_EQ (cells, 98);
    EXPECT_EQ (integers, 1);
    EXPECT_TRUE (model.isInt[model.indexOf ("voices")]);

    for (auto* id : { "path_on", "l1_keytrack", "l2_fx1type", "e3_dest", "e3_loop" })
        EXPECT_EQ (model.indexOf (id), -1) << id;

    // A cell whose parameter is not varied maps to -1, so per-layer lookups skip it.
    EXPECT_EQ (processor.layerVaryIndex[1][VelvaraProcessor::cellKeytrack], -1);
    EXPECT_EQ (processor.layerVaryIndex[1][VelvaraProcessor::cellSize], model.indexOf ("l2_size"));
    EXPECT_EQ (processor.globalVaryIndex[VelvaraProcessor::globalVoices], model.indexOf ("voices"));
}

TEST_F (ProcessorVary, CellsFollowTheRawValueOnlyAtRefreshAndCarryTheGlobalOffsets)
{
    auto* master = processor.globalCells[VelvaraProcessor::globalMaster];

    setRaw ("master", 0.3f);
    // Changing the parameter does not change the cell until refreshCells copies the values across.
    EXPECT_NE (master->load(), 0.3f);
    processor.varyModel.refreshCells();
    EXPECT_FLOAT_EQ (master->load(), 0.3f);

    setDepth ("master", 0.5f);
    offset ("master") = -0.4f;
    processor.varyModel.refreshCells();
    // 0.3 + 0.5 × -0.4 = 0.1: refreshCells writes the value already moved by the global offsets.
    EXPECT_NEAR (master->load(), 0.1f, 1.0e-6f);
    EXPECT_NEAR (processor.varyModel.variedCell (master, processor.varyModel.offsets.data()), 0.1f, 1.0e-6f);

    // A switch's cell is the tree's own value and never varies.
    auto* pathOn = processor.globalCells[VelvaraProcessor::globalPathOn];
    EXPECT_EQ (pathOn, processor.apvts.getRawParameterValue ("path_on"));
}

TEST_F (ProcessorVary, ProgramChangeClearsDepthsAndRateButAnInvalidIndexDoesNot)
{
    setDepth ("l1_size", 0.5f);
    setDepth ("voices", 0.2f);
    processor.varyModel.rateIndex = 5;

    // An index one past the last program leaves the depths and the rate as they were.
    quorveltest::chooseProgram (processor, processor.getNumPrograms());
    EXPECT_EQ (processor.varyModel.activeCount.load(), 2);
    EXPECT_EQ (processor.varyModel.rateIndex.load(), 5);

    // A valid program change clears every depth and puts the rate back to 13.
    quorveltest::chooseProgram (processor, 3);
    EXPECT_EQ (processor.varyModel.activeCount.load(), 0);
    EXPECT_EQ (processor.varyModel.rateIndex.load(), 13);

    for (auto& d : processor.varyModel.depth)
        ASSERT_EQ (d.load(), 0.0f);
}

TEST_F (ProcessorVary, ANoteRollsTheBlockThenItsVoiceAndTheVoiceUsesItsOwnOffsets)
{
    auto& model = processor.varyModel;
    const int width = model.indexOf ("l1_width");

    processor.prepareToPlay (48000.0, 256);
    setRaw ("l1_width", 0.5f);
    setDepth ("l1_width", 0.5f);
    setDepth ("master", 0.25f);
    // The seed is set after the depths, so the block's draws start from a known state.
    model.setSeed (4242);

    juce::AudioBuffer<float> buffer (2, 256);
    auto midi = midiOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    processor.processBlock (buffer, midi);

    const auto voice = std::find_if (processor.engineVoices.begin(), processor.engineVoices.end(),
                                      [] (const auto& v) { return v.note == 60; });
    ASSERT_NE (voice, processor.engineVoices.end());
    ASSERT_TRUE (voice->hasVaryOffsets);

    // The one shared generator: the block's global roll first, then the voice's.
    Offsets global, own;
    // Replaying from the same seed with two rolls reaches the same state, so the block drew
    // exactly twice: first the global offsets, then the voice's.
    const auto stateAfter = model.rngState;
    model.setSeed (4242);
    model.roll (global.data());
    model.roll (own.data());
    EXPECT_EQ (model.rngState, stateAfter);
    EXPECT_EQ (model.offsets, global);
    EXPECT_EQ (voice->varyOffsets, own);
    EXPECT_EQ (model.live[(size_t) width].load(), own[(size_t) width]);   // the newest roll is shown

    // Passing the voice's offsets gives width 0.5 + 0.5 × its own draw; nullptr falls back to the
    // global offsets.
    const auto forVoice = processor.layerParams (0, voice->varyOffsets.data());
    const auto forBlock = processor.layerParams (0, nullptr);
    EXPECT_FLOAT_EQ (forVoice.width, 0.5f + 0.5f * own[(size_t) width]);
    EXPECT_FLOAT_EQ (forBlock.width, 0.5f + 0.5f * global[(size_t) width]);

    // A block without a note-on keeps the global offsets and draws nothing.
    juce::MidiBuffer none;
    // A block without a note-on keeps the global offsets and the generator state.
    processor.processBlock (buffer, none);
    EXPECT_EQ (model.offsets, global);
    EXPECT_EQ (model.rngState, stateAfter);
}

TEST_F (ProcessorVary, WithoutDepthNothingIsDrawnAndVoicesAreNotVaried)
{
    processor.prepareToPlay (48000.0, 256);
    processor.varyModel.setSeed (99);
    setRaw ("master", 0.45f);

    juce::AudioBuffer<float> buffer (2, 256);
    auto midi = midiOf ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    processor.processBlock (buffer, midi);

    // No parameter has depth, so the note draws nothing and the state stays at 99.
    EXPECT_EQ (processor.varyModel.rngState, 99u);
    // The cell carries the raw 0.45, with no offset added.
    EXPECT_FLOAT_EQ (processor.globalCells[VelvaraProcessor::globalMaster]->load(), 0.45f);

    for (const auto& v : processor.engineVoices)
        EXPECT_FALSE (v.hasVaryOffsets);
}
