/*
 * Tries 21 times at once (0 through immediateRetries), then yields between tries until one
 * succeeds.
 */
#include "processor/ShapeLock.h"
#include "platform/Platform.h"

namespace velvara
{
    void ShapeLock::lock (std::atomic<int>& word) noexcept
    {
        for (int attempt = 0; attempt <= immediateRetries; ++attempt)
            if (tryLock (word))
                return;

        do
        {
            platform::yieldThread();
        }
        while (! tryLock (word));
    }
}
