#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "lx/look/Palette.h"

namespace lx
{
    // The kit's dark look: colour scheme, Archivo text and the kit's own buttons, combo boxes,
    // labels, sliders and menus. Button, label and menu texts that Archivo cannot draw whole take
    // a system face (lx/text/FontFallback.h); all show in visual order (lx/text/VisualOrder.h). Install it
    // on a component (the editor), never process-wide: it would leak into the host and into other
    // instances. Framework text that resolves its face through the default look (tooltips, text
    // editors, parentless alert boxes) therefore stays in the system face; every text the kit
    // draws itself takes an embedded face explicitly.
    //
    // Alt-clicks: JUCE resets a slider to its double-click value on an Alt single-click. The vary
    // slider claims Alt for its depth gesture, so the look turns the single-click reset off on every
    // slider it lays out (getSliderLayout): a plain Alt-click on an unbound knob starts an ordinary
    // drag, and double-click still returns to the default.
    class LookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit LookAndFeel (juce::Colour accent);
        ~LookAndFeel() override;

        juce::Colour getAccent() const noexcept { return accent; }

        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

        //==============================================================================
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;

        //==============================================================================
        juce::Font getAlertWindowTitleFont() override;
        juce::Font getAlertWindowMessageFont() override;
        juce::Font getAlertWindowFont() override;

        //==============================================================================
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                         const juce::String& sectionName) override;
        juce::Font getPopupMenuFont() override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;

        //==============================================================================
        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        //==============================================================================
        void drawLabel (juce::Graphics&, juce::Label&) override;
        juce::Font getLabelFont (juce::Label&) override;

        //==============================================================================
        void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPos, float minSliderPos, float maxSliderPos,
                               juce::Slider::SliderStyle, juce::Slider&) override;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider&) override;
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        const Palette palette;

    private:
        void drawPlainLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                                    float sliderPos, juce::Slider&);

        const juce::Colour accent;
        juce::String menuItemText;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
    };
}
