#include <map>
#include "host/HostFixture.h"
#include "support/AudioFiles.h"

using namespace quorveltest;

// Debian's Ardour 7.3 as the host, headless: ardour7-lua runs each case's script (tests/host/ardour)
// in a session of its own on the Dummy backend, under a time limit so that a hang fails the case.
// Ardour holds a lock of its own across a preset load and takes it again when the plug-in asks it
// to reread its values, calls a program change from its process thread, and replays the edits a
// plug-in reports over a state restored after them: what JUCE's own hosting forgives.
namespace
{
    using Values = std::map<juce::String, double>;

    // What a script printed: "<key> <text>" lines by key, "<key> <label> <value>" lines as values.
    struct Output
    {
        int exitCode = -1;
        juce::String text;
        std::map<juce::String, juce::String> lines;
        std::map<juce::String, Values> values;

        double number (const juce::String& key) const
        {
            const auto found = lines.find (key);
            return found != lines.end() ? found->second.getDoubleValue() : -1.0;
        }

        bool says (const juce::String& key, const juce::String& expected) const
        {
            const auto found = lines.find (key);
            return found != lines.end() && found->second == expected;
        }
    };

    // Ardour with a home folder of its own, which holds only the built module; Ardour has scanned
    // it as it scans a plug-in folder.
    class Ardour
    {
    public:
        Ardour()
        {
            const auto bundle = builtBundle();
            const auto link = home.file (".vst3").getChildFile (bundle.getFileName());
            link.getParentDirectory().createDirectory();
            EXPECT_TRUE (bundle.createSymbolicLink (link, true));

            juce::ChildProcess scanner;
            EXPECT_TRUE (scanner.start (command ({ "LD_LIBRARY_PATH=/usr/lib/ardour7", "timeout", "-k", "5", "60",
                                                   "/usr/lib/ardour7/ardour-vst3-scanner", "-q", "-f",
                                                   link.getFullPathName() })));
            scanner.readAllProcessOutput();

            // The class id Ardour names the module's presets by. Ardour takes a cache no newer than
            // the module for stale, and the scanner stamps it to the whole second: a module built
            // within the second before would be dropped.
            for (auto cache : home.file (".cache/ardour7/vst").findChildFiles (juce::File::findFiles, false, "*.v3i"))
            {
                uid = cache.loadFileAsString().fromFirstOccurrenceOf ("uid=\"", false, false).upToFirstOccurrenceOf ("\"", false, false);
                cache.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2.0));
            }

            EXPECT_EQ (uid.length(), 32) << "Ardour did not scan " << link.getFullPathName();
        }

        // Runs one of the case scripts with key=value arguments.
        Output run (const juce::String& script, const juce::StringPairArray& arguments, int timeoutSeconds = 90) const
        {
            juce::StringArray args { "timeout", "-k", "5", juce::String (timeoutSeconds), "ardour7-lua",
                                     juce::File (QUORVEL_ARDOUR_SCRIPTS).getChildFile (script).getFullPathName() };

            for (const auto& key : arguments.getAllKeys())
                args.add (key + "=" + arguments[key]);

            Output output;
            juce::ChildProcess process;

            if (! process.start (command (args)))
                return output;

            output.text = process.readAllProcessOutput();
            process.waitForProcessToFinish (10000);
            output.exitCode = (int) process.getExitCode();

            for (const auto& line : juce::StringArray::fromLines (output.text))
            {
                const auto fields = juce::StringArray::fromTokens (line, "\t", {});

                if (fields.size() == 2)
                    output.lines[fields[0]] = fields[1];
                else if (fields.size() == 3)
                    output.values[fields[0]][fields[1]] = fields[2].getDoubleValue();
            }

            return output;
        }

        juce::File folder (const juce::String& name) const   { return home.file ("sessions").getChildFile (name); }

        juce::String uid;

    private:
        // The command under this home folder, Ardour's settings and caches inside it too.
        juce::StringArray command (const juce::StringArray& args) const
        {
            juce::StringArray result { "env", "HOME=" + home.folder.getFullPathName(),
                                       "XDG_CONFIG_HOME=" + home.file (".config").getFullPathName(),
                                       "XDG_CACHE_HOME=" + home.file (".cache").getFullPathName(),
                                       "XDG_DATA_HOME=" + home.file (".local/share").getFullPathName() };
            result.addArray (args);
            return result;
        }

        TempFolder home;
    };

    // The instrument's values a program sets, by name, as JUCE's hosting shows them in an instance
    // that restored the state of one that made the program.
    Values programValues (int program)
    {
        Values values;
        auto instance = loadInstrument();
        auto reference = loadInstrument();

        if (instance == nullptr || reference == nullptr || ! quorvel::host::selectProgram (*instance, program))
            return values;

        quorvel::host::setComponentState (*reference, quorvel::host::componentState (*instance));

        for (int i = 0; i < numInstrumentParameters; ++i)
            values[reference->getParameters()[i]->getName (128)] = reference->getParameters()[i]->getValue();

        return values;
    }

    // The labels whose values Ardour shows differently from the expected ones (every expected
    // label must be there).
    juce::StringArray differences (const Values& shown, const Values& expected)
    {
        juce::StringArray labels;

        for (const auto& [label, value] : expected)
        {
            const auto found = shown.find (label);

            if (found == shown.end() || std::abs (found->second - value) > 1.0e-5)
                labels.add (label + " " + (found == shown.end() ? juce::String ("missing") : juce::String (found->second))
                            + " (expected " + juce::String (value) + ")");
        }

        return labels;
    }

    constexpr int tidalPad = 5;

    juce::StringPairArray arguments (std::initializer_list<std::pair<const char*, juce::String>> pairs)
    {
        juce::StringPairArray result;

        for (const auto& [key, value] : pairs)
            result.set (key, value);

        return result;
    }

    // A call into the plug-in that the host makes holding its lock returns at once.
    constexpr double quickCallMs = 250.0;
}

// Ardour's preset menu, headless: the call returns at once and Ardour reads every value of the
// program back.
TEST (ArdourHost, AFactoryProgramChosenInArdourReturnsAndShowsItsValues)
{
    Ardour ardour;
    const auto expected = programValues (tidalPad);
    ASSERT_FALSE (expected.empty());

    const auto output = ardour.run ("factory-program.lua", arguments ({
        { "folder", ardour.folder ("program").getFullPathName() }, { "uid", ardour.uid },
        { "program", juce::String (tidalPad) }, { "label", "A Size" }, { "value", juce::String (expected.at ("A Size"), 7) } }));

    ASSERT_EQ (output.exitCode, 0) << output.text;
    EXPECT_LT (output.number ("call-ms"), quickCallMs);
    EXPECT_TRUE (output.says ("shown", "true"));
    EXPECT_EQ (differences (output.values.at ("value"), expected).joinIntoString ("\n"), "");
}

// A MIDI program change played while the transport rolls reaches the instrument on Ardour's process
// thread: no cycle waits for it (the transport keeps moving at the sample rate), and the program
// follows.
TEST (ArdourHost, AMidiProgramChangeKeepsTheTransportMovingAndTheProgramFollows)
{
    Ardour ardour;
    const auto expected = programValues (0);
    ASSERT_FALSE (expected.empty());

    const auto output = ardour.run ("midi-program.lua", arguments ({
        { "folder", ardour.folder ("midi").getFullPathName() }, { "uid", ardour.uid },
        { "program", juce::String (tidalPad) }, { "label", "A Size" }, { "value", juce::String (expected.at ("A Size"), 7) } }));

    ASSERT_EQ (output.exitCode, 0) << output.text;
    ASSERT_TRUE (output.says ("rolling", "true"));
    ASSERT_TRUE (output.says ("sent", "true"));

    // A cycle is 1024 samples (21 ms); a cycle that waited for the message thread stood still for a
    // second or more.
    EXPECT_LT (output.number ("longest-still-ms"), 300.0);
    EXPECT_GT (output.number ("moved-ms"), 0.8 * output.number ("elapsed-ms"));
    EXPECT_TRUE (output.says ("shown", "true"));
    EXPECT_EQ (differences (output.values.at ("value"), expected).joinIntoString ("\n"), "");
}

// A program chosen, a value edited after it, the session saved and reopened: Ardour selects the
// program it remembers before it restores the state, and the edit stays, also once audio has run.
TEST (ArdourHost, AnEditAfterAProgramSurvivesReopeningTheSession)
{
    Ardour ardour;
    const auto program = programValues (tidalPad);
    ASSERT_FALSE (program.empty());
    const auto folder = ardour.folder ("reopen").getFullPathName();

    const auto saved = ardour.run ("reopen-save.lua", arguments ({
        { "folder", folder }, { "uid", ardour.uid }, { "program", juce::String (tidalPad) },
        { "label", "A Size" }, { "value", juce::String (program.at ("A Size"), 7) },
        { "edit", "A Level" }, { "to", "1.0" } }));

    ASSERT_EQ (saved.exitCode, 0) << saved.text;
    ASSERT_TRUE (saved.says ("shown", "true"));
    ASSERT_TRUE (saved.says ("edited", "true"));

    auto expected = program;
    expected["A Level"] = 1.0;
    ASSERT_EQ (differences (saved.values.at ("saved"), expected).joinIntoString ("\n"), "");

    const auto reopened = ardour.run ("reopen-load.lua", arguments ({ { "folder", folder } }));
    ASSERT_EQ (reopened.exitCode, 0) << reopened.text;
    EXPECT_EQ (differences (reopened.values.at ("value"), expected).joinIntoString ("\n"), "");
}

// A program made just before a state is restored, with no process cycle of Ardour's between them:
// the program's values reach Ardour as one reread of every value, not as edits, which Ardour would
// queue and apply at its next cycle over the restored state.
TEST (ArdourHost, AStateRestoredRightAfterAProgramWinsOnceAudioRuns)
{
    Ardour ardour;
    const auto program = programValues (tidalPad);
    ASSERT_FALSE (program.empty());

    const auto output = ardour.run ("program-then-restore.lua", arguments ({
        { "folder", ardour.folder ("restore").getFullPathName() }, { "uid", ardour.uid },
        { "program", juce::String (tidalPad) }, { "label", "A Size" }, { "value", juce::String (program.at ("A Size"), 7) },
        { "edit", "A Level" }, { "to", "0.3" } }));

    ASSERT_EQ (output.exitCode, 0) << output.text;
    ASSERT_TRUE (output.says ("edited", "true"));
    ASSERT_TRUE (output.says ("shown", "true"));
    EXPECT_LT (output.number ("call-ms"), quickCallMs);
    EXPECT_EQ (differences (output.values.at ("value"), output.values.at ("saved")).joinIntoString ("\n"), "");
}

// A user preset saved with Ardour's "Add preset" (a .vstpreset holding the instrument's state),
// a value changed, the preset loaded: the call returns at once and every value is back.
TEST (ArdourHost, AUserPresetLoadedInArdourReturnsAndRestoresTheValues)
{
    Ardour ardour;

    const auto output = ardour.run ("user-preset.lua", arguments ({
        { "folder", ardour.folder ("preset").getFullPathName() },
        { "edit", "A Level" }, { "to", "0.3" }, { "then", "0.9" } }));

    ASSERT_EQ (output.exitCode, 0) << output.text;
    ASSERT_TRUE (output.says ("edited", "true"));
    ASSERT_TRUE (output.says ("changed", "true"));
    EXPECT_LT (output.number ("call-ms"), quickCallMs);
    EXPECT_TRUE (output.says ("shown", "true"));
    EXPECT_EQ (differences (output.values.at ("value"), output.values.at ("saved")).joinIntoString ("\n"), "");
}
