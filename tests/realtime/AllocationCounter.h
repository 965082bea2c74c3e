#pragma once

#include <cstddef>

// Counts the heap allocations that the calling thread makes while counting is on. The executable
// that links AllocationCounter.cpp replaces the C allocator (which operator new, the framework's
// buffers and the standard containers all reach); other threads and the time outside a counted
// stretch are not counted.
namespace quorveltest
{
    void startCounting() noexcept;
    std::size_t stopCounting() noexcept;   // allocations since startCounting, on this thread
}
