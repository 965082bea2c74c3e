/*
 * Tests SnapshotBuffer, which hands engine snapshots from one writer to one reader through three
 * slots. The writer fills writeSlot() and calls publish(). The reader calls takeNewest() and keeps
 * the slot it got until a later publish gives it a newer one. Each snapshot is filled with values
 * derived from a serial, so a slot read while being written shows up as a mismatch. The checks
 * cover the starting indices and slot defaults, the loss of an unread publish, and a writer that
 * never lands on the slot the reader holds. A two-thread run checks that the reader only sees
 * complete snapshots whose serials never go back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>

#include "engine/SnapshotBuffer.h"

using velvara::EngineSnapshot;
using velvara::SnapshotBuffer;

namespace
{
    // Fills the parts of a snapshot that the stress test checks, every value derived from the serial,
    // so a slot read while being written shows up as a mismatch.
    void fillFromSerial (EngineSnapshot& s, std::uint64_t serial)
    {
        s.serial = serial;
        s.seconds = (double) serial * 0.5;
        s.sounding = (int) (serial % 5);
        for (size_t e = 0; e < s.envPhase.size(); ++e)
            s.envPhase[e] = (float) (serial % 1000) + (float) e;

        // The grain count follows the serial through 0..96, so the number of grain entries written
        // changes from one publish to the next.
        s.grainCount = (int) (serial % 97);
        for (int g = 0; g < s.grainCount; ++g)
            s.grains[(size_t) g].pitch = (float) (serial % 4096) + (float) g * 0.25f;

        s.layers[3].dropped = (std::uint32_t) serial;
    }

    // Empty when the snapshot is complete, otherwise the first field that does not match its serial.
    std::string mismatchIn (const EngineSnapshot& s)
    {
        const auto serial = s.serial;
        // Exact comparisons hold because each expected value is the same expression fillFromSerial
        // stored.
        if (s.seconds != (double) serial * 0.5)            return "seconds";
        if (s.sounding != (int) (serial % 5))              return "sounding";
        for (size_t e = 0; e < s.envPhase.size(); ++e)
            if (s.envPhase[e] != (float) (serial % 1000) + (float) e)
                return "envPhase";
        if (s.grainCount != (int) (serial % 97))           return "grainCount";
        for (int g = 0; g < s.grainCount; ++g)
            if (s.grains[(size_t) g].pitch != (float) (serial % 4096) + (float) g * 0.25f)
                return "grain " + std::to_string (g);
        if (s.layers[3].dropped != (std::uint32_t) serial) return "dropped";
        return {};
    }

    bool indicesArePermutation (const SnapshotBuffer& b)
    {
        // Masks the fresh flag off middle, so the set holds bare slot numbers; equal to {0, 1, 2}
        // means no two roles share a slot.
        const std::set<int> indices { b.writer, b.middle.load() & SnapshotBuffer::indexMask, b.reader };
        return indices == std::set<int> { 0, 1, 2 };
    }

    void publish (SnapshotBuffer& b, std::uint64_t serial)
    {
        // The slot is filled before publish(), so a published slot is already complete.
        fillFromSerial (b.writeSlot(), serial);
        b.publish();
    }
}

TEST (SnapshotBuffer, StartsWithIdleIndicesAndNeutralContent)
{
    auto b = std::make_unique<SnapshotBuffer>();

    // Middle starts at slot 1 with no fresh flag set.
    EXPECT_EQ (b->middle.load(), 1);
    EXPECT_EQ (b->writer, 0);
    EXPECT_EQ (b->reader, 2);

    for (const auto& s : b->slots)
    {
        EXPECT_EQ (s.serial, 0u);
        EXPECT_EQ (s.morphX, 0.5f);
        EXPECT_EQ (s.morphY, 0.5f);
        EXPECT_TRUE (s.pathOn);
        EXPECT_EQ (s.grainCount, 0);
        EXPECT_EQ (s.grains.front().pan, 0.5f);
        EXPECT_EQ (s.grains.back().pan, 0.5f);
        EXPECT_EQ (s.grains.back().amplitude, 0.0f);
        EXPECT_EQ (s.layers.back().dropped, 0u);
        EXPECT_FALSE (s.layers.back().active);
    }

    // Nothing has been published, so takeNewest finds no fresh slot and hands back the reader's
    // own slot 2 with its default content.
    const auto& first = b->takeNewest();
    EXPECT_EQ (&first, &b->slots[2]) << "nothing published: the reader keeps its slot";
    EXPECT_EQ (first.serial, 0u);
}

TEST (SnapshotBuffer, ReaderTakesOnlyTheNewestAndKeepsItsSlotUntilTheNextPublish)
{
    auto b = std::make_unique<SnapshotBuffer>();

    publish (*b, 1);
    publish (*b, 2);
    EXPECT_TRUE (indicesArePermutation (*b));

    const auto& taken = b->takeNewest();
    // Two publishes before a read: the second replaces the first in the middle slot, so only
    // serial 2 reaches the reader.
    EXPECT_EQ (taken.serial, 2u) << "the earlier of two unread publishes is lost";
    // Taking clears the fresh flag, so the next takeNewest will not swap again.
    EXPECT_EQ (b->middle.load() & SnapshotBuffer::freshBit, 0);

    const auto& again = b->takeNewest();
    // With nothing fresh, the same slot reference comes back.
    EXPECT_EQ (&again, &taken);
    EXPECT_EQ (again.serial, 2u);

    publish (*b, 3);
    // The reference taken earlier still reads 2, because publish 3 went into a different slot.
    EXPECT_EQ (taken.serial, 2u) << "the writer never touches the reader's slot";
    EXPECT_EQ (b->takeNewest().serial, 3u);
    EXPECT_TRUE (indicesArePermutation (*b));
}

TEST (SnapshotBuffer, WriterNeverReachesTheSlotOfAReaderThatStopsReading)
{
    auto b = std::make_unique<SnapshotBuffer>();

    publish (*b, 1);
    const auto& held = b->takeNewest();
    ASSERT_EQ (held.serial, 1u);

    // 4999 publishes while the reader never takes; each one must avoid the held slot.
    for (std::uint64_t serial = 2; serial <= 5000; ++serial)
    {
        ASSERT_NE (&b->writeSlot(), &held);
        publish (*b, serial);
        ASSERT_TRUE (indicesArePermutation (*b));
    }

    EXPECT_EQ (held.serial, 1u);
    EXPECT_EQ (mismatchIn (held), "");
    // current() returns the reader's slot without taking, so it still shows serial 1.
    EXPECT_EQ (b->current().serial, 1u);

    const auto& newest = b->takeNewest();
    EXPECT_EQ (newest.serial, 5000u);
    EXPECT_EQ (mismatchIn (newest), "");
}

// One writer and one reader at full speed: the reader must only ever see complete snapshots, with
// serials that never go back, and must end on the last one published.
TEST (SnapshotBuffer, ConcurrentReaderSeesOnlyCompleteSnapshotsInOrder)
{
    constexpr std::uint64_t publishes = 20000;
    auto b = std::make_unique<SnapshotBuffer>();
    std::atomic<bool> writerDone { false };

    std::thread writer ([&]
    {
        for (std::uint64_t serial = 1; serial <= publishes; ++serial)
            publish (*b, serial);

        writerDone.store (true, std::memory_order_release);
    });

    std::uint64_t lastSerial = 0;
    int distinctTaken = 0;
    std::string firstFault;

    for (;;)
    {
        // done is read before takeNewest, so the take in the final pass comes after the writer's
        // last publish is visible, and lastSerial must end at 20000.
        const bool done = writerDone.load (std::memory_order_acquire);
        const auto& s = b->takeNewest();

        if (s.serial != lastSerial)
        {
            // Only the first fault is kept, so its message describes the earliest failure.
            if (s.serial < lastSerial && firstFault.empty())
                firstFault = "serial went back from " + std::to_string (lastSerial) + " to " + std::to_string (s.serial);

            ++distinctTaken;
            lastSerial = s.serial;
        }

        // Serial 0 is a default slot that fillFromSerial never wrote, so its fields are not
        // checked.
        if (const auto mismatch = s.serial != 0 ? mismatchIn (s) : std::string(); ! mismatch.empty() && firstFault.empty())
            firstFault = "torn snapshot " + std::to_string (s.serial) + ": " + mismatch;

        if (done)
            break;
    }

    writer.join();

    EXPECT_EQ (firstFault, "");
    EXPECT_EQ (lastSerial, publishes);
    EXPECT_GE (distinctTaken, 1);
    EXPECT_TRUE (indicesArePermutation (*b));
}
