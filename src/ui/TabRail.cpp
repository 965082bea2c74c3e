/*
 * Draws a row of equal tabs for a selection bar. The constructor installs the member RailLook on
 * the rail and the destructor removes it again. resized lays each button into tabBounds, and paint
 * draws one surface with thin separators at the tab edges. RailLook fills and outlines only the
 * tabs that are on, hovered, pressed or focused. It draws the chosen tab's text lighter and in the
 * bold mono font.
 */
#include "ui/TabRail.h"

#include "lx/text/Fonts.h"
#include "lx/look/Painters.h"
#include "ui/EditorColours.h"

namespace velvara::ui
{
    namespace
    {
        const juce::Colour tabAccent { colours::warmLine };
        const juce::Colour separatorColour = colours::captionText.withAlpha ((juce::uint8) 0x2b);
        constexpr float tabCorner = 3.0f;
    }

    TabRail::RailLook::RailLook()
        : lx::layout::LookAndFeel (lx::colours::defaultAccent)
    {
        scale = 1.0f;
    }

    void TabRail::RailLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                                  bool highlighted, bool down)
    {
        const bool on = button.getToggleState();

        // Idle tabs draw nothing, so the rail's surface shows through them.
        if (! (on || highlighted || down || button.hasKeyboardFocus (false)))
            return;

        // The fill is inset one pixel at each side and at the bottom. Clamping at zero keeps a
        // tiny button from giving a negative size.
        const auto w = juce::jmax (0.0f, (float) button.getWidth() - 2.0f);
        const auto h = juce::jmax (0.0f, (float) button.getHeight() - 1.0f);

        // The gradient fades from a stronger accent at the top (0.26 when on, 0.12 otherwise) to a
        // faint tint at the bottom. The outline uses the same split, 0.68 against 0.30.
        g.setGradientFill (juce::ColourGradient::vertical (tabAccent.withAlpha (on ? 0.26f : 0.12f), 0.5f,
                                                           tabAccent.withAlpha ((juce::uint8) 0x09), h + 0.5f));
        g.fillRoundedRectangle (1.0f, 0.5f, w, h, tabCorner);

        g.setColour (tabAccent.withAlpha (on ? 0.68f : 0.30f));
        g.drawRoundedRectangle (1.5f, 1.0f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), tabCorner, 1.0f);
    }

    void TabRail::RailLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
    {
        const bool on = button.getToggleState();
        g.setColour (on ? colours::lightInk : colours::captionText);
        g.setFont (lx::monoFont (11.0f, on));
        g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, false);
    }

    //==============================================================================
    TabRail::TabRail (const lx::layout::Selection& selection)
        : lx::SelectionBar (selection),
          tabCount (selection.choices.size())
    {
        // railLook is a member, so it lives as long as the rail; the destructor detaches it before
        // it is destroyed.
        setLookAndFeel (&railLook);
    }

    TabRail::~TabRail()
    {
        // Nothing may keep pointing at the look once it is gone.
        setLookAndFeel (nullptr);
    }

    juce::Rectangle<int> TabRail::tabBounds (int i) const
    {
        const int w = juce::jmax (0, getWidth() - 6);
        const int h = juce::jmax (0, getHeight() - 4);
        const int n = juce::jmax (1, tabCount);
        // Edges come from w*i/n and w*(i+1)/n, so tabs meet without gaps and their widths differ
        // by at most one pixel. For w=100 and n=3, x is 0, 33, 66 and the widths are 33, 33, 34.
        // The jmax on n keeps a rail with no choices from dividing by zero.
        const int x0 = w * i / n;
        return { 3 + x0, 2, w * (i + 1) / n - x0, h };
    }

    void TabRail::resized()
    {
        for (size_t i = 0; i < buttons.size(); ++i)
            buttons[i]->setBounds (tabBounds ((int) i));
    }

    void TabRail::paint (juce::Graphics& g)
    {
        lx::drawSurface (g, getLocalBounds().toFloat(), 1.0f, 1);

        // Separators run from y 5 to height-5, so at 10 pixels high or less they would have no
        // height and only the surface is drawn.
        if (getHeight() - 5 <= 5)
            return;

        g.setColour (separatorColour);

        // Each tab after the first gets a line at its left edge, so n tabs get n-1 separators.
        for (int i = 1; i < tabCount; ++i)
            g.fillRect (tabBounds (i).getX(), 5, 1, getHeight() - 10);
    }
}
