#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <juce_gui_basics/juce_gui_basics.h>

#include "lx/controls/VaryTicker.h"

namespace lx
{
    // A slider with a second, hidden control: Alt-drag edits the parameter's vary depth instead of
    // its value, Alt-double-click clears it. It knows nothing of parameters or the vary model and
    // talks through the function members below (see lx::vary::bind). While bound, the shared vary
    // ticker mirrors depth and live offset into "lxVaryRange" and "lxVaryLive", which the knob
    // renderer draws.
    //
    // juce::Slider already is a SettableTooltipClient; deriving from it again would make the
    // tooltip lookups ambiguous.
    class VarySlider : public juce::Slider
    {
    public:
        VarySlider() = default;
        ~VarySlider() override;

        std::function<float()> getVary;
        std::function<void (float)> setVary;
        std::function<void()> onVaryBegin;
        std::function<void()> onVaryEnd;
        std::function<float()> getLive;

        // Where getVary and getLive read, for a binding that can say (else null; a null live
        // source reads as 0). Set before startMirroring: the ticker then reads them there.
        const std::atomic<float>* varySource = nullptr;
        const std::atomic<float>* liveSource = nullptr;

        bool varyDragging = false;
        float varyStartRange = 0.0f;
        float varyStartY = 0.0f;

        // Depth change per pixel of vertical drag; Shift scales it by fineFactor.
        static constexpr float pixelsForFullDepth = 400.0f;
        static constexpr float fineFactor = 0.2f;
        static constexpr float maxDepth = 0.5f;

        // Vary editing needs both ends of the depth wired up.
        bool canVary() const noexcept    { return getVary != nullptr && setVary != nullptr; }

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;

        // Joins the shared ticker, which calls mirrorVary() on every tick while this slider lives.
        void startMirroring();
        bool isMirroring() const noexcept    { return ticker.has_value(); }

        // Shows the model's depth and live offset; repaints only when either moved.
        void mirrorVary();

    private:
        void endVaryDrag();
        void showDepth (float depth);
        void repaintWithParent();

        std::optional<juce::SharedResourcePointer<VaryTicker>> ticker;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarySlider)
    };
}
