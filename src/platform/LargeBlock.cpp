#include "platform/LargeBlock.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#if defined (__linux__)
 #include <sys/mman.h>
#endif

namespace velvara::platform
{
    LargeBlock::LargeBlock (std::size_t size)
        : bytes (size)
    {
        if (size == 0)
            return;

       #if defined (__linux__)
        if (size >= hugePageSize)
        {
            // Reserved one huge page longer, so the block can start on a huge-page boundary; the
            // slack is never touched and costs no memory.
            const auto length = size + hugePageSize;
            auto* m = ::mmap (nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

            if (m != MAP_FAILED)
            {
                mapping = m;
                mappedBytes = length;
                const auto address = (reinterpret_cast<std::uintptr_t> (m) + hugePageSize - 1) & ~(std::uintptr_t) (hugePageSize - 1);
                start = reinterpret_cast<std::uint8_t*> (address);
               #if defined (MADV_HUGEPAGE)
                // Whole huge pages from the start, none reaching past the mapping: advice beyond
                // its end would land on whatever mapping follows. A huge page the mapping does not
                // hold whole could never be made anyway.
                const auto lastBoundary = (reinterpret_cast<std::uintptr_t> (m) + length) & ~(std::uintptr_t) (hugePageSize - 1);
                const auto end = std::min (address + ((size + hugePageSize - 1) & ~(hugePageSize - 1)), lastBoundary);
                ::madvise (start, end - address, MADV_HUGEPAGE);
               #endif
                return;
            }
        }
       #endif

        start = static_cast<std::uint8_t*> (std::calloc (size, 1));

        if (start == nullptr)
            throw std::bad_alloc();
    }

    LargeBlock::~LargeBlock()
    {
        release();
    }

    LargeBlock::LargeBlock (LargeBlock&& other) noexcept
        : mapping (std::exchange (other.mapping, nullptr)),
          mappedBytes (std::exchange (other.mappedBytes, 0)),
          start (std::exchange (other.start, nullptr)),
          bytes (std::exchange (other.bytes, 0))
    {
    }

    LargeBlock& LargeBlock::operator= (LargeBlock&& other) noexcept
    {
        if (this != &other)
        {
            release();
            mapping = std::exchange (other.mapping, nullptr);
            mappedBytes = std::exchange (other.mappedBytes, 0);
            start = std::exchange (other.start, nullptr);
            bytes = std::exchange (other.bytes, 0);
        }

        return *this;
    }

    void LargeBlock::release() noexcept
    {
       #if defined (__linux__)
        if (mapping != nullptr)
            ::munmap (mapping, mappedBytes);
        else
       #endif
            std::free (start);

        mapping = nullptr;
        mappedBytes = 0;
        start = nullptr;
        bytes = 0;
    }
}
