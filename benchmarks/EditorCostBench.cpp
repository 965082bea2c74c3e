#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <sys/resource.h>

#include "editor/EditorSize.h"
#include "editor/PlayingProcessor.h"
#include "editor/VelvaraEditor.h"
#include "lx/ImageCache.h"
#include "lx/KnobRenderer.h"
#include "processor/VelvaraProcessor.h"
#include "support/RepaintCounter.h"

// What the editor costs the host's message thread: the real editor over a real processor, its
// refresh steps and the paints they cause, painted as the window's peer paints them (the region the
// repaints asked for, into one image clipped to it, at the peer's scale). The audio between two
// steps runs on the same thread but is not counted.
//
// With a display (run under xvfb-run) the editor lives in a native window inside a host's window,
// as in a plug-in host, so the window system's answers are part of the cost and "hidden" can hide
// the host's window; without one it has no window and "hidden" is skipped.
//
// A second is 60 steps. The time reported is the thread's processor time, steadier than the clock
// on a shared machine; the counters give both as % of one core: cpu% from processor time, core%
// from the clock, which also counts the waits for the window system's answers.
namespace
{
    constexpr int stepsPerSecond = 60;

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

    // The plain window a host puts the plug-in's window into.
    struct HostWindow : juce::Component
    {
        void paint (juce::Graphics& g) override     { g.fillAll (juce::Colours::black); }
    };

    struct Session
    {
        Session (Activity activity, float peerScale)
            : playing (activity == Activity::live || activity == Activity::hidden, activity != Activity::idle),
              scale (peerScale)
        {
            editor.reset (dynamic_cast<VelvaraEditor*> (processor.createEditor()));
            editor->stopTimer();
            editor->refreshClock = [this] { return clock; };
            editor->setVisible (true);

            if (haveDisplay())
            {
                host.setBounds (0, 0, editor->getWidth(), editor->getHeight());
                host.addToDesktop (0);
                host.setVisible (true);
                editor->addToDesktop (0, host.getWindowHandle());
            }

            peer = &quorveltest::RepaintCounter::install (*editor);
            canvas = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) editor->getWidth() * scale),
                                  juce::roundToInt ((float) editor->getHeight() * scale), true);

            // Half a second in: voices sounding, grains running, every picture made once.
            peer->areas.add (editor->getLocalBounds());

            for (int i = 0; i < stepsPerSecond / 2; ++i)
                step (nullptr);

            if (activity == Activity::hidden)
                host.setVisible (false);
        }

        ~Session()
        {
            editor.reset();
        }

        // One 16.67 ms tick: the audio of that time (not counted), then the refresh step and the
        // paint it asks for.
        void step (Stopwatch* stopwatch)
        {
            playing.renderStep();
            clock += 1.0 / stepsPerSecond;

            const auto work = [this]
            {
                editor->timerCallback();
                paintAskedRegion();
            };

            if (stopwatch != nullptr)
                stopwatch->time (work);
            else
                work();
        }

        // As the Linux peer does it: the asked rectangles at the peer's scale, one image over
        // their bounds, each rectangle cleared, the editor painted with the region as the clip.
        void paintAskedRegion()
        {
            juce::RectangleList<int> region;

            for (const auto& r : peer->takeAreas())
                region.add (r * scale);

            const auto total = region.getBounds();

            if (total.isEmpty())
                return;

            if (canvas.getWidth() < total.getWidth() || canvas.getHeight() < total.getHeight())
                canvas = juce::Image (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);

            juce::RectangleList<int> clip (region);
            clip.offsetAll (-total.getX(), -total.getY());

            for (const auto& r : region)
            {
                canvas.clear (r - total.getPosition());
                paintedPixels += (double) r.getWidth() * r.getHeight();
            }

            auto context = editor->getLookAndFeel().createGraphicsContext (canvas, -total.getPosition(), clip);
            context->addTransform (juce::AffineTransform::scale (scale));
            juce::Graphics g (*context);
            editor->paintEntireComponent (g, true);
            ++paints;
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
            host.setSize (width, height);
        }

        quorveltest::PlayingProcessor playing;
        VelvaraProcessor& processor = playing.processor;
        std::unique_ptr<VelvaraEditor> editor;
        HostWindow host;
        quorveltest::RepaintCounter* peer = nullptr;
        juce::Image canvas;
        const float scale;
        double clock = 100.0;
        int paints = 0;
        double paintedPixels = 0.0;
    };

    // On a shared machine the least disturbed run says the most.
    double smallest (const std::vector<double>& values)
    {
        return *std::min_element (values.begin(), values.end());
    }

    void runSeconds (benchmark::State& state, Activity activity, float scale)
    {
        if (activity == Activity::hidden && ! haveDisplay())
        {
            state.SkipWithError ("needs a display (xvfb-run) to hide the host's window");
            return;
        }

        Session session (activity, scale);
        session.paints = 0;
        session.paintedPixels = 0.0;
        Stopwatch total;

        for (auto _ : state)
        {
            Stopwatch second;

            for (int i = 0; i < stepsPerSecond; ++i)
                session.step (&second);

            state.SetIterationTime (second.cpuTotal);
            total.wallTotal += second.wallTotal;
            total.cpuTotal += second.cpuTotal;
        }

        const auto seconds = (double) state.iterations();
        state.counters["core%"] = 100.0 * total.wallTotal / seconds;
        state.counters["cpu%"] = 100.0 * total.cpuTotal / seconds;
        state.counters["paints/s"] = session.paints / seconds;
        state.counters["Mpx/s"] = 1.0e-6 * session.paintedPixels / seconds;
        state.counters["window"] = haveDisplay() ? 1.0 : 0.0;
    }
}

// 4 voices on 4 sampled layers with the morph path running; argument: the peer's scale.
static void BM_EditorLiveSecond (benchmark::State& state)
{
    runSeconds (state, Activity::live, (float) state.range (0));
}
BENCHMARK (BM_EditorLiveSecond)->Arg (1)->Arg (2)->UseManualTime()->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// The morph path running, no notes.
static void BM_EditorPathOnlySecond (benchmark::State& state)
{
    runSeconds (state, Activity::pathOnly, 1.0f);
}
BENCHMARK (BM_EditorPathOnlySecond)->UseManualTime()->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// No notes, the path off.
static void BM_EditorIdleSecond (benchmark::State& state)
{
    runSeconds (state, Activity::idle, 1.0f);
}
BENCHMARK (BM_EditorIdleSecond)->UseManualTime()->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// Notes and path running while the host has hidden its window (the editor itself stays visible).
static void BM_EditorHiddenSecond (benchmark::State& state)
{
    runSeconds (state, Activity::hidden, 1.0f);
}
BENCHMARK (BM_EditorHiddenSecond)->UseManualTime()->ComputeStatistics ("min", smallest)->Unit (benchmark::kMillisecond);

// A session at the design size, then a resize (argument: the new width; 2496 is twice the design)
// and the first paint there, with notes playing and the path running: the resize and the paint it
// asks for. The kit's caches hold what the design size put there, nothing of the new size, and the
// memory of the new pictures is fresh, as in a session. Timed by the clock: how long the host's
// thread is held, helper threads included.
static void BM_EditorResizeFirstPaint (benchmark::State& state)
{
    const auto width = (int) state.range (0);
    double cpu = 0.0;
    int fits = 0;
    double pages = 0.0;

    for (auto _ : state)
    {
        Session::forgetSizedPictures();
        auto session = std::make_unique<Session> (Activity::live, 1.0f);
        const auto fitsBefore = lx::imageCache::counters().fits;

        Stopwatch stopwatch;
        const auto pagesBefore = freshPages();
        stopwatch.time ([&]
        {
            session->resizeTo (width, velvara::editorSize::heightForWidth (width));
            session->paintAskedRegion();
        });
        pages += freshPages() - pagesBefore;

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
