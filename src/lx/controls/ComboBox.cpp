#include "lx/controls/ComboBox.h"
#include "lx/controls/OwnedMenus.h"

namespace lx
{
    ComboBox::~ComboBox()
    {
        menus::closeWithin (*this);
    }

    bool ComboBox::isListShowing() const
    {
        return list != nullptr && list->isVisible();
    }

    void ComboBox::showPopup()
    {
        // A press, a drag or Return sets the mark before the framework asks for the list. It goes
        // here, before the list opens, while the user is busy with this box: every other menu
        // closes at such a press anyway. Asked again while its list is open, the box keeps it.
        if (isPopupActive())
            hidePopup();
        else if (isListShowing())
            return;

        // The list as the framework makes it: the chosen item ticked, a disabled line without items.
        auto menu = *getRootMenu();

        if (menu.getNumItems() > 0)
        {
            for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
                if (auto& item = it.getItem(); item.itemID != 0)
                    item.isTicked = item.itemID == getSelectedId();
        }
        else
        {
            menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);
        }

        // The look-and-feel's options for the list need the box's text label, which the framework
        // keeps as a child from construction on.
        juce::Label* textLabel = nullptr;

        for (auto* child : getChildren())
            if (auto* l = dynamic_cast<juce::Label*> (child))
                textLabel = l;

        if (textLabel == nullptr)
        {
            jassertfalse;
            return;
        }

        auto& lf = getLookAndFeel();
        menu.setLookAndFeel (&lf);

        list = menus::show (*this, std::move (menu), lf.getOptionsForComboBoxPopupMenu (*this, *textLabel),
                            [safe = juce::Component::SafePointer<ComboBox> (this)] (int result)
                            {
                                if (safe == nullptr)
                                    return;

                                safe->repaint();

                                if (result != 0)
                                    safe->setSelectedId (result);
                            });
    }

    // While its list is open the press that opened it goes on: the framework would ask for the list
    // again at a drag or at the release on the box.
    void ComboBox::mouseDrag (const juce::MouseEvent& e)
    {
        if (! isListShowing())
            juce::ComboBox::mouseDrag (e);
    }

    void ComboBox::mouseUp (const juce::MouseEvent& e)
    {
        // Released outside the box, the framework only lets the button up.
        juce::ComboBox::mouseUp (isListShowing() ? e.withNewPosition (juce::Point<float> (-1.0f, -1.0f)) : e);
    }

    void ComboBox::enablementChanged()
    {
        if (! isEnabled())
            menus::closeWithin (*this);

        juce::ComboBox::enablementChanged();
    }
}
