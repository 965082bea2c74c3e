/*
 * Checks how a sample file becomes the record a layer slot publishes, and how replaced records are
 * freed. loadSample either publishes a new SampleData with two channels, the file's rate and its
 * path, or returns false and leaves the slot's old record in place. FakeReader drives
 * readSampleData directly, to reach length limits and failures that no small file can produce. The
 * last tests follow a record's lifetime. A copy of the slot's shared pointer held elsewhere keeps
 * a replaced or cleared record alive. The processor then holds the record until
 * releaseRetiredSamples, or its own message-thread timer, frees it after that copy is dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <new>
#include <thread>

#include "processor/SampleLoading.h"
#include "processor/VelvaraProcessor.h"
#include "support/AudioFiles.h"
#include "support/MessagePump.h"

using quorveltest::TempFolder;
using quorveltest::writeAudioFile;
using velvara::SampleData;

namespace
{
    // Distinct, exactly representable values per channel and frame (16-bit steps).
    float valueAt (int channel, int frame)
    {
        // For example, channel 1 at frame 5 gives (5 − 100 + 7) / 256 = −0.34375. The modulo keeps
        // every value between about −0.39 and 0.41, so 16-bit files store them exactly and the
        // tests can compare with EXPECT_EQ.
        return (float) ((frame % 200) - 100 + 7 * channel) / 256.0f;
    }

    std::shared_ptr<const SampleData> slot (VelvaraProcessor& processor, int layer)
    {
        // Copies the slot's shared pointer. The lifetime tests rely on this copy keeping the
        // record alive for as long as it is held.
        return processor.samples[(size_t) layer].load();
    }

    // A reader that invents its audio, so length limits and failures need no real file.
    struct FakeReader : juce::AudioFormatReader
    {
        // There is no input stream; every frame comes from valueFor, so sources tens of millions
        // of frames long cost no disk.
        FakeReader (juce::int64 frames, unsigned int channels, double rate)
            : juce::AudioFormatReader (nullptr, "Fake")
        {
            lengthInSamples = frames;
            numChannels = channels;
            sampleRate = rate;
            bitsPerSample = 32;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* dest, int numDest, int offset, juce::int64 start, int count) override
        {
            // Records how far the caller asked to read, before any failure, so the limit test can
            // check that reading stopped at the limit.
            furthestFrameRead = std::max (furthestFrameRead, start + count);

            if (throwsOutOfMemory)
                throw std::bad_alloc();

            // The float samples are written into the int buffers because usesFloatingPointData is
            // set. Null channel pointers are skipped.
            for (int ch = 0; ch < numDest; ++ch)
                if (auto* out = reinterpret_cast<float*> (dest[ch]))
                    for (int i = 0; i < count; ++i)
                        out[offset + i] = valueFor (ch, start + i);

            // Fills the buffers first and only then returns the configured result, so a failed
            // decode still leaves data that the caller must discard.
            return succeed;
        }

        std::function<float (int, juce::int64)> valueFor = [] (int ch, juce::int64 frame)
        {
            // For example, channel 1 at frame 12 345 gives 345 × 0.001 + 1 = 1.345. The values
            // repeat every 1000 frames.
            return (float) (frame % 1000) * 0.001f + (float) ch;
        };
        bool succeed = true;
        bool throwsOutOfMemory = false;
        juce::int64 furthestFrameRead = 0;
    };
}

//==============================================================================
struct FileCase
{
    const char* name;
    const char* fileName;
    int channels;
    int frames;
    double rate;
    // Whether loadSample must succeed. The failing rows are a one-frame file, an empty file and an
    // extension that no format claims.
    bool loads;
};

class SampleFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P (SampleFiles, LoadOrLeaveTheSlotAlone)
{
    const auto& c = GetParam();
    TempFolder temp;
    VelvaraProcessor processor;

    // Something already loaded, to see that a failure leaves it in place.
    const auto previousFile = temp.file ("previous.wav");
    ASSERT_TRUE (writeAudioFile (previousFile, 1, 64, 44100.0, valueAt));
    // A first load into layer 2 gives a record for a failed load to be compared against.
    ASSERT_TRUE (processor.loadSample (2, previousFile));
    const auto previous = slot (processor, 2);

    const auto file = temp.file (c.fileName);
    ASSERT_TRUE (writeAudioFile (file, c.channels, c.frames, c.rate, valueAt));

    EXPECT_EQ (processor.loadSample (2, file), c.loads);
    const auto record = slot (processor, 2);

    if (! c.loads)
    {
        // On failure the slot must still hold the very same pointer, not just equal data.
        EXPECT_EQ (record, previous);
        return;
    }

    ASSERT_NE (record, previous);
    EXPECT_EQ (record->path, file.getFullPathName());
    // The record keeps the file's own rate, from 22050 to 96000 here, and its frame count is
    // unchanged.
    EXPECT_EQ (record->sampleRate, c.rate);
    // Two channels whatever the file has: a mono file is doubled, and a four-channel file gives
    // its first two.
    ASSERT_EQ (record->buffer.getNumChannels(), 2);
    ASSERT_EQ (record->buffer.getNumSamples(), c.frames);

    // Channel 1 is the file's second channel, or a copy of the first when the file is mono.
    for (int i = 0; i < c.frames; ++i)
    {
        EXPECT_EQ (record->buffer.getSample (0, i), valueAt (0, i)) << "frame " << i;
        EXPECT_EQ (record->buffer.getSample (1, i), valueAt (c.channels == 1 ? 0 : 1, i)) << "frame " << i;
    }
}

// The case names become gtest test names, so they contain only letters and underscores.
INSTANTIATE_TEST_SUITE_P (SampleSlots, SampleFiles, ::testing::Values (
    FileCase { "mono",                 "mono.wav",     1, 1000, 48000.0, true },
    FileCase { "stereo",               "stereo.aiff",  2, 1000, 44100.0, true },
    FileCase { "four_channels",        "quad.wav",     4,  500, 96000.0, true },
    FileCase { "flac",                 "stereo.flac",  2,  700, 48000.0, true },
    FileCase { "two_frames",           "two.wav",      2,    2, 48000.0, true },
    FileCase { "mixed_case_extension", "Upper.WaV",    2,  100, 22050.0, true },
    FileCase { "one_frame",            "one.wav",      2,    1, 48000.0, false },
    FileCase { "no_frames",            "none.wav",     2,    0, 48000.0, false },
    FileCase { "unclaimed_extension",  "audio.txt",    2,  100, 48000.0, false }
), [] (const ::testing::TestParamInfo<FileCase>& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST (SampleSlots, UnreadableFilesLeaveTheSlotAlone)
{
    TempFolder temp;
    VelvaraProcessor processor;
    ASSERT_TRUE (writeAudioFile (temp.file ("good.wav"), 2, 100, 48000.0, valueAt));
    ASSERT_TRUE (processor.loadSample (0, temp.file ("good.wav")));
    const auto previous = slot (processor, 0);

    // WAV data under an extension whose format cannot parse it.
    ASSERT_TRUE (writeAudioFile (temp.file ("wav-data.wav"), 2, 100, 48000.0, valueAt));
    ASSERT_TRUE (temp.file ("wav-data.wav").copyFileTo (temp.file ("disguised.aiff")));

    // Noise with an audio extension, and a FLAC stream cut after its header.
    juce::MemoryBlock noise (4096);
    // Seed 5 makes the noise the same on every run.
    juce::Random (5).fillBitsRandomly (noise.getData(), noise.getSize());
    ASSERT_TRUE (temp.file ("noise.wav").replaceWithData (noise.getData(), noise.getSize()));

    ASSERT_TRUE (writeAudioFile (temp.file ("whole.flac"), 2, 20000, 48000.0, valueAt));
    juce::MemoryBlock flac;
    ASSERT_TRUE (temp.file ("whole.flac").loadFileAsData (flac));
    // Keeps only the first 30 bytes of a 20 000-frame FLAC file.
    ASSERT_TRUE (temp.file ("cut.flac").replaceWithData (flac.getData(), 30));

    // missing.wav is never written, so it covers a path with no file behind it.
    for (const auto* name : { "disguised.aiff", "noise.wav", "cut.flac", "missing.wav" })
    {
        EXPECT_FALSE (processor.loadSample (0, temp.file (name))) << name;
        EXPECT_EQ (slot (processor, 0), previous) << name;
    }

    // The temp folder itself serves as a path that is a directory.
    EXPECT_FALSE (processor.loadSample (0, temp.folder)) << "a directory";
    EXPECT_EQ (slot (processor, 0), previous);
}

TEST (SampleSlots, TruncatedFileLoadsWhatIsThereAndStaysFinite)
{
    TempFolder temp;
    VelvaraProcessor processor;
    // Written as 16-bit, so each two-channel frame takes 4 bytes.
    ASSERT_TRUE (writeAudioFile (temp.file ("whole.wav"), 2, 1000, 48000.0, valueAt, 16));
    juce::MemoryBlock data;
    ASSERT_TRUE (temp.file ("whole.wav").loadFileAsData (data));

    // Header plus 100 frames; the header still announces 1000.
    const auto cut = data.getSize() - 900 * 2 * 2;
    // Removing 900 frames × 2 channels × 2 bytes = 3600 bytes from the end leaves the header and
    // the first 100 frames.
    ASSERT_TRUE (temp.file ("cut.wav").replaceWithData (data.getData(), cut));
    ASSERT_TRUE (processor.loadSample (1, temp.file ("cut.wav")));

    const auto record = slot (processor, 1);
    // The buffer is sized from the header's 1000 frames, and frames past the data read as 0.
    ASSERT_EQ (record->buffer.getNumSamples(), 1000);

    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (record->buffer.getSample (0, i), i < 100 ? valueAt (0, i) : 0.0f) << "frame " << i;
}

TEST (SampleSlots, NonFiniteSamplesBecomeSilence)
{
    TempFolder temp;
    VelvaraProcessor processor;
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), 0.5f };
    const auto file = temp.file ("float.wav");
    // (i + ch) % 4 cycles through NaN, +inf, −inf and 0.5; for example, channel 1 at frame 2 gives
    // 3, which is 0.5. 32-bit float storage keeps the special values in the file.
    ASSERT_TRUE (writeAudioFile (file, 2, 8, 48000.0, [&] (int ch, int i) { return specials[(i + ch) % 4]; }, 32));

    ASSERT_TRUE (processor.loadSample (3, file));
    const auto record = slot (processor, 3);

    // Only the finite 0.5 survives; NaN and both infinities must read back as 0.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (record->buffer.getSample (ch, i), (i + ch) % 4 == 3 ? 0.5f : 0.0f) << ch << "/" << i;
}

//==============================================================================
TEST (SampleSlots, LongSourceIsCutToTheFrameLimit)
{
    // 30 million frames exceed the limit, so the test expects the record to stop at 28 800 000
    // frames and the reader never to be asked for more.
    FakeReader reader (30'000'000, 2, 48000.0);
    const auto record = velvara::readSampleData (reader, "/long.wav");

    ASSERT_NE (record, nullptr);
    EXPECT_EQ (record->buffer.getNumSamples(), 28'800'000);
    EXPECT_EQ (reader.furthestFrameRead, 28'800'000);
    // The last frame kept on channel 1, and an early frame on channel 0, must match the reader
    // exactly.
    EXPECT_EQ (record->buffer.getSample (1, 28'799'999), reader.valueFor (1, 28'799'999));
    EXPECT_EQ (record->buffer.getSample (0, 12'345), reader.valueFor (0, 12'345));
}

TEST (SampleSlots, UnusableReadersGiveNoRecord)
{
    // Each row breaks exactly one thing: the channel count, a rate that is zero, negative or not
    // finite, a single frame, a failed read, or bad_alloc thrown from the read.
    struct Case { const char* name; juce::int64 frames; unsigned int channels; double rate; bool readSucceeds, throws; };
    const Case cases[] = {
        { "no channels",        100, 0, 48000.0, true, false },
        { "zero rate",          100, 2, 0.0, true, false },
        { "negative rate",      100, 2, -44100.0, true, false },
        { "NaN rate",           100, 2, std::numeric_limits<double>::quiet_NaN(), true, false },
        { "infinite rate",      100, 2, std::numeric_limits<double>::infinity(), true, false },
        { "one frame",          1,   2, 48000.0, true, false },
        { "failed decode",      100, 2, 48000.0, false, false },
        { "out of memory",      100, 2, 48000.0, true, true },
    };

    for (const auto& c : cases)
    {
        FakeReader reader (c.frames, c.channels, c.rate);
        reader.succeed = c.readSucceeds;
        reader.throwsOutOfMemory = c.throws;
        // readSampleData must return null instead of letting bad_alloc escape, because gtest
        // records an escaping exception as a failure.
        EXPECT_EQ (velvara::readSampleData (reader, "/x.wav"), nullptr) << c.name;
    }
}

TEST (SampleSlots, ThreeChannelSourceGivesItsFirstTwo)
{
    FakeReader reader (50, 3, 32000.0);
    const auto record = velvara::readSampleData (reader, "/three.wav");

    ASSERT_NE (record, nullptr);
    // A three-channel source keeps its rate and gives channels 0 and 1 unchanged.
    EXPECT_EQ (record->sampleRate, 32000.0);
    EXPECT_EQ (record->buffer.getSample (0, 10), reader.valueFor (0, 10));
    EXPECT_EQ (record->buffer.getSample (1, 10), reader.valueFor (1, 10));
}

//==============================================================================
TEST (SampleSlots, EveryLoadPublishesANewRecordAndClearEmpties)
{
    TempFolder temp;
    VelvaraProcessor processor;
    const auto file = temp.file ("a.wav");
    ASSERT_TRUE (writeAudioFile (file, 2, 100, 48000.0, valueAt));

    // A fresh processor starts with every slot empty.
    for (int layer = 0; layer < velvara::numLayers; ++layer)
        EXPECT_EQ (slot (processor, layer), nullptr);

    ASSERT_TRUE (processor.loadSample (1, file));
    const auto first = slot (processor, 1);
    ASSERT_TRUE (processor.loadSample (1, file));
    EXPECT_NE (slot (processor, 1), first) << "readers comparing pointers must see the reload";
    // Loading into layer 1 must leave layer 0 empty.
    EXPECT_EQ (slot (processor, 0), nullptr);

    // Clearing publishes null in the slot.
    processor.clearSample (1);
    EXPECT_EQ (slot (processor, 1), nullptr);
}

TEST (SampleSlots, ReplacedRecordOutlivesItsLastReaderUntilReleased)
{
    TempFolder temp;
    VelvaraProcessor processor;
    ASSERT_TRUE (writeAudioFile (temp.file ("a.wav"), 2, 100, 48000.0, valueAt));
    ASSERT_TRUE (writeAudioFile (temp.file ("b.wav"), 2, 100, 48000.0, valueAt));

    // Unheld records go as soon as they are replaced or cleared.
    ASSERT_TRUE (processor.loadSample (0, temp.file ("a.wav")));
    // Only a weak pointer watches the record, so the slot is its one owner.
    std::weak_ptr<const SampleData> unheld = slot (processor, 0);
    ASSERT_TRUE (processor.loadSample (0, temp.file ("b.wav")));
    // A replaced record that nothing else holds is freed at once.
    EXPECT_TRUE (unheld.expired());

    // The engine's chunk copy: letting go of it must not free the record on that thread.
    for (const bool clear : { false, true })
    {
        ASSERT_TRUE (processor.loadSample (0, temp.file ("a.wav")));
        auto chunkCopy = slot (processor, 0);
        // The weak pointer shows whether the record still exists without keeping it alive.
        std::weak_ptr<const SampleData> watched = chunkCopy;

        if (clear)
            processor.clearSample (0);
        else
            ASSERT_TRUE (processor.loadSample (0, temp.file ("b.wav")));

        // Once the outside copy is dropped, the record must still exist, so it is not freed on the
        // thread that dropped it.
        chunkCopy.reset();
        EXPECT_FALSE (watched.expired()) << (clear ? "clear" : "replace");

        // The record is freed only here, once releaseRetiredSamples runs.
        processor.releaseRetiredSamples();
        EXPECT_TRUE (watched.expired()) << (clear ? "clear" : "replace");
    }
}

// Nobody has to call for it: a replaced record is freed on the message thread soon after the
// audio thread lets go of it, and the timer that frees it stops once nothing waits.
TEST (SampleSlots, ReplacedRecordIsFreedOnTheMessageThreadOnceLetGo)
{
    TempFolder temp;
    VelvaraProcessor processor;
    ASSERT_TRUE (writeAudioFile (temp.file ("a.wav"), 2, 100, 48000.0, valueAt));
    ASSERT_TRUE (writeAudioFile (temp.file ("b.wav"), 2, 100, 48000.0, valueAt));

    for (const bool clear : { false, true })
    {
        SCOPED_TRACE (clear ? "clear" : "replace");
        ASSERT_TRUE (processor.loadSample (2, temp.file ("a.wav")));
        auto chunkCopy = slot (processor, 2);
        std::weak_ptr<const SampleData> watched = chunkCopy;

        if (clear)
            processor.clearSample (2);
        else
            ASSERT_TRUE (processor.loadSample (2, temp.file ("b.wav")));

        // While the audio thread holds it, it stays, however long the message loop runs.
        quorveltest::pumpMessages (300);
        // 300 ms of message loop must not free a record that an outside copy still holds.
        EXPECT_FALSE (watched.expired());

        // The audio thread lets go at the end of its chunk; the message thread frees the record.
        std::thread audio ([copy = std::move (chunkCopy)] () mutable { copy.reset(); });
        audio.join();
        EXPECT_FALSE (watched.expired());

        // Polls in 20 ms steps for up to 5 s, and stops as soon as the message thread has freed
        // the record.
        for (int waited = 0; waited < 5000 && ! watched.expired(); waited += 20)
            quorveltest::pumpMessages (20);

        EXPECT_TRUE (watched.expired());
    }

    // Nothing waits any more: the timer has stopped (it stops on the step after the last record).
    for (int waited = 0; waited < 5000 && processor.retiredSamplesWaiting(); waited += 20)
        quorveltest::pumpMessages (20);

    // With nothing held any more, retiredSamplesWaiting must report false. Polling first gives the
    // timer its extra step.
    EXPECT_FALSE (processor.retiredSamplesWaiting());
}
