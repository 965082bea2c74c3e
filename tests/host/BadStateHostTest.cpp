/*
 * Feeds damaged component blocks, malformed state trees and awkward sample paths to a freshly
 * loaded instrument through the host helpers. Each input must either be refused, leaving the saved
 * state byte for byte as it was, or leave a sane and playable instance. The helper expectSaneState
 * checks that every parameter is normalised and that the tree read back holds finite values. The
 * helper expectPlays renders a held and released note and checks the output statistics. The
 * parameterised suites name each case after its name field.
 */
#include <sys/stat.h>
#include "host/RobustHost.h"
#include "support/DamagedBlocks.h"

using namespace quorveltest;

// Bad state blocks and bad trees, as a damaged project or a hostile preset brings them, through
// the host: nothing crashes or hangs, a refused block changes nothing, and whatever is accepted
// leaves the instrument in a state it can play from.
namespace
{
    // The same rate and block size are used to load the instance and to play it, so rendering runs
    // at the size the instance was prepared for.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Plays a note through the instance: finite, bounded, free of subnormals.
    void expectPlays (juce::AudioPluginInstance& instance)
    {
        // The note is held for 0.1 s and then released for 0.05 s, so the statistics cover both
        // the sounding part and the release tail.
        Player player (instance, blockSize);
        OutputStats stats;
        player.noteOn (60, 0.8f);
        player.run (samplesFor (0.1, rate), blockSize, stats);
        player.noteOff (60);
        player.run (samplesFor (0.05, rate), blockSize, stats);

        // The statistics accumulate across both runs, so one bad sample in either phase fails the
        // case.
        EXPECT_EQ (stats.nonFinite, 0) << stats;
        EXPECT_EQ (stats.subnormal, 0) << stats;
        EXPECT_LT (stats.peak, boundedPeak) << stats;
    }

    // Every parameter as the host sees it is a normalised value, and the state holds finite numbers.
    void expectSaneState (juce::AudioPluginInstance& instance)
    {
        // Only the first numInstrumentParameters parameters are checked; each must lie in the
        // closed range 0 to 1.
        for (int i = 0; i < numInstrumentParameters; ++i)
        {
            const float v = instance.getParameters()[i]->getValue();
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << i << ": " << v;
        }

        // The tree is read back from the instance after the restore, not taken from the tree that
        // was passed in, so this checks what the instance actually kept.
        const auto tree = quorvel::host::stateTree (instance);
        ASSERT_TRUE (tree.hasType ("PARAMS"));
        int params = 0;

        // Children of other types, such as SHAPES, VARY or SAMPLES, are skipped; only PARAM
        // children are counted and tested for finite values.
        for (const auto& child : tree)
        {
            if (! child.hasType ("PARAM"))
                continue;

            ++params;
            EXPECT_TRUE (std::isfinite ((double) child["value"])) << child["id"].toString();
        }

        // The check is "at least", so extra PARAM children such as duplicates or unknown ids are
        // allowed, but a restore that dropped parameters fails, even when the input tree had none.
        EXPECT_GE (params, numInstrumentParameters);
    }

    void setParamValue (juce::ValueTree& tree, const juce::String& id, const juce::var& value)
    {
        // Only the first child whose id matches is changed, and other properties of that child
        // stay as they were.
        tree.getChildWithProperty ("id", id).setProperty ("value", value, nullptr);
    }

    juce::String repeated (const juce::String& piece, int times)
    {
        juce::String s;
        // Reserving space up front avoids repeated regrowth for large strings; for example,
        // "0.5,0.25;" repeated 10000 times needs 90000 bytes.
        s.preallocateBytes ((size_t) (piece.getNumBytesAsUTF8() * (size_t) times));

        for (int i = 0; i < times; ++i)
            s << piece;

        return s;
    }
}

//==============================================================================
// Truncated, random and bit-flipped component blocks. A block the instrument refuses leaves its
// saved state byte for byte as it was; one it accepts (a flipped bit inside a value) still gives a
// sane, playable state.
TEST (BadStateHost, DamagedBlocks)
{
    // LayerFiles supplies the sample files that loadLayers puts into the four layers, so the good
    // block also carries sample paths.
    LayerFiles files;
    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    loadLayers (*instance, files);
    // A program is selected so that the good block holds a program's values, not only the
    // defaults.
    ASSERT_TRUE (quorvel::host::selectProgram (*instance, 5));

    const auto good = quorvel::host::componentState (*instance);
    // A block of more than 100 bytes gives the damage generator room to hit values as well as
    // structure.
    ASSERT_GT (good.getSize(), 100u);
    // The fixed seed makes every run produce the same damaged blocks, so a failure can be
    // repeated.
    juce::Random random (42);
    int refused = 0, accepted = 0;

    // Each candidate is classified by comparing the saved state before and after it is applied: no
    // change counts as refused, any change counts as accepted.
    auto tryBlock = [&] (const juce::MemoryBlock& block, bool mustBeRefused)
    {
        const auto before = quorvel::host::componentState (*instance);
        quorvel::host::setComponentState (*instance, block);
        const auto after = quorvel::host::componentState (*instance);

        if (after == before)
        {
            ++refused;
            return;
        }

        // The generator marks some blocks as ones that must be refused; if such a block changes
        // the state at all, the case fails.
        EXPECT_FALSE (mustBeRefused) << "a block of " << block.getSize() << " bytes changed the state";
        ++accepted;
        // An accepted block must still leave normalised parameters and finite values before the
        // state is reset.
        expectSaneState (*instance);

        // Back to the good state for the next try.
        quorvel::host::setComponentState (*instance, good);
    };

    // The counts and the random source are handed to forEachDamagedBlock, which calls tryBlock
    // once for each damaged variant of the good block.
    quorveltest::forEachDamagedBlock (good, { 150, 60, 4000, 200, 100 }, random, tryBlock);

    // Both counters must be non-zero, so the run exercises both the refusal path and the
    // acceptance path.
    EXPECT_GT (refused, 0);
    EXPECT_GT (accepted, 0);
    // Restoring the good block last and comparing the bytes shows that the whole series left
    // nothing behind.
    quorvel::host::setComponentState (*instance, good);
    EXPECT_EQ (quorvel::host::componentState (*instance), good);
    expectPlays (*instance);
}

//==============================================================================
// Trees that parse but hold what no save ever writes.
struct TreeCase
{
    const char* name;
    std::function<void (juce::ValueTree&)> damage;
};

class BadTrees : public ::testing::TestWithParam<TreeCase> {};

TEST_P (BadTrees, LeaveAPlayableState)
{
    LayerFiles files;
    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    loadLayers (*instance, files);

    // The tree comes from the live instance, so each damage is applied to the shape a real save
    // has.
    auto tree = quorvel::host::stateTree (*instance);
    GetParam().damage (tree);
    quorvel::host::setStateTree (*instance, tree);

    expectSaneState (*instance);
    expectPlays (*instance);

    // And it can be saved and restored again unchanged.
    const auto saved = quorvel::host::componentState (*instance);
    // A save followed by a restore must reproduce itself exactly, so whatever the damaged tree
    // turned into is stable from then on.
    quorvel::host::setComponentState (*instance, saved);
    EXPECT_EQ (quorvel::host::componentState (*instance), saved);
}

INSTANTIATE_TEST_SUITE_P (BadStateHost, BadTrees, ::testing::Values (
    TreeCase { "text_values", [] (juce::ValueTree& t)
    {
        // Text is written where numbers are expected, in parameters of several kinds.
        setParamValue (t, "master", "loud");
        setParamValue (t, "l1_size", "");
        setParamValue (t, "voices", "three");
        setParamValue (t, "path_on", "yes");
    } },
    TreeCase { "not_a_number", [] (juce::ValueTree& t)
    {
        // The non-finite values are given as strings, so their conversion to numbers happens
        // inside the restore.
        for (const char* id : { "l1_level", "l2_pitch", "amp_a", "rev_size", "e3_time" })
            setParamValue (t, id, "nan");

        setParamValue (t, "l3_density", "inf");
        setParamValue (t, "l4_density", "-inf");
        setParamValue (t, "e1_depth", "1e999");
    } },
    TreeCase { "huge_numbers", [] (juce::ValueTree& t)
    {
        // Values alternate across PARAM children: the first gets +1e308, the second -1e308, and so
        // on.
        int k = 0;

        for (auto child : t)
            if (child.hasType ("PARAM"))
                child.setProperty ("value", (k++ % 2 == 0 ? 1.0e308 : -1.0e308), nullptr);
    } },
    TreeCase { "huge_choice_and_integer", [] (juce::ValueTree& t)
    {
        // The values lie outside the 32-bit integer range; -2147483649 is one below INT_MIN, and
        // 4.0e9 is above INT_MAX.
        setParamValue (t, "l1_fx1type", 4.0e9);
        setParamValue (t, "l2_fx2type", -2147483649.0);
        setParamValue (t, "voices", 1.0e10);
        setParamValue (t, "e2_dest", 99999);
    } },
    TreeCase { "missing_attributes", [] (juce::ValueTree& t)
    {
        // Every third child is visited, starting at index 0. An even index loses its id and an odd
        // one loses its value, so child 0 loses its id, child 3 its value, child 6 its id, and so
        // on.
        for (int i = 0; i < t.getNumChildren(); i += 3)
            if (t.getChild (i).hasType ("PARAM"))
                t.getChild (i).removeProperty (i % 2 == 0 ? "id" : "value", nullptr);

        t.getChildWithName ("SHAPES").removeAllProperties (nullptr);
    } },
    TreeCase { "missing_children", [] (juce::ValueTree& t)
    {
        // With every child removed, expectSaneState still demands a full set of PARAM children
        // afterwards, so the instance must write all of them back.
        t.removeAllChildren (nullptr);
    } },
    TreeCase { "extra_attributes_and_children", [] (juce::ValueTree& t)
    {
        // This declares a newer version than any save writes, and every existing child gets a
        // 100-character extra attribute.
        t.setProperty ("version", "99", nullptr);

        for (auto child : t)
            child.setProperty ("extra", repeated ("x", 100), nullptr);

        juce::ValueTree nested ("FUTURE");
        nested.appendChild (juce::ValueTree ("DEEPER").setProperty ("a", 1, nullptr), nullptr);
        t.appendChild (nested, nullptr);
        // This adds an entry for an id the instrument does not have, holding a value outside the
        // normalised range.
        t.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "no_such_parameter", nullptr)
                                                .setProperty ("value", 3, nullptr), nullptr);
    } },
    TreeCase { "duplicate_parameters", [] (juce::ValueTree& t)
    {
        // Fifty extra entries for master are added, with values 0.00 to 0.49.
        for (int i = 0; i < 50; ++i)
            t.appendChild (juce::ValueTree ("PARAM").setProperty ("id", "master", nullptr)
                                                    .setProperty ("value", i * 0.01, nullptr), nullptr);
    } },
    TreeCase { "ten_thousand_shape_points", [] (juce::ValueTree& t)
    {
        auto shapes = t.getChildWithName ("SHAPES");
        // 10000 points make a 90000-character path.
        shapes.setProperty ("path", repeated ("0.5,0.25;", 10000), nullptr);

        for (int e = 1; e <= 8; ++e)
            shapes.setProperty ("env" + juce::String (e), repeated ("0.1,0.9;1e9,-1e9;nan,nan;", 3334), nullptr);
    } },
    TreeCase { "garbage_shapes", [] (juce::ValueTree& t)
    {
        auto shapes = t.getChildWithName ("SHAPES");
        // The input has empty points, non-numeric points, a point with three numbers and 5000
        // trailing commas.
        shapes.setProperty ("path", ";;;,,,;a,b;1,2,3;" + repeated (",", 5000), nullptr);
        shapes.setProperty ("env1", 42, nullptr);
        shapes.setProperty ("env2", "-0.0,-0.0", nullptr);
    } },
    TreeCase { "garbage_vary", [] (juce::ValueTree& t)
    {
        // VARY gets a not-a-number value, huge values, a negative value and an entry for an
        // unknown parameter.
        auto vary = t.getChildWithName ("VARY");
        vary.setProperty ("l1_pos", "nan", nullptr);
        vary.setProperty ("l1_size", 1.0e308, nullptr);
        vary.setProperty ("master", -5, nullptr);
        vary.setProperty ("lx_rate", 1.0e300, nullptr);
        vary.setProperty ("no_such_parameter", 0.3, nullptr);
    } },
    TreeCase { "very_long_paths", [] (juce::ValueTree& t)
    {
        auto samples = t.getChildWithName ("SAMPLES");
        // This is a 100000-character file name, followed by a path 20000 levels deep.
        samples.setProperty ("layer1", "/" + repeated ("a", 100000) + ".wav", nullptr);
        samples.setProperty ("layer2", repeated ("/deep", 20000) + "/x.wav", nullptr);
        // This is a non-ASCII directory name followed by 3000 backslashes.
        samples.setProperty ("layer3", juce::String::fromUTF8 ("/tmp/\xe2\x9c\x93") + repeated ("\\", 3000), nullptr);
    } }
), [] (const ::testing::TestParamInfo<TreeCase>& info) { return std::string (info.param.name); });

//==============================================================================
// What a sample path in a state may name. A path that cannot be loaded empties its own layer and
// no other; every load or refusal comes back within the test's time.
struct PathCase
{
    const char* name;
    // When true, the path must come back unchanged after the restore; when false, its layer key
    // must be gone.
    bool loads;
    std::function<juce::String (const juce::File& folder)> make;
};

class SamplePaths : public ::testing::TestWithParam<PathCase> {};

TEST_P (SamplePaths, OnlyTheirOwnLayer)
{
    const auto& c = GetParam();
    LayerFiles files;
    // The path is made inside the LayerFiles folder, so cases that create files clean up with it.
    const auto path = c.make (files.folder.folder);

    auto instance = loadInstrument (rate, blockSize);
    ASSERT_NE (instance, nullptr);
    loadLayers (*instance, files);

    // Each of the four layers takes the bad path in turn while the other three keep good files.
    for (int layer = 0; layer < 4; ++layer)
    {
        SCOPED_TRACE ("layer " + juce::String (layer + 1));
        auto tree = quorvel::host::stateTree (*instance);
        auto samples = tree.getChildWithName ("SAMPLES");

        // All four layers are reset to their good files first, so a layer emptied in an earlier
        // iteration does not carry over.
        for (int other = 0; other < 4; ++other)
            samples.setProperty ("layer" + juce::String (other + 1), files.file (other).getFullPathName(), nullptr);

        samples.setProperty ("layer" + juce::String (layer + 1), path, nullptr);
        quorvel::host::setStateTree (*instance, tree);

        const auto back = quorvel::host::stateTree (*instance).getChildWithName ("SAMPLES");

        for (int other = 0; other < 4; ++other)
        {
            const auto key = "layer" + juce::String (other + 1);

            // Other layers must be untouched. A loadable path is kept verbatim, and a refused one
            // removes the key entirely instead of storing an empty string.
            if (other != layer)
                EXPECT_EQ (back[key].toString(), files.file (other).getFullPathName()) << key;
            else if (c.loads)
                EXPECT_EQ (back[key].toString(), path) << key;
            else
                EXPECT_FALSE (back.hasProperty (key)) << key << " holds " << back[key].toString().substring (0, 200);
        }

        // The instance must still play after every layer's attempt.
        expectPlays (*instance);
    }
}

namespace
{
    juce::String writeBytes (const juce::File& file, const void* data, size_t size)
    {
        EXPECT_TRUE (file.replaceWithData (data, size));
        return file.getFullPathName();
    }

    // A RIFF/WAVE header for 16-bit stereo at 48 kHz whose data chunk announces `dataBytes`,
    // followed by `actualBytes` of silence.
    juce::String writeWavHeader (const juce::File& file, juce::uint32 dataBytes, int actualBytes, int channels = 2, int bits = 16)
    {
        // The RIFF size is 36 plus dataBytes: 4 bytes for "WAVE", 24 for the fmt chunk and 8 for
        // the data header.
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort ((short) channels);
        out.writeInt (48000);
        // For 2 channels at 16 bits this writes a byte rate of 192000 and a block align of 4; with
        // 0 channels both become 0.
        out.writeInt (48000 * channels * bits / 8);
        out.writeShort ((short) (channels * bits / 8));
        out.writeShort ((short) bits);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
        // The silence actually written can differ from the size the data chunk announces.
        out.writeRepeatedByte (0, (size_t) actualBytes);
        return writeBytes (file, out.getData(), out.getDataSize());
    }
}

INSTANTIATE_TEST_SUITE_P (BadStateHost, SamplePaths, ::testing::Values (
    PathCase { "missing_file", false, [] (const juce::File& f) { return f.getChildFile ("gone.wav").getFullPathName(); } },
    PathCase { "directory", false, [] (const juce::File& f)
    {
        // A directory is given a .wav name, so only its type tells it apart.
        f.getChildFile ("folder.wav").createDirectory();
        return f.getChildFile ("folder.wav").getFullPathName();
    } },
    PathCase { "relative_path", false, [] (const juce::File&) { return juce::String ("layer1.wav"); } },
    PathCase { "other_system", false, [] (const juce::File&) { return juce::String ("C:\\Samples\\layer1.wav"); } },
    PathCase { "fifo", false, [] (const juce::File& f)
    {
        const auto fifo = f.getChildFile ("pipe.wav");
        // Opening a FIFO for reading blocks until a writer opens it, so a loader that opens it
        // plainly would stall the case.
        EXPECT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
        return fifo.getFullPathName();
    } },
    PathCase { "device", false, [] (const juce::File& f)
    {
        const auto link = f.getChildFile ("zero.wav");
        // A link to /dev/zero reads zeros without end.
        EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (link, true));
        return link.getFullPathName();
    } },
    PathCase { "empty_file", false, [] (const juce::File& f) { return writeBytes (f.getChildFile ("empty.wav"), "", 0); } },
    PathCase { "text_file", false, [] (const juce::File& f)
    {
        // The text starts with "RIFF" but has no WAVE structure; sizeof counts the trailing NUL
        // byte too.
        const char text[] = "RIFF but not really a wave file at all";
        return writeBytes (f.getChildFile ("text.wav"), text, sizeof (text));
    } },
    PathCase { "corrupt_format_chunk", false, [] (const juce::File& f)
    {
        // The format chunk declares 0 channels over 400 bytes of data.
        return writeWavHeader (f.getChildFile ("nochannels.wav"), 400, 400, 0, 16);
    } },
    PathCase { "zero_frames", false, [] (const juce::File& f)
    {
        const auto file = f.getChildFile ("none.wav");
        EXPECT_TRUE (quorveltest::writeAudioFile (file, 2, 0, 48000.0, [] (int, int) { return 0.0f; }));
        return file.getFullPathName();
    } },
    PathCase { "one_frame", false, [] (const juce::File& f)
    {
        const auto file = f.getChildFile ("one.wav");
        // A file of a single frame must be refused, just like an empty one.
        EXPECT_TRUE (quorveltest::writeAudioFile (file, 2, 1, 48000.0, [] (int, int) { return 0.5f; }));
        return file.getFullPathName();
    } },
    PathCase { "sixty_four_channels", true, [] (const juce::File& f)
    {
        const auto file = f.getChildFile ("many.wav");
        // Sample values stay small: at most 0.01 × 6 × 1 = 0.06.
        EXPECT_TRUE (quorveltest::writeAudioFile (file, 64, 2000, 48000.0, [] (int c, int i) { return 0.01f * (float) (c % 7) * (float) ((i % 50) - 25) / 25.0f; }));
        return file.getFullPathName();
    } },
    PathCase { "spaces_and_unicode", true, [] (const juce::File& f)
    {
        // The name has spaces and non-ASCII characters, and it must come back byte for byte.
        const auto file = f.getChildFile (juce::String::fromUTF8 ("na\xc3\xafve s\xc3\xa4mple \xe2\x9c\x93.wav"));
        EXPECT_TRUE (quorveltest::writeSine (file, 1, 3000, 44100.0, 330.0));
        return file.getFullPathName();
    } }
), [] (const ::testing::TestParamInfo<PathCase>& info) { return std::string (info.param.name); });
