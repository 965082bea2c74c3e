/*
 * Runs a VST 3 plug-in under a test host that times each call into it and records how the plug-in
 * calls back. Module loads the shared library and its factory. Instance builds the component and
 * controller on the UI thread, processes blocks with preallocated parameter and event lists, and
 * opens the editor in an X11 window. UiThread is a poll loop that runs posted tasks, host and
 * plug-in file descriptors and plug-in timers, while StrictHost adds a real-time audio thread fed
 * by its own task queue. Calls keeps the timings, the callbacks that arrive on a thread already
 * inside a guarded host call, and a watchdog that ends the process when a call hangs. Tasks posted
 * back to the UI thread carry the instance's alive token, so they do nothing once it has
 * terminated.
 */
#include "host/StrictHost.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xcomposite.h>

#include <public.sdk/source/common/memorystream.h>

// The SDK declares these interfaces' ids; a host defines the ones its sources use.
namespace Steinberg
{
    DEF_CLASS_IID (IPlugView)
    DEF_CLASS_IID (IPlugFrame)
    DEF_CLASS_IID (Linux::IRunLoop)
    DEF_CLASS_IID (Linux::IEventHandler)
    DEF_CLASS_IID (Linux::ITimerHandler)
}

namespace quorveltest::strict
{
    namespace
    {
        // Wall time from start to now in fractional milliseconds, measured on the same Clock the
        // calls are stamped with.
        double millisecondsSince (Clock::time_point start)
        {
            return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
        }

        // The scheduler's account of this thread: time on a CPU, and time waiting, runnable, for one.
        struct CpuTimes { std::uint64_t onCpu = 0, waiting = 0; };

        // Reads the first two fields of the thread's schedstat file: nanoseconds run on a CPU, and
        // nanoseconds spent runnable in the queue. Any failure to open, read or parse gives two
        // zeros. The buffer keeps one byte back so that sscanf always sees a terminated string.
        CpuTimes cpuTimes()
        {
            char text[128] {};
            const int fd = ::open ("/proc/thread-self/schedstat", O_RDONLY);

            if (fd < 0)
                return {};

            const auto n = ::read (fd, text, sizeof (text) - 1);
            ::close (fd);
            unsigned long long onCpu = 0, waiting = 0;

            if (n <= 0 || std::sscanf (text, "%llu %llu", &onCpu, &waiting) != 2)
                return {};

            return { onCpu, waiting };
        }

        // Answers queryInterface for an object that exposes one interface. Asking for that
        // interface or for FUnknown yields the object cast to Interface, with one reference added.
        // Anything else clears the out pointer and returns kNoInterface.
        template <typename Interface, typename Object>
        tresult answer (Object* object, const TUID asked, void** obj)
        {
            if (FUnknownPrivate::iidEqual (asked, Interface::iid) || FUnknownPrivate::iidEqual (asked, FUnknown::iid))
            {
                object->addRef();
                *obj = static_cast<Interface*> (object);
                return kResultOk;
            }

            *obj = nullptr;
            return kNoInterface;
        }

        // Copies the stream's whole buffer, from the start up to its size, whatever the current
        // seek position is.
        std::vector<char> bytesOf (MemoryStream& stream)
        {
            return { stream.getData(), stream.getData() + stream.getSize() };
        }

        // A stream a plug-in reads a state from, as its own object.
        IPtr<MemoryStream> streamOf (const std::vector<char>& bytes)
        {
            // owned adopts the initial reference, so the returned IPtr holds the only one and
            // frees the stream when the caller drops it.
            auto stream = owned (new MemoryStream());
            int32 written = 0;
            stream->write (const_cast<char*> (bytes.data()), (int32) bytes.size(), &written);
            // Rewinds after writing, because write leaves the position at the end and the plug-in
            // would otherwise read nothing.
            stream->seek (0, IBStream::kIBSeekSet, nullptr);
            return stream;
        }
    }

    //==============================================================================
    Calls::Scope::Scope (Calls& c, const std::string& w, Bound b)
        : calls (c), start (Clock::now()), what (w), bound (b)
    {
        // The counters and the clock are read before the lock is taken, so any wait for the lock
        // counts toward this call's own interval. The inFlight entry lets the watchdog see the
        // call as running until the destructor erases it.
        const auto times = cpuTimes();
        onCpuAtStart = times.onCpu;
        waitedAtStart = times.waiting;
        const std::scoped_lock guard (calls.lock);
        // Ids are unique within one Calls, so two concurrent calls with the same name keep
        // separate inFlight entries.
        id = calls.nextId++;
        calls.inFlight[id] = { what, start };
    }

    Calls::Scope::~Scope()
    {
        // Splits the wall time into parts, converting nanosecond counters to milliseconds.
        // Subtracting the time spent runnable but waiting for a CPU gives the run time;
        // subtracting the CPU time as well leaves the time blocked or asleep. For example, 10 ms
        // of wall time with 2 ms waiting and 5 ms on a CPU records 8 ms and 3 ms. max clamps
        // either value at zero.
        const auto wall = millisecondsSince (start);
        const auto times = cpuTimes();
        const auto onCpu = (double) (times.onCpu - onCpuAtStart) / 1.0e6;
        const auto waited = (double) (times.waiting - waitedAtStart) / 1.0e6;
        const std::scoped_lock guard (calls.lock);
        calls.inFlight.erase (id);
        calls.done.push_back ({ what, wall, std::max (0.0, wall - waited), std::max (0.0, wall - waited - onCpu), bound });
    }

    // Marks this thread as inside the named host call. Until the Guard is destroyed, a callback
    // reported through callback on this same thread counts as a reentry. Guards do not stack: the
    // destructor clears the thread rather than restoring an earlier one.
    Calls::Guard::Guard (Calls& c, const std::string& what) : calls (c)
    {
        calls.guardedCall = what;
        calls.guardedThread = std::this_thread::get_id();
    }

    Calls::Guard::~Guard()
    {
        calls.guardedThread = std::thread::id();
    }

    bool Calls::isGuardedThread() const
    {
        return guardedThread.load() == std::this_thread::get_id();
    }

    // Only the guarded thread records anything. A callback from any other thread is ignored, and
    // so is one made when no Guard is alive, because the default id matches no running thread.
    void Calls::callback (const std::string& what)
    {
        if (guardedThread.load() != std::this_thread::get_id())
            return;

        const std::scoped_lock guard (lock);
        reentered.push_back (what + " from inside " + guardedCall);
    }

    // Returns a copy taken under the lock, so callers can iterate over it while other threads keep
    // timing calls.
    std::vector<Calls::Timing> Calls::timings() const
    {
        const std::scoped_lock guard (lock);
        return done;
    }

    std::vector<std::string> Calls::reentries() const
    {
        const std::scoped_lock guard (lock);
        return reentered;
    }

    // Filters a copy from timings(), so the lock is not held while isSlow is evaluated for each
    // entry.
    std::vector<Calls::Timing> Calls::slowCalls() const
    {
        std::vector<Timing> slow;

        for (const auto& t : timings())
            if (t.isSlow())
                slow.push_back (t);

        return slow;
    }

    // Returns a default Timing when no call of that bound was recorded. Among equal run times the
    // first one seen wins, because the comparison is strict.
    Calls::Timing Calls::slowest (Bound bound) const
    {
        Timing worst;

        for (const auto& t : timings())
            if (t.bound == bound && t.runMs > worst.runMs)
                worst = t;

        return worst;
    }

    // The context text is used only to label a failure report.
    void Calls::setContext (const std::string& text)
    {
        const std::scoped_lock guard (lock);
        context = text;
    }

    // The deadline is fixed here, with the limit truncated to whole milliseconds. The watchdog
    // member must not be joinable at this point, because assigning over a running std::thread
    // terminates the program, so stopWatchdog comes between two starts.
    void Calls::startWatchdog (double caseLimitMs)
    {
        const std::scoped_lock guard (watchdogLock);
        caseDeadline = Clock::now() + std::chrono::milliseconds ((int64_t) caseLimitMs);
        watching = true;
        watchdog = std::thread ([this] { watch(); });
    }

    // Clears the flag under watchdogLock so the watcher sees it after waking, then wakes it at
    // once instead of letting it wait out its 50 ms. With no watchdog running the join is skipped,
    // which is why the destructor can call this unconditionally.
    void Calls::stopWatchdog()
    {
        {
            const std::scoped_lock guard (watchdogLock);
            watching = false;
        }

        watchdogWake.notify_all();

        if (watchdog.joinable())
            watchdog.join();
    }

    Calls::~Calls()
    {
        stopWatchdog();
    }

    // Wakes every 50 ms, or on notify, and takes watchdogLock and then lock, always in that order.
    // wait_for releases watchdogLock while waiting, so stopWatchdog can take it. Any call in
    // flight for longer than hangMs, or the case running past its deadline, ends the process
    // through fail.
    void Calls::watch()
    {
        std::unique_lock wait (watchdogLock);

        while (watching)
        {
            watchdogWake.wait_for (wait, std::chrono::milliseconds (50));

            if (! watching)
                break;

            const std::scoped_lock guard (lock);

            for (const auto& [id, call] : inFlight)
                if (millisecondsSince (call.start) > hangMs)
                    fail ("deadlock: " + call.what + " has not returned after " + std::to_string ((int) hangMs / 1000) + " s");

            if (Clock::now() > caseDeadline)
                fail ("the case ran past its time limit");
        }
    }

    void Calls::fail (const std::string& why)
    {
        // Called with the lock held. The stuck thread cannot be freed: the run ends here.
        std::string report = "\n[strict host] " + why + (context.empty() ? "" : " (" + context + ")") + "\n";

        for (const auto& [id, call] : inFlight)
            report += "  in flight: " + call.what + " (" + std::to_string ((int) millisecondsSince (call.start)) + " ms)\n";

        for (const auto& r : reentered)
            report += "  callback inside the host's call: " + r + "\n";

        // stdout is flushed first so the test's own output comes before the report. _Exit then
        // ends the process without running destructors or atexit handlers, which could otherwise
        // block on the thread that never returned.
        std::fflush (stdout);
        std::fputs (report.c_str(), stderr);
        std::fflush (stderr);
        std::_Exit (1);
    }

    //==============================================================================
    UiThread::UiThread (Calls& c) : calls (c)
    {
        // The eventfd is a counter: each post adds one, and a single read in run resets it, so any
        // number of posts between two polls costs one wakeup. It is non-blocking so that neither
        // side can stall on it.
        wakeFd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
        // The constructor waits for the new thread to report its id, so id is set before any
        // caller can ask whether it is on the UI thread; that wait also keeps the captured promise
        // alive long enough.
        std::promise<std::thread::id> started;
        auto startedId = started.get_future();
        thread = std::thread ([this, &started]
        {
            started.set_value (std::this_thread::get_id());
            run();
        });
        id = startedId.get();
    }

    // Setting quit alone would not end a poll that waits up to 50 ms or on file descriptors. The
    // empty task writes the eventfd so that run wakes, finishes its pass and sees quit before the
    // join.
    UiThread::~UiThread()
    {
        quit = true;
        post ([] {});
        thread.join();
        ::close (wakeFd);
    }

    // The task is queued under the lock before the eventfd is written, so when run wakes, the task
    // is already there to be taken.
    void UiThread::post (std::function<void()> task)
    {
        {
            const std::scoped_lock guard (lock);
            tasks.push_back (std::move (task));
        }

        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    }

    void UiThread::addHostFd (int fd, std::function<void()> onReadable)
    {
        const std::scoped_lock guard (lock);
        hostFds.emplace_back (fd, std::move (onReadable));
    }

    // A given loop may register a given fd only once; a second registration on the same loop is
    // refused, although another loop may share the fd. The empty post wakes run so that its next
    // poll includes the new fd.
    bool UiThread::addFd (RunLoop* loop, Linux::IEventHandler* handler, int fd)
    {
        {
            const std::scoped_lock guard (lock);

            if (std::any_of (fds.begin(), fds.end(), [&] (const Fd& f) { return f.loop == loop && f.fd == fd; }))
                return false;

            fds.push_back ({ loop, handler, fd });
        }

        post ([] {});
        return true;
    }

    // A null handler removes every fd of the loop, and the RunLoop destructor relies on this.
    void UiThread::removeFds (RunLoop* loop, Linux::IEventHandler* handler)
    {
        const std::scoped_lock guard (lock);
        fds.erase (std::remove_if (fds.begin(), fds.end(), [&] (const Fd& f)
                                   { return f.loop == loop && (handler == nullptr || f.handler == handler); }),
                   fds.end());
    }

    // Repeats are at least 1 ms apart, but the first deadline uses the interval as given, so an
    // interval of 0 fires on the next pass and then every 1 ms.
    void UiThread::addTimer (RunLoop* loop, Linux::ITimerHandler* handler, int intervalMs)
    {
        {
            const std::scoped_lock guard (lock);
            timers.push_back ({ loop, handler, std::max (1, intervalMs), Clock::now() + std::chrono::milliseconds (intervalMs) });
        }

        post ([] {});
    }

    void UiThread::removeTimers (RunLoop* loop, Linux::ITimerHandler* handler)
    {
        const std::scoped_lock guard (lock);
        timers.erase (std::remove_if (timers.begin(), timers.end(), [&] (const Timer& t)
                                      { return t.loop == loop && (handler == nullptr || t.handler == handler); }),
                      timers.end());
    }

    int UiThread::fdsOf (const RunLoop* loop) const
    {
        const std::scoped_lock guard (lock);
        return (int) std::count_if (fds.begin(), fds.end(), [&] (const Fd& f) { return f.loop == loop; });
    }

    // Each pass runs every queued task, then polls, then serves host fds, plug-in fds, due timers
    // and the untilTrue checks, in that order.
    void UiThread::run()
    {
        while (! quit)
        {
            // Tasks are taken one at a time and run outside the lock. A task may therefore post
            // more work, and this same loop drains it before polling.
            for (;;)
            {
                std::function<void()> task;
                {
                    const std::scoped_lock guard (lock);

                    if (tasks.empty())
                        break;

                    task = std::move (tasks.front());
                    tasks.pop_front();
                }
                task();
            }

            // The poll set is rebuilt on every pass: the eventfd at index 0, host fds next,
            // plug-in fds after them. The copies made here are what the dispatch below indexes, so
            // an fd registered during dispatch waits for the next pass.
            std::vector<pollfd> polled { { wakeFd, POLLIN, 0 } };
            std::vector<std::function<void()>> hostCallbacks;
            std::vector<Fd> plugInFds;
            int timeoutMs = 50;
            {
                const std::scoped_lock guard (lock);

                for (const auto& [fd, callback] : hostFds)
                {
                    polled.push_back ({ fd, POLLIN, 0 });
                    hostCallbacks.push_back (callback);
                }

                for (const auto& f : fds)
                {
                    polled.push_back ({ f.fd, POLLIN, 0 });
                    plugInFds.push_back (f);
                }

                // The timeout shrinks to the nearest timer deadline and stays between 0 and 50 ms.
                // With timers due in 16 ms and 100 ms the poll waits at most 16 ms; an overdue
                // timer gives 0.
                for (const auto& t : timers)
                    timeoutMs = std::min (timeoutMs, std::max (0, (int) std::chrono::duration_cast<std::chrono::milliseconds> (t.next - Clock::now()).count()));

                // A task posted since the drain above is run on the next pass without waiting on
                // poll.
                if (! tasks.empty())
                    timeoutMs = 0;
            }

            ::poll (polled.data(), (nfds_t) polled.size(), timeoutMs);

            // Reading drains the counter, so the next poll blocks again instead of returning at
            // once.
            if ((polled[0].revents & POLLIN) != 0)
            {
                std::uint64_t count = 0;
                [[maybe_unused]] const auto read = ::read (wakeFd, &count, sizeof (count));
            }

            // Host callbacks run only on POLLIN and are not timed.
            for (size_t i = 0; i < hostCallbacks.size(); ++i)
                if ((polled[1 + i].revents & POLLIN) != 0)
                    hostCallbacks[i]();

            for (size_t i = 0; i < plugInFds.size(); ++i)
            {
                // Plug-in handlers are also called on hangup or error, so the plug-in learns that
                // an fd was closed or failed.
                if ((polled[1 + hostCallbacks.size() + i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                    continue;

                const auto& f = plugInFds[i];
                bool stillRegistered = false;
                {
                    // An earlier handler may have unregistered this one meanwhile.
                    const std::scoped_lock guard (lock);
                    stillRegistered = std::any_of (fds.begin(), fds.end(), [&] (const Fd& r)
                                                   { return r.loop == f.loop && r.handler == f.handler && r.fd == f.fd; });
                }

                if (! stillRegistered)
                    continue;

                // While any editor is still opening, the call is booked under the building bound
                // instead of dispatch.
                ++fdCalls;
                calls.time ("onFDIsSet", [&] { f.handler->onFDIsSet (f.fd); return 0; },
                            editorsOpening == 0 ? Calls::Bound::dispatch : Calls::Bound::building);
            }

            // Due timers are collected and rescheduled under the lock, then called without it, so
            // a handler may register or remove timers.
            std::vector<Linux::ITimerHandler*> due;
            {
                const std::scoped_lock guard (lock);
                const auto now = Clock::now();

                for (auto& t : timers)
                    if (t.next <= now)
                    {
                        due.push_back (t.handler);
                        // The next deadline counts from now rather than from the missed one, so a
                        // late pass does not fire a burst of catch-up calls.
                        t.next = now + std::chrono::milliseconds (t.intervalMs);
                    }
            }

            for (auto* handler : due)
                calls.time ("onTimer", [&] { handler->onTimer(); return 0; },
                            editorsOpening == 0 ? Calls::Bound::dispatch : Calls::Bound::building);

            // A check that returns true is removed. One that returns false runs again on the next
            // pass, at most about 50 ms later.
            checks.erase (std::remove_if (checks.begin(), checks.end(), [] (auto& check) { return check(); }), checks.end());
        }
    }

    // This takes no lock, unlike post. checks is read and erased by run, so a call from any thread
    // but the UI thread would race with it.
    void UiThread::untilTrue (std::function<bool()> check)
    {
        checks.push_back (std::move (check));
    }

    //==============================================================================
    RunLoop::~RunLoop()
    {
        // Drops every fd and timer this loop registered, whatever handler they belong to, so run
        // keeps no entries from a loop that no longer exists.
        ui.removeFds (this, nullptr);
        ui.removeTimers (this, nullptr);
    }

    // Refuses a null handler, and refuses a second registration of the same fd on this loop.
    tresult PLUGIN_API RunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
    {
        if (handler == nullptr)
            return kInvalidArgument;

        return ui.addFd (this, handler, fd) ? kResultTrue : kInvalidArgument;
    }

    tresult PLUGIN_API RunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
    {
        ui.removeFds (this, handler);
        return kResultTrue;
    }

    // The interval goes through addTimer, which keeps repeats at 1 ms or more.
    tresult PLUGIN_API RunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval ms)
    {
        if (handler == nullptr)
            return kInvalidArgument;

        ui.addTimer (this, handler, (int) ms);
        return kResultTrue;
    }

    tresult PLUGIN_API RunLoop::unregisterTimer (Linux::ITimerHandler* handler)
    {
        ui.removeTimers (this, handler);
        return kResultTrue;
    }

    // Only IRunLoop and FUnknown are answered.
    tresult PLUGIN_API RunLoop::queryInterface (const TUID asked, void** obj)
    {
        return answer<Linux::IRunLoop> (this, asked, obj);
    }

    //==============================================================================
    Module::Module (const std::string& path)
    {
        // RTLD_NOW resolves every symbol at load, so a missing one is reported here through
        // dlerror rather than on first use. RTLD_LOCAL keeps the plug-in's symbols out of later
        // lookups.
        handle = ::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
        {
            problem = ::dlerror();
            return;
        }

        using Entry = bool (*) (void*);
        using GetFactory = IPluginFactory* (PLUGIN_API*) ();
        auto entry = reinterpret_cast<Entry> (::dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<GetFactory> (::dlsym (handle, "GetPluginFactory"));

        // ModuleEntry receives the dlopen handle and must return true before the factory is
        // fetched. Any failure leaves problem set and pluginFactory null.
        if (entry == nullptr || getFactory == nullptr || ! entry (handle))
        {
            problem = "ModuleEntry or GetPluginFactory failed";
            return;
        }

        pluginFactory = getFactory();

        if (pluginFactory == nullptr)
            problem = "no factory";
    }

    // The factory is released before ModuleExit and dlclose, because its code lives in the library
    // that is about to be unloaded.
    Module::~Module()
    {
        if (pluginFactory != nullptr)
            pluginFactory->release();

        if (handle != nullptr)
        {
            if (auto exit = reinterpret_cast<bool (*)()> (::dlsym (handle, "ModuleExit")))
                exit();

            ::dlclose (handle);
        }
    }

    //==============================================================================
    // Parameter changes for one block, without allocating on the audio thread.
    class Instance::Changes : public Vst::IParameterChanges
    {
    public:
        // Holds one parameter's points for one block in a fixed array of 16, so adding a point
        // never allocates. A seventeenth point is refused with kResultFalse.
        class Queue : public Vst::IParamValueQueue
        {
        public:
            Vst::ParamID PLUGIN_API getParameterId() override   { return id; }
            int32 PLUGIN_API getPointCount() override           { return count; }

            tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
            {
                if (index < 0 || index >= count)
                    return kResultFalse;

                offset = points[(size_t) index].first;
                value = points[(size_t) index].second;
                return kResultTrue;
            }

            tresult PLUGIN_API addPoint (int32 offset, Vst::ParamValue value, int32& index) override
            {
                if (count >= (int32) points.size())
                    return kResultFalse;

                index = count++;
                points[(size_t) index] = { offset, value };
                return kResultTrue;
            }

            tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override   { return answer<Vst::IParamValueQueue> (this, asked, obj); }
            // Reference counting does nothing and returns 1. Queues live inside their Changes,
            // which the Instance owns, so nothing a plug-in does with addRef or release frees
            // them.
            uint32 PLUGIN_API addRef() override    { return 1; }
            uint32 PLUGIN_API release() override   { return 1; }

            Vst::ParamID id = 0;
            int32 count = 0;
            std::array<std::pair<int32, Vst::ParamValue>, 16> points {};
        };

        // All queues are created up front. clear only resets used, and addParameterData zeroes a
        // queue's count when it hands the queue out again, so no block allocates.
        explicit Changes (size_t capacity) : queues (capacity) {}

        void clear() noexcept   { used = 0; }

        int32 PLUGIN_API getParameterCount() override   { return (int32) used; }

        Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
        {
            return index >= 0 && (size_t) index < used ? &queues[(size_t) index] : nullptr;
        }

        // Returns the existing queue for an id already added this block, so repeated changes to
        // one parameter become points on one queue. A new id takes the next free queue, and null
        // comes back once all are used. With capacity 3 and ids 5, 7, 5, 9, 2: 5 and 7 take queues
        // 0 and 1, the second 5 gets queue 0, 9 takes queue 2, and 2 gets null.
        Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
        {
            for (size_t i = 0; i < used; ++i)
                if (queues[i].id == id)
                {
                    index = (int32) i;
                    return &queues[i];
                }

            if (used >= queues.size())
                return nullptr;

            index = (int32) used;
            auto& q = queues[used++];
            q.id = id;
            q.count = 0;
            return &q;
        }

        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override   { return answer<Vst::IParameterChanges> (this, asked, obj); }
        uint32 PLUGIN_API addRef() override    { return 1; }
        // The Changes objects are owned by the Instance through unique_ptr, so these counts do
        // nothing.
        uint32 PLUGIN_API release() override   { return 1; }

    private:
        std::vector<Queue> queues;
        size_t used = 0;
    };

    class Instance::Events : public Vst::IEventList
    {
    public:
        // The capacity is fixed at 256 and addEvent refuses to go past it, so the list never
        // reallocates on the audio thread. std::vector::clear keeps that capacity.
        Events() { list.reserve (256); }

        void clear() noexcept   { list.clear(); }

        int32 PLUGIN_API getEventCount() override   { return (int32) list.size(); }

        tresult PLUGIN_API getEvent (int32 index, Vst::Event& e) override
        {
            if (index < 0 || (size_t) index >= list.size())
                return kResultFalse;

            e = list[(size_t) index];
            return kResultTrue;
        }

        tresult PLUGIN_API addEvent (Vst::Event& e) override
        {
            if (list.size() >= list.capacity())
                return kResultFalse;

            list.push_back (e);
            return kResultTrue;
        }

        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override   { return answer<Vst::IEventList> (this, asked, obj); }
        uint32 PLUGIN_API addRef() override    { return 1; }
        uint32 PLUGIN_API release() override   { return 1; }

    private:
        std::vector<Vst::Event> list;
    };

    // The editor's frame: resizes the host's window and hands out the run loop.
    class Instance::Frame : public IPlugFrame
    {
    public:
        // The Instance and the RunLoop must outlive the frame; the Instance destroys it in
        // closeEditor after the view has let go of it.
        Frame (Instance& i, RunLoop& l) : instance (i), loop (l) {}

        tresult PLUGIN_API resizeView (IPlugView* view, ViewRect* rect) override
        {
            if (view == nullptr || rect == nullptr)
                return kInvalidArgument;

            // The host window is resized before the view is told, so onSize sees a window that
            // already has the new size, and XSync waits until the server has made the change.
            // Sizes below 1 become 1, because X rejects zero-sized windows.
            if (auto* d = static_cast<Display*> (instance.host.display()))
            {
                XResizeWindow (d, (Window) instance.window, (unsigned) std::max (1, rect->getWidth()), (unsigned) std::max (1, rect->getHeight()));
                XSync (d, False);
            }

            return instance.host.calls.time ("onSize", [&] { return view->onSize (rect); });
        }

        tresult PLUGIN_API queryInterface (const TUID asked, void** obj) override
        {
            // Besides IPlugFrame and FUnknown, the frame answers IRunLoop with the loop it was
            // built with, adding a reference to that loop.
            if (FUnknownPrivate::iidEqual (asked, Linux::IRunLoop::iid))
            {
                loop.addRef();
                *obj = static_cast<Linux::IRunLoop*> (&loop);
                return kResultOk;
            }

            return answer<IPlugFrame> (this, asked, obj);
        }

        uint32 PLUGIN_API addRef() override    { return 1; }
        uint32 PLUGIN_API release() override   { return 1; }

    private:
        Instance& instance;
        RunLoop& loop;
    };

    //==============================================================================
    Instance::Instance (StrictHost& h, int sampleRate, int blockSize) : host (h)
    {
        // Everything from creating the component to reading parameters runs on the UI thread, in
        // order, and stops at the first missing object with problem set.
        host.ui.call ([&]
        {
            auto* factory = host.factory();
            PClassInfo info {};

            // The loop stops at the first class whose category is the audio effect category; info
            // then holds that class's cid for createInstance.
            for (int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
                if (factory->getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, kVstAudioEffectClass) == 0)
                    break;

            host.calls.time ("createInstance (component)", [&]
                             { return factory->createInstance (info.cid, Vst::IComponent::iid, (void**) &component); }, Calls::Bound::building);

            if (component == nullptr)
            {
                problem = "no component";
                return;
            }

            host.calls.time ("initialize (component)", [&] { return component->initialize (&host); }, Calls::Bound::building);

            TUID controllerClass {};

            if (component->getControllerClassId (controllerClass) != kResultTrue)
            {
                problem = "no controller class";
                return;
            }

            host.calls.time ("createInstance (controller)", [&]
                             { return factory->createInstance (controllerClass, Vst::IEditController::iid, (void**) &controller); }, Calls::Bound::building);

            if (controller == nullptr)
            {
                problem = "no controller";
                return;
            }

            host.calls.time ("initialize (controller)", [&] { return controller->initialize (&host); }, Calls::Bound::building);
            // The processor and both connection points are found through queryInterface. Each may
            // stay null, and connecting is skipped unless both points exist.
            component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor);
            component->queryInterface (Vst::IConnectionPoint::iid, (void**) &componentPoint);
            controller->queryInterface (Vst::IConnectionPoint::iid, (void**) &controllerPoint);

            if (componentPoint != nullptr && controllerPoint != nullptr)
            {
                // Both directions are connected inside one timed call, component to controller
                // first; only the second result is returned.
                host.calls.time ("connect", [&] { componentPoint->connect (controllerPoint); return controllerPoint->connect (componentPoint); }, Calls::Bound::building);
            }

            host.calls.time ("setComponentHandler", [&] { return controller->setComponentHandler (this); }, Calls::Bound::building);

            // The controller learns the component's state, as every host does after creating both.
            MemoryStream stream;
            host.calls.time ("getState", [&] { return component->getState (&stream); });
            // The stream is rewound so the controller reads the state from its first byte.
            stream.seek (0, IBStream::kIBSeekSet, nullptr);
            host.calls.time ("setComponentState (initial)", [&] { return controller->setComponentState (&stream); }, Calls::Bound::building);

            // Parameter ids are collected first, because rereadValues walks them to fill the
            // host's view.
            readParameters();
            rereadValues();
        });

        // start runs on the calling thread and sends its own work to the UI and audio threads.
        if (isReady())
            start (sampleRate, blockSize);
    }

    // An instance torn down by tearDownWhileARestartWaits has already closed, stopped and
    // terminated, so only the releases remain. The releases run on the UI thread, and the
    // interfaces obtained through queryInterface are released before the controller and component
    // they came from.
    Instance::~Instance()
    {
        if (! tornDown)
        {
            host.ui.call ([&] { closeEditor(); });

            if (isReady())
                stop();

            host.ui.call ([&] { terminate(); });
        }

        host.ui.call ([&]
        {
            for (FUnknown* object : std::initializer_list<FUnknown*> { componentPoint, controllerPoint, processor, controller, component })
                if (object != nullptr)
                    object->release();

            component = nullptr;
            controller = nullptr;
        });
    }

    // Sends a program change under presetLock and a Guard. If the plug-in answers with
    // restartComponent from another thread, that call blocks on the lock and raises
    // restartsWaiting. This waits up to 3 s for that, terminates while still holding the lock, and
    // returns whether a restart was seen waiting. When the lock is released, the stalled restart's
    // handler finds alive false and does nothing.
    bool Instance::tearDownWhileARestartWaits (int program)
    {
        host.ui.call ([&] { closeEditor(); });
        stop();
        tornDown = true;

        return host.ui.call ([&]
        {
            const std::scoped_lock lock (host.presetLock);
            {
                const Calls::Guard guard (host.calls, "setParamNormalized (program)");
                host.calls.time ("setParamNormalized (program)", [&] { return controller->setParamNormalized (programParam, programValue (program)); });
            }

            const bool waiting = waitFor ([this] { return restartsWaiting.load() > 0; }, 3000);
            terminate();
            return waiting;
        });
    }

    // Clearing the shared alive flag first turns every task already posted with this token into a
    // no-op. The connection points are disconnected both ways, and the controller is given a null
    // handler before its terminate. Any callback that arrives after terminated is set is counted
    // in lateCallbacks.
    void Instance::terminate()
    {
        // What the plug-in posts to the host from here on finds the instance gone.
        *alive = false;

        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }

        if (controller != nullptr)
        {
            controller->setComponentHandler (nullptr);
            host.calls.time ("terminate (controller)", [&] { return controller->terminate(); }, Calls::Bound::building);
        }

        if (component != nullptr)
            host.calls.time ("terminate (component)", [&] { return component->terminate(); }, Calls::Bound::building);

        terminated = true;
    }

    // Collects the ids of every parameter whose info could be read, skipping failures. The last
    // parameter flagged as a program change becomes programParam, with at least one step, so a
    // stepCount of 0 still gives a usable count.
    void Instance::readParameters()
    {
        const auto count = controller->getParameterCount();

        for (int32 i = 0; i < count; ++i)
        {
            Vst::ParameterInfo info {};

            if (controller->getParameterInfo (i, info) != kResultOk)
                continue;

            ids.push_back (info.id);

            if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
            {
                programParam = info.id;
                programSteps = std::max (1, (int) info.stepCount);
            }
        }
    }

    // Asks the controller for the value of each known id and writes it into view, all in one timed
    // call.
    void Instance::rereadValues()
    {
        host.calls.time ("getParamNormalized (every parameter)", [&]
        {
            for (const auto id : ids)
                view[id] = controller->getParamNormalized (id);

            return 0;
        });
    }

    // The parameter-change lists hold one queue per parameter plus 16 spare; they and the event
    // list are allocated here, off the audio thread. Setup, bus activation and setActive run on
    // the UI thread, then setProcessing runs on the audio thread.
    void Instance::start (int sampleRate, int blockSize)
    {
        rate = sampleRate;
        block = blockSize;
        inputChanges = std::make_unique<Changes> (ids.size() + 16);
        outputChanges = std::make_unique<Changes> (ids.size() + 16);
        events = std::make_unique<Events>();

        host.ui.call ([&]
        {
            Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, (double) sampleRate };
            host.calls.time ("setupProcessing", [&] { return processor->setupProcessing (setup); }, Calls::Bound::building);

            // Every event input bus is activated, but only the first audio output bus. The buffers
            // below are sized from that bus's channel count, with at least one channel.
            for (int32 i = 0; i < component->getBusCount (Vst::kEvent, Vst::kInput); ++i)
                component->activateBus (Vst::kEvent, Vst::kInput, i, true);

            for (int32 i = 0; i < component->getBusCount (Vst::kAudio, Vst::kOutput); ++i)
                component->activateBus (Vst::kAudio, Vst::kOutput, i, i == 0);

            Vst::BusInfo bus {};
            component->getBusInfo (Vst::kAudio, Vst::kOutput, 0, bus);
            outputChannels = std::max (1, (int) bus.channelCount);
            host.calls.time ("setActive", [&] { return component->setActive (true); }, Calls::Bound::building);
        });

        // One block-sized float buffer per channel. pointers holds each buffer's address in
        // channel order, which is what the output bus in process hands the plug-in.
        channels.assign ((size_t) outputChannels, std::vector<float> ((size_t) blockSize));

        for (auto& c : channels)
            pointers.push_back (c.data());
        host.onAudio ([&] { return host.calls.time ("setProcessing", [&] { return processor->setProcessing (true); }, Calls::Bound::building); });
    }

    // Undoes start in reverse order: processing off on the audio thread, then deactivation on the
    // UI thread.
    void Instance::stop()
    {
        host.onAudio ([&] { return host.calls.time ("setProcessing (off)", [&] { return processor->setProcessing (false); }, Calls::Bound::building); });
        host.ui.call ([&] { return host.calls.time ("setActive (off)", [&] { return component->setActive (false); }, Calls::Bound::building); });
    }

    // Builds one block: pending parameter changes at sample offset 0, a note event per Note at
    // offset 0, a playing 120 BPM context at the running sample position, and one output bus.
    // Returns the wall time of the process call alone, in milliseconds.
    double Instance::process (const std::vector<Note>& notes)
    {
        inputChanges->clear();
        outputChanges->clear();
        events->clear();

        {
            const std::scoped_lock guard (pendingLock);

            // Drained under pendingLock, so an edit queued from another thread lands in either
            // this block or the next. Two values for one id become two points at offset 0 on the
            // same queue. A change that finds no free queue or point is dropped.
            for (const auto& [id, value] : pending)
            {
                int32 index = 0, point = 0;

                if (auto* queue = inputChanges->addParameterData (id, index))
                    queue->addPoint (0, value, point);
            }

            pending.clear();
        }

        for (const auto& n : notes)
        {
            Vst::Event e {};
            e.type = n.on ? Vst::Event::kNoteOnEvent : Vst::Event::kNoteOffEvent;

            // A note-on is channel 0, the given pitch, no tuning, velocity 0.8, no length and note
            // id -1. A note-off is channel 0, the pitch, velocity 0, note id -1 and no tuning.
            // Events beyond 256 are refused by addEvent.
            if (n.on)
                e.noteOn = { 0, n.pitch, 0.0f, 0.8f, 0, -1 };
            else
                e.noteOff = { 0, n.pitch, 0.0f, -1, 0.0f };

            events->addEvent (e);
        }

        Vst::AudioBusBuffers output {};
        output.numChannels = (int32) pointers.size();
        output.channelBuffers32 = pointers.data();

        Vst::ProcessContext context {};
        context.state = Vst::ProcessContext::kPlaying | Vst::ProcessContext::kTempoValid;
        context.sampleRate = rate;
        context.projectTimeSamples = samplePosition;
        context.tempo = 120.0;

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = block;
        data.numOutputs = 1;
        data.outputs = &output;
        data.inputParameterChanges = inputChanges.get();
        data.outputParameterChanges = outputChanges.get();
        data.inputEvents = events.get();
        data.processContext = &context;

        const auto start = Clock::now();
        host.calls.time ("process", [&] { return processor->process (data); });
        const auto took = millisecondsSince (start);
        // The position moves a whole block per call, so each context starts where the previous one
        // ended; with 512-sample blocks, the third call sees 1024.
        samplePosition += block;

        // Values the processor reports reach the host's view on the UI thread.
        std::vector<std::pair<Vst::ParamID, double>> reported;

        // For each parameter the processor reported, only its last point, the value at the end of
        // the block, is kept: a queue with three points yields point 2. A queue with no points
        // asks for index -1 and is skipped.
        for (int32 i = 0; i < outputChanges->getParameterCount(); ++i)
        {
            auto* queue = outputChanges->getParameterData (i);
            int32 offset = 0;
            double value = 0.0;

            if (queue != nullptr && queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultTrue)
                reported.emplace_back (queue->getParameterId(), value);
        }

        // The view is written only on the UI thread, so the values go there in a task. The task
        // holds the alive token and does nothing once terminate has run.
        if (! reported.empty())
            host.ui.post ([this, token = alive, reported]
            {
                if (*token)
                    for (const auto& [id, value] : reported)
                        view[id] = value;
            });

        return took;
    }

    //==============================================================================
    void Instance::selectProgram (int program)
    {
        // The program goes to the controller under presetLock and a Guard, so a callback the
        // plug-in makes on this thread during the call is recorded as a reentry. The view and the
        // processor's queue receive the same value afterwards, outside the lock.
        const auto value = programValue (program);
        {
            const std::scoped_lock lock (host.presetLock);
            const Calls::Guard guard (host.calls, "setParamNormalized (program)");
            host.calls.time ("setParamNormalized (program)", [&] { return controller->setParamNormalized (programParam, value); });
        }

        view[programParam] = value;
        queueForProcessor (programParam, value);
    }

    void Instance::selectProgramFromAudioThread (int program)
    {
        // The same program change made from the audio thread. Here view is not touched directly
        // but through a task posted to the UI thread and checked against the alive token.
        const auto value = programValue (program);
        {
            const std::scoped_lock lock (host.presetLock);
            const Calls::Guard guard (host.calls, "setParamNormalized (program, audio thread)");
            host.calls.time ("setParamNormalized (program, audio thread)", [&] { return controller->setParamNormalized (programParam, value); });
        }

        queueForProcessor (programParam, value);
        host.ui.post ([this, token = alive, value] { if (*token) view[programParam] = value; });
    }

    void Instance::setState (const std::vector<char>& state)
    {
        // Both halves load the state under presetLock, the component first. Each one gets its own
        // stream, because reading moves a stream's position and the controller needs the bytes
        // from the start. Only the controller's result is checked.
        const std::scoped_lock lock (host.presetLock);
        {
            auto stream = streamOf (state);
            const Calls::Guard guard (host.calls, "setState");
            host.calls.time ("setState", [&] { return component->setState (stream); });
        }
        auto stream = streamOf (state);
        tresult result = kResultFalse;
        {
            const Calls::Guard guard (host.calls, "setComponentState");
            result = host.calls.time ("setComponentState", [&] { return controller->setComponentState (stream); });
        }

        // A controller that took the state: the host reads every value back itself, as Ardour
        // 7.3 does, still inside its lock.
        if (result == kResultOk)
        {
            rereadValues();
            ++rereads;
        }
    }

    // Serialises the component's state through getState and returns the bytes.
    std::vector<char> Instance::componentState()
    {
        MemoryStream stream;
        host.calls.time ("getState", [&] { return component->getState (&stream); });
        return bytesOf (stream);
    }

    std::map<Vst::ParamID, double> Instance::hostView() const
    {
        return view;
    }

    // Reads fresh values from the controller and leaves the host's view untouched, so the two can
    // be compared.
    std::map<Vst::ParamID, double> Instance::controllerValues()
    {
        std::map<Vst::ParamID, double> values;
        host.calls.time ("getParamNormalized (every parameter)", [&]
        {
            for (const auto id : ids)
                values[id] = controller->getParamNormalized (id);

            return 0;
        });
        return values;
    }

    // Moves the host's view and queues the value for the processor's next block; callers reach it
    // on the UI thread.
    void Instance::applyEdit (Vst::ParamID id, double value)
    {
        view[id] = value;
        queueForProcessor (id, value);
    }

    void Instance::queueForProcessor (Vst::ParamID id, double value)
    {
        // pending is shared with process on the audio thread, hence the lock.
        const std::scoped_lock guard (pendingLock);
        pending.emplace_back (id, value);
    }

    //==============================================================================
    tresult PLUGIN_API Instance::beginEdit (Vst::ParamID)
    {
        // Each callback first reports to Calls, so one made on a thread inside a guarded host call
        // is recorded as a reentry. A call after terminate is counted as late, but still gets
        // kResultOk.
        host.calls.callback ("beginEdit");

        if (terminated)
            ++lateCallbacks;
        return kResultOk;
    }

    // The host takes a plug-in's edit as the user's: its view moves, and the processor gets the
    // value with the next block (as Ardour queues it).
    tresult PLUGIN_API Instance::performEdit (Vst::ParamID id, Vst::ParamValue value)
    {
        host.calls.callback ("performEdit");

        if (terminated)
            ++lateCallbacks;
        ++performEdits;

        // The edit is applied at once on the UI thread. From any other thread it is posted there,
        // so view is written only on the UI thread, and the alive token drops it after terminate.
        if (host.ui.isCurrent())
            applyEdit (id, value);
        else
            host.ui.post ([this, token = alive, id, value] { if (*token) applyEdit (id, value); });

        return kResultOk;
    }

    tresult PLUGIN_API Instance::endEdit (Vst::ParamID)
    {
        host.calls.callback ("endEdit");

        if (terminated)
            ++lateCallbacks;
        return kResultOk;
    }

    tresult PLUGIN_API Instance::restartComponent (int32 flags)
    {
        host.calls.callback ("restartComponent");

        if (terminated)
            ++lateCallbacks;

        // Ardour's way: the restart waits for the host's lock on the thread that sends it.
        if (host.restartWaitsForLock && ! host.ui.isCurrent() && ! host.isAudioThread())
        {
            ++restartsWaiting;
            const std::scoped_lock lock (host.presetLock);
            --restartsWaiting;
        }

        // The handling itself runs on the UI thread under presetLock, and rereads values only when
        // the values-changed flag is set; other flags are accepted and ignored. It runs directly
        // on the UI thread and is posted there from any other thread, carrying the alive token.
        auto handle = [this, token = alive, flags]
        {
            if (! *token)
                return;

            const std::scoped_lock lock (host.presetLock);

            if ((flags & Vst::kParamValuesChanged) != 0)
            {
                rereadValues();
                ++restarts;
            }
        };

        if (host.ui.isCurrent())
            handle();
        else
            host.ui.post (handle);

        return kResultOk;
    }

    // Hosts mark their project modified on it (Ardour 7.3: the session's "*" and the question on quit).
    tresult PLUGIN_API Instance::setDirty (TBool state)
    {
        // Whether this thread is inside a guarded host call is read before callback records it. A
        // clear is only counted. A set is counted together with where it came from: off the UI
        // thread, on the audio thread, or inside a host call.
        const bool inside = host.calls.isGuardedThread();
        host.calls.callback ("setDirty");

        const std::scoped_lock lock (dirtyLock);

        if (! state)
        {
            ++dirty.cleared;
            return kResultOk;
        }

        ++dirty.count;
        dirty.offUiThread += host.ui.isCurrent() ? 0 : 1;
        dirty.onAudioThread += host.isAudioThread() ? 1 : 0;
        dirty.insideHostCall += inside ? 1 : 0;
        return kResultOk;
    }

    // Returns a copy taken under dirtyLock, since setDirty may run on any thread.
    Instance::DirtyNotices Instance::dirtyNotices() const
    {
        const std::scoped_lock lock (dirtyLock);
        return dirty;
    }

    tresult PLUGIN_API Instance::queryInterface (const TUID asked, void** obj)
    {
        // Answers IComponentHandler2 itself, then IComponentHandler and FUnknown through answer.
        if (FUnknownPrivate::iidEqual (asked, Vst::IComponentHandler2::iid))
        {
            addRef();
            *obj = static_cast<Vst::IComponentHandler2*> (this);
            return kResultOk;
        }

        return answer<Vst::IComponentHandler> (this, asked, obj);
    }

    //==============================================================================
    bool Instance::openEditor (RunLoop& loop, int x, int y)
    {
        auto* d = static_cast<Display*> (host.display());

        // Needs an X display and a view that embeds by X11 window id; otherwise it returns false
        // before any window is created.
        if (d == nullptr)
            return false;

        editorView = host.calls.time ("createView", [&] { return controller->createView (Vst::ViewType::kEditor); }, Calls::Bound::building);

        if (editorView == nullptr || editorView->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
            return false;

        ViewRect size {};
        editorView->getSize (&size);

        XSetWindowAttributes attributes {};
        // override_redirect keeps a window manager from reparenting or decorating the window, so
        // its position and size are exactly the ones given. The black background makes an
        // unpainted window show a single colour.
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel (d, DefaultScreen (d));
        window = XCreateWindow (d, DefaultRootWindow (d), x, y, (unsigned) std::max (1, size.getWidth()), (unsigned) std::max (1, size.getHeight()),
                                0, CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised (d, (Window) window);
        XSync (d, False);

        // Its pixels kept off screen, so that other windows on the display never cover them.
        int event = 0, error = 0;

        // Redirecting through the Composite extension keeps the window's contents in an off-screen
        // buffer, so XGetImage in coloursShown reads the plug-in's pixels even where other windows
        // overlap. Without the extension, the window is used as it is.
        if (XCompositeQueryExtension (d, &event, &error))
            XCompositeRedirectWindow (d, (Window) window, CompositeRedirectAutomatic);

        XSync (d, False);

        // The frame is set before attached, so the view may call resizeView or ask for the run
        // loop while it attaches.
        frame = std::make_unique<Frame> (*this, loop);
        editorView->setFrame (frame.get());
        // editorsOpening stays raised until the check first returns true: when the window shows
        // more than 4 distinct colours, the instance has terminated, the window is gone, or hangMs
        // has passed. Until then, fd and timer calls are booked as building.
        ++host.ui.editorsOpening;
        const auto opened = Clock::now();
        host.ui.untilTrue ([this, token = alive, opened]
        {
            if (*token && window != 0 && coloursShown() <= 4 && millisecondsSince (opened) < Calls::hangMs)
                return false;

            --host.ui.editorsOpening;
            return true;
        });

        // The view is attached to the host's window by its X id; only kResultOk counts as opened.
        return host.calls.time ("attached", [&] { return editorView->attached ((void*) window, kPlatformTypeX11EmbedWindowID); }, Calls::Bound::building) == kResultOk;
    }

    // Counts distinct pixel values on a grid of every 7th pixel in each direction, stopping at 16.
    // A 700 by 350 window samples 100 by 50 points, and a plain black window gives 1. Returns 0
    // with no display, no window or no image.
    int Instance::coloursShown() const
    {
        auto* d = static_cast<Display*> (host.display());
        XWindowAttributes attributes {};

        if (d == nullptr || window == 0 || XGetWindowAttributes (d, (Window) window, &attributes) == 0)
            return 0;

        auto* image = XGetImage (d, (Window) window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return 0;

        std::vector<unsigned long> seen;

        for (int y = 0; y < attributes.height && seen.size() < 16; y += 7)
            for (int x = 0; x < attributes.width && seen.size() < 16; x += 7)
                if (const auto p = XGetPixel (image, x, y); std::find (seen.begin(), seen.end(), p) == seen.end())
                    seen.push_back (p);

        XDestroyImage (image);
        return (int) seen.size();
    }

    void Instance::closeEditor()
    {
        // The view is told it was removed, loses its frame and is released, all before the frame
        // object is destroyed, so the view never points at a freed frame. The window goes last.
        if (editorView != nullptr)
        {
            // Ardour's order.
            host.calls.time ("removed", [&] { return editorView->removed(); }, Calls::Bound::building);
            editorView->setFrame (nullptr);
            host.calls.time ("release (view)", [&] { return editorView->release(); }, Calls::Bound::building);
            editorView = nullptr;
        }

        frame.reset();

        if (window != 0)
        {
            auto* d = static_cast<Display*> (host.display());
            // Destroying the host window also destroys any child window the editor created inside
            // it.
            XDestroyWindow (d, (Window) window);
            XSync (d, False);
            window = 0;
        }
    }

    // Returns the first child of the host's window, which is where an embedded editor places its
    // own window. Returns 0 with no display, no window or no child. The list from XQueryTree is
    // freed whenever it was allocated.
    unsigned long Instance::pluginWindow() const
    {
        auto* d = static_cast<Display*> (host.display());

        if (d == nullptr || window == 0)
            return 0;

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        unsigned long child = 0;

        if (XQueryTree (d, (Window) window, &root, &parent, &children, &count) != 0 && count > 0)
            child = children[0];

        if (children != nullptr)
            XFree (children);

        return child;
    }

    //==============================================================================
    StrictHost::StrictHost (const std::string& modulePath) : module (modulePath)
    {
        std::promise<std::thread::id> started;
        auto startedId = started.get_future();
        audio = std::thread ([this, &started]
        {
            // As a host's audio thread runs, where the machine allows it.
            sched_param priority {};
            // Setting a real-time priority can fail without the needed privileges. The result is
            // ignored, and the thread then runs at normal priority.
            priority.sched_priority = 10;
            pthread_setschedparam (pthread_self(), SCHED_FIFO, &priority);
            started.set_value (std::this_thread::get_id());

            // The thread holds audioLock except while running a task. It leaves only when the
            // queue is empty, so tasks queued before audioQuit is set still run.
            std::unique_lock wait (audioLock);

            for (;;)
            {
                audioWake.wait (wait, [this] { return audioQuit || ! audioTasks.empty(); });

                if (audioTasks.empty())
                    return;

                auto task = std::move (audioTasks.front());
                audioTasks.pop_front();
                wait.unlock();
                task();
                wait.lock();
            }
        });
        // As with the UI thread, audioId is known before the constructor goes on, so isAudioThread
        // can answer from the start.
        audioId = startedId.get();

        // The display is opened on the UI thread and its connection fd registered with the loop.
        // The callback drains every queued X event, so the connection never fills up with unread
        // events.
        ui.call ([this]
        {
            xDisplay = XOpenDisplay (nullptr);

            if (auto* d = static_cast<Display*> (xDisplay))
                ui.addHostFd (ConnectionNumber (d), [d]
                {
                    while (XPending (d) > 0)
                    {
                        XEvent event;
                        XNextEvent (d, &event);
                    }
                });
        });
    }

    // The audio thread is joined first; then the display is closed on the UI thread, where it was
    // opened.
    StrictHost::~StrictHost()
    {
        {
            const std::scoped_lock guard (audioLock);
            audioQuit = true;
        }

        audioWake.notify_all();
        audio.join();

        ui.call ([this]
        {
            if (xDisplay != nullptr)
                XCloseDisplay (static_cast<Display*> (xDisplay));

            xDisplay = nullptr;
        });
    }

    // An empty call returns only after the UI thread has run everything posted before it, because
    // tasks run in order. With a delay, a second round trip picks up whatever timers and fds
    // produced during the sleep.
    void StrictHost::settle (int milliseconds)
    {
        ui.call ([] {});

        if (milliseconds > 0)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
            ui.call ([] {});
        }
    }

    // Copies the ASCII name character by character into the UTF-16 buffer, including the
    // terminator, which is why the loop runs to <=.
    tresult PLUGIN_API StrictHost::getName (Vst::String128 name)
    {
        const char* text = "Strict Host";

        for (size_t i = 0; i <= std::strlen (text); ++i)
            name[i] = (Vst::TChar) text[i];

        return kResultOk;
    }

    // The host creates no objects for the plug-in; the out pointer is cleared so that the caller
    // does not use it.
    tresult PLUGIN_API StrictHost::createInstance (TUID, TUID, void** obj)
    {
        *obj = nullptr;
        return kNotImplemented;
    }

    tresult PLUGIN_API StrictHost::queryInterface (const TUID asked, void** obj)
    {
        // Only IHostApplication and FUnknown are answered.
        return answer<Vst::IHostApplication> (this, asked, obj);
    }

    // Polls the condition every 5 ms. The condition is tested before the deadline, so a condition
    // that is already true returns true even with a timeout of 0. Returns false once the time has
    // passed with the condition still false.
    bool waitFor (const std::function<bool()>& condition, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! condition())
        {
            if (Clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }

        return true;
    }
}
