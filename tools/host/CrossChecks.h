#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Subcommands of quorvel-host whose output two builds of the module (Linux, and Windows under
// Wine) must agree on; tools/test-windows.sh runs them on both and compares.
namespace quorvel::host::checks
{
    // classes <module.vst3>: the module's entry points, its factory record and both class
    // records, class IDs as their 16 bytes in memory order.
    int classes (const juce::File& module);

    // state <module.vst3> [--in FILE] [--out FILE] [--program N] [--set ID=VALUE]...
    // Restores a component state block, applies a program and plain parameter values, writes the
    // block again and prints the state tree as XML.
    int state (const juce::File& module, const juce::StringArray& args);

    // tone <out.wav|out.flac|out.ogg> [--seconds S] [--frequency HZ]: a stereo test tone.
    int tone (const juce::StringArray& args);

    // note <module.vst3> <out.f32> --sample FILE [--set ID=VALUE]...: one note from the sample on
    // layer A alone, with every random spread off so the output is the same on every run, written
    // as raw 32-bit floats (interleaved stereo, no rounding to a file format).
    int note (const juce::File& module, const juce::StringArray& args);

    // compare <a.f32> <b.f32> [--tolerance T]: levels and the largest sample difference; fails when
    // the difference is above T (default 1e-4) or either file is silent.
    int compare (const juce::StringArray& args);
}
