#include <gtest/gtest.h>

#include "lx/controls/ComboBox.h"
#include "support/MessagePump.h"
#include "support/SyntheticMouse.h"

namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // A box of three items in a window of its own, as a box in an editor's window is.
    struct BoxWindow
    {
        BoxWindow()
        {
            window.setBounds (100, 100, 200, 60);
            box.setBounds (10, 10, 150, 24);
            box.addItemList ({ "One", "Two", "Three" }, 1);
            box.setSelectedId (1, juce::dontSendNotification);
            window.addAndMakeVisible (box);
            window.addToDesktop (0);
            window.setVisible (true);

            window.setWantsKeyboardFocus (true);
            window.grabKeyboardFocus();
        }

        // The list just opened: the newest modal window.
        juce::Component* openList()
        {
            box.showPopup();
            return box.isListShowing() ? juce::Component::getCurrentlyModalComponent() : nullptr;
        }

        juce::Component window;
        lx::ComboBox box;
    };

    // A process without the foreground closes its menus at once, as when the user turns to another
    // application. The focused window brings it, after a while; Wine without a window manager
    // never gives it to a test's window.
    bool menusCanStayOpen()
    {
        return quorveltest::pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }, 2000);
    }

    bool isOpen (const juce::Component* list)
    {
        return list != nullptr && list->isVisible() && juce::ModalComponentManager::getInstance()->isModal (list);
    }
}

// A press opens the list once (the release on the box does not ask for it again), the keyboard
// chooses from it, and the next press opens it again.
TEST (KitComboBox, APressOpensTheListOnceAndAgainAfterAChoice)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";

    BoxWindow w;

    if (! menusCanStayOpen())
        GTEST_SKIP() << "the window did not get the foreground";

    quorveltest::SyntheticMouse mouse (w.box);
    const auto centre = w.box.getLocalBounds().getCentre().toFloat();

    for (int choice : { 2, 3 })
    {
        mouse.down (centre);
        ASSERT_TRUE (quorveltest::pumpMessagesUntil ([&] { return w.box.isListShowing(); })) << choice;
        juce::Component::SafePointer<juce::Component> list (juce::Component::getCurrentlyModalComponent());
        mouse.up (centre);
        quorveltest::pumpMessages (50);

        ASSERT_TRUE (isOpen (list));
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), list.getComponent()) << "no second list";
        EXPECT_FALSE (w.box.isPopupActive()) << "the framework's mark, whose clearing closes every menu, is not kept";

        // The chosen item is highlighted; the next one is chosen.
        list->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        list->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (quorveltest::pumpMessagesUntil ([&] { return list == nullptr && w.box.getSelectedId() == choice; }));
        EXPECT_FALSE (w.box.isListShowing());
    }
}

// A box that goes, or is switched off, closes its own list; another box's list stays open.
TEST (KitComboBox, ABoxClosesOnlyItsOwnList)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display";

    BoxWindow staying;
    auto going = std::make_unique<BoxWindow>();
    BoxWindow disabled;

    if (! menusCanStayOpen())
        GTEST_SKIP() << "the windows did not get the foreground";

    juce::Component::SafePointer<juce::Component> kept (staying.openList()), closed (going->openList()),
                                                  switchedOff (disabled.openList());
    ASSERT_TRUE (isOpen (kept) && isOpen (closed) && isOpen (switchedOff));

    going.reset();
    disabled.box.setEnabled (false);
    quorveltest::pumpMessages (100);

    EXPECT_TRUE (closed == nullptr || ! closed->isVisible());
    EXPECT_TRUE (switchedOff == nullptr || ! switchedOff->isVisible());
    ASSERT_TRUE (isOpen (kept));
    EXPECT_TRUE (staying.box.isListShowing());

    kept->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (quorveltest::pumpMessagesUntil ([&] { return kept == nullptr; }));
}
