#pragma once

#include "lx/controls/ChoiceButtons.h"

namespace lx
{
    namespace layout
    {
        // What a selection bar is built from.
        struct Selection
        {
            float tag = 0.0f;           // free for the owner; the bar never reads it
            juce::String id;            // names the selection for its owner ("layer-tabs", "env-tabs")
            juce::StringArray choices;
            int selected = 0;           // initially selected index
        };
    }

    // A radio row of choice buttons that reports the chosen index: a click selects the tab, then
    // calls onSelect.
    class SelectionBar : public ChoiceButtons
    {
    public:
        explicit SelectionBar (const layout::Selection& selection);
        ~SelectionBar() override;

        std::function<void (int index)> onSelect;
        int choiceCount = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SelectionBar)
    };
}
