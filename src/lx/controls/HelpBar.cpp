/*
 * Shows a one-line help strip for whatever the pointer is over. setHelp stores a name and text as
 * component properties. gatherHelp walks from the hovered component up to, but not including, the
 * bar's parent, and takes the first such properties or non-empty tooltip it meets. It then adds a
 * slider's value, a button's or combo box's name, title-cases the name and falls back to the
 * glossary. HelpBar polls every 50 ms, repaints only when the texts change, and paints icon, name,
 * value and help from left to right, or the idle text when no name was found.
 */
#include "lx/controls/HelpBar.h"

#include "resources/EmbeddedResources.h"
#include "lx/text/FontFallback.h"
#include "lx/text/Fonts.h"
#include "lx/controls/Glossary.h"
#include "lx/look/KitColours.h"
#include "lx/look/PropertyKeys.h"
#include "lx/text/TitleCase.h"
#include "lx/text/VisualOrder.h"
#include "lx/text/FittedNames.h"

namespace lx
{
    // An ancestor carrying these properties ends gatherHelp's walk before any tooltip further up.
    void setHelp (juce::Component& component, const juce::String& name, const juce::String& text)
    {
        component.getProperties().set (keys::helpName, name);
        component.getProperties().set (keys::helpText, text);
    }

    namespace
    {
        // The pointer's component: the first mouse source, or the first source of any kind.
        juce::Component* componentUnderMouse()
        {
            const auto& sources = juce::Desktop::getInstance().getMouseSources();

            for (const auto& source : sources)
                if (source.isMouse())
                    return source.getComponentUnderMouse();

            // When no source is a mouse, the first source of any kind is used.
            return sources.isEmpty() ? nullptr : sources.getReference (0).getComponentUnderMouse();
        }
    }

    HelpTexts gatherHelp (juce::Component* hovered, juce::Component* top)
    {
        HelpTexts help;

        // hovered must be top or lie inside it; anything else, null included, gives empty texts.
        if (top == nullptr || hovered == nullptr || ! (hovered == top || top->isParentOf (hovered)))
            return help;

        juce::Slider* slider = nullptr;

        // The walk stops at top without reading it; when hovered is top it does not run at all.
        for (auto* c = hovered; c != nullptr && c != top; c = c->getParentComponent())
        {
            // The nearest slider is kept even when the help comes from a component above it.
            if (slider == nullptr)
                slider = dynamic_cast<juce::Slider*> (c);

            const auto& properties = c->getProperties();

            if (properties.contains (keys::helpName))
            {
                help.name = properties[keys::helpName].toString();
                help.text = properties[keys::helpText].toString();
                break;
            }

            if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
            {
                const auto tooltip = client->getTooltip();

                if (tooltip.isNotEmpty())
                {
                    // The name comes from the component, else from the button text. With neither,
                    // the swap makes the tooltip the name and leaves the text empty, so the
                    // glossary can still fill it.
                    if (c->getName().isNotEmpty())
                        help.name = c->getName();
                    else if (auto* button = dynamic_cast<juce::Button*> (c))
                        help.name = button->getButtonText();

                    help.text = tooltip;

                    if (help.name.isEmpty())
                        std::swap (help.name, help.text);

                    break;
                }
            }
        }

        if (slider != nullptr)
        {
            if (help.name.isEmpty())
                help.name = slider->getName();

            // The value always uses the slider's own text formatting.
            help.value = slider->getTextFromValue (slider->getValue());
        }

        // Runs only while no name is found. A button gives its text or name; a combo box its name
        // or "Choice", with its text as the value; other types are passed over toward top.
        for (auto* c = hovered; help.name.isEmpty() && c != nullptr && c != top; c = c->getParentComponent())
        {
            if (auto* button = dynamic_cast<juce::Button*> (c))
            {
                help.name = button->getButtonText().isNotEmpty() ? button->getButtonText() : button->getName();
            }
            else if (auto* box = dynamic_cast<juce::ComboBox*> (c))
            {
                help.name = box->getName().isNotEmpty() ? box->getName() : juce::String ("Choice");
                help.value = box->getText();
            }
        }

        help.name = titleCaseLabel (help.name);

        // The glossary fills only an empty text.
        if (help.text.isEmpty() && help.name.isNotEmpty())
            help.text = glossaryText (help.name);

        return help;
    }

    //==============================================================================
    HelpBar::HelpBar()
    {
        // Never the component under the mouse, so it never explains itself.
        setInterceptsMouseClicks (false, false);
        // Polls rather than listening to the mouse.
        startTimer (50);
    }

    HelpBar::~HelpBar() = default;

    void HelpBar::setIdleText (const juce::String& text)
    {
        idleText = text;
        repaint();
    }

    bool HelpBar::showHelpFor (juce::Component* hovered)
    {
        const auto help = gatherHelp (hovered, getParentComponent());

        // An unchanged result neither repaints nor counts as a change; true means a repaint was
        // asked for.
        if (help == HelpTexts { name, helpText, valueText })
            return false;

        name = help.name;
        helpText = help.text;
        valueText = help.value;
        repaint();
        return true;
    }

    void HelpBar::timerCallback()
    {
        showHelpFor (componentUnderMouse());
    }

    void HelpBar::paint (juce::Graphics& g)
    {
        const auto w = (float) getWidth(), h = (float) getHeight(), s = scale;
        const auto max0 = [] (float v) { return juce::jmax (0.0f, v); };
        const auto amber = colours::amberGlow, muted = colours::hintText, bright = colours::controlText;

        g.fillAll (colours::shadow (0x8c));
        g.setColour (amber.withAlpha ((juce::uint8) 0x1f));
        g.fillRect (0.0f, 0.0f, w, juce::jmax (1.0f, 0.75f * s));

        // 14 units, but no more than 55% of the height: h 20 at s 1 gives 11.
        const auto d = juce::jmin (14.0f * s, 0.55f * h);
        const juce::Rectangle<float> disc (14.0f * s, (h - d) * 0.5f, d, d);
        g.setColour (muted);
        g.fillEllipse (disc);
        g.setColour (colours::deepShadow);
        g.setFont (makeFont (archivoMediumTypeface(), 0.78f * d, 1));
        g.drawText ("i", disc, juce::Justification::centred, false);

        g.setColour (muted.withAlpha ((juce::uint8) 0x99));
        const auto grip = juce::jmax (1.0f, 1.3f * s);

        // Three grip strokes in the bottom-right corner, starting 5, 9 and 13 units from the edge.
        for (int i = 0; i < 3; ++i)
        {
            const auto a = (5.0f + 4.0f * (float) i) * s, b = 3.0f * s;
            g.drawLine (w - a, h - b, w - b, h - a, grip);
        }

        const auto x0 = 14.0f * s + d + 10.0f * s;
        // Text starts after the disc plus a 10-unit gap and leaves 28 units on the right for the
        // grip; max0 keeps each width from going negative.
        auto area = juce::Rectangle<float> (x0, 0.0f, max0 (max0 (w - x0) - 28.0f * s), h);
        const auto bodyFont = makeFont (archivoRegularTypeface(), juce::jmin (0.5f * h, 12.5f * s), 0);
        const auto nameFont = makeFont (archivoMediumTypeface(), bodyFont.getHeight(), 1);

        if (name.isEmpty())
        {
            g.setColour (muted);
            g.setFont (bodyFont);
            g.drawText (idleText, area, juce::Justification::centredLeft, true);
            return;
        }

        // Never takes more than remains, so area shrinks to zero at most.
        const auto takeLeft = [&area] (float width) { return area.removeFromLeft (juce::jmin (area.getWidth(), width)); };

        // The name and the value may be names the user brought (a button's or a combo box's text).
        const auto drawName = [&] (const juce::String& text)
        {
            // The font is chosen on the text in visual order, while fitting uses it as given; the
            // shown width plus 2 is then taken from area.
            const auto font = fontForText (nameFont, visualOrder (text));
            const auto shown = fitNameForText (text, font, area.getWidth(), false);
            g.setFont (font);
            g.drawText (shown, takeLeft (font.getStringWidthFloat (shown) + 2.0f), juce::Justification::centredLeft, false);
        };

        g.setColour (amber);
        drawName (name);
        // Gaps of 10 units after the name and 12 after the value.
        takeLeft (10.0f * s);

        if (valueText.isNotEmpty())
        {
            g.setColour (bright);
            drawName (valueText);
            takeLeft (12.0f * s);
        }

        g.setColour (muted);
        g.setFont (bodyFont);
        // The help text gets whatever width is left, with an ellipsis when it overflows.
        g.drawText (helpText, area, juce::Justification::centredLeft, true);
    }
}
