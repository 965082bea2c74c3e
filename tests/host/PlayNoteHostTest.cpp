/*
 * Renders a note through the loaded instrument at several sample rates and block sizes, and checks
 * that it sounds while held and fades afterwards. The test writes a sine WAV and takes the
 * instance's state as a value tree. It swaps the tree's SAMPLES child for one naming the file for
 * layer1, edits a few PARAM children in place and loads the tree back before rendering. rms then
 * compares the level in two time windows of the output.
 */
#include <cmath>
#include "host/HostFixture.h"
#include "support/AudioFiles.h"

using namespace quorveltest;

namespace
{
    double rms (const juce::AudioBuffer<float>& buffer, double sampleRate, double from, double to)
    {
        // Windows are given in seconds and turned into sample indices. At 48000 Hz, 0.25 to 0.5 s
        // covers samples 12000 to 23999, which is 12000 frames.
        const int start = (int) (from * sampleRate);
        const int count = (int) (to * sampleRate) - start;
        double sum = 0.0;

        // The first two channels are read, matching the instrument's stereo output.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < count; ++i)
                sum += juce::square ((double) buffer.getSample (c, start + i));

        // The sum spans both channels, so it is divided by 2 × count.
        return std::sqrt (sum / (2.0 * count));
    }

    bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }

    void setParameter (juce::ValueTree& state, const juce::String& id, double value)
    {
        // Every PARAM child whose id matches is set, and an id that matches nothing leaves the
        // tree unchanged.
        for (auto child : state)
            if (child.hasType ("PARAM") && child["id"].toString() == id)
                child.setProperty ("value", value, nullptr);
    }
}

struct PlayCase
{
    double sampleRate;
    int blockSize;
};

class PlayNote : public ::testing::TestWithParam<PlayCase> {};

// A state naming a WAV file for layer A: a note sounds through the host, and fades after its note-off.
TEST_P (PlayNote, ASampleInLayerASoundsAndDecays)
{
    const auto [sampleRate, blockSize] = GetParam();
    quorveltest::TempFolder folder;
    const auto wav = folder.file ("tone.wav");
    ASSERT_TRUE (quorveltest::writeSine (wav, 2, 48000, 48000.0, 220.0, 0.5f));

    auto instance = loadInstrument (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);

    auto state = quorvel::host::stateTree (*instance);
    // The existing SAMPLES child is removed before the new one is appended, so the tree holds only
    // one.
    state.removeChild (state.getChildWithName ("SAMPLES"), nullptr);
    juce::ValueTree samples ("SAMPLES");
    samples.setProperty ("layer1", wav.getFullPathName(), nullptr);
    state.appendChild (samples, nullptr);
    setParameter (state, "path_on", 0.0);     // the morph point on layer A
    setParameter (state, "morph_x", 0.0);
    setParameter (state, "morph_y", 0.0);
    setParameter (state, "amp_a", 0.01);
    setParameter (state, "amp_r", 0.2);
    quorvel::host::setStateTree (*instance, state);

    const auto output = quorvel::host::render (*instance, { { 60, 0.8f, 0.0, 0.5 } }, 1.5, sampleRate, blockSize);
    ASSERT_TRUE (allFinite (output));

    // held is measured from 0.25 to 0.5 s and tail from 1.25 to 1.5 s of the 1.5 s render. The
    // tail must fall below a tenth of the held level.
    const double held = rms (output, sampleRate, 0.25, 0.5);
    const double tail = rms (output, sampleRate, 1.25, 1.5);
    EXPECT_GT (held, 0.02);
    EXPECT_LT (tail, held * 0.1);
}

// Three rates are run at block size 512, block sizes from 1 to 4096 at 48000 Hz, and two mixed
// cases.
INSTANTIATE_TEST_SUITE_P (Host, PlayNote, ::testing::Values (
    PlayCase { 44100.0, 512 }, PlayCase { 48000.0, 512 }, PlayCase { 96000.0, 512 },
    PlayCase { 48000.0, 1 }, PlayCase { 48000.0, 32 }, PlayCase { 48000.0, 100 }, PlayCase { 48000.0, 4096 },
    PlayCase { 44100.0, 100 }, PlayCase { 96000.0, 4096 }),
    [] (const auto& testInfo)
    {
        // Gives case names such as 48000Hz_512, so each rate and block size can be told apart in
        // the test list.
        return std::to_string ((int) testInfo.param.sampleRate) + "Hz_" + std::to_string (testInfo.param.blockSize);
    });
