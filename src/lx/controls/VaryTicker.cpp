/*
 * Drives every bound VarySlider from one shared timer. add records a slider with the depth and
 * live atomics it exposes at that moment and starts the timer, and remove drops it and stops the
 * timer once the list is empty. Each tick reads a slider's atomics and calls mirrorVary only when
 * either value has changed since the last read or forget has cleared its flag. A slider without a
 * depth source is asked on every tick.
 */
#include "lx/controls/VaryTicker.h"

#include <algorithm>

#include "lx/controls/VarySlider.h"

namespace lx
{
    VaryTicker::~VaryTicker()
    {
        stopTimer();
    }

    void VaryTicker::add (VarySlider& slider)
    {
        // The sources are copied here, so a slider that changes them later must be added again.
        const Entry entry { &slider, slider.varySource, slider.liveSource };
        const auto known = std::find_if (sliders.begin(), sliders.end(), [&slider] (const Entry& e) { return e.slider == &slider; });

        if (known != sliders.end())
            *known = entry;     // bound again, perhaps elsewhere
        else
            sliders.push_back (entry);

        if (! isTimerRunning())
            startTimer (intervalMs);
    }

    void VaryTicker::remove (VarySlider& slider)
    {
        sliders.erase (std::remove_if (sliders.begin(), sliders.end(), [&slider] (const Entry& e) { return e.slider == &slider; }),
                       sliders.end());

        if (sliders.empty())
            stopTimer();
    }

    void VaryTicker::forget (VarySlider& slider) noexcept
    {
        for (auto& e : sliders)
            if (e.slider == &slider)
                e.read = false;
    }

    void VaryTicker::timerCallback()
    {
        // By index: a slider's repaint cannot add or remove sliders, but the list is not walked
        // through iterators that a change would leave dangling.
        for (size_t i = 0; i < sliders.size(); ++i)
        {
            auto& e = sliders[i];

            if (e.depth != nullptr)
            {
                const auto depth = e.depth->load (std::memory_order_relaxed);
                const auto live = e.live != nullptr ? e.live->load (std::memory_order_relaxed) : 0.0f;

                // Exact compares: a NaN always asks.
                if (e.read && depth == e.lastDepth && live == e.lastLive)
                    continue;

                // A new entry starts with read false, so its first tick always asks.
                e.read = true;
                e.lastDepth = depth;
                e.lastLive = live;
            }

            e.slider->mirrorVary();
        }
    }
}
