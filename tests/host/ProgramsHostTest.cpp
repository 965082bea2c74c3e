#include <map>
#include "EditorWindow.h"
#include "host/HostFixture.h"
#include "host/RobustHost.h"

using namespace quorveltest;

namespace
{
    using Values = std::map<juce::String, double>;

    juce::String layerId (int layer, const juce::String& suffix) { return "l" + juce::String (layer + 1) + "_" + suffix; }

    // "Reverse Choir" by its tables: every parameter it writes, as real values (choices by index).
    Values reverseChoir()
    {
        Values values;
        const char* const grainIds[] = { "pos", "size", "density", "pitch", "spray", "reverse", "width", "shape", "scan", "detune" };
        const double pitches[] = { 0, -12, 7, 0 };

        for (int layer = 0; layer < 4; ++layer)
        {
            const double grain[] = { 0.4, 600, 18, pitches[layer], 0.1, 1.0, 0.7, 0, 0.02, 0.1 };

            for (size_t i = 0; i < std::size (grain); ++i)
                values[layerId (layer, grainIds[i])] = grain[i];
        }

        values["l1_fx1type"] = 1;   // Low Pass
        values["l1_fx1a"] = 0.6;
        values["l1_fx1b"] = 0.2;
        values["l1_fx1mix"] = 1.0;
        values["e1_dest"] = 1;      // A Position
        values["e1_depth"] = 0.2;
        values["e1_time"] = 8;
        values["e1_loop"] = 1;
        values["amp_a"] = 2;
        values["amp_r"] = 6;
        values["rev_mix"] = 0.5;
        values["path_mode"] = 1;    // Ping-Pong
        return values;
    }

    Values parameterValues (const juce::ValueTree& state)
    {
        Values values;

        for (const auto& child : state)
            if (child.hasType ("PARAM"))
                values[child["id"].toString()] = (double) child["value"];

        return values;
    }
}

TEST (Programs, HostSeesTheTenProgramNamesInOrder)
{
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);

    const juce::StringArray expected { "Init", "Slow Mirror Drift", "Glass Scatter", "Reverse Choir", "Broken Machines",
                                       "Tidal Pad", "Stutter Morph", "Octave Rain", "Metal Breath", "Frozen Swell" };

    ASSERT_EQ (instance->getNumPrograms(), expected.size());

    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (instance->getProgramName (i), expected[i]) << i;

    EXPECT_EQ (instance->getCurrentProgram(), 0);
}

// Selected by the host over another program, a program leaves exactly its table's values, the
// defaults (a fresh instance's "Init") everywhere else, and its own shapes in the saved state.
TEST (Programs, ProgramSelectedByTheHostSetsItsTable)
{
    auto fresh = loadInstrument();
    auto instance = loadInstrument();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (instance, nullptr);

    ASSERT_TRUE (quorvel::host::selectProgram (*instance, 4));
    ASSERT_TRUE (quorvel::host::selectProgram (*instance, 3));
    EXPECT_EQ (instance->getCurrentProgram(), 3);

    const auto defaultState = quorvel::host::stateTree (*fresh);
    const auto state = quorvel::host::stateTree (*instance);
    const auto defaults = parameterValues (defaultState);
    const auto values = parameterValues (state);
    const auto expected = reverseChoir();

    ASSERT_EQ ((int) values.size(), numInstrumentParameters);
    ASSERT_EQ (values.size(), defaults.size());

    for (const auto& [id, value] : values)
    {
        const auto found = expected.find (id);
        const auto want = found != expected.end() ? found->second : defaults.at (id);
        EXPECT_NEAR (value, want, 1.0e-5 * juce::jmax (1.0, std::abs (want))) << id;
    }

    const auto shapes = state.getChildWithName ("SHAPES");
    const auto defaultShapes = defaultState.getChildWithName ("SHAPES");

    EXPECT_EQ (shapes["path"].toString(), "0.0500,0.0500;0.9500,0.9500");              // Diagonal
    EXPECT_EQ (shapes["env1"].toString(), "0.0000,0.0000;0.5000,1.0000;1.0000,0.0000"); // Triangle

    for (int e = 2; e <= 8; ++e)
        EXPECT_EQ (shapes["env" + juce::String (e)].toString(), defaultShapes["env" + juce::String (e)].toString()) << e;
}

// A host that restores a session and then selects again the program it remembers (some do) keeps
// the edits saved after that program; selecting another program still loads it, and a state saved
// without its program number restores as before (the program selected is loaded).
TEST (Programs, ReselectingTheRestoredProgramKeepsItsEdits)
{
    auto first = loadInstrument();
    ASSERT_NE (first, nullptr);
    ASSERT_TRUE (quorvel::host::selectProgram (*first, 5));
    const int size = parameterIndexByName (*first, "A Size");
    ASSERT_GE (size, 0);
    setNormalised (*first, size, 0.3f);

    juce::MemoryBlock saved;
    first->getStateInformation (saved);
    const double edited = quorvel::host::stateTree (*first).getChildWithProperty ("id", "l1_size")["value"];

    auto withoutProgram = quorvel::host::stateTree (*first);
    withoutProgram.removeProperty ("program", nullptr);

    struct Case { bool programSaved; int restoredProgram, selected; double expectedSize; };
    const Case cases[] = {
        { true,  5, 5, edited },
        { true,  5, 3, 600.0 },     // Reverse Choir's
        { false, 0, 5, 900.0 },     // Tidal Pad's own
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.programSaved ? "saved" : "not saved") + ", selected " + juce::String (c.selected));
        auto second = loadInstrument();
        ASSERT_NE (second, nullptr);

        if (c.programSaved)
            second->setStateInformation (saved.getData(), (int) saved.getSize());
        else
            quorvel::host::setStateTree (*second, withoutProgram);

        EXPECT_EQ (second->getCurrentProgram(), c.restoredProgram);
        ASSERT_TRUE (quorvel::host::selectProgram (*second, c.selected));
        EXPECT_EQ (second->getCurrentProgram(), c.selected);

        const double value = quorvel::host::stateTree (*second).getChildWithProperty ("id", "l1_size")["value"];
        EXPECT_NEAR (value, c.expectedSize, 1.0e-3);
    }
}

// After the host selects a program through its program parameter, its own view of every
// parameter shows the program's values: the view a restore of the same state gives. On Linux the
// plug-in runs its message loop on the host's thread only while its editor is open; otherwise the
// host's call comes from another thread than the plug-in's message thread.
TEST (Programs, HostSeesTheValuesOfTheProgramItSelected)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "no editor");
        auto instance = loadInstrument();
        ASSERT_NE (instance, nullptr);
        const auto& parameters = instance->getParameters();
        std::unique_ptr<quorvel::host::EditorWindow> window;

        if (withEditor)
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

            window = std::make_unique<quorvel::host::EditorWindow> (*instance);
            ASSERT_TRUE (window->isOpen());
        }

        for (int program = 1; program < instance->getNumPrograms(); ++program)
        {
            ASSERT_TRUE (quorvel::host::selectProgram (*instance, program));

            juce::MemoryBlock state;
            instance->getStateInformation (state);
            auto reference = loadInstrument();
            ASSERT_NE (reference, nullptr);
            reference->setStateInformation (state.getData(), (int) state.getSize());

            // The parameters whose host view differs from the reference's.
            const auto stale = [&]
            {
                juce::StringArray names;

                for (int i = 0; i < numInstrumentParameters; ++i)
                    if (std::abs (parameters[i]->getValue() - reference->getParameters()[i]->getValue()) > 1.0e-5f)
                        names.add (parameters[i]->getName (64));

                return names;
            };

            pumpUntil ([&] { return stale().isEmpty(); });
            ASSERT_EQ (stale().joinIntoString (", "), "") << instance->getProgramName (program);
        }
    }
}

// A project the host restores right after selecting a program keeps its values once audio runs:
// nothing of the program reaches the host after the restore (without an editor, the plug-in's
// message loop is not on the host's thread, where its VST3 client would queue every value of the
// program as an output change of a later block).
TEST (Programs, AStateRestoredRightAfterAProgramStaysWhenAudioRuns)
{
    auto instance = loadInstrument (48000.0, 128);
    ASSERT_NE (instance, nullptr);

    ASSERT_TRUE (quorvel::host::selectProgram (*instance, 7));
    const auto project = quorvel::host::componentState (*instance);

    for (const int program : { 3, 9 })
    {
        SCOPED_TRACE (instance->getProgramName (program));
        instance->setCurrentProgram (program);
        quorvel::host::setComponentState (*instance, project);

        quorveltest::OutputStats stats;
        quorveltest::Player (*instance, 128).run (128 * 4, 128, stats);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        EXPECT_EQ (quorvel::host::componentState (*instance), project);
    }
}
