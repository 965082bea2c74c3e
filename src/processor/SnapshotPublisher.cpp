#include "processor/VelvaraProcessor.h"
#include "engine/SnapshotBuffer.h"

#include <cmath>

namespace
{
    static_assert (velvara::EngineSnapshot::numDestinations == velvara::numDestinations);

    // Where a frame position lies within a sample of `frames` frames, as 0 <= value < 1 however
    // far the (unwrapped) position has run in either direction.
    float fractionOfSample (double position, double frames) noexcept
    {
        const double x = position / frames;
        const auto fraction = (float) (x - std::floor (x));
        return fraction >= 0.0f && fraction < 1.0f ? fraction : 0.0f;
    }
}

// Writes the engine's current state into the writer's slot and hands it to the editor. Audio thread:
// visits at most 4 x 4 x 64 grain slots, allocates nothing and never waits.
void VelvaraProcessor::publishSnapshot()
{
    using namespace velvara;

    auto& s = snapshots->writeSlot();
    const double sampleRate = currentSampleRate;

    s.serial = ++snapshotSerial;
    s.seconds = (double) sampleClock / sampleRate;
    s.morphX = liveMorph[0].load (std::memory_order_relaxed);
    s.morphY = liveMorph[1].load (std::memory_order_relaxed);
    s.pathOn = globalValue (globalPathOn) > 0.5f;

    for (size_t e = 0; e < (size_t) numEnvelopes; ++e)
    {
        s.envPhase[e] = envPhase[e];
        s.envValue[e] = audioEnvelopeShapes[e].valueAt (envPhase[e]);
    }

    // Modulated values as the engine applies them, in the host's normalised terms: the parameter's
    // own value, without vary, shifted by this chunk's modulation.
    s.modAmount = modAmount;
    s.modulated[0] = 0.0f;

    for (int d = 1; d < numDestinations; ++d)
    {
        const auto* parameter = destinationParams[(size_t) d];

        if (parameter == nullptr)
        {
            s.modulated[(size_t) d] = 0.0f;
            continue;
        }

        const auto& range = parameter->getNormalisableRange();
        const float value = modulatedValue (range.convertFrom0to1 (parameter->getValue()), d);
        s.modulated[(size_t) d] = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (value));
    }

    s.sounding = 0;
    s.held = 0;
    const Voice* newest = nullptr;

    for (const auto& voice : engineVoices)
    {
        if (voice.note < 0)
            continue;

        ++s.sounding;

        if (voice.gate)
            ++s.held;

        if (newest == nullptr || voice.age > newest->age)
            newest = &voice;
    }

    for (size_t j = 0; j < (size_t) numLayers; ++j)
    {
        const auto& params = chunkLayerParams[j];
        auto& layer = s.layers[j];
        layer.activeGrains = 0;
        layer.position = params.position;
        layer.spray = params.spray;
        layer.size = params.size;
        layer.density = params.density;
        layer.pitch = params.pitch;
        layer.level = params.level;
        layer.scan = params.scan;
        layer.reverse = params.reverse;
        layer.width = params.width;
        layer.scanPhase = newest != nullptr ? (float) newest->pools[j].scanPhase : 0.0f;
        layer.weight = layerWeight[j];
        layer.active = false;

        // Unsigned: the sum wraps on a very long session instead of overflowing, and the editor
        // only looks for a change.
        layer.dropped = 0;

        for (const auto& voice : engineVoices)
            layer.dropped += voice.pools[j].dropped;
    }

    int count = 0;

    for (size_t v = 0; v < engineVoices.size(); ++v)
    {
        const auto& voice = engineVoices[v];

        if (voice.note < 0)
            continue;

        for (size_t j = 0; j < (size_t) numLayers; ++j)
        {
            const int frames = sampleLength[j];

            if (! voice.layerActive[j] || frames < 2)
                continue;

            auto& layer = s.layers[j];
            layer.active = true;

            const double framesD = (double) frames;
            const float taper = windowTaper (chunkLayerParams[j].window);
            const float layerGain = layerWeight[j] * chunkLayerParams[j].level * voice.lastEnv * voice.velGain;

            for (const auto& g : voice.pools[j].grains)
            {
                if (! g.active || g.length <= 0)
                    continue;

                const double progress = (double) g.age / (double) g.length;
                ++layer.activeGrains;

                if (count >= EngineSnapshot::maxGrains)
                    continue;

                auto& out = s.grains[(size_t) count++];
                out.start = fractionOfSample (g.startPosition, framesD);
                out.position = fractionOfSample (g.position, framesD);
                out.rate = (float) (g.speed * sampleRate / framesD);
                out.progress = (float) progress;
                out.seconds = (float) ((double) g.length / sampleRate);
                out.pitch = g.pitch;
                out.pan = g.pan;
                out.amplitude = layerGain * windowGain (progress, taper);
                out.layer = (std::uint8_t) j;
                out.voice = (std::uint8_t) v;
                out.reversed = g.speed < 0.0;
            }
        }
    }

    s.grainCount = count;
    snapshots->publish();
}
