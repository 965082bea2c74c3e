#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lx
{
    // The icons an icon button can show; any other value shows none.
    enum IconKind : int
    {
        iconArrowBack = 0,      // circular arrow, head at its left end
        iconArrowForward,       // its mirror image
        iconChevronUp,
        iconChevronDown,
        iconChevronLeft,
        iconChevronRight,
        iconSave,
        iconDice,
        iconInfo,
        iconPower,
        iconFolder,
        iconPlus,
        iconClose
    };

    // A small square button showing a vector line icon. It follows its background (isOnDark) and, on
    // a light background and when large enough, sits on a round raised pill ("lxIconPill" false turns
    // the pill off). Its name is what the help bar shows; tooltips come through juce::Button's own base.
    class IconButton : public juce::Button
    {
    public:
        IconButton (int kind, const juce::String& name);
        ~IconButton() override;

        const int kind;

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
    };
}
