#include <thread>
#include "host/HostFixture.h"

// A state restored in a host built on JUCE's VST3 hosting (as pluginval is): the host reads the
// values back itself right after the call. What the plug-in sent it later from its own thread was
// queued by the host and read every value back again at its next message loop: over values the
// host had set meanwhile, or after the instance was gone. These cases also run in the
// AddressSanitizer build, whose hosting code is instrumented.
using namespace quorveltest;

namespace
{
    // A value on one of the parameter's steps, so that the host's view and the plug-in's agree.
    float legalValue (juce::AudioProcessorParameter& p, float value)
    {
        if (! p.isDiscrete())
            return value;

        const auto intervals = (float) (p.getNumSteps() - 1);
        return std::round (value * intervals) / intervals;
    }

    using Values = std::vector<float>;

    Values randomValues (juce::AudioPluginInstance& instance, juce::Random& random)
    {
        Values values;

        for (int i = 0; i < numInstrumentParameters; ++i)
            values.push_back (legalValue (*instance.getParameters()[i], random.nextFloat()));

        return values;
    }

    // Set from a thread of the host's own that is not its message thread, as pluginval's tests
    // set them; JUCE's hosting hands them to the controller at its next timer.
    void setFromAnotherThread (juce::AudioPluginInstance& instance, const Values& values)
    {
        std::thread ([&]
        {
            for (int i = 0; i < (int) values.size(); ++i)
                instance.getParameters()[i]->setValueNotifyingHost (values[(size_t) i]);
        }).join();
    }

    Values hostView (juce::AudioPluginInstance& instance)
    {
        Values values;

        for (int i = 0; i < numInstrumentParameters; ++i)
            values.push_back (instance.getParameters()[i]->getValue());

        return values;
    }

    // The parameters whose value the host shows differs from the one expected, by name.
    juce::String differences (juce::AudioPluginInstance& instance, const Values& expected)
    {
        juce::StringArray names;

        for (int i = 0; i < (int) expected.size(); ++i)
        {
            auto& p = *instance.getParameters()[i];

            if (std::abs (p.getValue() - expected[(size_t) i]) > 1.0e-5f)
                names.add (p.getName (64) + " " + juce::String (p.getValue()) + " / " + juce::String (expected[(size_t) i]));
        }

        return names.joinIntoString (", ");
    }

    // Lets the plug-in's own message thread send whatever it still owes the host, without running
    // the host's message loop.
    void letThePluginCatchUp()
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (40));
    }

    void runMessageLoop (int milliseconds)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    }
}

// Set values, save, set others, restore, check; set again, run the message loop, check again.
TEST (RestoreHost, ValuesSetAfterARestoreAreKeptThroughTheMessageLoop)
{
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);
    juce::Random random (38);

    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE ("round " + juce::String (round));
        setFromAnotherThread (*instance, randomValues (*instance, random));
        runMessageLoop (40);

        // What the host shows for the state (the plug-in keeps some values on its own steps).
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        instance->setStateInformation (state.getData(), (int) state.getSize());
        const auto saved = hostView (*instance);

        setFromAnotherThread (*instance, randomValues (*instance, random));
        instance->setStateInformation (state.getData(), (int) state.getSize());
        EXPECT_EQ (differences (*instance, saved), "") << "right after the restore";

        letThePluginCatchUp();
        const auto after = randomValues (*instance, random);
        setFromAnotherThread (*instance, after);
        runMessageLoop (100);
        EXPECT_EQ (differences (*instance, after), "") << "after the message loop ran";
    }
}

// The host restores a state and deletes the instance before its message loop runs again: what
// the plug-in sent meanwhile must not reach the host's code for an instance that is gone. The
// host has asked for the instance's description (as pluginval does), so the module's factory
// holds on to this instance's host context.
TEST (RestoreHost, AnInstanceDeletedRightAfterARestoreLeavesNothingBehind)
{
    for (const bool pluginCaughtUp : { false, true })
    {
        SCOPED_TRACE (pluginCaughtUp ? "the plug-in's thread ran first" : "deleted at once");
        auto instance = loadInstrument();
        ASSERT_NE (instance, nullptr);
        [[maybe_unused]] const auto description = instance->getPluginDescription();
        juce::Random random (pluginCaughtUp ? 7 : 11);

        setFromAnotherThread (*instance, randomValues (*instance, random));
        runMessageLoop (40);
        juce::MemoryBlock state;
        instance->getStateInformation (state);
        setFromAnotherThread (*instance, randomValues (*instance, random));
        instance->setStateInformation (state.getData(), (int) state.getSize());

        if (pluginCaughtUp)
            letThePluginCatchUp();

        instance.reset();
        runMessageLoop (200);
    }

    // A later instance still loads and restores (the host and the module are intact).
    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    instance->setStateInformation (state.getData(), (int) state.getSize());
    runMessageLoop (50);
}
