#include "realtime/AllocationCounter.h"


// glibc's own allocator under its internal names; the definitions below take the public ones for
// the whole process, the shared libraries included.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);
}

namespace
{
    // Plain thread-locals of the executable: static TLS, reachable without allocating.
    thread_local bool counting = false;
    thread_local std::size_t allocations = 0;

    inline void count() noexcept
    {
        if (counting)
            ++allocations;
    }
}

namespace quorveltest
{
    void startCounting() noexcept
    {
        allocations = 0;
        counting = true;
    }

    std::size_t stopCounting() noexcept
    {
        counting = false;
        return allocations;
    }
}

extern "C"
{
    void* malloc (std::size_t size)                 { count(); return __libc_malloc (size); }
    void* calloc (std::size_t n, std::size_t size)  { count(); return __libc_calloc (n, size); }
    void* realloc (void* p, std::size_t size)       { count(); return __libc_realloc (p, size); }
    void* memalign (std::size_t a, std::size_t size){ count(); return __libc_memalign (a, size); }
    void* aligned_alloc (std::size_t a, std::size_t size) { count(); return __libc_memalign (a, size); }
    void free (void* p)                             { __libc_free (p); }

    int posix_memalign (void** result, std::size_t a, std::size_t size)
    {
        count();
        void* p = __libc_memalign (a, size);

        if (p == nullptr)
            return 12; // ENOMEM

        *result = p;
        return 0;
    }
}
