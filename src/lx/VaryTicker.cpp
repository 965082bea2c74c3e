#include "lx/VaryTicker.h"

#include <algorithm>

#include "lx/VarySlider.h"

namespace lx
{
    VaryTicker::~VaryTicker()
    {
        stopTimer();
    }

    void VaryTicker::add (VarySlider& slider)
    {
        if (std::find (sliders.begin(), sliders.end(), &slider) == sliders.end())
            sliders.push_back (&slider);

        if (! isTimerRunning())
            startTimer (intervalMs);
    }

    void VaryTicker::remove (VarySlider& slider)
    {
        sliders.erase (std::remove (sliders.begin(), sliders.end(), &slider), sliders.end());

        if (sliders.empty())
            stopTimer();
    }

    void VaryTicker::timerCallback()
    {
        // By index: a slider's repaint cannot add or remove sliders, but the list is not walked
        // through iterators that a change would leave dangling.
        for (size_t i = 0; i < sliders.size(); ++i)
            sliders[i]->mirrorVary();
    }
}
