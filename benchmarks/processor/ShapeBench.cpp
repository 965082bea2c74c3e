#include <benchmark/benchmark.h>
#include "processor/ShapeLock.h"
#include "processor/ShapePresets.h"
#include "processor/VelvaraProcessor.h"

// One evaluation of a 16-point shape at phases spread over the whole curve.
static void BM_ShapeValueAt16Points (benchmark::State& state)
{
    const auto shape = velvara::pathShapePoints (2);   // Figure 8: 16 points
    float x = 0.0f;

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (shape.valueAt (x));
        x = x >= 1.0f ? 0.0f : x + 0.0137f;
    }
}
BENCHMARK (BM_ShapeValueAt16Points);

// A message-thread store without contention: lock, copy one record, release, bump the version.
static void BM_ShapeStoreSetEnvelope (benchmark::State& state)
{
    VelvaraProcessor processor;
    const auto shape = velvara::envelopeShapePoints (6);

    for (auto _ : state)
        processor.setEnvelopeShape (3, shape);
}
BENCHMARK (BM_ShapeStoreSetEnvelope);

// The audio side's per-block copy after a change: one try, nine records, release.
static void BM_ShapeStoreAudioCopy (benchmark::State& state)
{
    VelvaraProcessor processor;
    velvara::Shape path;
    std::array<velvara::Shape, 8> envelopes;

    for (auto _ : state)
    {
        if (velvara::ShapeLock::tryLock (processor.shapeLock))
        {
            path = processor.morphPath;
            envelopes = processor.envelopeShapes;
            velvara::ShapeLock::unlock (processor.shapeLock);
        }

        benchmark::DoNotOptimize (path);
        benchmark::DoNotOptimize (envelopes);
    }
}
BENCHMARK (BM_ShapeStoreAudioCopy);

// A whole program change: reset of 129 parameters, nine shapes and a recipe.
static void BM_LoadProgram (benchmark::State& state)
{
    VelvaraProcessor processor;
    int index = 0;

    for (auto _ : state)
    {
        processor.loadProgram (index);
        index = (index + 1) % 10;
    }
}
BENCHMARK (BM_LoadProgram);
