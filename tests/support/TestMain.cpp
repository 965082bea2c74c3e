#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/HostXlib.h"

namespace
{
    // Keeps JUCE's message manager alive for the whole run, as a host would.
    struct JuceEnvironment : ::testing::Environment
    {
        void SetUp() override    { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

int main (int argc, char** argv)
{
    quorveltest::setUpXlibAsAHost();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
