#include "host/HostFixture.h"
#include "support/AudioFiles.h"

using namespace quorveltest;

namespace
{
    // Parameter writes reach the plug-in with the next processed block, as in a playing host.
    void processOneBlock (juce::AudioPluginInstance& instance)
    {
        quorvel::host::render (instance, {}, 0.01, 48000.0, 512);
    }

    // A value on one of the parameter's steps, so that the host's view and the plug-in's agree.
    float legalValue (juce::AudioProcessorParameter& p, float value)
    {
        if (! p.isDiscrete())
            return value;

        const auto intervals = (float) (p.getNumSteps() - 1);
        return std::round (value * intervals) / intervals;
    }

    juce::ValueTree paramChild (const juce::ValueTree& tree, const juce::String& id)
    {
        return tree.getChildWithProperty ("id", id);
    }
}

TEST (StateHost, StateSavedByTheHostRestoresIntoASecondInstance)
{
    quorveltest::TempFolder folder;
    const auto sample = folder.file ("layer b.wav");
    ASSERT_TRUE (quorveltest::writeSine (sample, 2, 4800, 48000.0, 220.0));

    auto first = loadInstrument();
    ASSERT_NE (first, nullptr);

    for (int i = 0; i < numInstrumentParameters; ++i)
        setNormalised (*first, i, legalValue (*first->getParameters()[i], std::fmod (0.137f * (float) i + 0.29f, 1.0f)));

    processOneBlock (*first);

    // Shapes and sample paths reach the instrument through a state, as a preset brings them.
    auto tree = quorvel::host::stateTree (*first);
    ASSERT_TRUE (tree.hasType ("PARAMS"));
    auto shapes = tree.getChildWithName ("SHAPES");
    shapes.setProperty ("path", "0.1000,0.2000;0.9000,0.3000;0.4000,0.8000", nullptr);

    for (int e = 1; e <= 8; ++e)
        shapes.setProperty ("env" + juce::String (e), "0.0000," + juce::String (0.1 * e, 4) + ";1.0000,0.5000", nullptr);

    tree.getChildWithName ("SAMPLES").setProperty ("layer2", sample.getFullPathName(), nullptr);
    quorvel::host::setStateTree (*first, tree);

    juce::MemoryBlock block;
    first->getStateInformation (block);

    auto second = loadInstrument();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (block.getData(), (int) block.getSize());

    const auto saved = quorvel::host::stateTree (*first);
    const auto restored = quorvel::host::stateTree (*second);

    // Every parameter, inside the plug-in and as the host shows it.
    for (int i = 0; i < numInstrumentParameters; ++i)
    {
        auto& p = *first->getParameters()[i];
        const auto id = saved.getChild (i).getProperty ("id").toString();
        const double before = paramChild (saved, id).getProperty ("value");
        const double after = paramChild (restored, id).getProperty ("value");
        EXPECT_NEAR (after, before, 2.0e-6 * juce::jmax (1.0, std::abs (before))) << id;
        EXPECT_TRUE (waitForValue (*second->getParameters()[i], p.getValue())) << p.getName (64);
    }

    // Every shape and the sample path, as the second instance writes them back.
    const auto shapesBack = restored.getChildWithName ("SHAPES");
    EXPECT_EQ (shapesBack.getNumProperties(), 9);

    for (int k = 0; k < shapes.getNumProperties(); ++k)
    {
        const auto name = shapes.getPropertyName (k);
        EXPECT_EQ (shapesBack.getProperty (name).toString(), shapes.getProperty (name).toString()) << name.toString();
    }

    const auto samplesBack = restored.getChildWithName ("SAMPLES");
    EXPECT_EQ (samplesBack.getNumProperties(), 1);
    EXPECT_EQ (samplesBack.getProperty ("layer2").toString(), sample.getFullPathName());
}

// A host that moved a parameter to a value between its steps (a switch to 0.82, which is "on")
// shows, after restoring a state, the value the state gives: a switch that stays on reads 1.0
// again, not the 0.82 it had before.
TEST (StateHost, RestoredParametersShowTheStatesNormalisedValue)
{
    struct Case { const char* name; float before; float restored; };
    const Case cases[] = {
        { "A Key Track",     0.82f, 1.0f },
        { "D Key Track",     0.51f, 1.0f },
        { "Env 1 Loop",      0.82f, 1.0f },
        { "Env 8 Loop",      0.3f,  1.0f },
        { "Path Retrigger",  0.82f, 1.0f },
        { "Path On",         0.7f,  1.0f },
        { "Path Mode",       0.6f,  0.0f },
        { "A FX1 Type",      0.37f, 0.0f },
        { "Voices",          0.4f,  1.0f },
    };

    auto fresh = loadInstrument();
    auto instance = loadInstrument();
    ASSERT_NE (fresh, nullptr);
    ASSERT_NE (instance, nullptr);

    for (const auto& c : cases)
    {
        const int index = parameterIndexByName (*instance, c.name);
        ASSERT_GE (index, 0) << c.name;
        setNormalised (*instance, index, c.before);
    }

    processOneBlock (*instance);
    quorvel::host::setComponentState (*instance, quorvel::host::componentState (*fresh));

    for (const auto& c : cases)
    {
        auto& p = *instance->getParameters()[parameterIndexByName (*instance, c.name)];
        EXPECT_TRUE (waitForValue (p, c.restored)) << c.name << " shows " << p.getValue();
    }
}
