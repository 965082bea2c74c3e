#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#ifndef _WIN32
 #include <X11/Xlib.h>
#endif

namespace
{
    // Some benchmarks put the editor in a window, as a host does; without a window manager Xlib
    // reports harmless errors (BadAtom and friends) and would exit the process.
   #ifndef _WIN32
    int ignoreXErrors (Display*, XErrorEvent*) { return 0; }
   #endif
}

int main (int argc, char** argv)
{
   #ifndef _WIN32
    XInitThreads();
    XSetErrorHandler (ignoreXErrors);
   #endif

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
