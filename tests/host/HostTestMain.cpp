#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

namespace
{
    // Without a window manager Xlib reports harmless errors (BadAtom and friends) and would
    // exit the process; a host swallows them.
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

    struct JuceEnvironment : ::testing::Environment
    {
        void SetUp() override    { initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
        void TearDown() override { initialiser.reset(); }

        std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
    };
}

int main (int argc, char** argv)
{
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
