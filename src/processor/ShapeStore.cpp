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

    // Point for point, exactly: only a shape that stays what it was is no change.
    bool samePoints (const velvara::Shape& a, const velvara::Shape& b) noexcept
    {
        if (a.validCount() != b.validCount())
            return false;

        for (int i = 0; i < a.validCount(); ++i)
            if (a.points[(size_t) i].x != b.points[(size_t) i].x || a.points[(size_t) i].y != b.points[(size_t) i].y)
                return false;

        return true;
    }
}

velvara::Shape VelvaraProcessor::getMorphPath()
{
    const ScopedShapeLock lock (shapeLock);
    return morphPath;
}

void VelvaraProcessor::setMorphPath (const velvara::Shape& shape)
{
    if (storeShape (morphPath, shape))
        projectChanges.changed();
}

void VelvaraProcessor::storeMorphPath (const velvara::Shape& shape)
{
    storeShape (morphPath, shape);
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
    if (isEnvelopeIndex (index) && storeShape (envelopeShapes[(size_t) index], shape))
        projectChanges.changed();
}

void VelvaraProcessor::storeEnvelopeShape (int index, const velvara::Shape& shape)
{
    if (isEnvelopeIndex (index))
        storeShape (envelopeShapes[(size_t) index], shape);
}

bool VelvaraProcessor::storeShape (velvara::Shape& target, const velvara::Shape& shape)
{
    const auto stored = withValidCount (shape);
    bool changed = false;

    {
        const ScopedShapeLock lock (shapeLock);
        changed = ! samePoints (target, stored);
        target = stored;
    }

    // Only after the release: a reader that sees the new version and gets the lock sees the new shape.
    ++shapeVersion;
    return changed;
}
