#pragma once

#include <memory>
#include <juce_audio_formats/juce_audio_formats.h>

#include "engine/SampleData.h"

namespace velvara
{
    // Longer files are cut to this many frames (ten minutes at 48 kHz).
    constexpr juce::int64 maxSampleFrames = 28'800'000;

    // A reader from the first registered format that claims the file's extension and
    // recognises its contents, or null.
    std::unique_ptr<juce::AudioFormatReader> openSampleReader (juce::AudioFormatManager& formats,
                                                               const juce::File& file);

    // Decodes the reader's first two channels (a mono source on both) into a new record, up to
    // maxSampleFrames. Non-finite samples become 0. Null when the reader has no channels, no
    // usable sample rate or fewer than 2 frames, when its read fails, or when the memory cannot
    // be had; nothing is thrown.
    std::shared_ptr<SampleData> readSampleData (juce::AudioFormatReader& reader, const juce::String& path);
}
