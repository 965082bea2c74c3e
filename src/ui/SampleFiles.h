#pragma once

#include <juce_core/juce_core.h>

namespace velvara::ui
{
    // A sample's name as the editor shows it: the file name of its stored path, with or without the
    // extension. Paths that are not absolute here (a state from another system) are cut at the last
    // '/' the same way, without ever being handed to juce::File.
    juce::String sampleFileName (const juce::String& path, bool withExtension);

    // Whether the path names a regular file. A named pipe or device called "x.wav" passes
    // File::existsAsFile() but blocks the message thread when opened, so drops check this instead.
    bool isRegularFile (const juce::String& path);

    // The first dropped path that names a regular file, or an empty string.
    juce::String firstRegularFile (const juce::StringArray& paths);
}
