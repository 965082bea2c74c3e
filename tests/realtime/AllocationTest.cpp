#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include "processor/EngineFixture.h"
#include <mutex>
#include "realtime/AllocationCounter.h"
#include "realtime/LockCounter.h"
#include "support/ChooseProgram.h"
#include "support/MessagePump.h"

using quorveltest::startCounting;
using quorveltest::stopCounting;
using quorveltest::startCountingLocks;
using quorveltest::stopCountingLocks;

// The counter sees what it should, so a count of zero below means something.
TEST (Allocations, CounterSeesAllocationsOnItsOwnThreadOnly)
{
    startCounting();
    auto* p = new int (3);
    juce::AudioBuffer<float> buffer (2, 100);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    const auto counted = stopCounting();
    delete p;

    EXPECT_GE (counted, 3u);

    std::atomic<int> phase { 0 };
    std::thread other ([&]
    {
        while (phase.load() == 0)
            std::this_thread::yield();

        for (int i = 0; i < 100; ++i)
            delete new int (i);

        phase = 2;
    });

    startCounting();
    phase = 1;

    while (phase.load() != 2)
        std::this_thread::yield();

    const auto whileAnotherThreadAllocated = stopCounting();
    other.join();

    EXPECT_EQ (whileAnotherThreadAllocated, 0u);
}

// The lock counter sees the locks a host's audio thread could meet (the standard library's, the
// framework's, and the one the framework's message manager takes to say which thread is its own),
// and none taken on another thread.
TEST (Allocations, LockCounterSeesLocksOnItsOwnThreadOnly)
{
    std::mutex mutex;
    juce::CriticalSection section;
    juce::ReadWriteLock readWrite;

    startCountingLocks();
    { const std::scoped_lock lock (mutex); }
    { const juce::ScopedLock lock (section); }
    { const juce::ScopedReadLock lock (readWrite); }
    const auto plain = stopCountingLocks();

    startCountingLocks();
    juce::MessageManager::existsAndIsCurrentThread();
    const auto askingForTheMessageThread = stopCountingLocks();

    EXPECT_GE (plain, 3u);
    EXPECT_GE (askingForTheMessageThread, 1u);

    std::atomic<int> phase { 0 };
    std::thread other ([&]
    {
        while (phase.load() == 0)
            std::this_thread::yield();

        for (int i = 0; i < 100; ++i)
            const std::scoped_lock lock (mutex);

        phase = 2;
    });

    startCountingLocks();
    phase = 1;

    while (phase.load() != 2)
        std::this_thread::yield();

    const auto whileAnotherThreadLocked = stopCountingLocks();
    other.join();

    EXPECT_EQ (whileAnotherThreadLocked, 0u);
}

// After the first blocks, processBlock allocates nothing and takes no lock, whatever a host and its
// user do between blocks: notes, program changes, parameter changes, vary depths, an editor
// opening, a block longer than prepared, a long system-exclusive message; nor does a program the
// host chooses inside the cycle, as a MIDI program change does.
TEST (Allocations, ProcessBlockAllocatesNothingAndTakesNoLock)
{
    VelvaraProcessor processor;

    for (int layer = 0; layer < velvara::numLayers; ++layer)
        processor.samples[(size_t) layer].store (quorveltest::makeSample (20000, 44100.0 + 1000.0 * layer, [layer] (int c, int i)
        {
            return 0.5f * (float) std::sin (0.003 * (layer + 2) * i + c);
        }));

    constexpr int prepared = 512;
    processor.prepareToPlay (48000.0, prepared);

    juce::Random random (5);
    juce::AudioBuffer<float> buffer (2, 2 * prepared);
    juce::MidiBuffer midi;
    const juce::uint8 sysex[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    auto& parameters = processor.getParameters();
    std::size_t total = 0, totalLocks = 0;
    int blocks = 0, firstAllocatingBlock = -1, firstLockingBlock = -1;

    for (int block = 0; block < 3000; ++block)
    {
        // Between blocks, from the test thread as a host's other threads would.
        midi.clear();

        if (block % 200 == 100)
            quorveltest::chooseProgram (processor, (block / 200) % 10);

        if (block % 7 == 0)
            parameters[random.nextInt (velvara::numParameters)]->setValueNotifyingHost (random.nextFloat());

        if (block == 1000)
        {
            processor.varyModel.depth[3].store (0.3f);
            processor.varyModel.depth[40].store (0.5f);
            processor.varyModel.recount();
        }

        processor.editorsOpen = block >= 1500 ? 1 : 0;

        const int n = block == 2222 ? 2 * prepared : 1 + random.nextInt (prepared);

        if (random.nextInt (3) == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + random.nextInt (48), 0.2f + 0.8f * random.nextFloat()), random.nextInt (n));

        if (random.nextInt (5) == 0)
            midi.addEvent (juce::MidiMessage::allNotesOff (1), random.nextInt (n));

        if (block % 500 == 250)
            midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 0);

        buffer.setSize (2, n, false, false, true);

        std::size_t counted = 0, locked = 0;

        const auto render = [&] (int program)
        {
            startCounting();
            startCountingLocks();

            if (program >= 0)
                processor.setCurrentProgram (program);

            processor.processBlock (buffer, midi);
            locked = stopCountingLocks();
            counted = stopCounting();
        };

        // Now and then the host's audio thread (not the message thread) chooses a program inside
        // the cycle.
        if (block % 200 == 50)
            std::thread (render, (block / 200 + 3) % 10).join();
        else
            render (-1);

        // The first blocks may settle what the host left unprepared.
        if (block < 4)
            continue;

        total += counted;
        totalLocks += locked;
        ++blocks;

        if (counted > 0 && firstAllocatingBlock < 0)
            firstAllocatingBlock = block;

        if (locked > 0 && firstLockingBlock < 0)
            firstLockingBlock = block;
    }

    EXPECT_EQ (total, 0u) << "first in block " << firstAllocatingBlock << " of " << blocks;
    EXPECT_EQ (totalLocks, 0u) << "first in block " << firstLockingBlock << " of " << blocks;
    EXPECT_GT (processor.snapshotSerial, 0u) << "the editor's snapshots were published";
}

// A host's audio thread choosing a program (a MIDI program change reaching the controller inside a
// process cycle) neither allocates nor takes a lock: the choice is recorded there and made on the
// message thread.
TEST (Allocations, AProgramChosenOnTheAudioThreadAllocatesNothingAndTakesNoLock)
{
    VelvaraProcessor processor;
    std::size_t counted = 1, locked = 1;

    std::thread audio ([&]
    {
        processor.setCurrentProgram (7);    // the first call may set up what the thread keeps

        startCounting();
        startCountingLocks();
        for (int program = 0; program < 10; ++program)
            processor.setCurrentProgram (program);
        locked = stopCountingLocks();
        counted = stopCounting();
    });

    audio.join();
    EXPECT_EQ (counted, 0u);
    EXPECT_EQ (locked, 0u);
    EXPECT_EQ (processor.getCurrentProgram(), 9);

    // Made on the message thread all the same.
    const int generation = processor.stateGeneration;
    quorveltest::pumpMessagesUntil ([&] { return processor.stateGeneration != generation; });
    EXPECT_EQ (processor.stateGeneration, generation + 1);
}
