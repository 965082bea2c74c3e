#pragma once

#include "lx/look/LayoutLookAndFeel.h"
#include "lx/controls/SelectionBar.h"

namespace velvara::ui
{
    // A strip of tabs (layers A to D, envelopes 1 to 8) on the kit's selection bar. Its own look
    // draws only the chosen, hovered, pressed or focused tab over one dark display surface.
    class TabRail : public lx::SelectionBar
    {
    public:
        struct RailLook : lx::layout::LookAndFeel
        {
            RailLook();

            void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background,
                                       bool highlighted, bool down) override;
            void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
        };

        explicit TabRail (const lx::layout::Selection& selection);
        ~TabRail() override;

        // Bounds of tab i: the strip less its 3 x 2 inset, shared without gaps.
        juce::Rectangle<int> tabBounds (int index) const;

        void paint (juce::Graphics&) override;
        void resized() override;

        RailLook railLook;
        int tabCount;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TabRail)
    };
}
