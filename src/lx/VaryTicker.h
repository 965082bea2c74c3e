#pragma once

#include <vector>
#include <juce_events/juce_events.h>

namespace lx
{
    class VarySlider;

    // One timer for every bound vary slider. A timer per knob would have the framework wake its
    // timer thread once for each knob on every tick (a system call on the host's message thread
    // each time) and walk its queue of timers, which grows with the knob count, for each of them.
    // Shared through juce::SharedResourcePointer: it runs while any slider holds it.
    class VaryTicker : private juce::Timer
    {
    public:
        static constexpr int intervalMs = 66;

        VaryTicker() = default;
        ~VaryTicker() override;

        void add (VarySlider& slider);
        void remove (VarySlider& slider);

        int sliderCount() const noexcept    { return (int) sliders.size(); }
        bool isTicking() const noexcept     { return isTimerRunning(); }

    private:
        void timerCallback() override;

        std::vector<VarySlider*> sliders;
    };
}
