#include "processor/VelvaraProcessor.h"
#include "processor/SampleLoading.h"

bool VelvaraProcessor::loadSample (int layer, const juce::File& file)
{
    auto reader = velvara::openSampleReader (formatManager, file);

    if (reader == nullptr)
        return false;

    auto record = velvara::readSampleData (*reader, file.getFullPathName());

    if (record == nullptr)
        return false;

    retireSample (samples[(size_t) layer].exchange (std::move (record)));
    return true;
}

void VelvaraProcessor::clearSample (int layer)
{
    retireSample (samples[(size_t) layer].exchange ({}));
}

void VelvaraProcessor::retireSample (std::shared_ptr<const velvara::SampleData> old)
{
    const std::scoped_lock lock (retireLock);

    if (old != nullptr)
        retiredSamples.push_back (std::move (old));

    releaseRetiredLocked();
}

void VelvaraProcessor::releaseRetiredSamples()
{
    const std::scoped_lock lock (retireLock);
    releaseRetiredLocked();
}

void VelvaraProcessor::releaseRetiredLocked()
{
    // A replaced record has left its slot, so no new reader can pick it up: once the list is its
    // only holder, the audio thread has let go of it and it can be freed here.
    std::erase_if (retiredSamples, [] (const auto& record) { return record.use_count() == 1; });
}
