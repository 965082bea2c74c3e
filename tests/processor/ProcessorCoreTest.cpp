/*
 * Checks a processor's construction-time state: identity and defaults, the one-to-one map from
 * parameters to value cells and vary indices, the accepted bus layout, and how program changes
 * treat out-of-range indices. The tests read public members right after construction, so the cell
 * and index tables must already be filled by then.
 */
#include <set>
#include <gtest/gtest.h>
#include "processor/VelvaraProcessor.h"
#include "support/ChooseProgram.h"

TEST (ProcessorCore, FreshInstance)
{
    VelvaraProcessor processor;

    EXPECT_EQ (processor.getName(), "Brisklane Quorvel");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // A fresh instance starts at generation 1, and a valid program load increments it, as the last
    // test shows.
    EXPECT_EQ (processor.stateGeneration.load(), 1);
    EXPECT_DOUBLE_EQ (processor.currentSampleRate, 44100.0);
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());

    for (auto& slot : processor.samples)
        EXPECT_EQ (slot.load(), nullptr);
}

TEST (ProcessorCore, EveryParameterHasExactlyOneCell)
{
    VelvaraProcessor processor;
    std::set<const void*> cells;
    int raw = 0, varied = 0;

    // Each cell must be non-null and not seen before. A cell found in the vary model's index
    // counts as varied; any other counts as raw.
    auto count = [&] (VelvaraProcessor::ValueCell cell)
    {
        ASSERT_NE (cell, nullptr);
        EXPECT_TRUE (cells.insert (cell).second) << "a cell is used twice";

        if (processor.varyModel.cellIndex.count (cell) != 0)
            ++varied;
        else
            ++raw;
    };

    for (auto& layer : processor.layerCells)
        for (auto* cell : layer)
            count (cell);

    for (auto* table : { &processor.envelopeCells.destination, &processor.envelopeCells.depth,
                         &processor.envelopeCells.time, &processor.envelopeCells.loop })
        for (auto* cell : *table)
            count (cell);

    for (auto* cell : processor.globalCells)
        count (cell);

    // 31 raw plus 98 varied is 129, one cell for each parameter in the list.
    EXPECT_EQ (raw, 31);
    EXPECT_EQ (varied, 98);

    // Switches and choices read the parameter tree's own value; the same ID gives the same cell.
    EXPECT_EQ (processor.globalCells[VelvaraProcessor::globalPathOn], processor.apvts.getRawParameterValue ("path_on"));
    EXPECT_EQ (processor.valueCell ("master"), processor.globalCells[VelvaraProcessor::globalMaster]);
    EXPECT_EQ (processor.valueCell ("no_such_parameter"), nullptr);

    // The interleaved FX cells: 12 + 2 x field + slot.
    EXPECT_EQ (processor.layerCells[1][VelvaraProcessor::cellFxA + 1], processor.valueCell ("l2_fx2a"));
    EXPECT_EQ (processor.layerCells[3][VelvaraProcessor::cellFxMix], processor.valueCell ("l4_fx1mix"));

    // The vary index behind each cell matches the parameter's position in the processor's list.
    EXPECT_EQ (processor.globalVaryIndex[VelvaraProcessor::globalMaster], 96);
    EXPECT_EQ (processor.globalVaryIndex[VelvaraProcessor::globalPathOn], -1);
    // Layer index 2 starts at 40 and size sits at offset 4 within it, giving 44.
    EXPECT_EQ (processor.layerVaryIndex[2][VelvaraProcessor::cellSize], 44);

    // Destination 0 has no parameter; 7 is A FX1 A.
    EXPECT_EQ (processor.destinationParams[0], nullptr);
    EXPECT_EQ (processor.destinationParams[7], processor.apvts.getParameter ("l1_fx1a"));
    EXPECT_EQ (processor.destinationParams[36], processor.apvts.getParameter ("rev_mix"));
}

TEST (ProcessorCore, OnlyAStereoMainOutputIsAccepted)
{
    VelvaraProcessor processor;

    struct Case { juce::AudioChannelSet set; bool accepted; };
    // Only a single stereo output bus passes; mono, quadraphonic and disabled layouts are refused.
    const Case cases[] = { { juce::AudioChannelSet::stereo(), true },
                           { juce::AudioChannelSet::mono(), false },
                           { juce::AudioChannelSet::quadraphonic(), false },
                           { juce::AudioChannelSet::disabled(), false } };

    for (auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }
}

TEST (ProcessorCore, OutOfRangeProgramIndicesChangeNothing)
{
    VelvaraProcessor processor;
    // A non-zero vary depth is state that a valid program load clears, so the test can see that
    // out-of-range calls leave it alone.
    processor.varyModel.depth[0].store (0.3f);
    processor.varyModel.recount();
    const int generation = processor.stateGeneration.load();

    // Ten programs exist, numbered 0 to 9. The indices -1, 10 and 1000 leave program, generation
    // and vary depth unchanged, and their names are empty.
    for (int index : { -1, 10, 1000 })
    {
        quorveltest::chooseProgram (processor, index);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.stateGeneration.load(), generation);
        EXPECT_FLOAT_EQ (processor.varyModel.depth[0].load(), 0.3f);
        EXPECT_EQ (processor.getProgramName (index), "");
    }

    EXPECT_EQ (processor.getNumPrograms(), 10);

    // A valid program raises the generation by exactly one and resets vary depth 0 to zero.
    quorveltest::chooseProgram (processor, 3);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.stateGeneration.load(), generation + 1);
    EXPECT_FLOAT_EQ (processor.varyModel.depth[0].load(), 0.0f);
}
