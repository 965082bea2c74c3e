#include "lx/controls/OwnedMenus.h"

namespace lx::menus
{
    namespace
    {
        struct OpenMenu
        {
            juce::Component::SafePointer<juce::Component> owner, window;
        };

        // Menus live on the message thread only.
        std::vector<OpenMenu>& openMenus()
        {
            static std::vector<OpenMenu> menus;
            return menus;
        }

        void forgetClosed()
        {
            auto& menus = openMenus();
            menus.erase (std::remove_if (menus.begin(), menus.end(),
                                         [] (const OpenMenu& m) { return m.window == nullptr || ! m.window->isVisible(); }),
                         menus.end());
        }
    }

    juce::Component* show (juce::Component& owner, juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           std::function<void (int result)> callback)
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        const int modalBefore = modal.getNumModalComponents();

        menu.showMenuAsync (options, std::move (callback));

        // An opened menu is the newest modal component.
        if (modal.getNumModalComponents() <= modalBefore)
            return nullptr;

        auto* window = modal.getModalComponent (0);
        forgetClosed();
        openMenus().push_back ({ &owner, window });
        return window;
    }

    void closeWithin (const juce::Component& root)
    {
        forgetClosed();

        // A copy: closing a menu lets the mouse leave the components it blocked, which may run code.
        const auto menus = openMenus();

        for (const auto& m : menus)
            if (m.window != nullptr && (m.owner == nullptr || m.owner == &root || root.isParentOf (m.owner)))
                m.window->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));   // the menu's own way out without a choice

        forgetClosed();
    }
}
