#include "processor/VelvaraProcessor.h"
#include "engine/EngineMath.h"
#include "processor/ShapeLock.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int maxChunk = 32;
    constexpr int numBusChannels = 8;
    constexpr float silentThreshold = 0.0001f;

    // -90 dB, under the step of a 16-bit render: the reverb is cleared once nothing above this has
    // gone in or come out for reverbQuietTime, longer than its longest line. Counted in samples, so
    // the tail is the same whatever the host's block size.
    constexpr float reverbFloor = 3.0e-5f;
    constexpr double reverbQuietTime = 0.5;

    // How many samples at the end of the block lie below the floor on both channels (n when all do).
    int quietSamplesAtEnd (const float* left, const float* right, int n) noexcept
    {
        int i = n;

        while (i > 0 && std::abs (left[i - 1]) < reverbFloor && std::abs (right[i - 1]) < reverbFloor)
            --i;

        return n - i;
    }

    bool anyNonZero (const float* left, const float* right, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            if (left[i] != 0.0f || right[i] != 0.0f)
                return true;

        return false;
    }

    // True when every sample of both channels is finite: a NaN or an infinity poisons the sum
    // (as would values near the float limit, which are no audio either).
    bool allFinite (const float* left, const float* right, int n) noexcept
    {
        float sum = 0.0f;

        for (int i = 0; i < n; ++i)
            sum += left[i] + right[i];

        return std::isfinite (sum);
    }
}

//==============================================================================
void VelvaraProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    currentSampleRate = sampleRate;
    const int size = juce::jmax (64, maximumBlockSize);
    layerBus.setSize (numBusChannels, size);
    grainBuffer.setSize (2, size);
    envBuffer.setSize (1, size);

    for (auto& unit : fxUnits)
    {
        unit.prepare (sampleRate);
        unit.reset();
    }

    reverb.prepare ({ sampleRate, (juce::uint32) size, 2 });
    reverb.reset();
    reverbQuietSamples = 0;

    for (auto& voice : engineVoices)
    {
        voice.amp.setSampleRate (sampleRate);
        voice.amp.reset();
        voice.note = -1;
        voice.gate = false;

        for (auto& pool : voice.pools)
            pool.reset();
    }

    // The cells last saw the parameters at construction; a program or state applied since then
    // must not make the first block ramp from a stale master.
    varyModel.refreshCells();
    lastMaster = globalValue (globalMaster);
}

//==============================================================================
void VelvaraProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    using namespace velvara;

    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();

    syncAudioShapes();
    varyModel.tick (midi);
    varyModel.refreshCells();

    // The work buffers only ever hold one chunk, and preparation makes them at least 64 long, so a
    // block longer than prepared needs no growth here; only an unprepared engine allocates.
    if (layerBus.getNumSamples() < maxChunk)
    {
        layerBus.setSize (numBusChannels, maxChunk);
        grainBuffer.setSize (2, maxChunk);
        envBuffer.setSize (1, maxChunk);
    }

    buffer.clear();

    if (buffer.getNumChannels() < 2)
        return;

    // A releasing voice keeps the parameters it had at its note-off: setting them again would make
    // the framework's envelope recompute its release rate from the sustain level and cut or stretch
    // the release.
    for (auto& voice : engineVoices)
        if (voice.gate || ! voice.amp.isActive())
            voice.amp.setParameters (ampParameters (voice));

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);
    int pos = 0;

    for (const auto metadata : midi)
    {
        const int t = juce::jlimit (0, n, metadata.samplePosition);

        if (t > pos)
        {
            renderSpan (left, right, pos, t);
            pos = t;
        }

        // System messages are ignored anyway; skipping them spares the copy a long one would need.
        if (metadata.numBytes > 0 && metadata.data[0] < 0xf0)
            handleMidiEvent (metadata.getMessage());
    }

    if (pos < n)
        renderSpan (left, right, pos, n);

    // Some hosts deliver events in a block without samples: it only handles its MIDI.
    if (n == 0)
        return;

    const float wet = modulatedValue (globalValue (globalRevMix), globalDestination (targetReverbMix));
    juce::dsp::Reverb::Parameters reverbParameters;
    reverbParameters.roomSize = globalValue (globalRevSize);
    reverbParameters.damping = globalValue (globalRevDamp);
    reverbParameters.wetLevel = wet;
    reverbParameters.dryLevel = 1.0f - 0.5f * wet;
    reverbParameters.width = globalValue (globalRevWidth);
    reverbParameters.freezeMode = 0.0f;
    reverb.setParameters (reverbParameters);

    float* channels[] = { left, right };
    juce::dsp::AudioBlock<float> block (channels, 2, (size_t) n);
    const int quietInput = quietSamplesAtEnd (left, right, n);
    reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
    const int quiet = juce::jmin (quietInput, quietSamplesAtEnd (left, right, n));
    reverbQuietSamples = quiet == n ? reverbQuietSamples + n : quiet;

    // The framework's reverb rounds inside its feedback loops (to keep denormals out) and so never
    // dies away: left alone it would hum at about -110 dB for ever after the last note. Once it is
    // clear and nothing goes in, its output is exactly zero and there is nothing left to clear.
    if (reverbQuietSamples >= (std::int64_t) (reverbQuietTime * currentSampleRate) && anyNonZero (left, right, n))
        reverb.reset();

    // Last line of defence: whatever got through, a non-finite block is dropped and every stateful
    // stage starts clean, so it cannot ring on.
    if (! allFinite (left, right, n))
    {
        buffer.clear();
        reverb.reset();

        for (auto& unit : fxUnits)
            unit.reset();
    }

    const float master = modulatedValue (globalValue (globalMaster), globalDestination (targetMaster));
    buffer.applyGainRamp (0, n, lastMaster * lastMaster, master * master);
    lastMaster = master;

    sampleClock += (std::uint64_t) n;

    if (editorsOpen.load() >= 1)
    {
        snapshotCountdown -= n;

        if (snapshotCountdown <= 0)
        {
            publishSnapshot();

            // Keep the overshoot, so blocks that don't divide the period still average 60 a second.
            const int period = juce::jmax (1, (int) (currentSampleRate / 60.0));
            snapshotCountdown += period;

            if (snapshotCountdown <= 0)
                snapshotCountdown = period;
        }
    }
}

void VelvaraProcessor::renderSpan (float* outLeft, float* outRight, int start, int end)
{
    for (int chunkStart = start; chunkStart < end; chunkStart += maxChunk)
        renderChunk (outLeft + chunkStart, outRight + chunkStart, juce::jmin (maxChunk, end - chunkStart));
}

//==============================================================================
void VelvaraProcessor::renderChunk (float* outLeft, float* outRight, int n)
{
    using namespace velvara;

    advanceModulation (n);

    std::array<std::shared_ptr<const SampleData>, numLayers> chunkSamples;

    for (int j = 0; j < numLayers; ++j)
    {
        chunkLayerParams[(size_t) j] = layerParams (j, nullptr);
        liveLayerPosition[(size_t) j].store (chunkLayerParams[(size_t) j].position, std::memory_order_relaxed);
        chunkSamples[(size_t) j] = samples[(size_t) j].load();
        sampleLength[(size_t) j] = chunkSamples[(size_t) j] != nullptr ? chunkSamples[(size_t) j]->buffer.getNumSamples() : 0;
    }

    for (int channel = 0; channel < numBusChannels; ++channel)
        juce::FloatVectorOperations::clear (layerBus.getWritePointer (channel), n);

    auto* env = envBuffer.getWritePointer (0);
    auto* scratchLeft = grainBuffer.getWritePointer (0);
    auto* scratchRight = grainBuffer.getWritePointer (1);
    const bool varyActive = varyModel.activeCount.load (std::memory_order_relaxed) >= 1;
    std::array<LayerParams, numLayers> voiceParams;

    for (auto& voice : engineVoices)
    {
        if (voice.note < 0)
            continue;

        for (int i = 0; i < n; ++i)
            env[i] = voice.amp.getNextSample();

        const LayerParams* params = chunkLayerParams.data();
        float velocitySensitivity;

        if (varyActive && voice.hasVaryOffsets)
        {
            for (int j = 0; j < numLayers; ++j)
                voiceParams[(size_t) j] = layerParams (j, voice.varyOffsets.data());

            params = voiceParams.data();
            velocitySensitivity = variedGlobalValue (globalVelSens, voice.varyOffsets.data());
        }
        else
        {
            velocitySensitivity = globalValue (globalVelSens);
        }

        const float velGain = 1.0f - (1.0f - voice.velocity) * velocitySensitivity;
        voice.lastEnv = env[n - 1];
        voice.velGain = velGain;

        for (int j = 0; j < numLayers; ++j)
        {
            const auto& layer = params[j];
            voice.layerActive[(size_t) j] = false;

            if (chunkSamples[(size_t) j] == nullptr || layer.level <= silentThreshold
                || layerWeight[(size_t) j] <= silentThreshold)
                continue;

            voice.layerActive[(size_t) j] = true;
            juce::FloatVectorOperations::clear (scratchLeft, n);
            juce::FloatVectorOperations::clear (scratchRight, n);
            voice.pools[(size_t) j].render (*chunkSamples[(size_t) j], layer, voice.note, currentSampleRate,
                                            scratchLeft, scratchRight, n, random);

            auto* busLeft = layerBus.getWritePointer (2 * j);
            auto* busRight = layerBus.getWritePointer (2 * j + 1);
            const float gain = velGain * layer.level;

            for (int i = 0; i < n; ++i)
            {
                const float g = env[i] * gain;
                busLeft[i] += g * scratchLeft[i];
                busRight[i] += g * scratchRight[i];
            }
        }

        if (! voice.amp.isActive())
            voice.note = -1;
    }

    for (int j = 0; j < numLayers; ++j)
    {
        auto* busLeft = layerBus.getWritePointer (2 * j);
        auto* busRight = layerBus.getWritePointer (2 * j + 1);

        // A sample holding NaN or infinity must not reach the effects, whose state would keep it.
        if (! allFinite (busLeft, busRight, n))
        {
            juce::FloatVectorOperations::clear (busLeft, n);
            juce::FloatVectorOperations::clear (busRight, n);
        }

        for (int slot = 0; slot < numFxSlots; ++slot)
        {
            const int type = truncatedIndex (layerValue (j, cellFxType + slot), -1, numFxTypes);
            const float a = modulatedValue (layerValue (j, cellFxA + slot), layerDestination (j, targetFx1A + slot));
            fxUnits[(size_t) (2 * j + slot)].process (type, a, layerValue (j, cellFxB + slot),
                                                      layerValue (j, cellFxMix + slot), busLeft, busRight, n);
        }

        const float weight = layerWeight[(size_t) j];
        juce::FloatVectorOperations::addWithMultiply (outLeft, busLeft, weight, n);
        juce::FloatVectorOperations::addWithMultiply (outRight, busRight, weight, n);
    }
}

//==============================================================================
void VelvaraProcessor::handleMidiEvent (const juce::MidiMessage& message)
{
    if (message.isNoteOn())
        noteOn (message.getNoteNumber(), (float) message.getVelocity() / 127.0f);
    else if (message.isNoteOff (true))
        noteOff (message.getNoteNumber());
    else if (message.isAllNotesOff() || message.isAllSoundOff())
    {
        // Both controllers release every voice; neither cuts the sound.
        for (auto& voice : engineVoices)
        {
            voice.gate = false;

            if (voice.amp.isActive())
                voice.amp.noteOff();
        }
    }
}

void VelvaraProcessor::noteOn (int note, float velocity)
{
    using namespace velvara;

    const bool anyHeld = std::any_of (engineVoices.begin(), engineVoices.end(),
                                      [] (const Voice& v) { return v.note >= 0 && v.gate; });

    // A note on an empty keyboard restarts the modulation; legato notes leave it running.
    if (! anyHeld)
    {
        envPhase.fill (0.0f);

        if (globalValue (globalPathRetrig) > 0.5f)
        {
            pathPhase = 0.0f;
            pathDirection = 1.0f;
        }
    }

    const int limit = truncatedIndex (globalValue (globalVoices), 1, (int) engineVoices.size());
    int chosen = -1;

    for (int v = 0; v < limit && chosen < 0; ++v)
        if (engineVoices[(size_t) v].note == note)
            chosen = v;

    for (int v = 0; v < limit && chosen < 0; ++v)
        if (engineVoices[(size_t) v].note < 0)
            chosen = v;

    if (chosen < 0)
    {
        // Released voices go before held ones, then the oldest; on equal age the lower index stays.
        chosen = 0;

        for (int v = 1; v < limit; ++v)
        {
            const auto& candidate = engineVoices[(size_t) chosen];
            const auto& later = engineVoices[(size_t) v];

            if ((candidate.gate && ! later.gate) || (candidate.gate == later.gate && later.age < candidate.age))
                chosen = v;
        }
    }

    for (int v = limit; v < (int) engineVoices.size(); ++v)
        engineVoices[(size_t) v].note = -1;

    auto& voice = engineVoices[(size_t) chosen];
    const int previousNote = voice.note;

    // A voice that was releasing when the block began skipped this block's envelope parameters,
    // whether it still releases or has fallen idle since: it restarts with the ones the block gives
    // every other voice (from its previous note's offsets when it was varied). For a voice that was
    // idle all along they are the ones it already has.
    const bool missedBlockParameters = ! voice.gate;
    const auto blockParameters = ampParameters (voice);

    voice.note = note;
    voice.velocity = velocity;
    voice.gate = true;
    voice.age = ++noteCounter;

    if (varyModel.activeCount.load (std::memory_order_relaxed) >= 1)
    {
        varyModel.roll (voice.varyOffsets.data());
        varyModel.publishLive (voice.varyOffsets.data());
        voice.hasVaryOffsets = true;
    }
    else
    {
        voice.varyOffsets.fill (0.0f);
        voice.hasVaryOffsets = false;
    }

    // A repeated note keeps its grains and its envelope level.
    if (note != previousNote)
    {
        voice.amp.reset();

        for (auto& pool : voice.pools)
            pool.reset();
    }

    if (missedBlockParameters && note != previousNote)
        voice.amp.setParameters (blockParameters);

    voice.amp.noteOn();

    // Set after the attack has started: in release the framework's envelope would otherwise
    // recompute its release rate from the sustain level and could drop to zero.
    if (missedBlockParameters && note == previousNote)
        voice.amp.setParameters (blockParameters);
}

void VelvaraProcessor::noteOff (int note)
{
    for (auto& voice : engineVoices)
    {
        if (voice.note == note && voice.gate)
        {
            voice.gate = false;

            if (voice.amp.isActive())
                voice.amp.noteOff();
        }
    }
}

juce::ADSR::Parameters VelvaraProcessor::ampParameters (const velvara::Voice& voice) const noexcept
{
    if (voice.hasVaryOffsets && varyModel.activeCount.load (std::memory_order_relaxed) >= 1)
    {
        const auto* offsets = voice.varyOffsets.data();
        return { variedGlobalValue (globalAmpA, offsets), variedGlobalValue (globalAmpD, offsets),
                 variedGlobalValue (globalAmpS, offsets), variedGlobalValue (globalAmpR, offsets) };
    }

    return { globalValue (globalAmpA), globalValue (globalAmpD), globalValue (globalAmpS), globalValue (globalAmpR) };
}

//==============================================================================
void VelvaraProcessor::syncAudioShapes()
{
    const int version = shapeVersion.load();

    if (version == audioShapeVersion || ! velvara::ShapeLock::tryLock (shapeLock))
        return;

    audioMorphPath = morphPath;
    audioEnvelopeShapes = envelopeShapes;
    audioShapeVersion = version;
    velvara::ShapeLock::unlock (shapeLock);
}
