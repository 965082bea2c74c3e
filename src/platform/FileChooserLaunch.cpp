/*
 * Saves the process's working folder, launches the chooser asynchronously, then puts the folder
 * back if launching moved it; the callback runs later, after the restore.
 */
#include "platform/FileChooserLaunch.h"

namespace velvara::platform
{
    void launchFileChooser (juce::FileChooser& chooser, int flags,
                            std::function<void (const juce::FileChooser&)> callback)
    {
        const auto workingFolder = juce::File::getCurrentWorkingDirectory();

        chooser.launchAsync (flags, std::move (callback));

        if (workingFolder != juce::File::getCurrentWorkingDirectory())
            workingFolder.setAsCurrentWorkingDirectory();
    }
}
