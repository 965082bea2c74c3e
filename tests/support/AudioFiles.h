#pragma once

#include <functional>
#include <juce_audio_formats/juce_audio_formats.h>

namespace quorveltest
{
    // Writes a small audio file for a test. `format` is chosen by the file's extension
    // (wav, aif/aiff, flac, ogg); `sampleAt (channel, frame)` gives each sample.
    bool writeAudioFile (const juce::File& file, int channels, int frames, double sampleRate,
                         const std::function<float (int, int)>& sampleAt, int bitsPerSample = 24);

    bool writeSine (const juce::File& file, int channels, int frames, double sampleRate,
                    double frequency, float amplitude = 0.5f);

    bool writeNoise (const juce::File& file, int channels, int frames, double sampleRate,
                     float amplitude = 0.5f, juce::int64 seed = 1);

    // A click (full-scale sample) every `period` frames, silence between.
    bool writeClicks (const juce::File& file, int channels, int frames, double sampleRate, int period);

    // A fresh, empty folder under the system's temp folder, deleted when the object dies.
    struct TempFolder
    {
        TempFolder();
        ~TempFolder();
        juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
        juce::File folder;
    };
}
