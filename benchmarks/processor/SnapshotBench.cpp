/*
 * Times one snapshot publish after filling every grain pool of four voices by hand, then takes the
 * newest snapshot's grain count so the publish stays measured.
 */
#include <benchmark/benchmark.h>

#include "engine/SnapshotBuffer.h"
#include "processor/VelvaraProcessor.h"

// One publish with every pool of every voice full: the most a snapshot ever has to list.
static void BM_PublishSnapshotFullPools (benchmark::State& state)
{
    VelvaraProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.sampleLength = { 48000, 48000, 48000, 48000 };
    processor.layerWeight = { 0.25f, 0.25f, 0.25f, 0.25f };

    for (int v = 0; v < 4; ++v)
    {
        auto& voice = processor.engineVoices[(size_t) v];
        voice.note = 60 + v;
        voice.gate = true;
        // Ages 1 to 4 keep the four voices distinct.
        voice.age = (std::uint64_t) v + 1;
        voice.layerActive = { true, true, true, true };

        for (auto& pool : voice.pools)
        {
            int slot = 0;

            for (auto& g : pool.grains)
            {
                g.active = true;
                g.length = 5760;
                // Ages step by 37 per slot: slot 3 gets age 111 and position 1111, each past its
                // start of 1000.
                g.age = 37 * slot++;
                g.position = 1000.0 + g.age;
                g.startPosition = 1000.0;
            }
        }
    }

    for (auto _ : state)
    {
        processor.publishSnapshot();
        benchmark::DoNotOptimize (processor.snapshots->takeNewest().grainCount);
    }

    // Counts a full snapshot's worth of grains per publish.
    state.SetItemsProcessed (state.iterations() * velvara::EngineSnapshot::maxGrains);
}
BENCHMARK (BM_PublishSnapshotFullPools);
