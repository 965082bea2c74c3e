#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velvara::platform
{
    // Launches the chooser asynchronously and gives the host back its working folder. On Linux the
    // dialog helpers (zenity, kdialog) are started from the chooser's folder, and the framework moves
    // the whole process there without ever moving it back; the helper has been started by the time
    // launching returns, so restoring at once is safe.
    void launchFileChooser (juce::FileChooser& chooser, int flags,
                            std::function<void (const juce::FileChooser&)> callback);
}
