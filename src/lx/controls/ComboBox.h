#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    // A combo box whose list closes only itself. The framework's own list marks the box as showing
    // it, and clearing that mark, when the list closes or the box goes, closes every menu of the
    // process: another instance's editor's too. This box opens its list through lx::menus without
    // keeping the mark, so the list closes with the box and with its editor (menus::closeWithin),
    // and nothing else does.
    class ComboBox : public juce::ComboBox
    {
    public:
        using juce::ComboBox::ComboBox;
        ~ComboBox() override;

        // Whether this box's list is open.
        bool isListShowing() const;

        void showPopup() override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void enablementChanged() override;

    private:
        juce::Component::SafePointer<juce::Component> list;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox)
    };
}
