#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <thread>

#include "editor/EditorSize.h"
#include "editor/PlayingProcessor.h"
#include "editor/VelvaraEditor.h"
#include "lx/pixels/ImageCache.h"
#include "lx/look/KnobRenderer.h"
#include "lx/pixels/SoftwareContext.h"
#include "processor/VelvaraProcessor.h"

// JUCE's own loop is compiled out of the plug-in's shared code; a host's loop is this call.
namespace juce { bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); }

// What the editor costs the host's message thread, as a host pays it: the real editor over a real
// processor, in a native window inside a host's window, its timers firing through the message
// loop and painted by the window's own peer (the image it keeps, the blit to the window system).
// The audio plays on a thread of its own in real time, as a host's audio thread does; only the
// message thread's processor time is counted.
//
// The program is the factory program whose morph path moves fastest with an envelope on its rate,
// the dearest of them for the editor: the point, the corner glows, the mix and XY readouts and a
// modulation preview move on every frame. Needs a display (run under xvfb-run).
namespace
{
    constexpr int busiestProgram = 6;

    enum class Activity { live, pathOnly, idle, hidden };

    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    double threadSeconds()
    {
        timespec t {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (double) t.tv_sec + 1.0e-9 * (double) t.tv_nsec;
    }

    // Pages of memory this thread touched for the first time: on some machines (virtual ones above
    // all) each costs more than painting it.
    double freshPages()
    {
        rusage usage {};
        getrusage (RUSAGE_THREAD, &usage);
        return (double) usage.ru_minflt;
    }

    double wallSeconds()
    {
        return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Wall and thread time of a stretch of message-thread work.
    struct Stopwatch
    {
        template <typename Work>
        void time (Work&& work)
        {
            const auto wall = wallSeconds(), cpu = threadSeconds();
            work();
            wallTotal += wallSeconds() - wall;
            cpuTotal += threadSeconds() - cpu;
        }

        double wallTotal = 0.0, cpuTotal = 0.0;
    };

    // The host's loop for a while: waits for the next event and dispatches it.
    void runMessageLoop (double seconds)
    {
        const auto end = wallSeconds() + seconds;

        while (wallSeconds() < end)
            juce::dispatchNextMessageOnSystemQueue (false);
    }

    // The plain window a host puts the plug-in's window into. Hosts' windows are opaque, as the
    // plug-in's is: a see-through one has a deeper visual than its opaque child, and the X server
    // then converts every pixel the plug-in puts, which no host pays.
    struct HostWindow : juce::Component
    {
        HostWindow()                                { setOpaque (true); }
        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colours::black); }
    };

    // Over the whole editor, drawing nothing and taking no mouse: every paint of the editor's
    // window reaches it, with the region painted as its clip.
    struct PaintCounter : juce::Component
    {
        PaintCounter()      { setInterceptsMouseClicks (false, false); }

        void paint (juce::Graphics& g) override
        {
            if (const auto target = lx::directPixels (g))
            {
                for (const auto& r : target->clip)
                {
                    pixels += (double) r.getWidth() * r.getHeight();
                    ++rectangles;
                }
            }
            else
            {
                const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
                const auto area = g.getClipBounds();
                pixels += (double) area.getWidth() * area.getHeight() * scale * scale;
                ++rectangles;
            }

            ++paints;
        }

        int paints = 0, rectangles = 0;
        double pixels = 0.0;
    };

    // Blocks of audio every 16.67 ms on a thread of its own, as long as the session lasts.
    struct AudioThread
    {
        explicit AudioThread (quorveltest::PlayingProcessor& p) : playing (p)
        {
            thread = std::thread ([this]
            {
                const auto block = std::chrono::duration<double> (quorveltest::PlayingProcessor::samplesPerStep
                                                                  / quorveltest::PlayingProcessor::sampleRate);
                auto next = std::chrono::steady_clock::now();

                while (running.load())
                {
                    playing.renderStep();
                    next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (block);
                    std::this_thread::sleep_until (next);
                }
            });
        }

        ~AudioThread()
        {
            running = false;
            thread.join();
        }

        quorveltest::PlayingProcessor& playing;
        std::atomic<bool> running { true };
        std::thread thread;
    };

    struct Session
    {
        // scale: the window's size in design sizes (2: a window twice as wide and high).
        Session (Activity activity, float scale)
            : playing (activity == Activity::live || activity == Activity::hidden, activity != Activity::idle,
                       activity == Activity::idle ? -1 : busiestProgram)
        {
            editor.reset (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
            const auto width = juce::roundToInt ((float) velvara::editorSize::designWidth * scale);
            editor->setSize (width, velvara::editorSize::heightForWidth (width));
            editor->addAndMakeVisible (counter);

            host.setBounds (0, 0, editor->getWidth(), editor->getHeight());
            host.addToDesktop (0);
            host.setVisible (true);
            editor->setVisible (true);
            editor->addToDesktop (0, host.getWindowHandle());
            counter.setBounds (editor->getLocalBounds());

            // Where a host leaves the pointer: in the window's corner, over no control.
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (host.getScreenBounds().getBottomRight().toFloat()
                                                                                     - juce::Point<float> (1.0f, 1.0f));

            // Half a second in: voices sounding, grains running, every picture made once.
            runMessageLoop (0.5);

            if (activity == Activity::hidden)
            {
                host.setVisible (false);
                runMessageLoop (0.1);
            }
        }

        ~Session()
        {
            audio.reset();
            editor.reset();
        }

        // Before a session starts, so that a first paint at another size finds only what the design
        // size left in the kit's caches: the fitted pictures go (the decoded ones stay, as in a
        // session), and the knob caches, which forget everything once full, are filled with sizes no
        // paint here uses.
        static void forgetSizedPictures()
        {
            lx::imageCache::clear();
            lx::getCachedImage ("backdrop_jpg", 16, 9);

            juce::Image scratch (juce::Image::ARGB, 8, 8, true);

            for (int i = 0; i < 100; ++i)
            {
                juce::Graphics g (scratch);
                g.addTransform (juce::AffineTransform::scale (3.0f + 0.01f * (float) i));
                lx::drawKnobBody (g, {}, 1.0f, false);
            }
        }

        void resizeTo (int width, int height)
        {
            editor->setSize (width, height);
            counter.setBounds (editor->getLocalBounds());
            host.setSize (width, height);
        }

        quorveltest::PlayingProcessor playing;
        VelvaraProcessor& processor = playing.processor;
        std::unique_ptr<AudioThread> audio = std::make_unique<AudioThread> (playing);
        std::unique_ptr<VelvaraEditor> editor;
        HostWindow host;
        PaintCounter counter;
    };

    // On a shared machine the least disturbed run says the most.
    double smallest (const std::vector<double>& values)
    {
        return *std::min_element (values.begin(), values.end());
    }

    // Each iteration is one second of the message loop; its time is the thread's processor time.
    void runSeconds (benchmark::State& state, Activity activity, float scale)
    {
        if (! haveDisplay())
        {
            state.SkipWithError ("needs a display (xvfb-run): the editor is painted in a window");
            return;
        }

        Session session (activity, scale);
        session.counter.paints = 0;
        session.counter.rectangles = 0;
        session.counter.pixels = 0.0;
        Stopwatch total;

        for (auto _ : state)
        {
            Stopwatch second;
            second.time ([] { runMessageLoop (1.0); });
            state.SetIterationTime (second.cpuTotal);
            total.wallTotal += second.wallTotal;
            total.cpuTotal += second.cpuTotal;
        }

        state.counters["cpu%"] = 100.0 * total.cpuTotal / total.wallTotal;
        state.counters["paints/s"] = session.counter.paints / total.wallTotal;
        state.counters["Mpx/s"] = 1.0e-6 * session.counter.pixels / total.wallTotal;
        state.counters["rects/paint"] = session.counter.rectangles / std::max (1.0, (double) session.counter.paints);
    }
}

// 4 voices on 4 sampled layers with the morph path running; argument: the window's size in design
// sizes.
static void BM_EditorLiveSecond (benchmark::State& state)
{
    runSeconds (state, Activity::live, (float) state.range (0));
}
BENCHMARK (BM_EditorLiveSecond)->Arg (1)->Arg (2)->Iterations (5)->UseManualTime()
                               ->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// The morph path running, no notes.
static void BM_EditorPathOnlySecond (benchmark::State& state)
{
    runSeconds (state, Activity::pathOnly, 1.0f);
}
BENCHMARK (BM_EditorPathOnlySecond)->Iterations (5)->UseManualTime()
                                   ->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// No notes, the path off.
static void BM_EditorIdleSecond (benchmark::State& state)
{
    runSeconds (state, Activity::idle, 1.0f);
}
BENCHMARK (BM_EditorIdleSecond)->Iterations (5)->UseManualTime()
                               ->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// Notes and path running while the host has hidden its window (the editor itself stays visible).
static void BM_EditorHiddenSecond (benchmark::State& state)
{
    runSeconds (state, Activity::hidden, 1.0f);
}
BENCHMARK (BM_EditorHiddenSecond)->Iterations (5)->UseManualTime()
                                 ->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// A session at the design size, then a resize (argument: the new width; 2496 is twice the design)
// and the first paint there by the window's peer, with notes playing and the path running: the
// resize and the paint it asks for. The refresh has stopped and the window has settled before.
// The kit's caches hold what the design size put there, nothing of the new size, and the memory of
// the new pictures is fresh, as in a session. Timed by the clock: how long the host's thread is
// held, helper threads included.
static void BM_EditorResizeFirstPaint (benchmark::State& state)
{
    if (! haveDisplay())
    {
        state.SkipWithError ("needs a display (xvfb-run): the editor is painted in a window");
        return;
    }

    const auto width = (int) state.range (0);
    double cpu = 0.0;
    int fits = 0;
    double pages = 0.0;

    for (auto _ : state)
    {
        Session::forgetSizedPictures();
        auto session = std::make_unique<Session> (Activity::live, 1.0f);
        session->editor->stopTimer();
        runMessageLoop (0.1);
        const auto fitsBefore = lx::imageCache::counters().fits;
        const auto paintsBefore = session->counter.paints;

        Stopwatch stopwatch;
        const auto pagesBefore = freshPages();
        stopwatch.time ([&]
        {
            session->resizeTo (width, velvara::editorSize::heightForWidth (width));
            session->editor->getPeer()->performAnyPendingRepaintsNow();
        });
        pages += freshPages() - pagesBefore;

        if (session->counter.paints == paintsBefore)
        {
            state.SkipWithError ("the window did not paint");
            return;
        }

        state.SetIterationTime (stopwatch.wallTotal);
        cpu += stopwatch.cpuTotal;
        fits += lx::imageCache::counters().fits - fitsBefore;
        session.reset();
    }

    state.counters["cpu ms"] = 1000.0 * cpu / (double) state.iterations();
    state.counters["picture fits"] = fits / (double) state.iterations();
    state.counters["fresh pages"] = pages / (double) state.iterations();
}
BENCHMARK (BM_EditorResizeFirstPaint)->Arg (1000)->Arg (2496)->Iterations (1)->Repetitions (12)->UseManualTime()
                                     ->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);
