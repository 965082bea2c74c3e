#pragma once

#include "lx/look/LookAndFeel.h"

namespace lx::layout
{
    // The editor's look: the kit's look with scaled button and combo-box fonts, and the borderless,
    // centred preset-name box (a combo box carrying "lxPresetName").
    class LookAndFeel : public lx::LookAndFeel
    {
    public:
        explicit LookAndFeel (juce::Colour accent);
        ~LookAndFeel() override;

        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

        void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                           int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
        juce::Font getComboBoxFont (juce::ComboBox&) override;
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

        float scale = 1.0f;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
    };
}
