#include <atomic>
#include <functional>

#include "EditorWindow.h"
#include "host/HostFixture.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

using namespace quorveltest;

namespace
{
    bool haveDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // What JUCE's hosting passes on to its listeners when the plug-in says that the project
    // changed (setDirty): how often, and how often off the message thread.
    struct ProjectChanges : juce::AudioProcessorListener
    {
        explicit ProjectChanges (juce::AudioProcessor& p) : processor (p)   { processor.addListener (this); }
        ~ProjectChanges() override                                          { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (! details.nonParameterStateChanged)
                return;

            ++notices;
            offTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
        }

        juce::AudioProcessor& processor;
        std::atomic<int> notices { 0 }, offTheMessageThread { 0 };
    };

    // A left click through the X server, as a user's, at a point of the screen.
    void clickOnScreen (juce::Point<int> at)
    {
        auto* d = XOpenDisplay (nullptr);
        ASSERT_NE (d, nullptr);

        const auto step = [d] (auto&& fake)
        {
            fake();
            XSync (d, False);
            quorvel::host::pumpMessages (40);
        };

        step ([&] { XTestFakeMotionEvent (d, -1, at.x, at.y, CurrentTime); });
        step ([&] { XTestFakeButtonEvent (d, 1, True, CurrentTime); });
        step ([&] { XTestFakeButtonEvent (d, 1, False, CurrentTime); });
        XCloseDisplay (d);
    }

    // Long enough for the plug-in's burst of notices to have ended (half a second after the last change).
    constexpr int afterBurstMs = 1000;
}

// A point added to the morph path with a click in the plug-in's editor, in a window of JUCE's
// hosting (what pluginval and JUCE-based hosts are built on): the plug-in's setDirty reaches the
// host's listeners as a change of its state that is no parameter, on the message thread.
TEST (ProjectChangesHost, AChangeMadeInTheEditorReachesTheHostsListeners)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display (xvfb-run -a)";

    auto instance = loadInstrument();
    ASSERT_NE (instance, nullptr);
    quorvel::host::EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (window.captureWhenPainted().isValid());

    ProjectChanges changes (*instance);
    quorvel::host::pumpMessages (afterBurstMs);
    ASSERT_EQ (changes.notices, 0) << "an editor opening is no change";

    juce::MemoryBlock before;
    instance->getStateInformation (before);

    // The middle of the morph pad, on the design (1248 wide).
    clickOnScreen (window.getEditor()->getScreenPosition() + juce::Point<int> (173, 267));

    EXPECT_TRUE (pumpUntil ([&] { return changes.notices > 0; }, 3000)) << "the host never heard that its project changed";
    quorvel::host::pumpMessages (afterBurstMs);
    EXPECT_EQ (changes.notices, 1);
    EXPECT_EQ (changes.offTheMessageThread, 0);

    juce::MemoryBlock after;
    instance->getStateInformation (after);
    EXPECT_NE (after, before) << "the click changed nothing the host saves";

    // The host's own restore of what it saved is no change.
    changes.notices = 0;
    instance->setStateInformation (before.getData(), (int) before.getSize());
    quorvel::host::pumpMessages (afterBurstMs);
    EXPECT_EQ (changes.notices, 0);
}
