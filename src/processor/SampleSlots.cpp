/*
 * Loads and clears the processor's sample slots. A file is decoded into a record and published
 * through retiredSamples, so the replaced record is freed off the audio thread. The host is told
 * of a project change only when a slot changed.
 */
#include "processor/VelvaraProcessor.h"
#include "processor/SampleLoading.h"

bool VelvaraProcessor::loadSample (int layer, const juce::File& file)
{
    auto record = decodeSample (file);

    if (record == nullptr)
        return false;

    publishSample (layer, std::move (record));
    projectChanges.changed();
    return true;
}

void VelvaraProcessor::clearSample (int layer)
{
    // Read before the clear, so clearing an empty slot sends no notice.
    const bool held = samples[(size_t) layer].load() != nullptr;
    publishSample (layer, {});

    if (held)
        projectChanges.changed();
}

std::shared_ptr<const velvara::SampleData> VelvaraProcessor::decodeSample (const juce::File& file)
{
    auto reader = velvara::openSampleReader (formatManager, file);

    if (reader == nullptr)
        return {};

    return velvara::readSampleData (*reader, file.getFullPathName());
}

void VelvaraProcessor::publishSample (int layer, std::shared_ptr<const velvara::SampleData> record)
{
    retiredSamples.publish (samples[(size_t) layer], std::move (record));
}

void VelvaraProcessor::releaseRetiredSamples()
{
    retiredSamples.release();
}

bool VelvaraProcessor::retiredSamplesWaiting() const
{
    return retiredSamples.waiting() > 0 || retiredSamples.isFreeing();
}
