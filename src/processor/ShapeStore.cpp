#include "processor/VelvaraProcessor.h"
#include "processor/ShapeLock.h"

namespace
{
    // Holds the shape store's lock for the length of one record copy.
    struct ScopedShapeLock
    {
        explicit ScopedShapeLock (std::atomic<int>& w) noexcept : word (w)  { velvara::ShapeLock::lock (word); }
        ~ScopedShapeLock() noexcept                                         { velvara::ShapeLock::unlock (word); }

        std::atomic<int>& word;
    };

    bool isEnvelopeIndex (int index) noexcept
    {
        return index >= 0 && index < velvara::numEnvelopes;
    }

    // The audio thread walks count points of its copy: never let it see more than the record holds.
    velvara::Shape withValidCount (velvara::Shape shape) noexcept
    {
        shape.count = shape.validCount();
        return shape;
    }
}

velvara::Shape VelvaraProcessor::getMorphPath()
{
    const ScopedShapeLock lock (shapeLock);
    return morphPath;
}

void VelvaraProcessor::setMorphPath (const velvara::Shape& shape)
{
    const auto stored = withValidCount (shape);

    {
        const ScopedShapeLock lock (shapeLock);
        morphPath = stored;
    }

    // Only after the release: a reader that sees the new version and gets the lock sees the new shape.
    ++shapeVersion;
}

velvara::Shape VelvaraProcessor::getEnvelopeShape (int index)
{
    if (! isEnvelopeIndex (index))
        return {};

    const ScopedShapeLock lock (shapeLock);
    return envelopeShapes[(size_t) index];
}

void VelvaraProcessor::setEnvelopeShape (int index, const velvara::Shape& shape)
{
    if (! isEnvelopeIndex (index))
        return;

    const auto stored = withValidCount (shape);

    {
        const ScopedShapeLock lock (shapeLock);
        envelopeShapes[(size_t) index] = stored;
    }

    ++shapeVersion;
}
