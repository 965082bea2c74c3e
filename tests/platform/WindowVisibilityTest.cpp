#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/WindowVisibility.h"

// A window is viewable while it and every window above it are mapped: a host that hides its own
// window hides the plug-in's window inside it without unmapping it.
TEST (WindowVisibility, AWindowIsViewableOnlyWhileItAndTheWindowsAboveItAreShown)
{
    EXPECT_TRUE (velvara::platform::isWindowViewable (nullptr)) << "no window: nothing to tell";

    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    juce::Component host, plugin;
    host.setBounds (0, 0, 200, 100);
    host.addToDesktop (0);
    host.setVisible (true);
    plugin.setBounds (0, 0, 200, 100);
    plugin.addToDesktop (0, host.getWindowHandle());
    plugin.setVisible (true);

    const auto viewable = [] (juce::Component& c) { return velvara::platform::isWindowViewable (c.getWindowHandle()); };

    EXPECT_TRUE (viewable (host));
    EXPECT_TRUE (viewable (plugin));

    host.setVisible (false);
    EXPECT_FALSE (viewable (host));
    EXPECT_FALSE (viewable (plugin)) << "mapped, under an unmapped window";

    host.setVisible (true);
    EXPECT_TRUE (viewable (plugin));

    plugin.setVisible (false);
    EXPECT_FALSE (viewable (plugin));
    EXPECT_TRUE (viewable (host));

    plugin.removeFromDesktop();
}
