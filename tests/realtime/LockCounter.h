#pragma once

#include <cstddef>

// Counts the locks that the calling thread takes while counting is on. The executable that links
// LockCounter.cpp replaces the C library's mutex and read-write lock calls (which std::mutex, the
// framework's critical sections and its message manager all reach); other threads and the time
// outside a counted stretch are not counted. A try-lock is not counted: it never waits.
namespace quorveltest
{
    void startCountingLocks() noexcept;
    std::size_t stopCountingLocks() noexcept;   // locks taken since startCountingLocks, on this thread
}
