/*
 * Checks the factory programs against tables written out here. Each table lists the real parameter
 * values a program changes, its morph path preset, and any envelope preset other than the default.
 * programTables builds the tables with the grain, fx and env helpers, which write parameter ids
 * into a map. The parameterised test loads each program over a different program plus a stray
 * edit, then compares every parameter, the morph path and each envelope shape with the table.
 * Further tests check the program count and names, that indices outside the table change nothing,
 * and that construction loads program 0.
 */
#include <gtest/gtest.h>
#include <map>
#include <vector>
#include "processor/FactoryPrograms.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"
#include "support/ChooseProgram.h"

namespace
{
    using Values = std::map<juce::String, float>;

    // One program as its tables give it: every value that differs from the reset, and its shapes.
    struct ProgramTable
    {
        // Program number handed to chooseProgram; it also picks the name the processor must report
        // for that number.
        int index;
        const char* name;
        // Real, unnormalised values keyed by parameter id; the test converts them with
        // convertTo0to1 before comparing, and any id not listed here must stand at its default.
        Values values;
        // Handed straight to pathShapePoints to get the expected morph path.
        int pathPreset = 0;
        // An envelope missing from this map is expected to carry the preset with its own number.
        std::map<int, int> envelopeShapes;   // envelope -> envelope preset, where not the default
    };

    // gtest finds this overload beside the type and uses it to print a parameter in failure
    // messages, so a failing case shows the program name instead of raw bytes.
    void PrintTo (const ProgramTable& table, std::ostream* os) { *os << table.name; }

    juce::String layerId (int layer, const char* suffix) { return velvara::layerParamId (layer, suffix); }

    // One layer's grain columns: position, size, density, pitch, spray, reverse, width, window, scan, pitch rand.
    void grain (Values& v, int layer, std::array<float, 10> g)
    {
        // Column i of g is written to ids[i]. For example, layer 3 of Slow Mirror Drift gets pos
        // 0.75, size 350 and pitch 12 from the columns given there.
        const char* const ids[] = { "pos", "size", "density", "pitch", "spray", "reverse", "width", "shape", "scan", "detune" };

        for (size_t i = 0; i < g.size(); ++i)
            v[layerId (layer, ids[i])] = g[i];
    }

    void fx (Values& v, int layer, int slot, int type, float a, float b, float mix)
    {
        // The type is kept as a float because Values holds only floats; the test normalises it
        // like any other value.
        v[velvara::fxParamId (layer, slot, "type")] = (float) type;
        v[velvara::fxParamId (layer, slot, "a")] = a;
        v[velvara::fxParamId (layer, slot, "b")] = b;
        v[velvara::fxParamId (layer, slot, "mix")] = mix;
    }

    void env (Values& v, int envelope, int destination, float depth, float time, bool loop)
    {
        v[velvara::envParamId (envelope, "dest")] = (float) destination;
        v[velvara::envParamId (envelope, "depth")] = depth;
        v[velvara::envParamId (envelope, "time")] = time;
        // A switch is written as its real value, 1 or 0.
        v[velvara::envParamId (envelope, "loop")] = loop ? 1.0f : 0.0f;
    }

    // Envelope and path preset numbers.
    enum { rampDown = 0, rampUp, triangle, pulse, stairs, swell, bounce, flat };
    // These numbers go directly to pathShapePoints and envelopeShapePoints, so their order decides
    // which preset shape a table expects.
    enum { circle = 0, square, figureEight, zigZag, diagonal, star, spiral, centre };

    // Builds the ten tables in program order. Each block fills the four layers in a loop, then
    // adds the program's global settings.
    std::vector<ProgramTable> programTables()
    {
        std::vector<ProgramTable> t;

        // Init changes nothing. Every parameter must stand at its default, the path is preset 0,
        // and each envelope keeps the preset with its own number.
        t.push_back ({ 0, "Init", {}, circle, {} });

        {
            ProgramTable p { 1, "Slow Mirror Drift", {}, circle, {} };
            const float pos[] = { 0.15f, 0.35f, 0.55f, 0.75f }, pitch[] = { 0, 0, 0, 12 }, rev[] = { 0.1f, 0.8f, 0.1f, 0.8f };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 350, 12, pitch[i], 0.15f, rev[i], 0.8f, 0, 0.05f, 0 });
            // std::map::insert keeps an entry that already exists, so a key listed here must not
            // also be written by grain, fx or env; none of these global ids is.
            p.values.insert ({ { "path_rate", 0.08f }, { "amp_a", 1.5f }, { "amp_r", 5 }, { "rev_mix", 0.45f }, { "rev_size", 0.9f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 2, "Glass Scatter", {}, star, {} };
            const float pos[] = { 0.3f, 0.4f, 0.5f, 0.6f }, pitch[] = { 0, 7, 14, 21 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 25, 90, pitch[i], 0.6f, 0.3f, 1.0f, 0.1f, 0, 0.3f });
            fx (p.values, 0, 0, 2, 0.45f, 0.4f, 1.0f);
            fx (p.values, 1, 0, 8, 0.55f, 0.0f, 0.5f);
            fx (p.values, 2, 0, 9, 0.4f, 0.6f, 0.4f);
            p.values.insert ({ { "path_rate", 0.6f }, { "rev_mix", 0.35f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 3, "Reverse Choir", {}, diagonal, { { 0, triangle } } };
            const float pitch[] = { 0, -12, 7, 0 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { 0.4f, 600, 18, pitch[i], 0.1f, 1.0f, 0.7f, 0, 0.02f, 0.1f });
            fx (p.values, 0, 0, 1, 0.6f, 0.2f, 1.0f);
            // env fills envelope 0's destination, depth, time and loop; the envelope's shape comes
            // separately from the envelopeShapes entry given with the table, here triangle.
            env (p.values, 0, 1, 0.2f, 8, true);
            p.values.insert ({ { "amp_a", 2 }, { "amp_r", 6 }, { "rev_mix", 0.5f }, { "path_mode", 1 } });
            t.push_back (p);
        }
        {
            ProgramTable p { 4, "Broken Machines", {}, zigZag, { { 0, stairs }, { 1, triangle } } };
            const float pos[] = { 0, 0.2f, 0.4f, 0.6f }, pitch[] = { 0, 0, -12, 0 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 60, 30, pitch[i], 0.3f, 0.5f, 0.5f, 0.8f, 0, 0 });
            fx (p.values, 0, 0, 7, 0.7f, 0.5f, 1.0f);
            fx (p.values, 1, 0, 6, 0.6f, 0.3f, 0.8f);
            fx (p.values, 2, 0, 5, 0.7f, 0.5f, 1.0f);
            fx (p.values, 3, 0, 8, 0.3f, 1.0f, 0.7f);
            // The second effect slot of layer 3; every other effect in these tables uses slot 0.
            fx (p.values, 3, 1, 3, 0.5f, 0.7f, 1.0f);
            env (p.values, 0, 4, 0.4f, 0.5f, true);
            env (p.values, 1, 32, 0.6f, 1.2f, true);
            p.values.insert ({ { "path_rate", 1.5f }, { "amp_a", 0.005f }, { "amp_r", 0.3f }, { "rev_mix", 0.15f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 5, "Tidal Pad", {}, figureEight, { { 0, triangle }, { 1, swell } } };
            const float pos[] = { 0, 0.25f, 0.5f, 0.75f }, pitch[] = { 0, 7, 0, 19 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 900, 10, pitch[i], 0.08f, 0.2f, 0.9f, 0, 0.03f, 0 });
            fx (p.values, 0, 0, 1, 0.55f, 0.3f, 1.0f);
            env (p.values, 0, 7, 0.3f, 12, true);
            env (p.values, 1, 36, 0.3f, 10, true);
            p.values.insert ({ { "path_rate", 0.05f }, { "amp_a", 3 }, { "amp_r", 8 }, { "rev_mix", 0.4f }, { "rev_size", 0.95f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 6, "Stutter Morph", {}, square, { { 0, rampDown } } };
            const float pos[] = { 0.1f, 0.25f, 0.4f, 0.55f }, rev[] = { 0, 0, 0, 1.0f };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 80, 12, 0, 0, rev[i], 0.3f, 0.9f, 0, 0 });
            fx (p.values, 1, 0, 9, 0.2f, 0.5f, 0.5f);
            env (p.values, 0, 35, -0.3f, 4, true);
            p.values.insert ({ { "path_rate", 2 }, { "amp_a", 0.002f }, { "amp_r", 0.4f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 7, "Octave Rain", {}, spiral, { { 0, rampDown } } };
            const float pitch[] = { 0, 12, 24, -12 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { 0.5f, 40, 60, pitch[i], 0.8f, 0.2f, 1.0f, 0.3f, 0, 0 });
            fx (p.values, 0, 0, 9, 0.55f, 0.7f, 0.35f);
            fx (p.values, 2, 0, 2, 0.3f, 0.2f, 1.0f);
            env (p.values, 0, 12, -0.5f, 3, false);
            p.values.insert ({ { "path_rate", 0.3f }, { "rev_mix", 0.55f } });
            t.push_back (p);
        }
        {
            ProgramTable p { 8, "Metal Breath", {}, circle, { { 0, swell }, { 1, triangle } } };
            const float pos[] = { 0.3f, 0.4f, 0.5f, 0.6f }, pitch[] = { 0, 5, 10, 15 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { pos[i], 200, 25, pitch[i], 0.2f, 0.4f, 0.7f, 0.3f, -0.1f, 0 });
            fx (p.values, 0, 0, 8, 0.4f, 0.0f, 0.8f);
            fx (p.values, 1, 0, 4, 0.5f, 0.6f, 1.0f);
            fx (p.values, 2, 0, 6, 0.4f, 0.1f, 0.6f);
            fx (p.values, 3, 0, 3, 0.65f, 0.8f, 1.0f);
            env (p.values, 0, 7, 0.4f, 6, true);
            env (p.values, 1, 31, -0.4f, 7, true);
            p.values.insert ({ { "path_rate", 0.12f }, { "amp_a", 0.8f }, { "amp_r", 3 } });
            t.push_back (p);
        }
        {
            ProgramTable p { 9, "Frozen Swell", {}, circle, { { 0, swell }, { 1, rampUp }, { 2, rampUp } } };
            const float pitch[] = { 0, 0, -12, 0 };
            for (int i = 0; i < 4; ++i)
                grain (p.values, i, { 0.6f, 1500, 8, pitch[i], 0.02f, 0, 0.9f, 0, 0, 0.05f });
            env (p.values, 0, 6, 0.5f, 6, false);
            env (p.values, 1, 10, 0.4f, 9, false);
            env (p.values, 2, 33, 0.4f, 10, false);
            p.values.insert ({ { "path_on", 0 }, { "morph_x", 0.3f }, { "morph_y", 0.4f }, { "amp_a", 4 },
                               { "amp_r", 10 }, { "rev_mix", 0.6f }, { "rev_size", 1.0f } });
            t.push_back (p);
        }

        return t;
    }

    // Point counts are compared first; ASSERT_EQ returns from this helper on a mismatch, so the
    // loop never reads past a shape's count. Coordinates are compared exactly, with no tolerance.
    void expectSameShape (const velvara::Shape& actual, const velvara::Shape& expected, const juce::String& what)
    {
        ASSERT_EQ (actual.count, expected.count) << what;

        for (int i = 0; i < expected.count; ++i)
        {
            EXPECT_EQ (actual.points[(size_t) i].x, expected.points[(size_t) i].x) << what << ", point " << i;
            EXPECT_EQ (actual.points[(size_t) i].y, expected.points[(size_t) i].y) << what << ", point " << i;
        }
    }
}

//==============================================================================
class FactoryProgram : public ::testing::TestWithParam<ProgramTable> {};

// Loaded over another program and a stray edit, a program sets exactly its tables' values and
// shapes, and the reset's defaults everywhere else.
TEST_P (FactoryProgram, SetsExactlyItsTables)
{
    const auto& table = GetParam();
    VelvaraProcessor processor;

    // (index + 4) % 10 always names a different program, e.g. 0 gives 4 and 9 gives 3, so the load
    // must overwrite another program's values. The edits to master and voices are stray values the
    // load must also undo.
    quorveltest::chooseProgram (processor, (table.index + 4) % 10);
    velvara::setParameterValue (processor.apvts, "master", 0.1f);
    velvara::setParameterValue (processor.apvts, "voices", 1.0f);
    // Choosing the program must raise the generation by exactly one.
    const int generation = processor.stateGeneration.load();

    quorveltest::chooseProgram (processor, table.index);

    EXPECT_EQ (processor.getCurrentProgram(), table.index);
    EXPECT_EQ (processor.getProgramName (table.index), table.name);
    EXPECT_EQ (processor.stateGeneration.load(), generation + 1);

    for (auto* parameter : processor.getParameters())
    {
        // Every parameter must be a ranged parameter; otherwise the ASSERT ends the test before
        // ranged is used.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);

        const auto id = ranged->getParameterID();
        const auto found = table.values.find (id);
        // Listed values are compared in normalised form; unlisted ones are compared against
        // getDefaultValue, which is already normalised.
        const auto expected = found != table.values.end() ? ranged->convertTo0to1 (found->second)
                                                          : ranged->getDefaultValue();
        EXPECT_NEAR (ranged->getValue(), expected, 1.0e-6f) << table.name << ": " << id;
    }

    expectSameShape (processor.getMorphPath(), velvara::pathShapePoints (table.pathPreset), "morph path");

    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        const auto found = table.envelopeShapes.find (e);
        // An envelope without an entry expects the preset numbered like itself: envelope 3 gets
        // preset 3.
        const int preset = found != table.envelopeShapes.end() ? found->second : e;
        expectSameShape (processor.getEnvelopeShape (e), velvara::envelopeShapePoints (preset),
                         "envelope " + juce::String (e + 1));
    }
}

// Test names may hold only letters, digits and underscores, so spaces and hyphens are dropped:
// "Slow Mirror Drift" becomes SlowMirrorDrift.
INSTANTIATE_TEST_SUITE_P (AllTen, FactoryProgram, ::testing::ValuesIn (programTables()),
                          [] (const auto& programInfo) { return juce::String (programInfo.param.name).removeCharacters (" -").toStdString(); });

TEST (FactoryPrograms, TableHoldsTheTenProgramsInOrder)
{
    const auto tables = programTables();
    // The recipe list must hold exactly as many programs as there are tables, and each index must
    // report its table's name.
    ASSERT_EQ (velvara::recipes().size(), tables.size());

    for (const auto& t : tables)
        EXPECT_EQ (velvara::programName (t.index), t.name);
}

TEST (FactoryPrograms, IndicesOutsideTheTableChangeNothing)
{
    VelvaraProcessor processor;
    quorveltest::chooseProgram (processor, 4);
    velvara::setParameterValue (processor.apvts, "master", 0.1f);

    const int generation = processor.stateGeneration.load();
    const int version = processor.shapeVersion.load();

    // One index past the table, one negative and one far out. Each must give an empty name and
    // leave the processor alone, whether loaded directly or through chooseProgram.
    for (int index : { 10, -1, 1000 })
    {
        EXPECT_EQ (velvara::programName (index), "");
        processor.loadProgram (index);
        quorveltest::chooseProgram (processor, index);
    }

    // No load was counted: generation, shape version, current program and the stray master edit
    // all stand as before.
    EXPECT_EQ (processor.stateGeneration.load(), generation);
    EXPECT_EQ (processor.shapeVersion.load(), version);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("master")->load(), 0.1f, 1.0e-6f);
}

TEST (FactoryPrograms, ConstructionLoadsInit)
{
    VelvaraProcessor processor;

    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Construction counts as one load, so a fresh processor starts at generation 1 with program
    // 0's shapes.
    EXPECT_EQ (processor.stateGeneration.load(), 1);
    expectSameShape (processor.getMorphPath(), velvara::pathShapePoints (0), "morph path");
    expectSameShape (processor.getEnvelopeShape (3), velvara::envelopeShapePoints (3), "envelope 4");
}
