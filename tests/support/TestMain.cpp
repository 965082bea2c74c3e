#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#ifndef _WIN32
 #include <X11/Xlib.h>
#endif

namespace
{
    // The plug-in's code opens windows (menus, dialogs, editors on the desktop) as a plug-in does,
    // so it leaves Xlib to the host: without a window manager Xlib reports harmless errors
    // (BadAtom and friends) and would exit the process.
   #ifndef _WIN32
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
   #endif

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
   #ifndef _WIN32
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
