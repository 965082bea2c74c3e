/*
 * Tests the processor's shape store through setMorphPath, setEnvelopeShape and their getters. Each
 * accepted store raises shapeVersion by one, a bad envelope index is ignored, and the count is
 * clamped. A writer blocks while ShapeLock is held. The concurrent test plays the audio side: it
 * reads shapeVersion, makes one tryLock, copies the raw fields and unlocks. patternShape builds
 * shapes that isPatternShape can check without knowing which store produced them, so a copy mixing
 * two stores shows up.
 */
#include <gtest/gtest.h>
#include <limits>
#include <thread>
#include "processor/ShapeLock.h"
#include "processor/VelvaraProcessor.h"

using velvara::Shape;

namespace
{
    // A shape whose count and points all derive from n, so a half-written copy is easy to spot.
    Shape patternShape (int n)
    {
        Shape shape;
        // Count runs from 1 up to maxPoints, never 0, e.g. n = 5 gives a count of 6 when maxPoints
        // exceeds 5.
        shape.count = 1 + n % Shape::maxPoints;
        // v steps in 1/1024 and stays below 1, e.g. n = 1029 gives 5/1024; the power-of-two
        // divisor keeps v * 1024 exact for isPatternShape.
        const float v = (float) (n % 1024) / 1024.0f;

        // Every slot is filled, not just the first count, so a partial copy also shows in the
        // unused tail.
        for (auto& p : shape.points)
            p = { v, 1.0f - v };

        return shape;
    }

    bool isPatternShape (const Shape& shape)
    {
        const float v = shape.points[0].x;

        // Recovers the source n modulo 1024 from the first x and recomputes the expected count.
        if (shape.count != 1 + (int) (v * 1024.0f) % Shape::maxPoints)
            return false;

        // All slots must hold the same pair, so points from two different stores in one copy fail
        // here.
        for (const auto& p : shape.points)
            if (p.x != v || p.y != 1.0f - v)
                return false;

        return true;
    }

    bool sameShape (const Shape& a, const Shape& b)
    {
        // Unlike isPatternShape, only the first count points are compared.
        if (a.count != b.count)
            return false;

        for (int i = 0; i < a.count; ++i)
            if (a.points[(size_t) i].x != b.points[(size_t) i].x || a.points[(size_t) i].y != b.points[(size_t) i].y)
                return false;

        return true;
    }
}

TEST (ShapeStore, StoresWholeRecordsAndCountsEveryStore)
{
    VelvaraProcessor processor;

    for (int n = 0; n < 12; ++n)
    {
        // 37 * n + 5 keeps the path content apart from the envelope content stored in the same
        // step.
        const auto shape = patternShape (37 * n + 5);
        const int envelope = n % velvara::numEnvelopes;
        // Read before each pair of stores, so the two checks below prove exactly one increment per
        // store.
        const int version = processor.shapeVersion.load();

        processor.setMorphPath (shape);
        EXPECT_EQ (processor.shapeVersion.load(), version + 1);
        EXPECT_TRUE (sameShape (processor.getMorphPath(), shape));

        processor.setEnvelopeShape (envelope, patternShape (n));
        EXPECT_EQ (processor.shapeVersion.load(), version + 2);
        EXPECT_TRUE (sameShape (processor.getEnvelopeShape (envelope), patternShape (n)));
    }
}

TEST (ShapeStore, IgnoresEnvelopeIndicesOutsideTheEight)
{
    VelvaraProcessor processor;
    const auto before = processor.getEnvelopeShape (0);

    // std::numeric_limits<int>::min() is included so a negative bound with no positive counterpart
    // is checked too.
    for (int index : { -1, 8, 100, std::numeric_limits<int>::min() })
    {
        const int version = processor.shapeVersion.load();
        processor.setEnvelopeShape (index, patternShape (3));

        EXPECT_EQ (processor.shapeVersion.load(), version) << index;
        // Reading an invalid index gives an empty shape with a count of 0.
        EXPECT_EQ (processor.getEnvelopeShape (index).count, 0) << index;
    }

    EXPECT_TRUE (sameShape (processor.getEnvelopeShape (0), before));
}

TEST (ShapeStore, ClampsTheCountBeforeStoring)
{
    VelvaraProcessor processor;

    struct Case { int given, stored; };

    // 40 is cut to 16 and -3 is raised to 0; counts already in range are stored unchanged.
    for (auto c : { Case { 40, 16 }, Case { -3, 0 }, Case { 16, 16 }, Case { 0, 0 } })
    {
        auto shape = patternShape (1);
        shape.count = c.given;

        processor.setMorphPath (shape);
        processor.setEnvelopeShape (7, shape);

        // The fields the audio thread copies, read as it reads them.
        EXPECT_EQ (processor.morphPath.count, c.stored) << c.given;
        EXPECT_EQ (processor.envelopeShapes[7].count, c.stored) << c.given;
    }
}

TEST (ShapeStore, WriterWaitsWhileTheLockIsHeld)
{
    VelvaraProcessor processor;
    const int version = processor.shapeVersion.load();

    // The test takes the lock as the audio side would, so the writer thread must wait for it.
    ASSERT_TRUE (velvara::ShapeLock::tryLock (processor.shapeLock));
    std::thread writer ([&] { processor.setMorphPath (patternShape (9)); });

    // 20 ms gives the writer time to reach the lock; an unchanged version shows it has not stored
    // anything.
    std::this_thread::sleep_for (std::chrono::milliseconds (20));
    EXPECT_EQ (processor.shapeVersion.load(), version);

    velvara::ShapeLock::unlock (processor.shapeLock);
    // Joining only after unlock, since the writer cannot finish while the lock is held.
    writer.join();

    EXPECT_EQ (processor.shapeVersion.load(), version + 1);
    EXPECT_TRUE (sameShape (processor.getMorphPath(), patternShape (9)));
}

// One message thread storing shapes while another makes the audio side's single try per block:
// every copy the audio side takes must be whole, and its last copy must be the final content.
TEST (ShapeStore, AudioSideSingleTryNeverSeesHalfWrittenShapes)
{
    VelvaraProcessor processor;
    constexpr int numWrites = 20000;
    // Cleared by the writer once all numWrites stores are done, ending the reader loop.
    std::atomic<bool> writing { true };

    // Seeds every shape with a pattern, so even a copy taken before the writer's first store
    // passes isPatternShape.
    processor.setMorphPath (patternShape (0));

    for (int e = 0; e < velvara::numEnvelopes; ++e)
        processor.setEnvelopeShape (e, patternShape (e + 1));

    std::thread writer ([&]
    {
        for (int n = 0; n < numWrites; ++n)
        {
            // Cycles nine targets: n % 9 from 0 to 7 picks an envelope, and 8 picks the morph
            // path.
            if (n % 9 == 8)
                processor.setMorphPath (patternShape (n));
            else
                processor.setEnvelopeShape (n % 9, patternShape (n));
        }

        writing = false;
    });

    // A lastVersion of -1 never equals a real version, so the first block always copies.
    int lastVersion = -1, copies = 0, torn = 0;
    Shape path;
    std::array<Shape, 8> envelopes;

    auto audioBlock = [&]
    {
        // The version is read before tryLock, so a store landing after this read leaves a newer
        // version that forces a later copy.
        const int version = processor.shapeVersion.load();

        if (version == lastVersion || ! velvara::ShapeLock::tryLock (processor.shapeLock))
            return;

        path = processor.morphPath;
        envelopes = processor.envelopeShapes;
        velvara::ShapeLock::unlock (processor.shapeLock);
        // Records the version read before locking, not after, so no store can be marked as already
        // copied.
        lastVersion = version;
        ++copies;

        torn += isPatternShape (path) ? 0 : 1;

        for (const auto& e : envelopes)
            torn += isPatternShape (e) ? 0 : 1;
    };

    while (writing.load())
        audioBlock();

    writer.join();
    // One more block after join catches the final store, and the lock is free then, so tryLock
    // succeeds.
    audioBlock();

    EXPECT_EQ (torn, 0);
    EXPECT_GT (copies, 0);
    // Passes only if the last copy saw the final version, so no store was skipped for good.
    EXPECT_EQ (lastVersion, processor.shapeVersion.load());
    EXPECT_TRUE (sameShape (path, processor.getMorphPath()));

    for (int e = 0; e < velvara::numEnvelopes; ++e)
        EXPECT_TRUE (sameShape (envelopes[(size_t) e], processor.getEnvelopeShape (e))) << e;
}
