#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

// A VST3 host written on the SDK's interfaces alone, as strict as the hosts that hang on a
// plug-in's mistakes: every controller call on a UI thread of its own, a non-recursive lock held
// across a program change or a preset load that its restartComponent takes too, callbacks from
// other threads carried to the UI thread, and a watchdog over every call into the plug-in.
namespace quorveltest::strict
{
    using namespace Steinberg;
    using Clock = std::chrono::steady_clock;

    //==============================================================================
    // What the host saw: every call into the plug-in timed, callbacks made from inside the host's
    // own program or preset call, and the calls in flight for the watchdog to name.
    class Calls
    {
    public:
        // A call is slow past this, less the time the scheduler kept the thread waiting to run (a
        // loaded machine is not the plug-in's fault; a lock or a wait is).
        static constexpr double slowMs = 50.0;
        // A call still running after this has deadlocked: the watchdog reports it and ends the run.
        static constexpr double hangMs = 10000.0;

        // What a call is held to.
        enum class Bound
        {
            call,       // the host's calls into the plug-in: slowMs
            dispatch,   // the run loop's dispatches, where the plug-in's message loop runs and its
                        // editor draws, waiting on the X server as it does: the watchdog only (the
                        // editor's drawing is measured by the benchmarks)
            building    // making or taking down an instance or its editor: the watchdog only
        };

        struct Timing
        {
            std::string what;
            double wallMs = 0.0;
            double runMs = 0.0;       // wall time less waiting for a CPU
            double blockedMs = 0.0;   // wall time neither on a CPU nor waiting for one
            Bound bound = Bound::call;

            bool isSlow() const noexcept   { return bound == Bound::call && runMs > slowMs; }
        };

        // Times one call into the plug-in.
        template <typename F>
        auto time (const std::string& what, F&& f, Bound bound = Bound::call)
        {
            Scope scope (*this, what, bound);
            return f();
        }

        // Marks the host's own program or preset call on this thread: a component-handler callback
        // arriving on this thread meanwhile is made from inside it.
        class Guard
        {
        public:
            Guard (Calls& c, const std::string& what);
            ~Guard();

        private:
            Calls& calls;
        };

        // A component-handler callback arrived on this thread: recorded if made from inside a guarded call.
        void callback (const std::string& what);
        // Whether this thread is inside a guarded call now.
        bool isGuardedThread() const;

        // Named in the watchdog's report: what the case was doing.
        void setContext (const std::string&);

        std::vector<Timing> timings() const;
        std::vector<std::string> reentries() const;
        std::vector<Timing> slowCalls() const;
        Timing slowest (Bound) const;   // by run time

        // Ends the run, naming every call still in flight, when one has run past hangMs or the case
        // past its time limit.
        void startWatchdog (double caseLimitMs);
        void stopWatchdog();
        ~Calls();

    private:
        struct Scope
        {
            Scope (Calls&, const std::string&, Bound);
            ~Scope();

            Calls& calls;
            std::uint64_t id;
            Clock::time_point start;
            std::uint64_t onCpuAtStart, waitedAtStart;
            std::string what;
            Bound bound;
        };

        struct InFlight { std::string what; Clock::time_point start; };

        void watch();
        [[noreturn]] void fail (const std::string& why);

        mutable std::mutex lock;
        std::vector<Timing> done;
        std::vector<std::string> reentered;
        std::map<std::uint64_t, InFlight> inFlight;
        std::uint64_t nextId = 0;
        std::string context;

        std::atomic<std::thread::id> guardedThread {};
        std::string guardedCall;   // written by the guarded thread before it sets guardedThread

        std::thread watchdog;
        std::mutex watchdogLock;
        std::condition_variable watchdogWake;
        bool watching = false;
        Clock::time_point caseDeadline;
    };

    //==============================================================================
    // The UI thread: tasks posted to it, and the file descriptors and timers plug-ins register
    // through a run loop, serviced by one poll loop.
    class RunLoop;

    class UiThread
    {
    public:
        explicit UiThread (Calls&);
        ~UiThread();

        void post (std::function<void()> task);
        bool isCurrent() const noexcept   { return std::this_thread::get_id() == id; }

        // Runs f on the UI thread and waits for it (the watchdog ends a wait that never ends).
        template <typename F>
        auto call (F&& f) -> decltype (f())
        {
            using R = decltype (f());
            auto task = std::make_shared<std::packaged_task<R()>> (std::forward<F> (f));
            auto result = task->get_future();
            post ([task] { (*task)(); });
            return result.get();
        }

        // Host-side event sources serviced on the UI thread (the host's own X connection).
        void addHostFd (int fd, std::function<void()> onReadable);

        // Run loop registrations (any thread).
        bool addFd (RunLoop*, Linux::IEventHandler*, int fd);
        void removeFds (RunLoop*, Linux::IEventHandler*);
        void addTimer (RunLoop*, Linux::ITimerHandler*, int intervalMs);
        void removeTimers (RunLoop*, Linux::ITimerHandler*);
        int fdsOf (const RunLoop*) const;

        std::uint64_t fdDispatches() const noexcept   { return fdCalls.load(); }

        // UI thread. Called after every pass of the loop until it answers true.
        void untilTrue (std::function<bool()> check);

        // While an editor builds and first paints itself (fonts, pictures and caches made for the
        // first time), what the run loop dispatches is counted as building it.
        std::atomic<int> editorsOpening { 0 };

    private:
        void run();

        struct Fd { RunLoop* loop; Linux::IEventHandler* handler; int fd; };
        struct Timer { RunLoop* loop; Linux::ITimerHandler* handler; int intervalMs; Clock::time_point next; };

        Calls& calls;
        mutable std::mutex lock;
        std::deque<std::function<void()>> tasks;
        std::vector<Fd> fds;
        std::vector<Timer> timers;
        std::vector<std::pair<int, std::function<void()>>> hostFds;
        std::vector<std::function<bool()>> checks;   // UI thread
        int wakeFd = -1;
        std::atomic<bool> quit { false };
        std::atomic<std::uint64_t> fdCalls { 0 };
        std::thread thread;
        std::thread::id id;
    };

    // A run loop handed to a plug-in's view. The way Ardour 7.3's does it: an fd already registered
    // is refused, and unregistering a handler drops every fd it registered.
    class RunLoop : public Linux::IRunLoop
    {
    public:
        explicit RunLoop (UiThread& t) : ui (t) {}
        ~RunLoop();

        tresult PLUGIN_API registerEventHandler (Linux::IEventHandler*, Linux::FileDescriptor) override;
        tresult PLUGIN_API unregisterEventHandler (Linux::IEventHandler*) override;
        tresult PLUGIN_API registerTimer (Linux::ITimerHandler*, Linux::TimerInterval) override;
        tresult PLUGIN_API unregisterTimer (Linux::ITimerHandler*) override;

        tresult PLUGIN_API queryInterface (const TUID, void**) override;
        uint32 PLUGIN_API addRef() override    { return ++refs; }
        uint32 PLUGIN_API release() override   { return --refs; }   // the host owns it

        int registeredFds() const   { return ui.fdsOf (this); }

    private:
        UiThread& ui;
        std::atomic<uint32> refs { 1 };
    };

    //==============================================================================
    // The loaded module: ModuleEntry, the factory, ModuleExit.
    class Module
    {
    public:
        explicit Module (const std::string& path);
        ~Module();

        IPluginFactory* factory() const noexcept   { return pluginFactory; }
        const std::string& error() const noexcept  { return problem; }

    private:
        void* handle = nullptr;
        IPluginFactory* pluginFactory = nullptr;
        std::string problem;
    };

    class StrictHost;

    //==============================================================================
    // One instance of the plug-in: component, controller and processor, the host's own view of
    // every parameter, and at most one editor.
    class Instance : public Vst::IComponentHandler,
                     public Vst::IComponentHandler2
    {
    public:
        Instance (StrictHost&, int sampleRate, int blockSize);
        ~Instance();

        bool isReady() const noexcept   { return controller != nullptr && processor != nullptr; }
        const std::string& error() const noexcept   { return problem; }

        // The program parameter (kIsProgramChange) and its number of programs.
        Vst::ParamID programId() const noexcept   { return programParam; }
        int numPrograms() const noexcept          { return programSteps + 1; }
        double programValue (int program) const   { return (double) program / programSteps; }
        const std::vector<Vst::ParamID>& parameterIds() const noexcept { return ids; }

        // UI thread: the host chooses a program through the program parameter, inside its lock,
        // and queues the value for the processor as Ardour's preset load does.
        void selectProgram (int program);
        // UI thread: a preset load or a project restored, component then controller, inside the
        // host's lock (as Ardour's .vstpreset load).
        void setState (const std::vector<char>& state);
        std::vector<char> componentState();

        // The host's view of every parameter (UI thread), and the controller's own (getParamNormalized).
        std::map<Vst::ParamID, double> hostView() const;
        std::map<Vst::ParamID, double> controllerValues();

        // How many restarts with kParamValuesChanged the host has handled, performEdits seen, and
        // the values read back after a state the controller took.
        int valueRestarts() const noexcept   { return restarts.load(); }
        int edits() const noexcept           { return performEdits.load(); }
        int stateRereads() const noexcept    { return rereads.load(); }

        // The host chooses a program on its UI thread and, still holding its lock, waits until the
        // plug-in's restart for it waits for the lock on another thread (restartWaitsForLock), then
        // terminates the instance inside the lock (disconnect, setComponentHandler (null), both
        // terminates); the objects are released afterwards, by the destructor. Whether the restart
        // was waiting.
        bool tearDownWhileARestartWaits (int program);

        // Callbacks the plug-in made after the instance was terminated.
        int callbacksAfterTerminate() const noexcept   { return lateCallbacks.load(); }

        // The plug-in's word that the project changed (setDirty (true)): how often, and how often
        // away from the UI thread, on the audio thread, or from inside one of the host's own calls.
        struct DirtyNotices
        {
            int count = 0, offUiThread = 0, onAudioThread = 0, insideHostCall = 0, cleared = 0;
        };

        DirtyNotices dirtyNotices() const;

        // Audio thread: one block, with the MIDI notes and parameter changes given plus whatever
        // the host queued for the processor.
        struct Note { int16 pitch; bool on; };
        double process (const std::vector<Note>& notes = {});

        // Audio thread: the program chosen from inside a process cycle, as Ardour does for a MIDI
        // program change: the controller's program parameter set under the host's lock.
        void selectProgramFromAudioThread (int program);

        // UI thread. The editor in an X window of the host's own at (x, y), given this run loop.
        bool openEditor (RunLoop& loop, int x, int y);
        void closeEditor();
        unsigned long editorWindow() const noexcept   { return window; }
        unsigned long pluginWindow() const;   // the child window the plug-in made in it
        // How many colours a sample of the window's pixels shows (1: nothing painted yet).
        int coloursShown() const;

        // IComponentHandler
        tresult PLUGIN_API beginEdit (Vst::ParamID) override;
        tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override;
        tresult PLUGIN_API endEdit (Vst::ParamID) override;
        tresult PLUGIN_API restartComponent (int32 flags) override;

        // IComponentHandler2
        tresult PLUGIN_API setDirty (TBool state) override;
        tresult PLUGIN_API requestOpenEditor (FIDString) override   { return kNotImplemented; }
        tresult PLUGIN_API startGroupEdit() override                { return kNotImplemented; }
        tresult PLUGIN_API finishGroupEdit() override               { return kNotImplemented; }

        tresult PLUGIN_API queryInterface (const TUID, void**) override;
        uint32 PLUGIN_API addRef() override    { return ++refs; }
        uint32 PLUGIN_API release() override   { return --refs; }

    private:
        class Frame;
        class Changes;
        class Events;

        void terminate();   // UI thread
        void readParameters();
        void rereadValues();
        void applyEdit (Vst::ParamID, double);
        void queueForProcessor (Vst::ParamID, double);
        void start (int sampleRate, int blockSize);
        void stop();

        StrictHost& host;
        std::string problem;
        Vst::IComponent* component = nullptr;
        Vst::IEditController* controller = nullptr;
        Vst::IAudioProcessor* processor = nullptr;
        Vst::IConnectionPoint* componentPoint = nullptr;
        Vst::IConnectionPoint* controllerPoint = nullptr;

        std::vector<Vst::ParamID> ids;
        Vst::ParamID programParam = Vst::kNoParamId;
        int programSteps = 1;

        std::map<Vst::ParamID, double> view;             // UI thread
        std::atomic<int> restarts { 0 }, performEdits { 0 }, rereads { 0 };
        std::atomic<int> restartsWaiting { 0 }, lateCallbacks { 0 };
        std::atomic<bool> terminated { false };
        bool tornDown = false;

        mutable std::mutex dirtyLock;
        DirtyNotices dirty;

        std::mutex pendingLock;                          // host-side queue for the processor
        std::vector<std::pair<Vst::ParamID, double>> pending;

        std::unique_ptr<Changes> inputChanges, outputChanges;
        std::unique_ptr<Events> events;
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
        int outputChannels = 2;
        int block = 0;
        int64 samplePosition = 0;
        double rate = 48000.0;

        IPlugView* editorView = nullptr;
        std::unique_ptr<Frame> frame;
        unsigned long window = 0;

        // Callbacks posted to the UI thread find out whether the instance is still there (UI thread).
        std::shared_ptr<bool> alive = std::make_shared<bool> (true);

        std::atomic<uint32> refs { 1 };
    };

    //==============================================================================
    // The host: module, UI thread, audio thread, its lock, its X connection.
    class StrictHost : public Vst::IHostApplication
    {
    public:
        explicit StrictHost (const std::string& modulePath);
        ~StrictHost();

        const std::string& error() const noexcept   { return module.error(); }
        IPluginFactory* factory() const noexcept     { return module.factory(); }

        Calls calls;
        UiThread ui { calls };

        // Held across a program change or a preset load; restartComponent takes it unless it
        // comes from the audio thread. Not recursive: a restart from inside that call deadlocks.
        std::mutex presetLock;

        // Ardour's way: a restart sent from another thread than the UI and audio threads waits
        // for presetLock on that thread (otherwise it is carried to the UI thread).
        std::atomic<bool> restartWaitsForLock { false };

        // The audio thread: tasks run one after another (real-time priority where allowed).
        template <typename F>
        auto onAudio (F&& f) -> decltype (f())
        {
            using R = decltype (f());
            auto task = std::make_shared<std::packaged_task<R()>> (std::forward<F> (f));
            auto result = task->get_future();
            {
                const std::scoped_lock guard (audioLock);
                audioTasks.push_back ([task] { (*task)(); });
            }
            audioWake.notify_one();
            return result.get();
        }

        bool isAudioThread() const noexcept   { return std::this_thread::get_id() == audioId; }

        // The host's own X connection (UI thread only); null without a display.
        void* display() const noexcept   { return xDisplay; }

        // Runs the UI thread's work posted so far, then again after the given time, so that what
        // the plug-in posted meanwhile has been handled.
        void settle (int milliseconds = 0);

        // IHostApplication
        tresult PLUGIN_API getName (Vst::String128 name) override;
        tresult PLUGIN_API createInstance (TUID cid, TUID iid, void** obj) override;
        tresult PLUGIN_API queryInterface (const TUID, void**) override;
        uint32 PLUGIN_API addRef() override    { return 2; }
        uint32 PLUGIN_API release() override   { return 1; }

    private:
        Module module;

        std::thread audio;
        std::thread::id audioId;
        std::mutex audioLock;
        std::condition_variable audioWake;
        std::deque<std::function<void()>> audioTasks;
        bool audioQuit = false;

        void* xDisplay = nullptr;
    };

    // Polls a condition (from the test's thread) until it holds or the time is up; whether it holds.
    bool waitFor (const std::function<bool()>& condition, int timeoutMs);
}
