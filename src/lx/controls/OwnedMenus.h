#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace lx::menus
{
    // Shows a popup menu asynchronously on behalf of `owner` and remembers the window it opened, so
    // that closeWithin can close it again. Returns that window, or null when none opened (an empty
    // menu). The callback gets the chosen item's ID, or 0.
    juce::Component* show (juce::Component& owner, juce::PopupMenu menu, const juce::PopupMenu::Options& options,
                           std::function<void (int result)> callback);

    // Closes the menus shown for `root` or for any component inside it (and those whose owner is
    // already gone), without a choice, and no others. The framework can only close every menu of
    // the process at once, another instance's editor's too, and leaves a menu open when its target
    // component goes. The callbacks get 0 later, from the message loop.
    void closeWithin (const juce::Component& root);
}
