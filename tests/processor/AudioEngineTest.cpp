/*
 * Drives VelvaraProcessor through the Engine fixture by setting parameters by ID and rendering
 * blocks, with or without MIDI. It then reads the processor's public state directly: voices,
 * envelope phases, layer weights, counters. The tests cover cutting blocks into chunks at events,
 * which voice a note takes or steals, the voice limit, retriggers and all-notes controllers, and
 * the amp envelope's release and its start on a reused voice. They also cover the squared master
 * ramp, exact silence without samples, sample-accurate note starts, and keeping non-finite
 * parameters or sample data out of the output.
 */
#include <vector>
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "processor/FactoryPrograms.h"

using namespace quorveltest;

namespace
{
    // Counts the grains marked active in one pool; the retrigger test uses it to tell kept grains
    // from cleared ones.
    int activeGrains (const velvara::GrainPool& pool)
    {
        int count = 0;

        for (const auto& grain : pool.grains)
            count += grain.active ? 1 : 0;

        return count;
    }

    // Returns the larger of the two channels' magnitudes, so the buffer must have at least two
    // channels.
    float peak (const juce::AudioBuffer<float>& buffer)
    {
        return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()),
                           buffer.getMagnitude (1, 0, buffer.getNumSamples()));
    }
}

//==============================================================================
// Chunk boundaries are observed through the morph weights: they ease once per chunk towards a
// target that a ramp envelope moves, so the final weight depends on where every chunk ended.
struct ChunkCase
{
    int blockSize;
    // These are sample offsets of controller events; they may lie outside the block, as -5 and 200
    // do.
    std::vector<int> eventPositions;
    // These are the chunk lengths, in order, that the block should be rendered as; the test
    // rebuilds the expected weight from them.
    std::vector<int> expectedChunks;
};

class Chunking : public ::testing::TestWithParam<ChunkCase> {};

TEST_P (Chunking, BlocksAreCutAtEventsIntoChunksOfAtMost32)
{
    const auto& c = GetParam();
    Engine engine;
    // With the path off and the morph point at the origin, morph X moves only through envelope 1.
    engine.set ("path_on", 0.0f);
    engine.set ("morph_x", 0.0f);
    engine.set ("morph_y", 0.0f);
    engine.set ("e1_dest", (float) velvara::globalDestination (velvara::targetMorphX));
    engine.set ("e1_depth", 1.0f);
    engine.set ("e1_time", 0.05f);
    engine.set ("e1_loop", 0.0f);
    // A straight ramp from 0 to 1 makes the envelope's value equal its phase, which the weight
    // model below relies on.
    engine.processor.setEnvelopeShape (0, shapeOf ({ { 0.0f, 0.0f }, { 1.0f, 1.0f } }));

    juce::MidiBuffer midi;

    for (int position : c.eventPositions)
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, 64), position);

    engine.render (c.blockSize, midi);

    // At 48 kHz this is 2400 samples.
    const double envelopeSamples = 0.05 * engine.sampleRate;
    double elapsed = 0.0, weightB = 0.0;

    for (int chunk : c.expectedChunks)
    {
        elapsed += chunk;
        // Each chunk moves the weight a quarter of the way towards the envelope's value at the
        // chunk's end. For example, a first chunk of 32 targets 32/2400 ≈ 0.0133, so the weight
        // becomes about 0.0033.
        weightB += (elapsed / envelopeSamples - weightB) * 0.25;
    }

    EXPECT_NEAR (engine.processor.layerWeight[1], weightB, 1.0e-6);
    // The phase must equal all rendered samples over the envelope's length, so no sample of the
    // block may be skipped.
    EXPECT_NEAR (engine.processor.envPhase[0], elapsed / envelopeSamples, 1.0e-5);
}

// The cases work out as follows. An event at 40 in a 100-sample block gives 32, 8, then 32 and 28.
// No events gives three 32s and 4. Two events at 10 make a single cut, and 33 minus 10 gives 23.
// Events outside the block cut nothing. A one-sample block is one chunk.
INSTANTIATE_TEST_SUITE_P (AudioEngine, Chunking, ::testing::Values (
    ChunkCase { 100, { 40 }, { 32, 8, 32, 28 } },
    ChunkCase { 100, {}, { 32, 32, 32, 4 } },
    ChunkCase { 64, { 10, 10, 33 }, { 10, 23, 31 } },
    ChunkCase { 64, { -5, 200 }, { 32, 32 } },
    ChunkCase { 1, { 0 }, { 1 } }));

//==============================================================================
struct VoiceState { int note; bool gate; std::uint64_t age; };

struct StealCase
{
    const char* name;
    int voices;
    // These are the note, gate and age written into all four voices before the note-on, including
    // voices beyond the limit.
    std::array<VoiceState, 4> before;
    int note;
    int expectedVoice;
};

class Stealing : public ::testing::TestWithParam<StealCase> {};

TEST_P (Stealing, ChoosesTheVoiceTheRulesName)
{
    const auto& c = GetParam();
    Engine engine;
    engine.set ("voices", (float) c.voices);
    engine.render (32);

    for (size_t v = 0; v < 4; ++v)
    {
        auto& voice = engine.processor.engineVoices[v];
        voice.note = c.before[v].note;
        voice.gate = c.before[v].gate;
        voice.age = c.before[v].age;
    }

    // Starting the counter at 100 means the voice that takes the note must carry age 101, which
    // shows the counter is stepped and stamped on it.
    engine.processor.noteCounter = 100;
    engine.processor.noteOn (c.note, 0.8f);

    for (int v = 0; v < 4; ++v)
    {
        const auto& voice = engine.processor.engineVoices[(size_t) v];

        if (v == c.expectedVoice)
        {
            EXPECT_EQ (voice.note, c.note) << c.name;
            EXPECT_TRUE (voice.gate) << c.name;
            EXPECT_EQ (voice.age, 101u) << c.name;
        }
        else if (v >= c.voices)
        {
            // The note-on must clear every voice at or above the limit, even one holding a note,
            // as voices 2 and 3 do in the two-voice cases.
            EXPECT_EQ (voice.note, -1) << c.name << ": voice " << v << " lies beyond the limit";
        }
        else
        {
            EXPECT_EQ (voice.note, c.before[(size_t) v].note) << c.name << ": voice " << v << " was touched";
        }
    }
}

constexpr VoiceState held (int note, std::uint64_t age)     { return { note, true, age }; }
constexpr VoiceState released (int note, std::uint64_t age) { return { note, false, age }; }
constexpr VoiceState freeVoice()                            { return { -1, false, 0 }; }

// The cases fix this order of choice. First comes a voice already playing the same note, even
// ahead of a free voice, but only within the limit. Next comes the first free voice, then the
// oldest released voice, chosen ahead of any held one. Then comes the oldest held voice; lower age
// means older, and a tie goes to the lower index.
INSTANTIATE_TEST_SUITE_P (AudioEngine, Stealing, ::testing::Values (
    StealCase { "one voice always takes voice 0", 1, { held (60, 5), freeVoice(), freeVoice(), freeVoice() }, 62, 0 },
    StealCase { "first free voice", 4, { held (60, 1), freeVoice(), freeVoice(), freeVoice() }, 62, 1 },
    StealCase { "same note before a free voice", 4, { freeVoice(), released (62, 3), freeVoice(), freeVoice() }, 62, 1 },
    StealCase { "same note while held", 4, { held (60, 1), held (62, 2), held (64, 3), held (65, 4) }, 64, 2 },
    StealCase { "oldest held", 4, { held (60, 4), held (62, 3), held (64, 1), held (65, 2) }, 67, 2 },
    StealCase { "released before an older held one", 4, { held (60, 1), held (62, 2), released (64, 9), held (65, 3) }, 67, 2 },
    StealCase { "oldest released", 4, { released (60, 7), released (62, 5), held (64, 1), released (65, 6) }, 67, 1 },
    StealCase { "equal age keeps the lower index", 4, { held (60, 3), held (62, 3), held (64, 3), held (65, 3) }, 67, 0 },
    StealCase { "only voices within the limit", 2, { held (60, 5), held (62, 6), held (64, 1), released (65, 1) }, 67, 0 },
    StealCase { "same note beyond the limit is not reused", 2, { held (60, 5), freeVoice(), held (64, 1), freeVoice() }, 64, 1 }),
    [] (const auto& testInfo) { return "case" + std::to_string (testInfo.index); });

TEST (AudioEngine, LoweringVoicesSilencesTheVoicesAboveOnlyAtTheNextNoteOn)
{
    Engine engine;
    juce::MidiBuffer midi;

    for (int note : { 60, 62, 64, 65 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

    engine.render (64, midi);
    // Lowering the limit while four notes sound leaves them all playing; the loop below checks
    // that none was cleared.
    engine.set ("voices", 2.0f);
    engine.run (2048);

    for (const auto& voice : engine.processor.engineVoices)
        EXPECT_NE (voice.note, -1);

    // This note-on clears voices 2 and 3 and steals voice 0, which holds note 60 with age 1.
    engine.play (67, 32);
    const auto& voices = engine.processor.engineVoices;
    EXPECT_EQ (voices[2].note, -1);
    EXPECT_EQ (voices[3].note, -1);
    EXPECT_EQ (voices[0].note, 67);  // the oldest of the two voices left
    EXPECT_EQ (voices[1].note, 62);
}

//==============================================================================
TEST (AudioEngine, ABlockWithoutSamplesStillDeliversItsNotes)
{
    Engine engine;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // A zero-length block still handles its events, while sampleClock stays at 0.
    const auto output = engine.render (0, midi);

    EXPECT_EQ (engine.processor.engineVoices[0].note, 60);
    EXPECT_TRUE (engine.processor.engineVoices[0].gate);
    EXPECT_EQ (engine.processor.sampleClock, 0u);
}

TEST (AudioEngine, ABlockLongerThanPreparedRendersWithoutGrowingTheWorkBuffers)
{
    // The engine is prepared for 256-sample blocks; an 8192-sample block must still sound while
    // layerBus keeps its 256 samples.
    Engine engine (48000.0, 256);
    engine.load (0, makeSine());
    engine.play (60, 512);
    const auto output = engine.render (8192);

    EXPECT_GT (peak (output), 0.01f);
    EXPECT_TRUE (allFinite (output));
    EXPECT_EQ (engine.processor.layerBus.getNumSamples(), 256);
}

TEST (AudioEngine, VelocityZeroReleasesLikeANoteOff)
{
    Engine engine;
    engine.play (60, 512);
    ASSERT_TRUE (engine.processor.engineVoices[0].gate);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 0), 0);
    engine.render (512, midi);

    const auto& voice = engine.processor.engineVoices[0];
    EXPECT_EQ (voice.note, 60);
    EXPECT_FALSE (voice.gate);
    EXPECT_TRUE (voice.amp.isActive());
    // The counter stays at 1, so a velocity-zero note-on is not counted as a new note.
    EXPECT_EQ (engine.processor.noteCounter, 1u);
}

class AllNotesControllers : public ::testing::TestWithParam<int> {};

TEST_P (AllNotesControllers, ReleaseEveryVoiceWithoutCuttingTheSound)
{
    Engine engine;
    engine.set ("amp_r", 0.5f);
    engine.load (0, makeSine());
    juce::MidiBuffer notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    engine.render (512, notes);
    engine.run (4800);

    juce::MidiBuffer controller;
    // Channel 5 shows the controller acts on any channel. The cases are controllers 120 and 123.
    controller.addEvent (juce::MidiMessage::controllerEvent (5, GetParam(), 0), 0);
    engine.render (512, controller);

    for (int v = 0; v < 2; ++v)
    {
        const auto& voice = engine.processor.engineVoices[(size_t) v];
        EXPECT_FALSE (voice.gate);
        EXPECT_TRUE (voice.amp.isActive());
        // The envelope is still above 0.5 just after the controller, so the voices fade and are
        // not cut.
        EXPECT_GT (voice.lastEnv, 0.5f);
    }

    EXPECT_GT (peak (engine.run (4800)), 0.0f);       // 0.1 s into a 0.5 s release
    // This runs 24000 more samples, past the end of the 0.5 s release, after which every voice
    // must be free.
    engine.run (24000);

    for (const auto& voice : engine.processor.engineVoices)
        EXPECT_EQ (voice.note, -1);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, AllNotesControllers, ::testing::Values (120, 123));

//==============================================================================
TEST (AudioEngine, SameNoteRetriggerKeepsGrainsAndLevelWhileANewNoteStartsClean)
{
    Engine engine;
    engine.set ("voices", 1.0f);
    engine.set ("amp_a", 0.2f);
    engine.set ("amp_r", 2.0f);
    engine.load (0, makeSine());
    engine.play (60, 512);
    // At 48 kHz, 9600 samples is the full 0.2 s attack. The 4800-sample release that follows is a
    // small part of the 2 s release, so the level stays high.
    engine.run (9600);
    engine.release (60, 4800);

    auto& voice = engine.processor.engineVoices[0];
    const float levelBefore = voice.lastEnv;
    ASSERT_GT (levelBefore, 0.1f);
    ASSERT_GT (activeGrains (voice.pools[0]), 0);

    engine.play (60, 32);
    EXPECT_GT (activeGrains (voice.pools[0]), 0);
    EXPECT_GE (voice.lastEnv, levelBefore);           // the attack climbs on from where the release was
    EXPECT_EQ (voice.note, 60);

    engine.run (4800);
    // noteOn is called directly, so the theft is checked before any further rendering.
    engine.processor.noteOn (62, 1.0f);               // one voice: the held note is stolen
    EXPECT_EQ (voice.note, 62);
    EXPECT_EQ (activeGrains (voice.pools[0]), 0);

    engine.render (1);
    // A stolen voice begins its attack from zero, unlike the same-note retrigger above.
    EXPECT_LT (voice.lastEnv, 0.001f);                // first sample of a fresh 0.2 s attack
}

TEST (AudioEngine, ANoteOnAnEmptyKeyboardRestartsEnvelopesAndPath)
{
    Engine engine;
    engine.play (60, 4800);
    engine.release (60, 4800);
    ASSERT_GT (engine.processor.envPhase[3], 0.0f);
    ASSERT_GT (engine.processor.pathPhase, 0.0f);

    engine.play (62, 4800);
    const float phaseWhileHeld = engine.processor.envPhase[3];
    // The second note arrives while another is held, so it does not reset envelope 4's phase.
    engine.play (64, 32);                              // legato: keeps running
    EXPECT_GT (engine.processor.envPhase[3], phaseWhileHeld);

    engine.release (62, 32);
    engine.release (64, 32);
    // A reset happens only when every key is up: envelope phase and path phase go to 0, and the
    // path direction goes to forward (1).
    engine.processor.noteOn (65, 1.0f);
    EXPECT_EQ (engine.processor.envPhase[3], 0.0f);
    EXPECT_EQ (engine.processor.pathPhase, 0.0f);
    EXPECT_EQ (engine.processor.pathDirection, 1.0f);
}

//==============================================================================
// The framework's envelope recomputes its release rate from the sustain level whenever its
// parameters are set; a releasing voice must still fade from where it was over the release time.
class Release : public ::testing::TestWithParam<float> {};

TEST_P (Release, RunsFromTheCurrentLevelOverTheReleaseTime)
{
    Engine engine;
    engine.set ("amp_a", 0.001f);
    engine.set ("amp_d", 5.0f);
    // With sustain at 0 or 0.05 and a 5 s decay, the level is still above 0.9 at release. A
    // release rate taken from the sustain level would then give the wrong fade.
    engine.set ("amp_s", GetParam());
    engine.set ("amp_r", 0.2f);
    engine.play (60, 512);
    engine.run (4096);
    engine.release (60, 32);

    const auto& voice = engine.processor.engineVoices[0];
    const float start = voice.lastEnv;
    ASSERT_GT (start, 0.9f);

    // Together with the 32 samples rendered at release, this makes 4800 samples, half of the 0.2 s
    // release, so a linear fade should be at half the starting level.
    engine.run (4800 - 32, 32);                        // half the release
    EXPECT_NEAR (voice.lastEnv, start * 0.5f, 0.02f);

    int rendered = 4800;

    while (voice.note >= 0 && rendered < 48000)
    {
        engine.render (512);
        rendered += 512;
    }

    // The voice should be freed close to 9600 samples, within one block of 512.
    EXPECT_NEAR (rendered, 9600, 512);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, Release, ::testing::Values (0.0f, 0.05f));

//==============================================================================
// A voice releasing when a block begins keeps its old envelope parameters through that block. Reused
// for a new note in the same block, still releasing or already idle, it must start with the
// block's parameters: here an attack just lengthened from 1 ms to 0.5 s.
class ReuseWithinBlock : public ::testing::TestWithParam<int> {};

TEST_P (ReuseWithinBlock, StartsWithTheBlocksAmpSettings)
{
    Engine engine;
    engine.load (0, makeSine());
    engine.set ("voices", 1.0f);
    engine.set ("amp_a", 0.001f);
    engine.set ("amp_s", 1.0f);
    engine.set ("amp_r", 0.015f);       // 720 samples: the release ends at sample 208 of the third block
    engine.play (60, 512);
    engine.release (60, 512);

    const auto& voice = engine.processor.engineVoices[0];
    ASSERT_EQ (voice.note, 60);
    // The attack is lengthened only after the voice has entered its release, so the next block
    // starts with the new value.
    engine.set ("amp_a", 0.5f);

    const int noteOnAt = GetParam();
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), noteOnAt);
    engine.render (512, midi);

    ASSERT_EQ (voice.note, 64);
    // A linear 0.5 s attack takes 24000 samples. For a note-on at 100, this means 412/24000 ≈
    // 0.0172 by the block's end, with a tolerance of two samples.
    EXPECT_NEAR (voice.lastEnv, (512 - noteOnAt) / (0.5 * 48000.0), 2.0 / 24000.0);
}

INSTANTIATE_TEST_SUITE_P (AudioEngine, ReuseWithinBlock, ::testing::Values (100,     // still releasing
                                                                             400));  // idle since sample 208

//==============================================================================
TEST (AudioEngine, MasterIsASquaredGainRampedOverOneBlock)
{
    Engine reference, engine;
    reference.set ("master", 1.0f);
    // Master 0.5 should give a gain of 0.5² = 0.25 compared with the reference at 1.
    engine.set ("master", 0.5f);

    for (auto* e : { &reference, &engine })
    {
        e->load (0, makeSine());
        e->play (60, 512);
        e->run (4096);
    }

    const auto steady = engine.render (512);
    const auto steadyReference = reference.render (512);
    ASSERT_GT (peak (steadyReference), 0.01f);

    for (int i = 0; i < 512; ++i)
        EXPECT_NEAR (steady.getSample (0, i), 0.25f * steadyReference.getSample (0, i), 1.0e-6f) << i;

    engine.set ("master", 1.0f);
    const auto ramp = engine.render (512);
    const auto rampReference = reference.render (512);

    for (int i = 0; i < 512; ++i)
    {
        // The gain moves linearly from the old 0.25 towards 1 over the block. The last sample is
        // at 0.25 + 0.75 × 511/512 ≈ 0.9985, and full gain comes only in the next block.
        const float gain = 0.25f + 0.75f * (float) i / 512.0f;
        EXPECT_NEAR (ramp.getSample (1, i), gain * rampReference.getSample (1, i), 1.0e-6f) << i;
    }

    const auto after = engine.render (512);
    const auto afterReference = reference.render (512);

    // Once the ramp has finished, the output matches the reference exactly.
    for (int i = 0; i < 512; ++i)
        EXPECT_FLOAT_EQ (after.getSample (0, i), afterReference.getSample (0, i));
}

TEST (AudioEngine, WithoutSamplesTheOutputIsExactlyZero)
{
    Engine engine;
    juce::MidiBuffer midi;

    for (int note : { 48, 60, 67, 72 })
        midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127), 3);

    engine.render (512, midi);

    for (int block = 0; block < 40; ++block)
    {
        const auto output = engine.render (512);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (output.getSample (c, i), 0.0f);
    }
}

TEST (AudioEngine, NoteStartsAtItsEventPosition)
{
    Engine engine;
    // A constant 0.5 sample makes any output after the note start nonzero.
    engine.load (0, makeSample (48000, 48000.0, [] (int, int) { return 0.5f; }));
    // With no reverb in the output, the samples before the note can be compared with exact zero.
    engine.set ("rev_mix", 0.0f);
    engine.run (2048);                                 // weights settle on the default morph point

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 40);
    const auto output = engine.render (100, midi);

    for (int i = 0; i <= 40; ++i)                      // the grain window opens from 0 on its first sample
        EXPECT_EQ (output.getSample (0, i), 0.0f) << i;

    EXPECT_NE (output.getSample (0, 41), 0.0f);
}

//==============================================================================
// Anything non-finite that comes in (automation, a state, a sample) must not reach the output.
TEST (AudioEngine, NonFiniteParameterValuesActAsTheirDefaults)
{
    Engine reference, engine;
    int nonFinite = 0;

    for (auto* p : engine.processor.getParameters())
    {
        // Every parameter receives NaN.
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

        // The framework itself turns NaN into a legal value for integers and choices: the reference
        // takes that value too, so only what stays non-finite is compared against the defaults.
        if (std::isfinite (p->getValue()))
            reference.processor.getParameters()[p->getParameterIndex()]->setValueNotifyingHost (p->getValue());
        else
            ++nonFinite;
    }

    // At least 91 parameters must stay non-finite, so most of the parameter set is tested against
    // its defaults.
    ASSERT_GT (nonFinite, 90);

    for (auto* e : { &reference, &engine })
    {
        e->load (0, makeSine());
        e->load (2, makeSine (12000));
        e->play (60, 512);
        e->play (67, 512);
    }

    for (int block = 0; block < 20; ++block)
    {
        const auto expected = reference.render (512);
        const auto actual = engine.render (512);
        ASSERT_TRUE (allFinite (actual));

        // The match must be exact: a non-finite value has to behave exactly as its default.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (actual.getSample (0, i), expected.getSample (0, i)) << block << ", " << i;
    }
}

TEST (AudioEngine, ASampleHoldingNanOrInfinityNeverPoisonsTheOutput)
{
    Engine engine;
    // The delay and the low-pass keep state from one sample to the next, so a bad value could
    // linger in them.
    engine.set ("l1_fx1type", (float) velvara::fxDelay);
    engine.set ("l1_fx2type", (float) velvara::fxLowPass);
    engine.load (0, makeSample (4800, 48000.0, [] (int c, int i)
    {
        // Sample 1000 holds NaN on the left channel and infinity on the right.
        if (i == 1000)
            return c == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();

        return 0.3f;
    }));

    engine.play (60, 512);
    float loudest = 0.0f;

    for (int block = 0; block < 100; ++block)
    {
        const auto output = engine.render (512);
        ASSERT_TRUE (allFinite (output)) << block;

        // The last ten blocks must still be audible, which shows the bad sample did not simply
        // mute the engine.
        if (block >= 90)
            loudest = juce::jmax (loudest, peak (output));
    }

    EXPECT_GT (loudest, 0.001f);
}

// A program applied after construction reaches the master ramp's starting point at preparation,
// so the first block doesn't ramp from the constructor's value.
TEST (AudioEngine, PreparationStartsTheMasterRampFromTheCurrentMaster)
{
    VelvaraProcessor processor;
    // The master is set before preparation, and lastMaster must pick up this 0.2 and not the value
    // from the constructor.
    velvara::setParameterValue (processor.apvts, "master", 0.2f);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_FLOAT_EQ (processor.lastMaster, 0.2f);
}
