/*
 * Builds one child component per SourceItem and keeps the components vector index-aligned with
 * items, with a null entry for each spacer. Component i therefore always belongs to item i in
 * findComponent, resized and filesDropped. resized lays the items out left to right in units of
 * height / 40: fixed-width items take their width, and the rest share what is left. The handlers
 * report by item id and read the public callbacks only when they fire. A file drag draws an
 * outline, and a drop reports the id of the item under the drop point.
 */
#include "lx/controls/SourceBar.h"

#include <cmath>

#include "lx/controls/ChoiceButtons.h"
#include "lx/controls/ComboBox.h"
#include "resources/EmbeddedResources.h"
#include "lx/text/Fonts.h"
#include "lx/controls/HelpBar.h"
#include "lx/controls/IconButton.h"
#include "lx/look/KitColours.h"
#include "lx/look/Painters.h"
#include "lx/look/Palette.h"
#include "lx/look/PropertyKeys.h"

namespace lx
{
    namespace
    {
        using Item = layout::SourceItem;

        // Brightness as a weighted root-mean-square of the channels. The weights sum to 1, so
        // white gives 1 and black 0.
        float perceivedBrightness (juce::Colour c)
        {
            const auto r = c.getFloatRed(), g = c.getFloatGreen(), b = c.getFloatBlue();
            return std::sqrt (0.241f * r * r + 0.691f * g * g + 0.068f * b * b);
        }

        // Any unrecognised icon name falls back to the plus icon.
        int iconKindFor (const juce::String& text)
        {
            if (text == "dice")     return iconDice;
            if (text == "close")    return iconClose;
            if (text == "folder")   return iconFolder;
            return iconPlus;
        }

        // A combo-box item without choices falls through to the default case and becomes a text
        // button.
        bool makesComboBox (const Item& item)   { return item.kind == Item::comboBox && ! item.choices.isEmpty(); }
    }

    SourceBar::SourceBar (std::vector<layout::SourceItem> itemsToUse)
        : items (std::move (itemsToUse))
    {
        for (const auto& item : items)
        {
            auto component = createComponent (item);

            // A null placeholder keeps the components vector aligned with items.
            if (component == nullptr)
            {
                components.push_back (nullptr);
                continue;
            }

            component->setName (item.id);

            // Icon buttons for dice and close get a fixed title and sentence. Every other item
            // gets its text as the title and no sentence.
            if (item.kind == Item::iconButton && item.text == "dice")
                setHelp (*component, "Random source", "A random sample for this slot; the parameters stay");
            else if (item.kind == Item::iconButton && item.text == "close")
                setHelp (*component, "Empty", "Empty this slot: no sample, silence");
            else
                setHelp (*component, item.text, {});

            addAndMakeVisible (*component);
            components.push_back (std::move (component));
        }
    }

    SourceBar::~SourceBar() = default;

    std::unique_ptr<juce::Component> SourceBar::createComponent (const layout::SourceItem& item)
    {
        // The handlers look the callbacks up when they fire, so owners may assign them later.
        const auto id = item.id;
        // The id is captured by value. The components holding these handlers are owned by the bar,
        // so this stays valid while they can fire.
        const auto click = [this, id] { if (onClick) onClick (id); };
        const auto select = [this, id] (int index) { if (onSelect) onSelect (id, index); };

        if (makesComboBox (item))
        {
            auto box = std::make_unique<ComboBox>();
            // Item IDs start at 1, because a JUCE combo box reports 0 for no selection.
            // Subtracting 1 gives index 0 for the first choice and -1 when nothing is selected.
            box->addItemList (item.choices, 1);
            box->setTextWhenNothingSelected (item.text);
            box->getProperties().set (keys::boxed, true);
            // The box owns the lambda that holds raw, so the pointer is alive whenever the lambda
            // runs.
            auto* raw = box.get();
            box->onChange = [select, raw] { select (raw->getSelectedId() - 1); };
            return box;
        }

        switch (item.kind)
        {
            case Item::label:
            {
                auto label = std::make_unique<juce::Label> (juce::String(), item.text);
                label->setJustificationType (juce::Justification::centredLeft);
                // The label ignores clicks, so they reach the bar behind it.
                label->setInterceptsMouseClicks (false, false);
                return label;
            }

            case Item::radioChoices:
            case Item::toggleChoices:
            {
                auto choices = std::make_unique<ChoiceButtons> (item.choices, item.kind == Item::toggleChoices);
                choices->onClick = [select] (int index, bool) { select (index); };
                return choices;
            }

            case Item::badge:
            {
                // A negative colour index falls back to layer colour 0.
                const auto background = layerColour (juce::jmax (item.colour, 0));
                auto badge = std::make_unique<juce::Label> (juce::String(), item.text);
                badge->setJustificationType (juce::Justification::centred);
                badge->setColour (juce::Label::backgroundColourId, background);
                // Backgrounds brighter than 0.55 get dark text; darker ones get the normal control
                // text.
                badge->setColour (juce::Label::textColourId, perceivedBrightness (background) > 0.55f ? colours::darkInk : colours::controlText);
                badge->setInterceptsMouseClicks (false, false);
                return badge;
            }

            case Item::spacer:
                return nullptr;

            case Item::iconButton:
            {
                auto button = std::make_unique<IconButton> (iconKindFor (item.text), item.id);
                button->onClick = click;
                return button;
            }

            default:
            {
                auto button = std::make_unique<juce::TextButton> (item.text);
                button->onClick = click;
                return button;
            }
        }
    }

    juce::Component* SourceBar::findComponent (const juce::String& id) const
    {
        // When several items share an id, the first one that has a component wins.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].id == id && components[i] != nullptr)
                return components[i].get();

        return nullptr;
    }

    void SourceBar::resized()
    {
        // Skipped below one pixel of height, since u would be zero and the unit widths would then
        // be meaningless.
        if (getHeight() < 1)
            return;

        const auto u = (float) getHeight() / 40.0f;
        const auto n = (int) items.size();
        // Starts with a 4-unit gap between each pair of neighbours.
        float fixed = 4.0f * (float) juce::jmax (n - 1, 0);
        int flexibleCount = 0;

        for (const auto& item : items)
        {
            if (item.width > 0.0f)
                fixed += item.width;
            else
                ++flexibleCount;
        }

        // The flexible items share the width in units, less an 8-unit margin on each side and the
        // fixed part; jmax avoids dividing by zero. A 400×40 bar with widths 80, 0 and 0 gives
        // fixed = 88 and 148 units for each flexible item.
        const auto flexibleWidth = ((float) getWidth() / u - 16.0f - fixed) / (float) juce::jmax (flexibleCount, 1);
        auto along = 8.0f;

        for (size_t i = 0; i < items.size(); ++i)
        {
            const auto& item = items[i];
            // Spacers still use their width even though they have no component.
            const auto w = item.width > 0.0f ? item.width : flexibleWidth;

            if (auto* component = components[i].get())
            {
                // Badges are 16 units tall and everything else 24, centred vertically, so a
                // 24-unit item starts 8 units down.
                const auto height = item.kind == Item::badge ? 16.0f : 24.0f;
                // The left and right edges are rounded separately from the exact positions, so
                // rounding errors never build up across the row.
                const auto x = juce::roundToInt (along * u);
                component->setBounds (x, juce::roundToInt ((40.0f - height) / 2.0f * u),
                                      juce::roundToInt ((along + w) * u) - x, juce::roundToInt (height * u));

                // Plain labels and badges are re-fonted on each layout so their text scales with
                // the bar.
                if (auto* label = dynamic_cast<juce::Label*> (component))
                    label->setFont (makeFont (archivoRegularTypeface(), (item.kind == Item::badge ? 10.5f : 12.0f) * u, 0));
            }

            along += w + 4.0f;
        }
    }

    void SourceBar::paint (juce::Graphics& g)
    {
        const auto u = (float) getHeight() / 40.0f;
        const auto w = (float) getWidth(), h = (float) getHeight();

        drawPanel (g, { 0.0f, 0.0f, w, h }, {}, u);

        if (dragHover)
        {
            g.setColour (layerColour (0));
            // The outline is inset by one unit, with a 4-unit corner radius and 1.5-unit
            // thickness; the size is clamped for tiny bars.
            g.drawRoundedRectangle (u, u, juce::jmax (0.0f, w - 2.0f * u), juce::jmax (0.0f, h - 2.0f * u), 4.0f * u, 1.5f * u);
        }
    }

    bool SourceBar::isInterestedInFileDrag (const juce::StringArray& files)
    {
        // An assigned isInterested decides on its own. Without it, the bar accepts drops only when
        // a drop handler is set.
        if (isInterested)
            return isInterested (files);

        return onFilesDropped != nullptr;
    }

    void SourceBar::fileDragEnter (const juce::StringArray&, int, int)
    {
        dragHover = true;
        repaint();
    }

    void SourceBar::fileDragExit (const juce::StringArray&)
    {
        dragHover = false;
        repaint();
    }

    void SourceBar::filesDropped (const juce::StringArray& files, int x, int y)
    {
        dragHover = false;
        juce::String target;

        // The drop point is in bar coordinates, which is the frame of the children's bounds. Gaps,
        // margins and spacers leave the target empty.
        for (size_t i = 0; i < items.size(); ++i)
        {
            if (components[i] != nullptr && components[i]->getBounds().contains (x, y))
            {
                target = items[i].id;
                break;
            }
        }

        // The owner may rebuild its editor from here: touch nothing of this bar after the call.
        const juce::Component::SafePointer<SourceBar> safeThis (this);

        if (onFilesDropped)
            onFilesDropped (files, target);

        // A repaint happens only if the bar survived the callback; it clears the outline, since
        // dragHover was reset before the call.
        if (safeThis != nullptr)
            repaint();
    }
}
