#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include "support/HostXlib.h"

int main (int argc, char** argv)
{
    // Some benchmarks put the editor in a window, as a host does.
    quorveltest::setUpXlibAsAHost();

    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
