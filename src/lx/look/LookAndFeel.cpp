/*
 * Builds the kit's dark look on LookAndFeel_V4. The constructor installs a colour scheme and then
 * a table of per-widget colours. Fonts whose name is the default sans-serif name are resolved to
 * embedded faces. Most text goes through fontForText, which picks a face for the given text, and
 * is shortened to its space by fitNameForFittedText. Popup menus share the member menuItemText:
 * the draw and measure calls set it for one item, so that the parameterless getPopupMenuFont can
 * choose a face for that item's text. Combo boxes and labels take a different, flatter style when
 * isOnDark reports a dark surround.
 */
#include "lx/look/LookAndFeel.h"
#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/look/KitColours.h"
#include "lx/text/Fonts.h"
#include "lx/look/KnobRenderer.h"
#include "lx/look/PropertyKeys.h"
#include "lx/look/Theme.h"
#include "lx/text/VisualOrder.h"
#include "lx/text/FittedNames.h"

namespace lx
{
    namespace
    {
        // The entries follow the order of the framework's ColourScheme slots; the trailing
        // comments name the slots whose colour alone does not make them clear.
        juce::LookAndFeel_V4::ColourScheme kitColourScheme()
        {
            return { colours::windowBackground,
                     colours::panel,            // widget background
                     colours::raised,           // menu background
                     colours::outline,
                     colours::text,             // default text
                     colours::accent,           // default fill
                     colours::text,             // highlighted text
                     colours::highlightedFill,
                     colours::text };           // menu text
        }

        // One widget colour id with its colour; the constructor applies these after the scheme.
        struct ColourOverride
        {
            int id;
            juce::Colour colour;
        };

        // Fully transparent, so the outlines and backgrounds given it draw nothing.
        const juce::Colour none = juce::Colours::transparentBlack;

        const ColourOverride colourOverrides[] =
        {
            { juce::ResizableWindow::backgroundColourId,          colours::windowBackground },
            { juce::DocumentWindow::textColourId,                 colours::text },
            { juce::Label::textColourId,                          colours::captionText },
            { juce::Label::backgroundWhenEditingColourId,         colours::raised },
            { juce::Label::textWhenEditingColourId,               colours::text },
            { juce::Label::outlineWhenEditingColourId,            colours::accent },
            { juce::Slider::rotarySliderFillColourId,             colours::accent },
            { juce::Slider::rotarySliderOutlineColourId,          colours::track },
            { juce::Slider::trackColourId,                        colours::accent },
            { juce::Slider::backgroundColourId,                   colours::well },
            { juce::Slider::thumbColourId,                        colours::raised },
            { juce::Slider::textBoxTextColourId,                  colours::captionText },
            { juce::Slider::textBoxOutlineColourId,               none },
            { juce::Slider::textBoxBackgroundColourId,            none },
            { juce::Slider::textBoxHighlightColourId,             colours::accent.withAlpha ((juce::uint8) 0x59) },
            { juce::TextButton::buttonColourId,                   colours::raised },
            { juce::TextButton::buttonOnColourId,                 colours::accent },
            { juce::TextButton::textColourOffId,                  colours::controlText },
            { juce::TextButton::textColourOnId,                   colours::controlText },
            { juce::ToggleButton::textColourId,                   colours::captionText },
            { juce::ToggleButton::tickColourId,                   colours::accent },
            { juce::ToggleButton::tickDisabledColourId,           colours::disabledInk },
            { juce::ComboBox::backgroundColourId,                 none },
            { juce::ComboBox::outlineColourId,                    none },
            { juce::ComboBox::textColourId,                       colours::controlText },
            { juce::ComboBox::arrowColourId,                      colours::captionText },
            { juce::ComboBox::buttonColourId,                     colours::raised },
            { juce::PopupMenu::backgroundColourId,                colours::menuBackground },
            { juce::PopupMenu::textColourId,                      colours::controlText },
            { juce::PopupMenu::headerTextColourId,                colours::headerText },
            { juce::PopupMenu::highlightedBackgroundColourId,     colours::accent },
            { juce::PopupMenu::highlightedTextColourId,           colours::controlText },
            { juce::TextEditor::backgroundColourId,               colours::raised },
            { juce::TextEditor::textColourId,                     colours::text },
            { juce::TextEditor::outlineColourId,                  colours::hairline },
            { juce::TextEditor::focusedOutlineColourId,           colours::accent },
            { juce::TextEditor::highlightColourId,                colours::accent.withAlpha ((juce::uint8) 0x4c) },
            { juce::CaretComponent::caretColourId,                colours::text },
            { juce::AlertWindow::backgroundColourId,              colours::panel },
            { juce::AlertWindow::textColourId,                    colours::text },
            { juce::AlertWindow::outlineColourId,                 colours::hairline },
            { juce::TooltipWindow::backgroundColourId,            colours::tooltipBackground },
            { juce::TooltipWindow::textColourId,                  colours::controlText },
            { juce::TooltipWindow::outlineColourId,               colours::deepShadow },
            { juce::ScrollBar::thumbColourId,                     colours::hoverOutline.withAlpha ((juce::uint8) 0x99) },
            { juce::ListBox::backgroundColourId,                  colours::panel },
            { juce::ListBox::outlineColourId,                     none },
            { juce::TabbedButtonBar::tabTextColourId,             colours::headerText },
            { juce::TabbedButtonBar::frontTextColourId,           colours::text },
            { juce::TabbedComponent::outlineColourId,             colours::hairline },
            { juce::GroupComponent::outlineColourId,              colours::hairline },
            { juce::GroupComponent::textColourId,                 colours::headerText },
        };
    }

    LookAndFeel::LookAndFeel (juce::Colour accentColour)
        : palette (darkPalette()),
          accent (accentColour)
    {
        // Reaches only fonts this look resolves itself; see the class comment.
        setDefaultSansSerifTypeface (archivoRegularTypeface());
        // The scheme sets many colour ids itself, so it has to come before the table; applied the
        // other way round, it would overwrite the table's entries.
        setColourScheme (kitColourScheme());

        for (const auto& entry : colourOverrides)
            setColour (entry.id, entry.colour);
    }

    LookAndFeel::~LookAndFeel() = default;

    // Only fonts asking for the default sans-serif name are mapped. Italic is tested before bold,
    // so a bold italic font gets the italic face. A face that is null falls through to the next
    // test, and if all three are null the framework resolves the font.
    juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
    {
        if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
        {
            if (font.isItalic() && archivoItalicTypeface() != nullptr)
                return archivoItalicTypeface();

            if (font.isBold() && archivoMediumTypeface() != nullptr)
                return archivoMediumTypeface();

            if (archivoRegularTypeface() != nullptr)
                return archivoRegularTypeface();
        }

        return juce::LookAndFeel::getTypefaceForFont (font);
    }

    //==============================================================================
    juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
    {
        const auto& text = button.getButtonText();
        // The height scales with the button: a 20-pixel button gives 10.4, and a 30-pixel one
        // gives 15.6, clamped to 13.
        const auto height = juce::jlimit (9.0f, 13.0f, 0.52f * (float) buttonHeight);
        auto font = fontForText (makeFont (archivoRegularTypeface(), height, 0), text);

        // Text wider than 86% of the button shrinks in proportion, but never below 8. For example,
        // a 100-pixel button gives a limit of 86, and a text 120 wide at height 12 drops to 12 ×
        // 86 / 120 = 8.6. A zero-width button skips the check.
        const auto limit = 0.86f * (float) button.getWidth();
        const auto textWidth = font.getStringWidthFloat (text);

        if (limit > 0.0f && textWidth > limit)
            font = font.withHeight (juce::jmax (8.0f, limit * height / textWidth));

        return font;
    }

    void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
    {
        // Measured at a fixed 12.5 regardless of the button's font; the width becomes the text
        // plus 36 pixels, and the position and height stay as they were.
        const auto textWidth = makeFont (archivoRegularTypeface(), 12.5f, 0).getStringWidthFloat (button.getButtonText());
        button.setBounds (button.getX(), button.getY(), juce::roundToInt (textWidth) + 36, button.getHeight());
    }

    // Alert windows use fixed sizes: a bold medium title and regular body text.
    juce::Font LookAndFeel::getAlertWindowTitleFont()   { return makeFont (archivoMediumTypeface(), 15.0f, juce::Font::bold); }
    juce::Font LookAndFeel::getAlertWindowMessageFont() { return makeFont (archivoRegularTypeface(), 12.5f, 0); }
    juce::Font LookAndFeel::getAlertWindowFont()        { return makeFont (archivoRegularTypeface(), 12.5f, 0); }

    //==============================================================================
    void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
        g.setColour (colours::hairline);
        // A one-pixel hairline frame drawn over the fill.
        g.drawRect (0, 0, width, height, 1);
    }

    void LookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
    {
        // The framework boldens the menu font here, which would drop the embedded face.
        const auto font = fontForText (makeFont (archivoMediumTypeface(), getPopupMenuFont().getHeight(), juce::Font::bold),
                                       visualOrder (sectionName));
        g.setFont (font);
        g.setColour (findColour (juce::PopupMenu::headerTextColourId));
        // The name is shortened to the area's width less 16 and drawn on one line, 12 pixels in.
        // It sits at the bottom left of the upper 80% of the row, leaving a gap below it.
        g.drawFittedText (fitNameForFittedText (sectionName, font, (float) (area.getWidth() - 16), 0.0f),
                          area.getX() + 12, area.getY(), area.getWidth() - 16,
                          (int) ((float) area.getHeight() * 0.8f), juce::Justification::bottomLeft, 1);
    }

    juce::Font LookAndFeel::getPopupMenuFont()
    {
        // The face depends on menuItemText, so the result is only item-specific while
        // drawPopupMenuItem or getIdealPopupMenuItemSize has set it. At any other time it follows
        // whatever text the member currently holds.
        return fontForText (makeFont (archivoRegularTypeface(), 13.5f, 0), menuItemText);
    }

    // The framework asks for the menu font without saying for which item: the item's text is set
    // aside while it is drawn or measured, so that its font can be chosen for it.
    void LookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
    {
        // The setter restores the previous text when the function returns, on every path, so no
        // item's text outlives its own call.
        const juce::ScopedValueSetter<juce::String> item (menuItemText, visualOrder (text));

        if (isSeparator)
        {
            // Separators have no text to fit, so the framework draws them directly.
            LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                               menuItemText, shortcutKeyText, icon, textColour);
            return;
        }

        // The line the framework's item gives its text, in the font it draws it in.
        auto r = area.reduced (1);
        // Mirrors the framework's item layout to find the width its text gets. For a 200×24 item:
        // reduced(1) gives 198×22, and the side inset min(5, 10) leaves 188. The font is capped at
        // 22 / 1.3 ≈ 16.9, the tick column takes 17 (leaving 171), and the last 3 pixels leave
        // 168.
        r.reduce (juce::jmin (5, area.getWidth() / 20), 0);
        auto font = getPopupMenuFont();
        const auto maxFontHeight = (float) r.getHeight() / 1.3f;

        if (font.getHeight() > maxFontHeight)
            font.setHeight (maxFontHeight);

        r.removeFromLeft (juce::roundToInt (maxFontHeight));

        if (icon != nullptr)
            r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));

        if (hasSubMenu)
            r.removeFromRight ((int) (0.6f * getPopupMenuFont().getAscent()));

        r.removeFromRight (3);

        // The framework still lays out and draws the item; only its text is replaced, shortened to
        // the width worked out above.
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                           fitNameForFittedText (text, font, (float) r.getWidth(), 0.0f),
                                           shortcutKeyText, icon, textColour);
    }

    void LookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
    {
        // While the framework measures the item, the font is chosen for this item's raw text.
        const juce::ScopedValueSetter<juce::String> item (menuItemText, text);
        LookAndFeel_V4::getIdealPopupMenuItemSize (text, isSeparator, standardMenuItemHeight, idealWidth, idealHeight);
    }

    //==============================================================================
    void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                    int, int, int, int, juce::ComboBox& box)
    {
        const auto w = (float) width, h = (float) height;
        // The corner radius is 0.3 of the height, capped at 5: 3.6 for a 12-pixel box, 5 for a
        // 20-pixel one. A disabled box fades every colour to 45%.
        const auto corner = juce::jmin (0.3f * h, 5.0f);
        const auto alpha = box.isEnabled() ? 1.0f : 0.45f;
        const auto dark = isOnDark (box);
        const auto hovered = box.isMouseOver (true);

        // On a dark surround the box is one flat rounded fill. It brightens by 0.1 while pressed,
        // or by 0.06 when only hovered.
        if (dark)
        {
            auto fill = colours::raised;

            if (isButtonDown)
                fill = fill.brighter (0.1f);
            else if (hovered)
                fill = fill.brighter (0.06f);

            g.setColour (fill.withMultipliedAlpha (alpha));
            g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);
        }
        else
        {
            // The body is two pixels shorter than the box (never negative). The black fill one
            // pixel lower shows as a one-pixel shadow under the body.
            const auto bodyHeight = juce::jmax (0.0f, juce::jmax (0.0f, h - 1.0f) - 1.0f);
            const auto bodyWidth = juce::jmax (0.0f, w - 1.0f);

            g.setColour (juce::Colours::black.withAlpha (0.32f * alpha));
            g.fillRoundedRectangle (0.5f, 1.5f, bodyWidth, bodyHeight, corner);

            // The vertical gradient runs over the body's height; pressing swaps in a separate pair
            // of head and foot colours.
            g.setGradientFill (juce::ColourGradient ((isButtonDown ? colours::comboPressedHead : colours::raised).withMultipliedAlpha (alpha), 0.0f, 0.5f,
                                                     (isButtonDown ? colours::comboPressedFoot : colours::menuBackground).withMultipliedAlpha (alpha), 0.0f, bodyHeight + 0.5f,
                                                     false));
            g.fillRoundedRectangle (0.5f, 0.5f, bodyWidth, bodyHeight, corner);

            // The outline brightens on hover; it is inset half a pixel inside the body so the
            // one-pixel line stays within it.
            g.setColour ((hovered ? colours::hoverOutline.withAlpha ((juce::uint8) 0xb2) : colours::restingOutline)
                            .withMultipliedAlpha (alpha));
            g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, bodyHeight - 1.0f), corner, 1.0f);
        }

        // The arrow shows only on boxes at least 2.4 times as wide as they are tall (48 pixels for
        // a height of 20). positionComboBoxText makes the same test to keep room for it.
        if (w >= 2.4f * h)
        {
            // The arrow's size is 0.3 of the height, capped at 8. For a height of 20 the size is 6
            // and the tip sits at w − 12, spanning about 5 pixels each side.
            const auto size = juce::jmin (0.3f * h, 8.0f);
            const auto ax = w - size - 6.0f, cy = 0.5f * h;

            juce::Path arrow;
            arrow.startNewSubPath (ax - 0.42f * size, cy - 0.2f * size);
            arrow.lineTo (ax, cy + 0.22f * size);
            arrow.lineTo (ax + 0.42f * size, cy - 0.2f * size);

            g.setColour ((dark ? colours::controlText : colours::captionText).withMultipliedAlpha (alpha));
            g.strokePath (arrow, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The focus ring is drawn last, so it shows over both styles and the arrow.
        if (box.hasKeyboardFocus (true))
        {
            g.setColour (colours::accent);
            g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), corner, 1.2f);
        }
    }

    juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
    {
        // The same height rule as text buttons: 0.52 of the box height, clamped to 9..13.
        return makeFont (archivoRegularTypeface(), juce::jlimit (9.0f, 13.0f, 0.52f * (float) box.getHeight()), 0);
    }

    void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
    {
        const auto width = box.getWidth(), height = box.getHeight();
        // A box 100×20 gets arrowSpace min(22, 20) = 20 and inset min(10, 8) = 8, giving a label
        // 64 wide. A centred label starts at 18, so it spans 18..82 and stays centred on the whole
        // box. Any other label starts at 8 and stops short of the arrow.
        const auto arrowSpace = (float) width >= 2.4f * (float) height ? juce::jmin (height + 2, 20) : 0;
        const auto inset = juce::jmin (width / 10, 8);
        const auto centred = label.getJustificationType().testFlags (juce::Justification::horizontallyCentred);

        label.setBounds (centred ? inset + arrowSpace / 2 : inset, 0, width - 2 * inset - arrowSpace, height);
        label.setFont (getComboBoxFont (box));
        label.setColour (juce::Label::textColourId, colours::controlText);

        // Any border the label carries is cleared, so its text fills the bounds set above; it
        // repaints only when the border actually changes.
        if (! label.getBorderSize().isEmpty())
        {
            label.setBorderSize ({});
            label.repaint();
        }
    }

    //==============================================================================
    void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
    {
        // A disabled label fades to half alpha on every path below.
        const auto disabledAlpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());

        // A slider's value box, when not being edited, is drawn in the mono face at the label
        // font's height. It fits as many whole lines as the area allows (at least one) and has no
        // background or outline.
        if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr && ! label.isBeingEdited())
        {
            const auto font = makeFont (monoRegularTypeface(), getLabelFont (label).getHeight(), 0);
            const auto lines = juce::jmax (1, (int) std::floor ((float) area.getHeight() / font.getHeight()));

            g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (disabledAlpha));
            g.setFont (font);
            g.drawFittedText (label.getText(), area, label.getJustificationType(), lines,
                              label.getMinimumHorizontalScale());
            return;
        }

        // A label on a dark surround with no text colour of its own draws one fitted line in the
        // control-text colour, again with no fill or outline.
        if (isOnDark (label) && ! label.isBeingEdited() && ! label.isColourSpecified (juce::Label::textColourId))
        {
            const auto font = getLabelFont (label);
            g.setColour (colours::controlText.withMultipliedAlpha (disabledAlpha));
            g.setFont (font);
            g.drawFittedText (fitNameForFittedText (label.getText(), font, (float) area.getWidth(), label.getMinimumHorizontalScale()),
                              area, label.getJustificationType(), 1, label.getMinimumHorizontalScale());
            return;
        }

        // As the framework draws a label, with the text in visual order.
        g.fillAll (label.findColour (juce::Label::backgroundColourId));

        if (! label.isBeingEdited())
        {
            const auto font = getLabelFont (label);
            const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
            // The line count is the whole number of font heights that fit the text area, at least
            // one.
            const auto lines = juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight()));

            // A label of several lines breaks a long text into lines rather than cutting it.
            const auto shown = lines == 1 ? fitNameForFittedText (label.getText(), font, (float) textArea.getWidth(),
                                                                  label.getMinimumHorizontalScale())
                                          : visualOrder (label.getText());

            g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (disabledAlpha));
            g.setFont (font);
            g.drawFittedText (shown, textArea, label.getJustificationType(), lines, label.getMinimumHorizontalScale());
            // The outline colour is set here so that the rectangle drawn at the end takes it.
            g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (disabledAlpha));
        }
        else if (label.isEnabled())
        {
            g.setColour (label.findColour (juce::Label::outlineColourId));
        }

        g.drawRect (label.getLocalBounds());
    }

    juce::Font LookAndFeel::getLabelFont (juce::Label& label)
    {
        // The label keeps its font height, but the face is chosen for its current text, starting
        // from the regular embedded face.
        return fontForText (makeFont (archivoRegularTypeface(), label.getFont().getHeight(), 0), label.getText());
    }
}
