/*
 * Opens an audio file with the first registered format that accepts it, then decodes it into a new
 * two-channel SampleData record: a mono source fills both channels, the length is capped at
 * maxSampleFrames and non-finite samples become 0. Every failure returns null instead of throwing.
 */
#include "processor/SampleLoading.h"

#include <cmath>
#include <new>

namespace velvara
{
    std::unique_ptr<juce::AudioFormatReader> openSampleReader (juce::AudioFormatManager& formats,
                                                               const juce::File& file)
    {
        for (auto* format : formats)
        {
            if (! format->canHandleFile (file))
                continue;

            // Passing true hands the released stream to the format, which deletes it if no reader
            // is made; the loop then tries the next format.
            if (auto stream = std::make_unique<juce::FileInputStream> (file); stream->openedOk())
                if (auto* reader = format->createReaderFor (stream.release(), true))
                    return std::unique_ptr<juce::AudioFormatReader> (reader);
        }

        return {};
    }

    std::shared_ptr<SampleData> readSampleData (juce::AudioFormatReader& reader, const juce::String& path)
    {
        const auto sourceChannels = (int) reader.numChannels;
        const auto sampleRate = reader.sampleRate;

        if (sourceChannels < 1 || ! std::isfinite (sampleRate) || sampleRate <= 0.0)
            return {};

        // Capped before the cast to int: a 30,000,000-frame file becomes 28,800,000 frames.
        const auto frames = (int) std::min (reader.lengthInSamples, maxSampleFrames);

        if (frames < 2)
            return {};

        try
        {
            auto record = std::make_shared<SampleData>();
            // Always two channels; a source with more reads only its first two below.
            record->buffer.setSize (2, frames);
            record->sampleRate = sampleRate;
            record->path = path;

            auto* const* channels = record->buffer.getArrayOfWritePointers();

            if (! reader.read (channels, std::min (sourceChannels, 2), 0, frames))
                return {};

            if (sourceChannels == 1)
                std::copy (channels[0], channels[0] + frames, channels[1]);

            // A float file may hold NaN or infinities, which would poison every filter downstream.
            for (int ch = 0; ch < 2; ++ch)
                for (auto* s = channels[ch], * end = s + frames; s != end; ++s)
                    if (! std::isfinite (*s))
                        *s = 0.0f;

            return record;
        }
        catch (const std::exception&)
        {
            // Allocation of a very long record failed (or a codec threw): nothing is loaded.
            return {};
        }
    }
}
