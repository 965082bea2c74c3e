#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    // A slider with a second, hidden control: Alt-drag edits the parameter's vary depth instead of
    // its value, Alt-double-click clears it. It knows nothing of parameters or the vary model and
    // talks through the function members below (see lx::vary::bind). While bound, its timer mirrors
    // depth and live offset into "lxVaryRange" and "lxVaryLive", which the knob renderer draws.
    //
    // juce::Slider already is a SettableTooltipClient; deriving from it again would make the
    // tooltip lookups ambiguous.
    class VarySlider : public juce::Slider,
                       public juce::Timer
    {
    public:
        VarySlider() = default;
        ~VarySlider() override;

        std::function<float()> getVary;
        std::function<void (float)> setVary;
        std::function<void()> onVaryBegin;
        std::function<void()> onVaryEnd;
        std::function<float()> getLive;

        bool varyDragging = false;
        float varyStartRange = 0.0f;
        float varyStartY = 0.0f;

        // Depth change per pixel of vertical drag; Shift scales it by fineFactor.
        static constexpr float pixelsForFullDepth = 400.0f;
        static constexpr float fineFactor = 0.2f;
        static constexpr float maxDepth = 0.5f;
        static constexpr int timerIntervalMs = 66;

        // Vary editing needs both ends of the depth wired up.
        bool canVary() const noexcept    { return getVary != nullptr && setVary != nullptr; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void timerCallback() override;

    private:
        void endVaryDrag();
        void showDepth (float depth);
        void repaintWithParent();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
    };
}
