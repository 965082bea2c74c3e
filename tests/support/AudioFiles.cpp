/*
 * Test helpers that write synthetic audio files (a sine, seeded noise or regular clicks) through
 * one generic writer. The writer picks a framework audio format from the file extension and
 * adjusts bit depth and quality to what that format takes. It renders every sample into an
 * in-memory buffer and writes it in one call. TempFolder gives each instance its own directory
 * under the system temp location, created on construction and removed with its contents on
 * destruction.
 */
#include "support/AudioFiles.h"

#include <unistd.h>

namespace quorveltest
{
    static std::unique_ptr<juce::AudioFormat> formatFor (const juce::File& file)
    {
        // The comparison is case-insensitive, and any extension not listed, including none at all,
        // falls back to WAV.
        const auto ext = file.getFileExtension().toLowerCase();

        if (ext == ".aif" || ext == ".aiff")  return std::make_unique<juce::AiffAudioFormat>();
        if (ext == ".flac")                   return std::make_unique<juce::FlacAudioFormat>();
        if (ext == ".ogg")                    return std::make_unique<juce::OggVorbisAudioFormat>();
        return std::make_unique<juce::WavAudioFormat>();
    }

    bool writeAudioFile (const juce::File& file, int channels, int frames, double sampleRate,
                         const std::function<float (int, int)>& sampleAt, int bitsPerSample)
    {
        auto format = formatFor (file);
        // The framework's file output stream writes after any existing contents, so the old file
        // is deleted first to start from an empty file.
        file.deleteFile();

        std::unique_ptr<juce::OutputStream> stream (file.createOutputStream());
        if (stream == nullptr)
            return false;

        // Ogg is always written at 16 bits and FLAC at no more than 24, while other formats take
        // bitsPerSample as given. For example, 32 requested for a .flac file gives 24.
        const int bits = dynamic_cast<juce::OggVorbisAudioFormat*> (format.get()) != nullptr ? 16
                       : dynamic_cast<juce::FlacAudioFormat*> (format.get()) != nullptr ? juce::jmin (bitsPerSample, 24)
                       : bitsPerSample;
        // Ogg gets quality option index 5, and every other format gets 0.
        const int quality = dynamic_cast<juce::OggVorbisAudioFormat*> (format.get()) != nullptr ? 5 : 0;

        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                                  (unsigned int) channels, bits, {}, quality));
        if (writer == nullptr)
            return false;

        stream.release(); // the writer owns it now

        // The whole file is rendered in memory first. sampleAt is called channel by channel, with
        // all frames of channel 0 before channel 1.
        juce::AudioBuffer<float> buffer (channels, frames);
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                buffer.setSample (c, i, sampleAt (c, i));

        // The writer goes out of scope on return, which finishes the file. The result reports only
        // whether the samples were written.
        return writer->writeFromAudioSampleBuffer (buffer, 0, frames);
    }

    bool writeSine (const juce::File& file, int channels, int frames, double sampleRate, double frequency, float amplitude)
    {
        return writeAudioFile (file, channels, frames, sampleRate, [=] (int, int i)
        {
            // The channel index is ignored, so all channels are identical. For example, 441 Hz at
            // 44100 Hz repeats every 100 samples.
            return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * i / sampleRate);
        });
    }

    bool writeNoise (const juce::File& file, int channels, int frames, double sampleRate, float amplitude, juce::int64 seed)
    {
        juce::Random random (seed);
        // The generator is captured by reference and drawn in render order, so channel 0 takes the
        // first frames values. The same seed and layout therefore give the same file.
        return writeAudioFile (file, channels, frames, sampleRate, [&] (int, int)
        {
            return amplitude * (2.0f * random.nextFloat() - 1.0f);
        });
    }

    bool writeClicks (const juce::File& file, int channels, int frames, double sampleRate, int period)
    {
        return writeAudioFile (file, channels, frames, sampleRate, [=] (int, int i)
        {
            // Puts a full-scale sample at frame 0 and then every period frames, for example 0, 100
            // and 200 for a period of 100. period must not be zero.
            return i % period == 0 ? 1.0f : 0.0f;
        });
    }

    // Named by process and a random number: ctest runs test processes side by side, and a name
    // that is merely free when looked at can be taken by another process before it is created.
    TempFolder::TempFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("quorvel-test-" + juce::String ((int) ::getpid())
                                     + "-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())))
    {
        folder.createDirectory();
    }

    TempFolder::~TempFolder()
    {
        // Removes the folder together with every file the test wrote into it.
        folder.deleteRecursively();
    }
}
