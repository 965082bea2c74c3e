/*
 * Tests how the processor saves and restores its host state. buildState gives a PARAMS tree with
 * one PARAM child per parameter, followed by SHAPES, SAMPLES and VARY children.
 * getStateInformation wraps that tree in a binary block of magic, length and single-line XML;
 * setStateInformation and applyState take it back. The helpers save and restore blocks, read real
 * parameter values, compare trees with a tolerance of one float step, and move parameters, shapes
 * and samples away from their defaults. The tests cover the block layout, the program number,
 * exact round trips, refused and damaged blocks, unknown or duplicate children, value texts from
 * outside, and missing shapes, samples and paths.
 */
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/ChooseProgram.h"

namespace
{
    using quorveltest::TempFolder;

    juce::MemoryBlock saveBlock (VelvaraProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    void restoreBlock (VelvaraProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    float raw (VelvaraProcessor& p, const juce::String& id)
    {
        // Reads the real value the parameter tree keeps, not the normalised one.
        return p.apvts.getRawParameterValue (id)->load();
    }

    juce::StringArray parameterIds (VelvaraProcessor& p)
    {
        juce::StringArray ids;

        // Follows the processor's parameter list, so the ids come out in its order.
        for (auto* parameter : p.getParameters())
            ids.add (dynamic_cast<juce::RangedAudioParameter*> (parameter)->getParameterID());

        return ids;
    }

    // A parameter stores its real value and the parameter tree derives its own copy through the
    // normalised form, so a restored real value can land one float step away from the saved one.
    bool sameRealValue (float restored, float saved)
    {
        // Allows two millionths of the saved value, and never less than 0.000002 absolute. A saved
        // 2000 allows 0.004; a saved 0.5 allows 0.000002.
        return std::abs (restored - saved) <= 2.0e-6f * juce::jmax (1.0f, std::abs (saved));
    }

    void expectSameValues (VelvaraProcessor& restored, VelvaraProcessor& saved)
    {
        for (const auto& id : parameterIds (saved))
            EXPECT_PRED2 (sameRealValue, raw (restored, id), raw (saved, id)) << id;
    }

    juce::ValueTree treeIn (const juce::MemoryBlock& block)
    {
        // A block that does not parse gives an invalid tree, which then fails the type check in
        // expectSameTree.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    // Same children and properties in the same order with the same texts; parameter values as above.
    void expectSameTree (const juce::ValueTree& restored, const juce::ValueTree& saved)
    {
        // Only the root's direct children are compared, and property order counts as well as the
        // set of properties.
        ASSERT_EQ (restored.getType(), saved.getType());
        ASSERT_EQ (restored.getNumChildren(), saved.getNumChildren());

        for (int i = 0; i < saved.getNumChildren(); ++i)
        {
            const auto a = restored.getChild (i), b = saved.getChild (i);
            ASSERT_EQ (a.getType(), b.getType()) << i;
            ASSERT_EQ (a.getNumProperties(), b.getNumProperties()) << i;

            for (int k = 0; k < b.getNumProperties(); ++k)
            {
                const auto name = b.getPropertyName (k);
                ASSERT_EQ (a.getPropertyName (k), name) << i;

                // Only a PARAM's value gets the tolerance; ids and every other text must match
                // exactly.
                if (b.hasType ("PARAM") && name.toString() == "value")
                    EXPECT_PRED2 (sameRealValue, (float) a.getProperty (name), (float) b.getProperty (name)) << b.getProperty ("id").toString();
                else
                    EXPECT_EQ (a.getProperty (name).toString(), b.getProperty (name).toString()) << name.toString();
            }
        }
    }

    // Moves every parameter to a value of its own, away from the defaults.
    void scatterParameters (VelvaraProcessor& p, float offset)
    {
        const auto& parameters = p.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (std::fmod (0.137f * (float) i + offset, 1.0f));
    }

    velvara::Shape shapeOf (std::initializer_list<velvara::Shape::Point> points)
    {
        velvara::Shape shape;

        for (auto point : points)
            shape.points[(size_t) shape.count++] = point;

        return shape;
    }

    juce::StringArray shapeTexts (VelvaraProcessor& p)
    {
        // Path first, then the envelopes in order, matching the order of the path, env1, env2 …
        // properties of SHAPES.
        juce::StringArray texts { velvara::formatPointList (p.getMorphPath()) };

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            texts.add (velvara::formatPointList (p.getEnvelopeShape (e)));

        return texts;
    }

    void scatterShapes (VelvaraProcessor& p)
    {
        p.setMorphPath (shapeOf ({ { 0.1f, 0.2f }, { 0.9f, 0.3f }, { 0.4f, 0.8f } }));

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            p.setEnvelopeShape (e, shapeOf ({ { 0.0f, 0.1f * (float) e }, { 0.5f, 1.0f }, { 1.0f, 0.25f } }));
    }

    const void* sampleIn (VelvaraProcessor& p, int layer)
    {
        // The sample object's address. An unchanged address shows that a restore kept the loaded
        // sample rather than loading it again.
        return p.samples[(size_t) layer].load().get();
    }

    juce::String samplePath (VelvaraProcessor& p, int layer)
    {
        const auto sample = p.samples[(size_t) layer].load();
        return sample != nullptr ? sample->path : juce::String();
    }

    juce::File sineFile (const TempFolder& folder, const juce::String& name)
    {
        const auto file = folder.file (name);
        // EXPECT, not ASSERT, because a fatal gtest assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE (quorveltest::writeSine (file, 1, 4800, 48000.0, 440.0));
        return file;
    }

    int childrenOfType (const juce::ValueTree& tree, const juce::String& type)
    {
        int n = 0;

        for (const auto& child : tree)
            n += child.hasType (type) ? 1 : 0;

        return n;
    }

    juce::ValueTree paramChild (const juce::ValueTree& tree, const juce::String& id)
    {
        // Gives an invalid tree when no child carries this id.
        return tree.getChildWithProperty ("id", id);
    }
}

TEST (HostState, FreshInstanceTree)
{
    VelvaraProcessor p;
    const auto tree = p.buildState();

    EXPECT_TRUE (tree.hasType ("PARAMS"));
    // There are 132 children: the PARAMs, then SHAPES at index numParameters, SAMPLES at 130 and
    // VARY at 131, so numParameters is 129.
    ASSERT_EQ (tree.getNumChildren(), 132);

    juce::StringArray ids;

    for (int i = 0; i < velvara::numParameters; ++i)
    {
        const auto child = tree.getChild (i);
        ASSERT_TRUE (child.hasType ("PARAM")) << i;
        const auto id = child.getProperty ("id").toString();
        ids.add (id);
        ASSERT_TRUE (child.hasProperty ("value")) << id;
        // Each stored value is exactly the real value, not a normalised one.
        EXPECT_EQ ((float) child.getProperty ("value"), raw (p, id)) << id;
    }

    // Both lists are sorted before comparing, so the test fixes the set of ids but not their order
    // in the tree.
    ids.sort (false);
    auto expected = parameterIds (p);
    expected.sort (false);
    EXPECT_EQ (ids, expected);

    const auto shapes = tree.getChild (velvara::numParameters);
    ASSERT_TRUE (shapes.hasType ("SHAPES"));
    ASSERT_EQ (shapes.getNumProperties(), 9);
    const auto texts = shapeTexts (p);

    for (int i = 0; i < 9; ++i)
    {
        const auto name = shapes.getPropertyName (i).toString();
        // Property names run path, env1, env2 and so on, in the same order shapeTexts lists them.
        EXPECT_EQ (name, i == 0 ? juce::String ("path") : "env" + juce::String (i));
        EXPECT_EQ (shapes.getProperty (name).toString(), texts[i]) << name;
    }

    // A fresh instance has no samples and no vary settings, so both children are present but
    // empty.
    EXPECT_TRUE (tree.getChild (130).hasType ("SAMPLES"));
    EXPECT_EQ (tree.getChild (130).getNumProperties(), 0);
    EXPECT_TRUE (tree.getChild (131).hasType ("VARY"));
    EXPECT_EQ (tree.getChild (131).getNumProperties(), 0);
}

TEST (HostState, HostBlockLayout)
{
    VelvaraProcessor p;
    const auto block = saveBlock (p);
    const auto* bytes = static_cast<const char*> (block.getData());

    ASSERT_GT (block.getSize(), 9u);
    // The layout is four magic bytes, a little-endian length at offset 4, the XML text, and one
    // zero byte. The length counts only the text, so a 1000-byte block stores 991.
    EXPECT_EQ (std::string (bytes, 4), "VC2!");
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const std::string text (bytes + 8, block.getSize() - 9);
    EXPECT_EQ (text.rfind ("<?xml", 0), 0u);
    // The XML is written on a single line, and the root carries the current program number, here 0
    // after construction.
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    EXPECT_NE (text.find ("<PARAMS program=\"0\">"), std::string::npos);
}

// A host's block names the current program; restoring it makes that program current without
// loading it. A block that names none, or names no program, leaves the current program as it was.
// Neither preset trees nor the parameter tree carry the number.
TEST (HostState, TheHostBlockNamesTheCurrentProgram)
{
    VelvaraProcessor source;
    quorveltest::chooseProgram (source, 7);
    // This edit comes after choosing program 7. If restoring loaded the program, l1_size would
    // lose this value and expectSameValues would fail.
    source.apvts.getParameter ("l1_size")->setValueNotifyingHost (0.3f);
    const auto saved = treeIn (saveBlock (source));
    EXPECT_EQ (saved.getProperty ("program").toString(), "7");
    // The number goes only into the host block, never into the tree buildState gives.
    EXPECT_FALSE (source.buildState().hasProperty ("program"));

    struct Case { const char* stored; int expected; };   // stored null: no number at all
    // Only the exact texts 0 to 9 set the program. Leading spaces, leading zeros, trailing
    // letters, out-of-range, overflowing, empty or absent numbers all leave program 2 in place.
    const Case cases[] = {
        { "7", 7 }, { "0", 0 }, { "9", 9 }, { nullptr, 2 }, { "", 2 }, { "10", 2 }, { "-1", 2 }, { "3x", 2 },
        { " 4", 2 }, { "0004", 2 }, { "99999999999", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "none");
        auto tree = saved.createCopy();

        if (c.stored != nullptr)
            tree.setProperty ("program", c.stored, nullptr);
        else
            tree.removeProperty ("program", nullptr);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);

        VelvaraProcessor target;
        // Program 2 is chosen first, so a refused number shows up as 2 staying current.
        quorveltest::chooseProgram (target, 2);
        restoreBlock (target, block);

        EXPECT_EQ (target.getCurrentProgram(), c.expected);
        // Whatever the number, the parameter values come from the block and not from a program.
        expectSameValues (target, source);
        EXPECT_FALSE (target.buildState().hasProperty ("program"));
    }
}

TEST (HostState, RoundTripThroughTheHostBlockIsExact)
{
    TempFolder folder;
    VelvaraProcessor source;
    scatterParameters (source, 0.31f);
    scatterShapes (source);
    ASSERT_TRUE (source.loadSample (1, sineFile (folder, "one.wav")));
    ASSERT_TRUE (source.loadSample (3, sineFile (folder, "three.wav")));

    // The ASSERTs below stop the test before a negative index could reach depth.
    const int scanIndex = source.varyModel.indexOf ("l2_scan");
    const int masterIndex = source.varyModel.indexOf ("master");
    ASSERT_GE (scanIndex, 0);
    ASSERT_GE (masterIndex, 0);
    source.varyModel.depth[(size_t) scanIndex] = 0.25f;
    source.varyModel.depth[(size_t) masterIndex] = 0.5f;
    source.varyModel.rateIndex = 4;

    const auto block = saveBlock (source);

    VelvaraProcessor target;
    // One restore raises the generation by exactly one.
    const int generation = target.stateGeneration;
    restoreBlock (target, block);

    EXPECT_EQ (target.stateGeneration.load(), generation + 1);
    expectSameValues (target, source);
    EXPECT_EQ (shapeTexts (target), shapeTexts (source));
    // Layer 0 had no sample and stays empty; layers 1 and 3 come back from their absolute paths.
    EXPECT_EQ (sampleIn (target, 0), nullptr);
    EXPECT_EQ (samplePath (target, 1), folder.file ("one.wav").getFullPathName());
    EXPECT_EQ (samplePath (target, 3), folder.file ("three.wav").getFullPathName());
    EXPECT_FLOAT_EQ (target.varyModel.depth[(size_t) scanIndex].load(), 0.25f);
    EXPECT_EQ (target.varyModel.rateIndex.load(), 4);

    // Saved again, the state comes back as it went in, to the last float step of a real value.
    expectSameTree (treeIn (saveBlock (target)), treeIn (block));
}

TEST (HostState, RefusedBlocksChangeNothing)
{
    VelvaraProcessor other;
    scatterParameters (other, 0.53f);
    scatterShapes (other);
    const auto good = saveBlock (other);

    // Copies the good block and overwrites bytes 4 to 7 with length, lowest byte first.
    auto withLength = [&] (juce::uint32 length)
    {
        auto block = good;
        auto* bytes = static_cast<juce::uint8*> (block.getData());

        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));

        return block;
    };

    auto withText = [] (const std::string& xml)
    {
        // Starts with the magic and a zero-length placeholder, then the text and a closing zero
        // byte. The real length is written afterwards, so only the XML can be at fault.
        juce::MemoryBlock block ("VC2!\0\0\0\0", 8);
        block.append (xml.data(), xml.size());
        block.append ("", 1);
        auto* bytes = static_cast<juce::uint8*> (block.getData());
        const auto length = (juce::uint32) xml.size();

        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = (juce::uint8) (length >> (8 * i));

        return block;
    };

    auto renamedRoot = other.buildState();
    juce::ValueTree foreign ("STATE");
    // The same properties and children as a real state, under a root named STATE instead of
    // PARAMS.
    foreign.copyPropertiesAndChildrenFrom (renamedRoot, nullptr);

    struct Case { const char* name; juce::MemoryBlock block; };
    // Refused cases: no data, a header without text, a changed magic byte, zero length, a length
    // with its top bit set, XML cut off mid-tag, a declaration without an element, and a root of
    // the wrong type.
    const Case cases[] = {
        { "empty",             {} },
        { "eight bytes",       juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic",       [&] { auto b = good; static_cast<char*> (b.getData())[3] = '?'; return b; }() },
        { "zero length",       withLength (0) },
        { "top bit set",       withLength (0x80000000u | (juce::uint32) (good.getSize() - 9)) },
        { "unparsable XML",    withText ("<PARAMS><PARAM id=\"l1_level\" value=\"0.1\"") },
        { "no element",        withText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") },
        { "not PARAMS",        withText (foreign.toXmlString (juce::XmlElement::TextFormat().singleLine()).toStdString()) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelvaraProcessor p;
        // Each refusal must leave the saved block byte for byte as it was, and the generation
        // unchanged.
        const auto before = saveBlock (p);
        const int generation = p.stateGeneration;

        restoreBlock (p, c.block);

        EXPECT_EQ (p.stateGeneration.load(), generation);
        EXPECT_EQ (saveBlock (p), before);
    }

    VelvaraProcessor p;
    const int generation = p.stateGeneration;
    // A null pointer and a negative size are refused as well.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (good.getData(), -5);
    EXPECT_EQ (p.stateGeneration.load(), generation);
}

TEST (HostState, LengthBeyondTheDataReadsWhatIsPresent)
{
    VelvaraProcessor source;
    scatterParameters (source, 0.71f);
    auto block = saveBlock (source);
    auto* bytes = static_cast<juce::uint8*> (block.getData());
    // The length becomes 0x7fffffff, far beyond the block but with the top bit clear. Unlike the
    // refused top-bit case, the restore reads the text that is actually present.
    bytes[4] = 0xff; bytes[5] = 0xff; bytes[6] = 0xff; bytes[7] = 0x7f;

    VelvaraProcessor target;
    restoreBlock (target, block);
    expectSameValues (target, source);
}

TEST (HostState, UnknownChildrenSurviveAndFollowTheParameters)
{
    VelvaraProcessor source;
    auto tree = source.buildState();
    juce::ValueTree notes ("NOTES");
    notes.setProperty ("text", "keep me", nullptr);
    // NOTES goes in among the parameters at index 3, and an unknown PARAM goes after VARY.
    tree.addChild (notes, 3, nullptr);
    juce::ValueTree stranger ("PARAM");
    stranger.setProperty ("id", "l9_level", nullptr).setProperty ("value", 0.5, nullptr);
    tree.appendChild (stranger, nullptr);

    VelvaraProcessor target;
    target.applyState (tree);
    const auto saved = target.buildState();

    // 134 children: the 129 known PARAMs, the unknown PARAM and NOTES, then the three state
    // children. Unknown children end up before SHAPES wherever they stood.
    ASSERT_EQ (saved.getNumChildren(), 134);
    const int notesAt = saved.indexOf (saved.getChildWithName ("NOTES"));
    ASSERT_GE (notesAt, 0);
    EXPECT_EQ (saved.getChild (notesAt).getProperty ("text").toString(), "keep me");
    EXPECT_TRUE (paramChild (saved, "l9_level").isValid());

    for (int i = 0; i < 131; ++i)
        EXPECT_TRUE (i == notesAt || saved.getChild (i).hasType ("PARAM")) << i;

    EXPECT_TRUE (saved.getChild (131).hasType ("SHAPES"));
    EXPECT_TRUE (saved.getChild (132).hasType ("SAMPLES"));
    EXPECT_TRUE (saved.getChild (133).hasType ("VARY"));
}

TEST (HostState, DuplicateStateChildrenNeverReachTheParameterTree)
{
    VelvaraProcessor source;
    scatterShapes (source);
    auto tree = source.buildState();

    // A crafted tree: every state child twice, the second copy stale.
    for (const char* type : { "SHAPES", "SAMPLES", "VARY" })
    {
        // Each stale child gets both a path and a layer1 text whatever its type, so a shapes or
        // samples reader that picked it up would show.
        juce::ValueTree stale (type);
        stale.setProperty ("path", "0.5000,0.5000", nullptr);
        stale.setProperty ("layer1", "/nowhere/stale.wav", nullptr);
        tree.appendChild (stale, nullptr);
    }

    VelvaraProcessor target;
    target.applyState (tree);
    // The first child of each type wins: the shapes are the source's, not the stale single point.
    EXPECT_EQ (shapeTexts (target), shapeTexts (source));

    const auto saved = target.buildState();
    EXPECT_EQ (childrenOfType (saved, "SHAPES"), 1);
    EXPECT_EQ (childrenOfType (saved, "SAMPLES"), 1);
    EXPECT_EQ (childrenOfType (saved, "VARY"), 1);
    // The state children are split off before the rest reaches the parameter tree, which holds
    // none of them.
    EXPECT_EQ (childrenOfType (target.apvts.copyState(), "SHAPES"), 0);
    EXPECT_EQ (childrenOfType (target.apvts.copyState(), "SAMPLES"), 0);
    EXPECT_EQ (childrenOfType (target.apvts.copyState(), "VARY"), 0);

    // A later save and restore carries the live shapes, not the stale copy.
    VelvaraProcessor third;
    third.applyState (saved);
    EXPECT_EQ (shapeTexts (third), shapeTexts (source));
}

// A value text is read as the parameter tree reads it and clamped to the range; only NaN, which
// the parameter tree would hand on, gives the default.
TEST (HostState, ParameterTextsFromOutside)
{
    struct Case { const char* id; juce::var value; float expected; };
    // Whitespace around a number is dropped, and trailing letters end it, so "12st" reads 12. A
    // text with no number, such as "loud" or "", reads 0 and clamps to l2_size's lowest, 5.
    // Infinities clamp to an end of the range. e1_dest lands on a whole step, so "2.4" gives 2.
    // l1_keytrack is a switch: 0.7 reads as on, and NaN gives its default, which is also on.
    const Case cases[] = {
        // l2_size: 5..2000 ms, default 120; l1_pitch: -24..24, default 0; e1_depth: -1..1, default 0.5
        { "l2_size",  "300",          300.0f },
        { "l2_size",  " 300 ",        300.0f },
        { "l2_size",  "5000",         2000.0f },
        { "l2_size",  "inf",          2000.0f },
        { "l2_size",  "-inf",         5.0f },
        { "l2_size",  "1e999",        2000.0f },
        { "l2_size",  "loud",         5.0f },
        { "l2_size",  "",             5.0f },
        { "l2_size",  "nan",          120.0f },
        { "l2_size",  "-NaN",         120.0f },
        { "l2_size",  std::numeric_limits<double>::quiet_NaN(), 120.0f },
        { "l2_size",  1.0e308,        2000.0f },
        { "l1_pitch", "0.5abc",       0.5f },
        { "l1_pitch", "12st",         12.0f },
        { "l1_pitch", "-7.25",        -7.25f },
        { "l1_pitch", "Infinity",     24.0f },
        { "e1_depth", "-1e999",       -1.0f },
        { "e1_depth", "nan",          0.5f },
        { "e1_dest",  "inf",          (float) velvara::lastDestination },
        { "e1_dest",  "2.4",          2.0f },
        { "voices",   "-inf",         1.0f },
        { "l1_keytrack", "0.7",       1.0f },
        { "l1_keytrack", "nan",       1.0f },
    };

    VelvaraProcessor p;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " = \"" << c.value.toString() << "\"");
        auto& parameter = *p.apvts.getParameter (c.id);
        // The parameter is moved to 0.3 first, so the result cannot be left over from the previous
        // case.
        parameter.setValueNotifyingHost (0.3f);

        auto tree = p.buildState();
        paramChild (tree, c.id).setProperty ("value", c.value, nullptr);
        p.applyState (tree);

        EXPECT_FLOAT_EQ (raw (p, c.id), c.expected);
        // The normalised value must sit exactly where the real value puts it.
        EXPECT_FLOAT_EQ (parameter.getValue(), parameter.convertTo0to1 (c.expected));
    }
}

TEST (HostState, ParameterChildrenMissingOrWithoutValue)
{
    VelvaraProcessor p;
    auto& level = *p.apvts.getParameter ("l1_level");
    auto& size = *p.apvts.getParameter ("l2_size");

    // l2_size has no child at all: it keeps its value.
    size.setValueNotifyingHost (0.9f);
    const float sizeBefore = raw (p, "l2_size");
    auto tree = p.buildState();
    tree.removeChild (paramChild (tree, "l2_size"), nullptr);
    p.applyState (tree);

    EXPECT_EQ (raw (p, "l2_size"), sizeBefore);
    // The next save writes a PARAM child for every parameter again, including the one the tree
    // lacked.
    EXPECT_EQ (childrenOfType (p.buildState(), "PARAM"), velvara::numParameters);
    EXPECT_TRUE (paramChild (p.buildState(), "l2_size").hasProperty ("value"));

    // A child without a value sets its parameter to the default, and the next save writes the value
    // again, also for a parameter that already stood at its default.
    level.setValueNotifyingHost (0.9f);
    tree = p.buildState();
    paramChild (tree, "l1_level").removeProperty ("value", nullptr);
    paramChild (tree, "l1_pos").removeProperty ("value", nullptr);
    // Removing the value resets both parameters to their defaults, 0.8 and 0.25, including l1_pos,
    // which already stood at its default.
    p.applyState (tree);
    EXPECT_FLOAT_EQ (raw (p, "l1_level"), 0.8f);
    EXPECT_FLOAT_EQ (raw (p, "l1_pos"), 0.25f);

    const auto saved = p.buildState();
    EXPECT_TRUE (paramChild (saved, "l1_level").hasProperty ("value"));
    EXPECT_TRUE (paramChild (saved, "l1_pos").hasProperty ("value"));
}

namespace
{
    // Counts what the processor tells the host about each parameter.
    struct HostView : juce::AudioProcessorListener
    {
        // Keeps the last normalised value reported for each parameter index; a later report
        // overwrites an earlier one.
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            told[index] = value;
        }

        // Other change messages are ignored.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        std::map<int, float> told;
    };
}

// A switch the host left at 0.82 (which is "on") reads 1.0 once a state or a program says on, and
// the host hears of it; the same for choices and the integer left between their steps.
TEST (HostState, RestoresAndProgramsLeaveEveryNormalisedValueOnItsStep)
{
    struct Case { const char* id; float hostValue; };
    const Case cases[] = {
        { "l1_keytrack", 0.82f }, { "l4_keytrack", 0.5f }, { "e1_loop", 0.82f }, { "e8_loop", 0.3f },
        { "path_retrig", 0.82f }, { "path_on", 0.99f },    { "path_mode", 0.6f }, { "l1_fx1type", 0.37f },
        { "e2_dest", 0.51f },     { "voices", 0.4f },
    };

    VelvaraProcessor p;
    HostView host;
    p.addListener (&host);

    std::map<juce::String, float> before;

    auto moveOffTheSteps = [&]
    {
        for (const auto& c : cases)
        {
            auto& parameter = *p.apvts.getParameter (c.id);
            parameter.setValueNotifyingHost (c.hostValue);
            // Recorded so that only values the restore actually moves have to be reported to the
            // host.
            before[c.id] = parameter.getValue();   // choices and the integer keep only their steps
        }

        // Cleared after the moves, so only reports from the restore or program load count.
        host.told.clear();
    };

    auto expectOnTheirSteps = [&] (const char* after)
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.id << " after " << after);
            auto& parameter = *p.apvts.getParameter (c.id);
            const float expected = parameter.convertTo0to1 (raw (p, c.id));
            // Exact equality: the normalised value must lie on the step its real value stands for,
            // e.g. 1.0 for a switch that is on.
            EXPECT_EQ (parameter.getValue(), expected);

            // A value that did not move need not be reported.
            if (expected != before[c.id])
            {
                const auto told = host.told.find (parameter.getParameterIndex());
                ASSERT_NE (told, host.told.end());
                EXPECT_EQ (told->second, expected);
            }
        }
    };

    // The state that restores each value the host's normalised value already stands for.
    moveOffTheSteps();
    const auto sameValues = p.buildState();
    // Applying a state of the values already in force must still snap each normalised value onto
    // its step.
    p.applyState (sameValues);
    expectOnTheirSteps ("a state of the same values");
    EXPECT_EQ (raw (p, "l1_keytrack"), 1.0f);
    EXPECT_EQ (p.apvts.getParameter ("l1_keytrack")->getValue(), 1.0f);

    moveOffTheSteps();
    restoreBlock (p, saveBlock (p));
    expectOnTheirSteps ("a host block");

    moveOffTheSteps();
    // Program 9 sets path_on to 0, so its normalised value must fall from 0.99 to 0.
    quorveltest::chooseProgram (p, 9);
    expectOnTheirSteps ("a program");
    EXPECT_EQ (p.apvts.getParameter ("path_on")->getValue(), 0.0f);

    p.removeListener (&host);
}

TEST (HostState, ShapesAndSamplesStayWhenTheTreeHasNone)
{
    TempFolder folder;
    VelvaraProcessor p;
    scatterShapes (p);
    ASSERT_TRUE (p.loadSample (2, sineFile (folder, "keep.wav")));
    const auto* kept = sampleIn (p, 2);
    const auto shapes = shapeTexts (p);
    p.varyModel.depth[(size_t) p.varyModel.indexOf ("master")] = 0.4f;
    p.varyModel.rateIndex = 2;

    VelvaraProcessor source;
    scatterParameters (source, 0.2f);
    auto tree = source.buildState();
    // The tree keeps only the parameters, with no SHAPES, SAMPLES or VARY child.
    tree.removeChild (tree.getChildWithName ("SHAPES"), nullptr);
    tree.removeChild (tree.getChildWithName ("SAMPLES"), nullptr);
    tree.removeChild (tree.getChildWithName ("VARY"), nullptr);

    const int generation = p.stateGeneration;
    p.applyState (tree);

    expectSameValues (p, source);
    // Missing SHAPES and SAMPLES children keep the shapes and the very same sample object.
    EXPECT_EQ (shapeTexts (p), shapes);
    EXPECT_EQ (sampleIn (p, 2), kept);
    // A missing VARY child does not keep the vary settings: depth goes to 0 and the rate index to
    // 13.
    EXPECT_EQ (p.varyModel.depth[(size_t) p.varyModel.indexOf ("master")].load(), 0.0f);
    EXPECT_EQ (p.varyModel.rateIndex.load(), 13);
    EXPECT_EQ (p.stateGeneration.load(), generation + 1);
}

TEST (HostState, ShapeTextsAreAppliedAsTheyStand)
{
    VelvaraProcessor p;
    scatterShapes (p);

    auto tree = p.buildState();
    auto shapes = tree.getChildWithName ("SHAPES");
    // Inside a SHAPES child each text is applied as written. An empty text empties the path, and a
    // missing env2 property empties envelope 2 instead of keeping it.
    shapes.setProperty ("path", "", nullptr);
    shapes.setProperty ("env1", "0.0000,0.5000;1.0000,0.5000", nullptr);
    shapes.removeProperty ("env2", nullptr);
    p.applyState (tree);

    EXPECT_EQ (p.getMorphPath().count, 0);
    EXPECT_EQ (velvara::formatPointList (p.getEnvelopeShape (0)), "0.0000,0.5000;1.0000,0.5000");
    EXPECT_EQ (p.getEnvelopeShape (1).count, 0);
}

TEST (HostState, EmptySamplesChildEmptiesEverySlot)
{
    TempFolder folder;
    VelvaraProcessor p;

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        ASSERT_TRUE (p.loadSample (layer, sineFile (folder, "s" + juce::String (layer) + ".wav")));

    VelvaraProcessor empty;
    // A fresh instance's SAMPLES child has no properties, and applying it empties every layer,
    // unlike a tree with no SAMPLES child at all.
    p.applyState (empty.buildState());

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        EXPECT_EQ (sampleIn (p, layer), nullptr) << layer;
}

TEST (HostState, TheSamePathLoadsOnce)
{
    TempFolder folder;
    VelvaraProcessor source;
    ASSERT_TRUE (source.loadSample (0, sineFile (folder, "a.wav")));
    const auto block = saveBlock (source);

    VelvaraProcessor target;
    restoreBlock (target, block);
    const auto* first = sampleIn (target, 0);
    ASSERT_NE (first, nullptr);

    // Restoring the same path again keeps the loaded sample object instead of reading the file
    // again.
    restoreBlock (target, block);
    EXPECT_EQ (sampleIn (target, 0), first);

    ASSERT_TRUE (source.loadSample (0, sineFile (folder, "b.wav")));
    // A different path replaces the loaded sample.
    restoreBlock (target, saveBlock (source));
    EXPECT_NE (sampleIn (target, 0), first);
    EXPECT_EQ (samplePath (target, 0), folder.file ("b.wav").getFullPathName());
}

TEST (HostState, SamplePathsThatCannotBeLoadedEmptyTheirLayer)
{
    TempFolder folder;
    const auto good = sineFile (folder, "good.wav");
    const auto gone = sineFile (folder, "gone.wav");
    ASSERT_TRUE (gone.deleteFile());
    ASSERT_TRUE (folder.file ("folder.wav").createDirectory());
    ASSERT_TRUE (folder.file ("noise.wav").replaceWithText ("not audio at all"));
    const auto fifo = folder.file ("pipe.wav");
    // mkfifo, a POSIX call, makes a path that exists but is not a regular file.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case { const char* name; juce::String path; };
    const Case cases[] = {
        { "deleted file",     gone.getFullPathName() },
        { "relative path",    "good.wav" },
        { "other system",     "C:\\Samples\\good.wav" },
        { "directory",        folder.file ("folder.wav").getFullPathName() },
        { "unreadable",       folder.file ("noise.wav").getFullPathName() },
        { "FIFO",             fifo.getFullPathName() },
    };

    // The relative path names a real file from where the host happens to run.
    const auto previousDirectory = juce::File::getCurrentWorkingDirectory();
    // The relative path is still refused, even though it names an existing file from this
    // directory.
    folder.folder.setAsCurrentWorkingDirectory();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VelvaraProcessor p;
        ASSERT_TRUE (p.loadSample (0, good));
        ASSERT_TRUE (p.loadSample (1, good));

        auto tree = p.buildState();
        auto sampleList = tree.getChildWithName ("SAMPLES");
        // Properties count layers from 1, so layer1 sets layer 0 and layer3 sets layer 2. layer2
        // keeps the path buildState wrote, and layer4 has none.
        sampleList.setProperty ("layer1", c.path, nullptr);
        sampleList.setProperty ("layer3", good.getFullPathName(), nullptr);
        const int generation = p.stateGeneration;
        p.applyState (tree);

        // A bad path empties only its own layer; layer 3 has no property and is empty too.
        EXPECT_EQ (sampleIn (p, 0), nullptr);
        EXPECT_NE (sampleIn (p, 1), nullptr);
        EXPECT_EQ (samplePath (p, 2), good.getFullPathName());
        EXPECT_EQ (sampleIn (p, 3), nullptr);
        // A restore with a failed sample still counts as one load.
        EXPECT_EQ (p.stateGeneration.load(), generation + 1);
    }

    previousDirectory.setAsCurrentWorkingDirectory();
}
