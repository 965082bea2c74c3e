#pragma once

#include <atomic>
#include <vector>
#include <juce_events/juce_events.h>

namespace lx
{
    class VarySlider;

    // One timer for every bound vary slider. A timer per knob would have the framework wake its
    // timer thread once for each knob on every tick (a system call on the host's message thread
    // each time) and walk its queue of timers, which grows with the knob count, for each of them.
    // Shared through juce::SharedResourcePointer: it runs while any slider holds it.
    //
    // Where a slider says where its depth and live offset are kept, a tick reads them there and
    // compares them with what it read last, and asks the slider only when either moved: most
    // knobs are idle, and asking each would meet its memory cold on every tick.
    class VaryTicker : private juce::Timer
    {
    public:
        static constexpr int intervalMs = 66;

        VaryTicker() = default;
        ~VaryTicker() override;

        void add (VarySlider& slider);
        void remove (VarySlider& slider);

        // The slider has shown something of its own: the next tick asks it again.
        void forget (VarySlider& slider) noexcept;

        int sliderCount() const noexcept    { return (int) sliders.size(); }
        bool isTicking() const noexcept     { return isTimerRunning(); }

    private:
        void timerCallback() override;

        struct Entry
        {
            VarySlider* slider;
            const std::atomic<float>* depth;    // null: the slider is asked on every tick
            const std::atomic<float>* live;
            float lastDepth = 0.0f, lastLive = 0.0f;
            bool read = false;
        };

        std::vector<Entry> sliders;
    };
}
