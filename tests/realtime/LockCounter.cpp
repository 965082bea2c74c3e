#include "realtime/LockCounter.h"

#include <pthread.h>

// glibc's own lock calls under their internal names (kept for old binaries only, so bound by
// version); the definitions below take the public ones for the whole process, the shared
// libraries included.
extern "C"
{
    int quorvelRealMutexLock (pthread_mutex_t*) noexcept;
    int quorvelRealReadLock (pthread_rwlock_t*) noexcept;
    int quorvelRealWriteLock (pthread_rwlock_t*) noexcept;
}

__asm__ (".symver quorvelRealMutexLock, __pthread_mutex_lock@GLIBC_2.2.5");
__asm__ (".symver quorvelRealReadLock, __pthread_rwlock_rdlock@GLIBC_2.2.5");
__asm__ (".symver quorvelRealWriteLock, __pthread_rwlock_wrlock@GLIBC_2.2.5");

namespace
{
    // Plain thread-locals of the executable: static TLS, reachable without allocating or locking.
    thread_local bool counting = false;
    thread_local std::size_t locks = 0;

    inline void count() noexcept
    {
        if (counting)
            ++locks;
    }
}

namespace quorveltest
{
    void startCountingLocks() noexcept
    {
        locks = 0;
        counting = true;
    }

    std::size_t stopCountingLocks() noexcept
    {
        counting = false;
        return locks;
    }
}

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m) noexcept     { count(); return quorvelRealMutexLock (m); }
    int pthread_rwlock_rdlock (pthread_rwlock_t* l) noexcept { count(); return quorvelRealReadLock (l); }
    int pthread_rwlock_wrlock (pthread_rwlock_t* l) noexcept { count(); return quorvelRealWriteLock (l); }
}
