/*
 * Per-chunk modulation, run as the sample rate moves on: advanceModulation steps the eight
 * envelope phases and sums each envelope's depth times its shape value into modAmount by
 * destination. It then moves the morph point, either along the drawn path or from the Morph X/Y
 * values, each shifted by the Morph X/Y amounts, and eases the four layer weights toward the
 * point's bilinear corner weights. modulatedValue applies a destination's summed amount to a plain
 * value in its parameter's normalised space, and layerParams uses it to build one layer's engine
 * parameters. modAmount is refilled only by advanceModulation, so it must run for a chunk before
 * modulatedValue or layerParams read that chunk's amounts.
 */
#include "processor/VelvaraProcessor.h"
#include "engine/EngineMath.h"

#include <cmath>

namespace
{
    // The values are the path mode choice's indices, in the order of the path mode names (Loop,
    // Ping-Pong, One Shot).
    enum PathMode { pathLoop = 0, pathPingPong = 1, pathOneShot = 2 };

    // Each chunk closes a quarter of the remaining gap: a weight heading from 0 to 1 reads 0.25,
    // then 0.4375, then 0.578.
    constexpr float weightEasing = 0.25f;   // per chunk, whatever its length
    constexpr float switchThreshold = 0.5f;   // switches are on above this

    // The point at phase 0..1 along the path: closed in Loop mode (the last segment leads back to
    // the first point), open otherwise.
    velvara::Shape::Point pathPoint (const velvara::Shape& path, float phase, int mode) noexcept
    {
        const int count = path.validCount();

        // An empty path parks the morph point at the centre of the square.
        if (count == 0)
            return { 0.5f, 0.5f };

        if (count == 1)
            return path.points[0];

        // Loop gets one extra segment, from the last point back to the first. With 4 points, Loop
        // at phase 0.9 gives u = 3.6: 60% of the way from point 3 back to point 0. One Shot gives
        // u = 2.7: 70% of the way from point 2 to point 3.
        const int segments = mode == pathLoop ? count : count - 1;
        // Capping just below 1 keeps i below the segment count, so the open modes never wrap k
        // back to point 0. A phase held at 1 lands a hair short of the last point.
        const float u = (float) segments * juce::jmin (juce::jmax (phase, 0.0f), 0.99999f);
        const int i = (int) u;
        const int k = (i + 1) % count;
        const float f = u - (float) i;
        const auto& a = path.points[(size_t) i];
        const auto& b = path.points[(size_t) k];

        return { a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f };
    }

    inline float clampedCoordinate (float value) noexcept
    {
        // A non-finite coordinate falls back to the centre rather than to an edge.
        return std::isfinite (value) ? juce::jlimit (0.0f, 1.0f, value) : 0.5f;
    }
}

// Chunk start: the eight envelopes, the morph point and the eased layer weights, in that order.
void VelvaraProcessor::advanceModulation (int n) noexcept
{
    using namespace velvara;

    // The chunk's length in seconds: 512 samples at 48000 Hz gives about 0.0107 s.
    const float dt = (float) n / (float) currentSampleRate;

    // The amounts are rebuilt from scratch each chunk, and slot 0 (no destination) stays at 0.
    std::fill (modAmount.begin(), modAmount.end(), 0.0f);

    for (int e = 0; e < numEnvelopes; ++e)
    {
        auto& phase = envPhase[(size_t) e];
        // Phase runs 0..1 over the envelope's time. A 2 s envelope gains about 0.0053 per
        // 512-sample chunk at 48 kHz. The 0.01 s floor keeps a zero time from dividing by zero.
        phase += dt / juce::jmax (envelopeValue (envelopeTime, e), 0.01f);

        // A looping envelope keeps the overshoot (1.03 becomes 0.03). A one-shot envelope holds at
        // its end value.
        if (phase >= 1.0f)
            phase = envelopeValue (envelopeLoop, e) > switchThreshold ? phase - std::floor (phase) : 1.0f;

        const int destination = velvara::truncatedIndex (envelopeValue (envelopeDestination, e), -1, numDestinations);

        // Only real destinations contribute: index 0 (None) is skipped. Several envelopes aimed at
        // one destination add up, and a negative depth pulls the value down.
        if (destination >= 1 && destination < numDestinations)
            modAmount[(size_t) destination] += envelopeValue (envelopeDepth, e) * audioEnvelopeShapes[(size_t) e].valueAt (phase);
    }

    float x, y;

    // With the path on, the Morph X/Y values are not read. The envelope amounts for Morph X/Y are
    // added straight to the path point in 0..1 units, not through a parameter's range.
    if (globalValue (globalPathOn) > switchThreshold)
    {
        // The path rate is itself a modulation destination, shifted in its skewed range before it
        // moves the phase.
        const float rate = modulatedValue (globalValue (globalPathRate), globalDestination (targetPathRate));
        const int mode = velvara::truncatedIndex (globalValue (globalPathMode), 0, pathOneShot);

        if (mode == pathPingPong)
        {
            // pathDirection persists across chunks, so ping-pong keeps its heading between calls.
            pathPhase += rate * pathDirection * dt;

            if (pathPhase >= 1.0f)
            {
                // Overshoot is reflected: a phase of 1.1 becomes 0.9 and the path turns back.
                pathPhase = 2.0f - pathPhase;
                pathDirection = -1.0f;
            }

            if (pathPhase <= 0.0f)
            {
                // The same reflection at the start: -0.05 becomes 0.05, heading forward again.
                pathPhase = -pathPhase;
                pathDirection = 1.0f;
            }
        }
        else
        {
            pathPhase += rate * dt;

            if (pathPhase >= 1.0f)
                pathPhase = mode == pathLoop ? pathPhase - std::floor (pathPhase) : 1.0f;
        }

        const auto point = pathPoint (audioMorphPath, pathPhase, mode);
        x = point.x + modAmount[(size_t) globalDestination (targetMorphX)];
        y = point.y + modAmount[(size_t) globalDestination (targetMorphY)];
    }
    else
    {
        x = modulatedValue (globalValue (globalMorphX), globalDestination (targetMorphX));
        y = modulatedValue (globalValue (globalMorphY), globalDestination (targetMorphY));
    }

    // Clamped after modulation is added, so the corner weights below never go negative.
    x = clampedCoordinate (x);
    y = clampedCoordinate (y);
    // Each coordinate is stored atomically but on its own, so a reader may see x and y from
    // different chunks.
    liveMorph[0].store (x, std::memory_order_relaxed);
    liveMorph[1].store (y, std::memory_order_relaxed);

    // Bilinear weights for layers at the corners (0,0), (1,0), (0,1) and (1,1); they always sum to
    // 1. At x = 0.25, y = 0.5 they are 0.375, 0.125, 0.375 and 0.125.
    const float targets[] = { (1.0f - x) * (1.0f - y), x * (1.0f - y), (1.0f - x) * y, x * y };

    for (size_t j = 0; j < layerWeight.size(); ++j)
    {
        layerWeight[j] += (targets[j] - layerWeight[j]) * weightEasing;
        liveLayerWeight[j].store (layerWeight[j], std::memory_order_relaxed);
    }
}

// Modulation shifts a value in its parameter's normalised (skewed) space, so a full-depth envelope
// sweeps a whole range whatever its skew, and the result is always a legal value.
float VelvaraProcessor::modulatedValue (float value, velvara::ModDestination destination) const
{
    // Destination 0 and any out-of-range index leave the value untouched.
    if (destination <= 0 || destination >= velvara::numDestinations)
        return value;

    const float amount = modAmount[(size_t) destination];
    const auto* parameter = destinationParams[(size_t) destination];

    // Without a mapped parameter, or with no amount this chunk, the value comes back exactly as
    // given, without snapping.
    if (parameter == nullptr || amount == 0.0f)
        return value;

    const auto& range = parameter->getNormalisableRange();
    // The value is snapped and normalised, the amount is added, and the result is clamped to 0..1.
    // With Size at its 120 ms centre (0.5), an amount of +1 lands on 1 and so on 2000 ms; -0.25
    // lands at 0.25 of the skewed range.
    const float p = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)) + amount);

    return range.snapToLegalValue (range.convertFrom0to1 (p));
}

velvara::LayerParams VelvaraProcessor::layerParams (int layer, const float* offsets) const
{
    using namespace velvara;

    // With offsets, the layer's varied values are used; without them, its plain values.
    const auto value = [this, layer, offsets] (int cell)
    {
        return offsets != nullptr ? variedLayerValue (layer, cell, offsets) : layerValue (layer, cell);
    };

    LayerParams params;
    // Only the cells that are layer targets pass through modulatedValue. Scan, detune, reverse,
    // width and window are never modulated here.
    params.level    = modulatedValue (value (cellLevel),   layerDestination (layer, targetLevel));
    params.position = modulatedValue (value (cellPos),     layerDestination (layer, targetPosition));
    params.scan     = value (cellScan);
    params.spray    = modulatedValue (value (cellSpray),   layerDestination (layer, targetSpray));
    params.size     = modulatedValue (value (cellSize),    layerDestination (layer, targetSize));
    params.density  = modulatedValue (value (cellDensity), layerDestination (layer, targetDensity));
    params.pitch    = modulatedValue (value (cellPitch),   layerDestination (layer, targetPitch));
    params.detune   = value (cellDetune);
    params.reverse  = value (cellReverse);
    params.width    = value (cellWidth);
    params.window   = value (cellShape);
    // Key track reads the plain value even when offsets are given, so variation never flips it.
    params.keytrack = layerValue (layer, cellKeytrack) > switchThreshold;
    return params;
}
