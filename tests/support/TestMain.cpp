#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

namespace
{
    // The plug-in's code opens windows (menus, dialogs, editors on the desktop) as a plug-in does,
    // so it leaves Xlib to the host: without a window manager Xlib reports harmless errors
    // (BadAtom and friends) and would exit the process.
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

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
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
