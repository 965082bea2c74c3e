#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/DamagedBlocks.h"
#include "support/ChooseProgram.h"

// Damaged host blocks straight into the processor, where the sanitizer builds watch every byte:
// truncated, random and bit-flipped. A refused block changes nothing; an accepted one leaves
// finite parameter values.
namespace
{
    juce::MemoryBlock save (VelvaraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restore (VelvaraProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    void expectFiniteParameters (VelvaraProcessor& p)
    {
        for (auto* parameter : p.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            ASSERT_NE (ranged, nullptr);
            const float raw = p.apvts.getRawParameterValue (ranged->getParameterID())->load();
            const auto& range = ranged->getNormalisableRange();
            EXPECT_TRUE (std::isfinite (raw) && raw >= range.start && raw <= range.end)
                << ranged->getParameterID() << " = " << raw;
        }
    }
}

TEST (BadState, DamagedBlocks)
{
    quorveltest::TempFolder folder;
    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 6);

    for (int layer = 0; layer < 4; ++layer)
    {
        const auto file = folder.file ("l" + juce::String (layer) + ".wav");
        ASSERT_TRUE (quorveltest::writeSine (file, 1 + layer % 2, 500, 48000.0, 200.0 * (layer + 1)));
        ASSERT_TRUE (processor.loadSample (layer, file));
    }

    processor.varyModel.depth[2].store (0.2f);
    processor.varyModel.recount();

    const auto good = save (processor);
    juce::Random random (1234);
    int refused = 0, accepted = 0;

    auto tryBlock = [&] (const juce::MemoryBlock& block, bool mustBeRefused)
    {
        const auto before = save (processor);
        const int generation = processor.stateGeneration;
        restore (processor, block);

        if (processor.stateGeneration == generation)
        {
            ++refused;
            EXPECT_EQ (save (processor), before);
            return;
        }

        EXPECT_FALSE (mustBeRefused) << "a block of " << block.getSize() << " bytes was applied";
        ++accepted;
        expectFiniteParameters (processor);
        restore (processor, good);
    };

    quorveltest::forEachDamagedBlock (good, { 200, 100, 3000, 1000, 500 }, random, tryBlock);

    EXPECT_GT (refused, 0);
    EXPECT_GT (accepted, 0);
    restore (processor, good);
    EXPECT_EQ (save (processor), good);
}

// A block whose text is not whole UTF-8 (a lead byte whose sequence is cut short) is refused
// whole: handed on, the framework's string functions would step past the end of the text.
TEST (BadState, BrokenUtf8IsRefused)
{
    VelvaraProcessor source;
    const auto good = save (source);
    const std::string text (static_cast<const char*> (good.getData()) + 8, good.getSize() - 9);

    for (const char* attribute : { "path=\"", "env3=\"", "id=\"master\" value=\"" })
    {
        for (const juce::uint8 lead : { 0xc3, 0xe2, 0xf0, 0xff })
        {
            SCOPED_TRACE (testing::Message() << attribute << " " << (int) lead);
            const auto at = text.find (attribute);
            ASSERT_NE (at, std::string::npos);

            auto damaged = good;
            static_cast<juce::uint8*> (damaged.getData())[8 + at + std::strlen (attribute) + 1] = lead;

            VelvaraProcessor processor;
            const auto before = save (processor);
            const int generation = processor.stateGeneration;
            restore (processor, damaged);

            EXPECT_EQ (processor.stateGeneration.load(), generation);
            EXPECT_EQ (save (processor), before);
        }
    }
}

// The framework's XML parser recurses once per element level, so a block nested far deeper than a
// state ever is would overflow the stack (a few hundred kilobytes were enough). Such a block is
// refused whole before parsing, however the nesting is written, and the state stays as it was.
TEST (BadState, DeeplyNestedBlocksAreRefused)
{
    constexpr int levels = 200000;

    struct Case { const char* name; std::string open, close, end; };
    const Case cases[] = {
        { "elements",                    "<a>",                              "</a>", "" },
        { "left open",                   "<a>",                              "",     "" },
        { "quoted markup in attributes", "<a x=\"/>\" y='</a>'>",            "</a>", "" },
        { "comments and CDATA between",  "<a><!-- </a> --><![CDATA[</a>]]>", "</a>", "" },
        { "markup inside an entity",     "&<a>",                             "",     ";" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMS><PARAM id=\"master\" value=\"0.1\"/>";
        xml.reserve (xml.size() + (size_t) levels * (c.open.size() + c.close.size()) + 32);

        for (int i = 0; i < levels; ++i)
            xml += c.open;

        xml += c.end;

        for (int i = 0; i < levels; ++i)
            xml += c.close;

        xml += "</PARAMS>";

        juce::MemoryBlock block ("VC2!\0\0\0\0", 8);
        block.append (xml.data(), xml.size());
        block.append ("", 1);
        const auto length = (juce::uint32) xml.size();

        for (int i = 0; i < 4; ++i)
            static_cast<juce::uint8*> (block.getData())[4 + i] = (juce::uint8) (length >> (8 * i));

        VelvaraProcessor processor;
        quorveltest::chooseProgram (processor, 3);
        const auto before = save (processor);
        const int generation = processor.stateGeneration;

        restore (processor, block);

        EXPECT_EQ (processor.stateGeneration.load(), generation);
        EXPECT_EQ (save (processor), before);
    }
}
