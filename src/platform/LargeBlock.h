#pragma once

#include <cstddef>
#include <cstdint>

namespace velvara::platform
{
    // Zeroed memory for a large picture, given back to the system when freed. Where the system
    // offers huge pages the block asks for them: every small page is a fault on its first touch,
    // and on a virtual machine a fault can cost more than painting the page (a 2496 x 1392 picture:
    // about 40 ms of faults in small pages, 1 ms in huge ones).
    class LargeBlock
    {
    public:
        LargeBlock() noexcept = default;

        // Throws std::bad_alloc when the system has no memory to give.
        explicit LargeBlock (std::size_t bytes);
        ~LargeBlock();

        LargeBlock (LargeBlock&& other) noexcept;
        LargeBlock& operator= (LargeBlock&& other) noexcept;
        LargeBlock (const LargeBlock&) = delete;
        LargeBlock& operator= (const LargeBlock&) = delete;

        std::uint8_t* data() const noexcept     { return start; }
        std::size_t size() const noexcept       { return bytes; }

        // Blocks from this size up are worth the huge-page request.
        static constexpr std::size_t hugePageSize = 2 * 1024 * 1024;

    private:
        void release() noexcept;

        void* mapping = nullptr;
        std::size_t mappedBytes = 0;
        std::uint8_t* start = nullptr;
        std::size_t bytes = 0;
    };
}
