#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <cmath>
#include <thread>
#include <vector>

#include "processor/EngineFixture.h"
#include "processor/Randomiser.h"
#include "support/AudioFiles.h"
#include "support/ChooseProgram.h"

using quorveltest::shapeOf;
using quorveltest::TempFolder;

// What a DAW does to the instrument from its other threads while its audio thread plays: state
// saves and restores, program changes, sample loads, shape edits. Each loop is bounded in count and
// in time, so the suite stays short under a sanitizer too.
namespace
{
    using Clock = std::chrono::steady_clock;

    // Stops a loop after its count or its time, whichever comes first.
    struct Budget
    {
        explicit Budget (int maxRounds, double seconds = 2.0)
            : rounds (maxRounds), end (Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds))) {}

        bool next() { return done++ < rounds && Clock::now() < end; }

        int rounds, done = 0;
        Clock::time_point end;
    };

    // The host's audio thread: blocks of varying size with notes coming and going, until stopped.
    class AudioThread
    {
    public:
        explicit AudioThread (VelvaraProcessor& p, std::function<void()> afterBlock = {})
            : processor (p), check (std::move (afterBlock)), thread ([this] { run(); })
        {
        }

        ~AudioThread() { stop(); }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

        std::atomic<int> blocks { 0 };
        int nonFinite = 0;   // read once stopped

    private:
        void run()
        {
            juce::Random random (99);
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            // At least a few blocks, however quickly the other side finishes.
            while (running || blocks < 8)
            {
                const int n = 1 + random.nextInt (512);
                buffer.setSize (2, n, false, false, true);
                midi.clear();

                if (random.nextInt (4) == 0)
                    midi.addEvent (juce::MidiMessage::noteOn (1, 40 + random.nextInt (40), 0.8f), random.nextInt (n));

                if (random.nextInt (4) == 0)
                    midi.addEvent (juce::MidiMessage::allNotesOff (1), random.nextInt (n));

                processor.processBlock (buffer, midi);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < n; ++i)
                        nonFinite += std::isfinite (buffer.getSample (c, i)) ? 0 : 1;

                if (check)
                    check();

                ++blocks;
            }
        }

        VelvaraProcessor& processor;
        std::function<void()> check;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    void prepare (VelvaraProcessor& processor)
    {
        processor.prepareToPlay (48000.0, 512);
    }

    juce::ValueTree saved (VelvaraProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);

        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }

    void restore (VelvaraProcessor& processor, const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), block);
        processor.setStateInformation (block.getData(), (int) block.getSize());
    }

    // Two saved states are the same when every parameter agrees (to the float step a real value
    // may move by on its way through the normalised form) and every other child is identical.
    bool sameState (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        if (a.getNumChildren() != b.getNumChildren())
            return false;

        for (int i = 0; i < a.getNumChildren(); ++i)
        {
            const auto x = a.getChild (i), y = b.getChild (i);

            if (x.getType() != y.getType())
                return false;

            if (x.hasType ("PARAM"))
            {
                const double u = x["value"], v = y["value"];

                if (x["id"] != y["id"] || std::abs (u - v) > 2.0e-6 * juce::jmax (1.0, std::abs (v)))
                    return false;
            }
            else if (! x.isEquivalentTo (y))
            {
                return false;
            }
        }

        return true;
    }

    int whichOf (const juce::ValueTree& tree, const std::vector<juce::ValueTree>& references)
    {
        for (size_t i = 0; i < references.size(); ++i)
            if (sameState (tree, references[i]))
                return (int) i;

        return -1;
    }

    // A state of its own: parameters, shapes, a sample and a vary depth all differ from the others'.
    juce::ValueTree distinctState (const TempFolder& folder, int which)
    {
        VelvaraProcessor source;
        const auto file = folder.file ("state" + juce::String (which) + ".wav");
        EXPECT_TRUE (quorveltest::writeSine (file, 2, 2000 + 500 * which, 48000.0, 110.0 * (which + 1)));
        EXPECT_TRUE (source.loadSample (which % 4, file));

        auto& parameters = source.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
            parameters[i]->setValueNotifyingHost (std::fmod (0.173f * (float) (i + 1) * (float) (which + 2), 1.0f));

        const float v = 0.1f + 0.2f * (float) which;
        source.setMorphPath (shapeOf ({ { v, 0.2f }, { 0.9f, v }, { 0.5f, 0.5f } }));

        for (int e = 0; e < velvara::numEnvelopes; ++e)
            source.setEnvelopeShape (e, shapeOf ({ { 0.0f, v }, { 0.5f, 0.1f * (float) e }, { 1.0f, 1.0f - v } }));

        source.varyModel.depth[(size_t) which].store (0.25f);
        source.varyModel.recount();
        return saved (source);
    }

    // A shape whose count and every point derive from n, so a half-written copy is easy to spot.
    velvara::Shape pattern (int n)
    {
        velvara::Shape shape;
        shape.count = 1 + (n % 1000) % velvara::Shape::maxPoints;
        const float v = (float) (n % 1000) / 1000.0f;

        for (auto& p : shape.points)
            p = { v, 1.0f - v };

        return shape;
    }

    bool isPattern (const velvara::Shape& shape)
    {
        const float v = shape.points[0].x;

        if (shape.count != 1 + (int) std::lround (v * 1000.0f) % velvara::Shape::maxPoints)
            return false;

        for (const auto& p : shape.points)
            if (p.x != v || p.y != 1.0f - v)
                return false;

        return true;
    }
}

// A host thread saves while the message thread restores one state after another and the audio
// thread plays. Every save is one whole state, and each restore is what the next save holds.
TEST (Threads, StateSavesDuringRestoresAreWhole)
{
    TempFolder folder;
    const std::vector<juce::ValueTree> states { distinctState (folder, 0), distinctState (folder, 1), distinctState (folder, 2) };

    VelvaraProcessor processor;
    restore (processor, states[0]);
    ASSERT_EQ (whichOf (saved (processor), states), 0);
    prepare (processor);

    AudioThread audio (processor);
    std::atomic<bool> restoring { true };
    std::atomic<int> saves { 0 }, torn { 0 };

    std::thread host ([&]
    {
        while (restoring || saves == 0)   // at least one save, however late this thread starts
        {
            torn += whichOf (saved (processor), states) < 0 ? 1 : 0;
            ++saves;
        }
    });

    int lost = 0;

    for (Budget budget (150); budget.next();)
    {
        const int which = budget.done % 3;
        restore (processor, states[(size_t) which]);
        lost += whichOf (saved (processor), states) == which ? 0 : 1;
    }

    restoring = false;
    host.join();
    audio.stop();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (torn.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_EQ (lost, 0);
    EXPECT_EQ (audio.nonFinite, 0);
}

// Programs chosen one after another while a host thread saves and the audio thread plays: every
// save holds one whole program, and the last one chosen is what remains.
TEST (Threads, ProgramChangesDuringSavesAreWhole)
{
    std::vector<juce::ValueTree> programs;

    {
        VelvaraProcessor reference;

        for (int p = 0; p < reference.getNumPrograms(); ++p)
        {
            quorveltest::chooseProgram (reference, p);
            programs.push_back (saved (reference));
        }
    }

    VelvaraProcessor processor;
    prepare (processor);
    AudioThread audio (processor);
    std::atomic<bool> changing { true };
    std::atomic<int> saves { 0 }, torn { 0 };

    std::thread host ([&]
    {
        while (changing || saves == 0)   // at least one save, however late this thread starts
        {
            torn += whichOf (saved (processor), programs) < 0 ? 1 : 0;
            ++saves;
        }
    });

    int last = 0;

    for (Budget budget (200); budget.next();)
    {
        last = (budget.done * 7) % 10;
        quorveltest::chooseProgram (processor, last);
    }

    changing = false;
    host.join();
    audio.stop();

    EXPECT_GT (saves.load(), 0);
    EXPECT_EQ (torn.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_EQ (whichOf (saved (processor), programs), last);
    EXPECT_EQ (processor.getCurrentProgram(), last);
    EXPECT_EQ (audio.nonFinite, 0);
}

// Loads, reloads and clears on the message thread, saves on a host thread, every layer playing:
// no record is freed while the audio thread still reads it, and what is left is what was loaded last.
TEST (Threads, SampleLoadsWhilePlaying)
{
    TempFolder folder;
    std::vector<juce::File> files;

    for (int i = 0; i < 3; ++i)
    {
        files.push_back (folder.file ("sample" + juce::String (i) + ".wav"));
        ASSERT_TRUE (quorveltest::writeNoise (files.back(), 1 + i % 2, 3000 + 1000 * i, 44100.0, 0.5f, i + 1));
    }

    VelvaraProcessor processor;
    prepare (processor);
    AudioThread audio (processor);
    std::atomic<bool> loading { true };

    std::thread host ([&]
    {
        while (loading)
            saved (processor);
    });

    std::array<int, 4> lastLoaded { -1, -1, -1, -1 };

    for (Budget budget (300); budget.next();)
    {
        const int layer = budget.done % 4;
        const int which = (budget.done / 4) % 4;

        if (which == 3)
        {
            processor.clearSample (layer);
            lastLoaded[(size_t) layer] = -1;
        }
        else
        {
            ASSERT_TRUE (processor.loadSample (layer, files[(size_t) which]));
            lastLoaded[(size_t) layer] = which;
        }
    }

    loading = false;
    host.join();
    audio.stop();
    processor.releaseRetiredSamples();

    for (int layer = 0; layer < velvara::numLayers; ++layer)
    {
        const auto sample = processor.samples[(size_t) layer].load();
        const int expected = lastLoaded[(size_t) layer];
        ASSERT_EQ (sample == nullptr, expected < 0) << layer;

        if (sample != nullptr)
            EXPECT_EQ (sample->path, files[(size_t) expected].getFullPathName()) << layer;
    }

    EXPECT_EQ (audio.nonFinite, 0);
}

// Shape edits on the message thread while the audio thread copies them once per block: every copy
// the engine plays from is whole, and once the edits stop it holds the last ones.
TEST (Threads, ShapeEditsReachTheAudioThreadWhole)
{
    VelvaraProcessor processor;
    processor.setMorphPath (pattern (0));

    for (int e = 0; e < velvara::numEnvelopes; ++e)
        processor.setEnvelopeShape (e, pattern (e + 1));

    prepare (processor);
    std::atomic<int> torn { 0 }, copiedVersion { -1 };

    AudioThread audio (processor, [&]
    {
        // The audio thread's own copies, read on the audio thread (empty until its first copy).
        copiedVersion = processor.audioShapeVersion;

        if (processor.audioShapeVersion < 0)
            return;

        int bad = isPattern (processor.audioMorphPath) ? 0 : 1;

        for (const auto& shape : processor.audioEnvelopeShapes)
            bad += isPattern (shape) ? 0 : 1;

        torn += bad;
    });

    for (Budget budget (60000); budget.next();)
    {
        const int n = budget.done;

        if (n % 9 == 8)
            processor.setMorphPath (pattern (n));
        else
            processor.setEnvelopeShape (n % 9, pattern (n));
    }

    // A few more blocks, so the audio side takes the final version.
    const int version = processor.shapeVersion.load();

    while (audio.blocks < 4 || copiedVersion != version)
        std::this_thread::yield();

    audio.stop();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (processor.audioShapeVersion, version);

    const auto path = processor.getMorphPath();
    EXPECT_EQ (std::memcmp (&path, &processor.audioMorphPath, sizeof (path)), 0);

    for (int e = 0; e < velvara::numEnvelopes; ++e)
    {
        const auto shape = processor.getEnvelopeShape (e);
        EXPECT_EQ (std::memcmp (&shape, &processor.audioEnvelopeShapes[(size_t) e], sizeof (shape)), 0) << e;
    }
}

// The randomiser on the message thread, programs from the host, while the audio thread plays.
TEST (Threads, RandomiseAndProgramsWhilePlaying)
{
    VelvaraProcessor processor;
    prepare (processor);
    AudioThread audio (processor);

    RandomScopes everything;
    everything.layers = everything.fx = everything.morph = everything.envelopes = everything.global = true;

    for (Budget budget (200); budget.next();)
    {
        processor.randomise (everything);

        if (budget.done % 10 == 0)
            quorveltest::chooseProgram (processor, budget.done / 10 % 10);
    }

    audio.stop();
    EXPECT_GT (audio.blocks.load(), 0);
    EXPECT_EQ (audio.nonFinite, 0);
}

// A host asks for the current program from its own thread while programs are chosen on another.
// (Run under ThreadSanitizer, a plain number here is reported as a data race.)
TEST (Threads, CurrentProgramReadWhileProgramsChange)
{
    VelvaraProcessor processor;
    std::atomic<bool> changing { true };
    std::atomic<int> reads { 0 }, outOfRange { 0 };

    std::thread host ([&]
    {
        while (changing || reads < 10)
        {
            const int program = processor.getCurrentProgram();
            outOfRange += (program < 0 || program >= processor.getNumPrograms()) ? 1 : 0;
            ++reads;
        }
    });

    int last = 0;

    for (Budget budget (40); budget.next();)
    {
        last = (budget.done * 3) % 10;
        processor.setCurrentProgram (last);
    }

    changing = false;
    host.join();

    EXPECT_GT (reads.load(), 0);
    EXPECT_EQ (outOfRange.load(), 0);
    EXPECT_EQ (processor.getCurrentProgram(), last);
}

namespace
{
    // An audio format whose decoding waits at a gate, standing in for a long file: it shows who
    // waits for a decode.
    struct Gate
    {
        juce::WaitableEvent decoding { true }, open { true };
    };

    class GatedReader : public juce::AudioFormatReader
    {
    public:
        explicit GatedReader (Gate& g) : juce::AudioFormatReader (nullptr, "Gated"), gate (g)
        {
            sampleRate = 48000.0;
            bitsPerSample = 32;
            lengthInSamples = 4800;
            numChannels = 1;
            usesFloatingPointData = true;
        }

        bool readSamples (int* const* destChannels, int numDestChannels, int startOffsetInDestBuffer,
                          juce::int64, int numSamples) override
        {
            gate.decoding.signal();
            gate.open.wait (-1);

            for (int c = 0; c < numDestChannels; ++c)
                if (destChannels[c] != nullptr)
                    juce::FloatVectorOperations::fill (reinterpret_cast<float*> (destChannels[c]) + startOffsetInDestBuffer, 0.25f, numSamples);

            return true;
        }

    private:
        Gate& gate;
    };

    class GatedFormat : public juce::AudioFormat
    {
    public:
        explicit GatedFormat (Gate& g) : juce::AudioFormat ("Gated", ".gated"), gate (g) {}

        juce::Array<int> getPossibleSampleRates() override { return { 48000 }; }
        juce::Array<int> getPossibleBitDepths() override   { return { 32 }; }
        bool canDoStereo() override                         { return false; }
        bool canDoMono() override                           { return true; }

        juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteStreamIfOpeningFails) override
        {
            // The reader invents its audio; the stream only shows the file was there.
            if (deleteStreamIfOpeningFails)
                delete stream;

            return new GatedReader (gate);
        }

        using juce::AudioFormat::createWriterFor;

        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                  const juce::StringPairArray&, int) override
        {
            return nullptr;
        }

    private:
        Gate& gate;
    };
}

// A restore reads its sample files before it takes the state lock: a save from another thread
// while a file is still being decoded returns at once, with the state as it was before the restore.
TEST (Threads, SaveDuringARestoresDecodeDoesNotWait)
{
    TempFolder folder;
    const auto file = folder.file ("long.gated");
    ASSERT_TRUE (file.replaceWithText ("stands for ten minutes of audio"));

    Gate gate;
    VelvaraProcessor processor;
    processor.formatManager.registerFormat (new GatedFormat (gate), false);

    auto next = saved (processor);
    next.getChildWithName ("SAMPLES").setProperty ("layer2", file.getFullPathName(), nullptr);
    next.getChildWithProperty ("id", "master").setProperty ("value", 0.123, nullptr);
    const auto before = saved (processor);
    const int generation = processor.stateGeneration;

    std::thread restoring ([&] { restore (processor, next); });
    const bool decodeStarted = gate.decoding.wait (30000);

    juce::WaitableEvent saveDone;
    juce::ValueTree duringDecode;
    std::thread host ([&] { duringDecode = saved (processor); saveDone.signal(); });

    // A save that waited for the decode would wait for the gate, which only opens after this.
    const bool savedWhileDecoding = saveDone.wait (30000);
    gate.open.signal();
    host.join();
    restoring.join();

    ASSERT_TRUE (decodeStarted);
    EXPECT_TRUE (savedWhileDecoding);
    EXPECT_TRUE (sameState (duringDecode, before));

    EXPECT_EQ (processor.stateGeneration.load(), generation + 1);
    const auto sample = processor.samples[1].load();
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->path, file.getFullPathName());
    EXPECT_EQ (sample->buffer.getSample (1, 100), 0.25f);
    EXPECT_TRUE (sameState (saved (processor), next));
}

// A host holding a lock of its own in its gesture callbacks, which another of its threads holds
// while it saves the state: the randomiser's gestures reach the host only once the state lock is
// released, so the save finishes while the gesture waits for it (a watchdog ends the wait
// otherwise), and it holds the whole randomisation.
TEST (Threads, ASaveWhileTheHostHoldsARandomisersGestureCompletes)
{
    struct SavingHost : juce::AudioProcessorListener
    {
        explicit SavingHost (VelvaraProcessor& p) : processor (p) {}

        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override
        {
            if (saving.joinable())
                return;

            saving = std::thread ([this] { duringGesture = saved (processor); done.signal(); });
            savedInTime = done.wait (5000);
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

        VelvaraProcessor& processor;
        std::thread saving;
        juce::WaitableEvent done;
        juce::ValueTree duringGesture;
        bool savedInTime = false;
    };

    RandomScopes everything;
    everything.layers = everything.fx = everything.morph = everything.envelopes = everything.global = true;

    VelvaraProcessor processor;
    const auto before = saved (processor);
    SavingHost host (processor);

    processor.addListener (&host);
    processor.randomise (everything);
    processor.removeListener (&host);

    ASSERT_TRUE (host.saving.joinable());
    host.saving.join();
    EXPECT_TRUE (host.savedInTime);

    const auto after = saved (processor);
    EXPECT_TRUE (sameState (host.duringGesture, after));
    EXPECT_FALSE (sameState (after, before));
}
