/*
 * Locates the user preset folder under the platform's documents folder and lists the preset files
 * in it through listFolder, cut down to maxUserFiles.
 */
#include "editor/PresetFolder.h"
#include "editor/FileOrder.h"
#include "platform/Platform.h"

namespace velvara::presets
{
    juce::File userPresetFolder()
    {
        return platform::documentsFolder().getChildFile ("Halvorn Sounds")
                                          .getChildFile ("Presets")
                                          .getChildFile ("Velvara");
    }

    juce::Array<juce::File> listUserPresets (const juce::File& folder)
    {
        auto files = listFolder (folder, [] (const juce::File& file) { return file.hasFileExtension (fileExtension); });

        // Keeps the first maxUserFiles files in listFolder's order and drops the rest, so that no
        // user id reaches the load item's id.
        if (files.size() > maxUserFiles)
            files.removeRange (maxUserFiles, files.size() - maxUserFiles);

        return files;
    }
}
