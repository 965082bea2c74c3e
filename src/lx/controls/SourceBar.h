#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    namespace layout
    {
        // One item of a source bar.
        struct SourceItem
        {
            // What an item becomes; any other kind (and a combo box without choices) is a text button.
            enum Kind : int
            {
                textButton    = 0,
                comboBox      = 1,
                label         = 4,
                radioChoices  = 5,
                toggleChoices = 6,
                badge         = 7,
                spacer        = 11,
                iconButton    = 13
            };

            juce::String id;            // reported to the callbacks; also the component's name
            juce::String text;          // caption, button text, combo-box placeholder or icon name
            int kind = textButton;
            float width = 0.0f;         // in bar units (height / 40); 0 or less shares what is left
            juce::StringArray choices;
            int colour = -1;            // a badge's layer colour index
        };
    }

    // A horizontal toolbar built once from its items, laid out on a grid of height / 40 so that it
    // scales with its height. It reports clicks and selections by item id, and file drops with the
    // id of the item under the drop point (empty over a gap, a spacer or a margin).
    class SourceBar : public juce::Component,
                      public juce::FileDragAndDropTarget
    {
    public:
        explicit SourceBar (std::vector<layout::SourceItem> items);
        ~SourceBar() override;

        // The component of the item with this id, or null (a spacer or no such item).
        juce::Component* findComponent (const juce::String& id) const;

        void paint (juce::Graphics& g) override;
        void resized() override;

        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void fileDragEnter (const juce::StringArray& files, int x, int y) override;
        void fileDragExit (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        std::function<void (const juce::String& id)> onClick;
        std::function<void (const juce::String& id, int index)> onSelect;
        std::function<bool (const juce::StringArray& files)> isInterested;
        std::function<void (const juce::StringArray& files, const juce::String& id)> onFilesDropped;

        std::vector<layout::SourceItem> items;
        std::vector<std::unique_ptr<juce::Component>> components;
        bool dragHover = false;

    private:
        std::unique_ptr<juce::Component> createComponent (const layout::SourceItem& item);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceBar)
    };
}
