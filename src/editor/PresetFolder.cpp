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
        juce::Array<juce::File> files;

        if (! folder.isDirectory())
            return files;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto& file = entry.getFile();

            if (file.hasFileExtension (fileExtension) && platform::isRegularFile (file))
                files.add (file);
        }

        sortByName (files);

        if (files.size() > maxUserFiles)
            files.removeRange (maxUserFiles, files.size() - maxUserFiles);

        return files;
    }
}
