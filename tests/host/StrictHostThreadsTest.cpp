#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include "host/StrictHost.h"
#include "support/HostXlib.h"

// The instrument in a host as strict as the strictest real ones (see StrictHost.h): a program or
// a preset chosen from the host's UI thread, from its audio thread and from the editor, a state
// restored right after a program, and two editors open on one run loop.
using namespace quorveltest::strict;

namespace
{
    using Values = std::map<Vst::ParamID, double>;

    // QUORVEL_STRICT_MODULE loads another build of the module into the same cases.
    std::string modulePath()
    {
        if (const char* other = std::getenv ("QUORVEL_STRICT_MODULE"))
            return other;

        return QUORVEL_VST3_BINARY;
    }

    bool haveDisplay()
    {
        auto* d = XOpenDisplay (nullptr);

        if (d != nullptr)
            XCloseDisplay (d);

        return d != nullptr;
    }

    // The parameters whose values differ, as "id: seen / expected".
    std::string differences (const Values& seen, const Values& expected)
    {
        std::string text;
        int count = 0;

        for (const auto& [id, value] : expected)
        {
            const auto found = seen.find (id);

            if (found != seen.end() && std::abs (found->second - value) <= 1.0e-6)
                continue;

            if (++count <= 8)
                text += std::to_string (id) + ": " + (found != seen.end() ? std::to_string (found->second) : "none")
                      + " / " + std::to_string (value) + "\n";
        }

        return count == 0 ? "" : std::to_string (count) + " differ:\n" + text;
    }

    class StrictHostThreads : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            host = std::make_unique<StrictHost> (modulePath());
            ASSERT_EQ (host->error(), "");
            host->calls.startWatchdog (100000.0);
        }

        void TearDown() override
        {
            reference.reset();
            instances.clear();
            loops.clear();

            for (const auto& r : host->calls.reentries())
                ADD_FAILURE() << "callback inside the host's call: " << r;

            for (const auto& s : host->calls.slowCalls())
                ADD_FAILURE() << s.what << " took " << s.wallMs << " ms: " << s.runMs << " ms less waiting for a CPU, "
                              << s.blockedMs << " ms of it blocked; bound " << Calls::slowMs << " ms";

            const auto call = host->calls.slowest (Calls::Bound::call);
            const auto dispatch = host->calls.slowest (Calls::Bound::dispatch);
            const auto opening = host->calls.slowest (Calls::Bound::building);
            std::printf ("slowest host call: %s %.2f ms (wall %.2f ms); slowest dispatch: %.2f ms, %.2f ms blocked; "
                         "slowest of building: %s %.2f ms\n",
                         call.what.c_str(), call.runMs, call.wallMs, dispatch.runMs, dispatch.blockedMs, opening.what.c_str(), opening.runMs);

            host->calls.stopWatchdog();
            host.reset();
        }

        Instance& load()
        {
            instances.push_back (std::make_unique<Instance> (*host, 48000, 256));
            EXPECT_TRUE (instances.back()->isReady()) << instances.back()->error();
            return *instances.back();
        }

        RunLoop& runLoop()
        {
            loops.push_back (std::make_unique<RunLoop> (host->ui));
            return *loops.back();
        }

        // Names the case's current round in the watchdog's report too.
        void during (const std::string& round)   { host->calls.setContext (round); }

        template <typename F>
        auto onUi (F&& f)   { return host->ui.call (std::forward<F> (f)); }

        // An instance, with its editor open on a run loop of its own when asked; null when the
        // editor did not open.
        Instance* loadWith (bool editorOpen)
        {
            auto& instance = load();

            if (editorOpen && ! onUi ([&, &loop = runLoop()] { return instance.openEditor (loop, 0, 0); }))
                return nullptr;

            return &instance;
        }

        Values view (Instance& i)                 { return onUi ([&] { return i.hostView(); }); }
        std::vector<char> stateOf (Instance& i)   { return onUi ([&] { return i.componentState(); }); }

        // What a host should show for a state: a second instance's controller once the state is
        // loaded into it.
        Values valuesOf (const std::vector<char>& state)
        {
            if (reference == nullptr)
                reference = std::make_unique<Instance> (*host, 48000, 256);

            onUi ([&] { reference->setState (state); });
            host->settle (50);
            return onUi ([&] { return reference->controllerValues(); });
        }

        // Blocks on the audio thread, as a host plays on.
        void play (Instance& i, int blocks)
        {
            host->onAudio ([&] { for (int b = 0; b < blocks; ++b) i.process(); return 0; });
        }

        // Waits until the host has heard of a change after the counts given (a restart or an
        // edit), then lets what follows arrive.
        bool heardOfChange (Instance& i, int restartsBefore, int editsBefore)
        {
            const bool heard = waitFor ([&] { return i.valueRestarts() > restartsBefore || i.edits() > editsBefore; }, 3000);
            host->settle (100);
            return heard;
        }

        std::unique_ptr<StrictHost> host;
        std::vector<std::unique_ptr<RunLoop>> loops;   // outlive the instances
        std::vector<std::unique_ptr<Instance>> instances;
        std::unique_ptr<Instance> reference;
    };

    //==============================================================================
    // X: the host's own connection, used only on its UI thread.
    Display* xOf (StrictHost& host)   { return static_cast<Display*> (host.display()); }

    // Paints the whole window black over the plug-in's drawing and has the server ask the
    // plug-in's window to paint itself again (Expose).
    void blankAndExpose (StrictHost& host, Instance& instance)
    {
        auto* d = xOf (host);
        const auto window = (Window) instance.editorWindow();
        XGCValues values {};
        values.subwindow_mode = IncludeInferiors;
        values.foreground = BlackPixel (d, DefaultScreen (d));
        auto gc = XCreateGC (d, window, GCSubwindowMode | GCForeground, &values);
        XWindowAttributes attributes {};
        XGetWindowAttributes (d, window, &attributes);
        XFillRectangle (d, window, gc, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height);
        XFreeGC (d, gc);

        if (const auto child = (Window) instance.pluginWindow())
            XClearArea (d, child, 0, 0, 0, 0, True);

        XSync (d, False);
    }

    // A left click at a point of the screen, through the server (XTest), as a user's; the UI
    // thread goes on serving the plug-in between the steps.
    void click (StrictHost& host, int x, int y)
    {
        const auto step = [&host] (auto&& fake)
        {
            host.ui.call ([&] { auto* d = xOf (host); fake (d); XSync (d, False); });
            std::this_thread::sleep_for (std::chrono::milliseconds (30));
        };

        step ([x, y] (Display* d) { XTestFakeMotionEvent (d, -1, x, y, CurrentTime); });
        step ([] (Display* d) { XTestFakeButtonEvent (d, 1, True, CurrentTime); });
        step ([] (Display* d) { XTestFakeButtonEvent (d, 1, False, CurrentTime); });
    }

    // A left-button drag in steps of a mouse's pace, Alt held throughout when asked.
    void dragOnScreen (StrictHost& host, int x0, int y0, int x1, int y1, bool alt)
    {
        const auto step = [&host] (auto&& fake, int pauseMs)
        {
            host.ui.call ([&] { auto* d = xOf (host); fake (d); XSync (d, False); });
            std::this_thread::sleep_for (std::chrono::milliseconds (pauseMs));
        };
        const auto altKey = [&host] { return XKeysymToKeycode (xOf (host), XK_Alt_L); };
        constexpr int steps = 30;

        step ([x0, y0] (Display* d) { XTestFakeMotionEvent (d, -1, x0, y0, CurrentTime); }, 30);

        if (alt)
            step ([&] (Display* d) { XTestFakeKeyEvent (d, altKey(), True, CurrentTime); }, 30);

        step ([] (Display* d) { XTestFakeButtonEvent (d, 1, True, CurrentTime); }, 30);

        for (int i = 1; i <= steps; ++i)
            step ([&] (Display* d) { XTestFakeMotionEvent (d, -1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, CurrentTime); }, 15);

        step ([] (Display* d) { XTestFakeButtonEvent (d, 1, False, CurrentTime); }, 30);

        if (alt)
            step ([&] (Display* d) { XTestFakeKeyEvent (d, altKey(), False, CurrentTime); }, 30);
    }

    // Long enough for the plug-in's burst of notices to have ended (it ends half a second after
    // the last change).
    constexpr int afterBurstMs = 1000;
}

//==============================================================================
// The host chooses each program through the program parameter on its UI thread, inside its lock:
// the call returns at once with nothing called back inside it, and once the host has heard of the
// change its own view of every parameter is the program's (what the state it now saves restores).
TEST_F (StrictHostThreads, ProgramChosenByTheHostReachesItsViewWithoutCallingBackInside)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "editor closed");
        during (withEditor ? "editor open" : "editor closed");

        if (withEditor && ! haveDisplay())
            GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

        auto* opened = loadWith (withEditor);
        ASSERT_NE (opened, nullptr) << "the editor did not open";
        auto& instance = *opened;

        host->settle (200);

        for (int program = 1; program < instance.numPrograms(); ++program)
        {
            SCOPED_TRACE ("program " + std::to_string (program));
            during (std::string (withEditor ? "editor open" : "editor closed") + ", program " + std::to_string (program));
            const auto before = stateOf (instance);
            const int restarts = instance.valueRestarts(), edits = instance.edits();

            onUi ([&] { instance.selectProgram (program); });

            ASSERT_TRUE (heardOfChange (instance, restarts, edits)) << "no restart and no edit reached the host";
            const auto state = stateOf (instance);
            EXPECT_TRUE (state != before) << "the program was not made";
            EXPECT_EQ (differences (view (instance), valuesOf (state)), "");
            EXPECT_NEAR (view (instance)[instance.programId()], instance.programValue (program), 1.0e-9);
        }
    }
}

// The editor's own preset stepper, clicked through the X server: the host's program parameter
// follows (an edit of it, or a restart that rereads it), and so does its view of every value.
TEST_F (StrictHostThreads, ProgramChosenInTheEditorReachesTheHost)
{
    if (! haveDisplay())
        GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

    auto& instance = load();
    auto& loop = runLoop();
    ASSERT_TRUE (onUi ([&] { return instance.openEditor (loop, 0, 0); }));
    ASSERT_TRUE (waitFor ([&] { return onUi ([&] { return instance.coloursShown(); }) > 4; }, 5000))
        << "the editor never painted";

    // The stepper's buttons on the design (1248 wide): previous, the box, next.
    constexpr int previousX = 545, nextX = 675, buttonY = 18;
    const struct { int x, program; } clicks[] = { { nextX, 1 }, { nextX, 2 }, { previousX, 1 } };

    for (const auto& c : clicks)
    {
        SCOPED_TRACE ("to program " + std::to_string (c.program));
        during ("to program " + std::to_string (c.program));
        const int restarts = instance.valueRestarts(), edits = instance.edits();
        click (*host, c.x, buttonY);

        ASSERT_TRUE (waitFor ([&] { return std::abs (view (instance)[instance.programId()] - instance.programValue (c.program)) < 1.0e-9; }, 3000))
            << "the host's program parameter did not follow";
        ASSERT_TRUE (heardOfChange (instance, restarts, edits));
        EXPECT_EQ (differences (view (instance), valuesOf (stateOf (instance))), "");
    }
}

// Ardour applies a MIDI program change on its audio thread, inside the process cycle, under its
// lock: neither the controller's call nor the cycle may wait for anything, no cycle runs late,
// and the program is made soon after on the plug-in's own thread.
TEST_F (StrictHostThreads, ProgramChosenOnTheAudioThreadKeepsTheCycle)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "editor closed");
        during (withEditor ? "editor open" : "editor closed");

        if (withEditor && ! haveDisplay())
            GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

        auto* opened = loadWith (withEditor);
        ASSERT_NE (opened, nullptr) << "the editor did not open";
        auto& instance = *opened;

        host->settle (200);
        play (instance, 40);   // the engine has been running for a while

        const int program = 6;
        const int restarts = instance.valueRestarts(), edits = instance.edits();
        constexpr int cycles = 200, chosenAt = 100, blockSize = 256;
        const auto period = std::chrono::duration<double> ((double) blockSize / 48000.0);
        const double periodMs = 1000.0 * period.count();

        const auto timedBefore = host->calls.timings().size();
        const int late = host->onAudio ([&]
        {
            int behind = 0;
            auto next = Clock::now();

            for (int cycle = 0; cycle < cycles; ++cycle)
            {
                if (cycle == chosenAt)
                    instance.selectProgramFromAudioThread (program);

                // Notes held across the change, as a player's would be.
                if (cycle == 0 || cycle == cycles - 1)
                    instance.process ({ { 48, cycle == 0 }, { 60, cycle == 0 }, { 67, cycle == 0 } });
                else
                    instance.process();
                next += std::chrono::duration_cast<Clock::duration> (period);
                behind += Clock::now() > next ? 1 : 0;
                std::this_thread::sleep_until (next);
            }

            return behind;
        });

        // The cycle's calls as the host times them (less waiting for a CPU): the controller's call
        // and every block, the one after it included.
        double programCall = -1.0, slowestProcess = 0.0;
        const auto timed = host->calls.timings();

        for (auto t = timed.begin() + (std::ptrdiff_t) timedBefore; t != timed.end(); ++t)
        {
            if (t->what == "setParamNormalized (program, audio thread)")
                programCall = t->runMs;
            else if (t->what == "process")
                slowestProcess = std::max (slowestProcess, t->runMs);
        }

        std::printf ("cycle %.2f ms: program call %.3f ms, slowest block %.3f ms, %d of %d cycles late by the clock\n",
                     periodMs, programCall, slowestProcess, late, cycles);
        EXPECT_GE (programCall, 0.0);
        EXPECT_LT (programCall + slowestProcess, periodMs) << "a cycle took longer than its time";

        ASSERT_TRUE (heardOfChange (instance, restarts, edits)) << "the program was not made";
        play (instance, 4);
        host->settle (50);
        const auto state = stateOf (instance);
        EXPECT_EQ (differences (view (instance), valuesOf (state)), "");
        EXPECT_NEAR (view (instance)[instance.programId()], instance.programValue (program), 1.0e-9);
    }
}

// A project restored right after a program, before the program is made or after it has been
// made but before the next cycle: the restore wins, and nothing of the program reaches the host
// or the processor afterwards.
TEST_F (StrictHostThreads, AStateRestoredAfterAProgramWins)
{
    struct Case { bool withEditor, programMadeFirst; };
    const Case cases[] = { { false, false }, { false, true }, { true, false }, { true, true } };

    for (const auto& c : cases)
    {
        const auto round = std::string (c.withEditor ? "editor open" : "editor closed")
                         + (c.programMadeFirst ? ", program made first" : ", program still waiting");
        SCOPED_TRACE (round);
        during (round);

        if (c.withEditor && ! haveDisplay())
            GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

        auto* opened = loadWith (c.withEditor);
        ASSERT_NE (opened, nullptr) << "the editor did not open";
        auto& instance = *opened;

        const int restarts = instance.valueRestarts(), edits = instance.edits();
        onUi ([&] { instance.selectProgram (7); });
        ASSERT_TRUE (heardOfChange (instance, restarts, edits));
        play (instance, 4);
        host->settle (50);
        const auto project = stateOf (instance);
        const auto expected = valuesOf (project);

        for (const int program : { 3, 9 })
        {
            SCOPED_TRACE ("program " + std::to_string (program));

            if (c.programMadeFirst)
            {
                const int r = instance.valueRestarts(), e = instance.edits();
                onUi ([&] { instance.selectProgram (program); });
                ASSERT_TRUE (waitFor ([&] { return stateOf (instance) != project; }, 3000)) << "the program was not made";
                heardOfChange (instance, r, e);
                onUi ([&] { instance.setState (project); });
            }
            else
            {
                onUi ([&] { instance.selectProgram (program); instance.setState (project); });
            }

            host->settle (300);
            play (instance, 8);
            host->settle (100);
            play (instance, 8);
            host->settle (50);

            const auto now = stateOf (instance);
            EXPECT_TRUE (now == project) << "the processor moved away from the restored state: " << differences (valuesOf (now), expected);
            EXPECT_EQ (differences (view (instance), expected), "") << "the host's view";
        }
    }
}

// A preset loaded inside the host's lock (as Ardour loads a .vstpreset): setState, then
// setComponentState, return with nothing called back inside, and the host, reading the values
// back itself, sees the preset. Nothing reaches the host afterwards: no restart, no edit.
TEST_F (StrictHostThreads, PresetLoadedInsideTheHostsLockReturns)
{
    auto& source = load();
    onUi ([&] { source.selectProgram (4); });
    host->settle (200);
    const auto preset = stateOf (source);
    const auto expected = valuesOf (preset);

    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "editor closed");
        during (withEditor ? "editor open" : "editor closed");

        if (withEditor && ! haveDisplay())
            GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

        auto* opened = loadWith (withEditor);
        ASSERT_NE (opened, nullptr) << "the editor did not open";
        auto& instance = *opened;

        host->settle (100);
        const int restarts = instance.valueRestarts(), edits = instance.edits(), rereads = instance.stateRereads();
        onUi ([&] { instance.setState (preset); });
        EXPECT_EQ (instance.stateRereads(), rereads + 1) << "the controller did not take the state";
        EXPECT_EQ (differences (view (instance), expected), "") << "right after the load";
        play (instance, 4);
        host->settle (300);
        EXPECT_EQ (differences (view (instance), expected), "");
        EXPECT_TRUE (stateOf (instance) == preset);
        EXPECT_EQ (instance.valueRestarts(), restarts) << "a restart followed the host's own load";
        EXPECT_EQ (instance.edits(), edits) << "an edit followed the host's own load";
    }
}

// A host whose restartComponent waits for its lock on the thread that sends it (as Ardour's
// does) and that holds that lock across terminate. With no editor open, the plug-in's restart for
// a program comes from the framework's own thread, which waits in the host's callback meanwhile:
// terminate must not wait for that thread (the watchdog ends a deadlock), and once it has
// returned, nothing more of the plug-in reaches the host.
TEST_F (StrictHostThreads, TerminateInsideTheHostsLockWhileARestartWaitsReturns)
{
    host->restartWaitsForLock = true;
    auto& instance = load();
    host->settle (200);

    const auto before = host->calls.timings().size();
    EXPECT_TRUE (instance.tearDownWhileARestartWaits (5)) << "the program's restart never came";
    host->settle (300);

    const auto timed = host->calls.timings();

    for (auto t = timed.begin() + (std::ptrdiff_t) before; t != timed.end(); ++t)
        if (t->what.rfind ("terminate", 0) == 0)
            EXPECT_LT (t->wallMs, Calls::slowMs) << t->what << " waited";

    EXPECT_EQ (instance.callbacksAfterTerminate(), 0);
    instances.clear();
    host->settle (100);
}

// Two instances with their editors open; one goes (removed, setFrame (null), release, terminate,
// in Ardour's order). The other editor's events must still be serviced: its event sources stay on
// a run loop the host services, and its window paints again when the server asks it to. With one
// run loop for both windows (Ardour 7.3's way), and with one for each.
TEST_F (StrictHostThreads, AnEditorLivesOnWhenAnotherInstanceGoes)
{
    if (! haveDisplay())
        GTEST_SKIP() << "the editors need a display (xvfb-run -a)";

    for (const bool sharedLoop : { true, false })
    {
        SCOPED_TRACE (sharedLoop ? "one run loop for both windows" : "a run loop for each window");
        during (sharedLoop ? "one run loop for both windows" : "a run loop for each window");
        auto& first = load();
        auto& second = load();
        auto& firstLoop = runLoop();
        auto& secondLoop = sharedLoop ? firstLoop : runLoop();

        ASSERT_TRUE (onUi ([&] { return first.openEditor (firstLoop, 0, 0); }));
        ASSERT_TRUE (onUi ([&] { return second.openEditor (secondLoop, 16, 320); }));

        const auto paintsAgain = [&] (Instance& instance)
        {
            onUi ([&] { blankAndExpose (*host, instance); });
            return waitFor ([&] { return onUi ([&] { return instance.coloursShown(); }) > 4; }, 3000);
        };

        ASSERT_TRUE (waitFor ([&] { return onUi ([&] { return second.coloursShown(); }) > 4; }, 5000));
        ASSERT_TRUE (paintsAgain (first)) << "the check itself: a window asked to paint did not";
        ASSERT_TRUE (paintsAgain (second)) << "the check itself: a window asked to paint did not";

        // The first instance goes, editor first.
        auto gone = std::find_if (instances.begin(), instances.end(), [&] (const auto& i) { return i.get() == &first; });
        ASSERT_NE (gone, instances.end());
        instances.erase (gone);
        host->settle (100);

        const int fds = onUi ([&] { return secondLoop.registeredFds() + (sharedLoop ? 0 : firstLoop.registeredFds()); });
        const auto dispatched = host->ui.fdDispatches();
        std::this_thread::sleep_for (std::chrono::milliseconds (300));

        EXPECT_GT (fds, 0) << "no event source of the plug-in is left on a run loop";
        EXPECT_GT (host->ui.fdDispatches(), dispatched) << "the run loop dispatched nothing to the plug-in";
        EXPECT_TRUE (paintsAgain (second)) << "the remaining editor no longer paints";

        instances.clear();
        loops.clear();
    }
}

int main (int argc, char** argv)
{
    quorveltest::setUpXlibAsAHost();
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}

//==============================================================================
// What the user changes in the editor that the host saves but gets no parameter for (the morph
// path, an envelope, a vary depth), made through the X server: the host hears that its project
// changed (setDirty), on its UI thread, never from inside a call of its own, and a drag costs it
// two notices at most.
TEST_F (StrictHostThreads, ChangesMadeInTheEditorMarkTheProjectModified)
{
    if (! haveDisplay())
        GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

    auto& instance = load();
    auto& loop = runLoop();
    ASSERT_TRUE (onUi ([&] { return instance.openEditor (loop, 0, 0); }));
    ASSERT_TRUE (waitFor ([&] { return onUi ([&] { return instance.coloursShown(); }) > 4; }, 5000))
        << "the editor never painted";
    host->settle (afterBurstMs);
    ASSERT_EQ (instance.dirtyNotices().count, 0) << "an editor opening is no change";

    // On the design (1248 wide): a point added to the middle of the morph pad and dragged; one
    // added to envelope 1's graph and dragged; the path rate knob's vary depth, Alt held.
    const struct { const char* what; int x0, y0, x1, y1; bool alt; } gestures[] = {
        { "the morph path", 173, 267, 215, 300, false },
        { "envelope 1", 1052, 162, 1060, 190, false },
        { "a vary depth", 271, 599, 271, 560, true }
    };

    for (const auto& g : gestures)
    {
        SCOPED_TRACE (g.what);
        during (g.what);
        const auto before = instance.dirtyNotices();
        const auto stateBefore = stateOf (instance);

        dragOnScreen (*host, g.x0, g.y0, g.x1, g.y1, g.alt);

        ASSERT_TRUE (waitFor ([&] { return instance.dirtyNotices().count > before.count; }, 3000))
            << "the host never heard that its project changed";
        host->settle (afterBurstMs);
        const auto after = instance.dirtyNotices();
        EXPECT_LE (after.count - before.count, 2);
        EXPECT_EQ (after.offUiThread, 0);
        EXPECT_EQ (after.onAudioThread, 0);
        EXPECT_EQ (after.insideHostCall, 0);
        EXPECT_EQ (after.cleared, 0);
        EXPECT_TRUE (stateOf (instance) != stateBefore) << "the gesture changed nothing the host saves";
    }
}

// What the host makes happen itself is no change: a program it chooses through its program
// parameter and a state it restores leave its project unmodified, with the editor open or not.
TEST_F (StrictHostThreads, TheHostsOwnProgramAndRestoreAreNoChange)
{
    for (const bool withEditor : { false, true })
    {
        SCOPED_TRACE (withEditor ? "editor open" : "editor closed");
        during (withEditor ? "editor open" : "editor closed");

        if (withEditor && ! haveDisplay())
            GTEST_SKIP() << "the editor needs a display (xvfb-run -a)";

        auto* opened = loadWith (withEditor);
        ASSERT_NE (opened, nullptr) << "the editor did not open";
        auto& instance = *opened;
        host->settle (200);

        // A project's state unlike this one's: another program's shapes and values.
        auto& other = load();
        const int restarts = other.valueRestarts(), edits = other.edits();
        onUi ([&] { other.selectProgram (5); });
        ASSERT_TRUE (heardOfChange (other, restarts, edits));
        const auto project = stateOf (other);

        for (const int program : { 3, 7 })
        {
            const int r = instance.valueRestarts(), e = instance.edits();
            onUi ([&] { instance.selectProgram (program); });
            ASSERT_TRUE (heardOfChange (instance, r, e)) << "program " << program << " was not made";
        }

        onUi ([&] { instance.setState (project); });
        host->settle (afterBurstMs);

        EXPECT_EQ (instance.dirtyNotices().count, 0);
        EXPECT_EQ (other.dirtyNotices().count, 0);
        instances.clear();
        loops.clear();
    }
}
