/*
 * Turns stored sample paths into display names and picks, from a drop, the first path that is
 * absolute and names a regular file.
 */
#include "ui/SampleFiles.h"

#include "platform/Platform.h"

namespace velvara::ui
{
    juce::String sampleFileName (const juce::String& path, bool withExtension)
    {
        if (juce::File::isAbsolutePath (path))
        {
            const juce::File file (path);
            return withExtension ? file.getFileName() : file.getFileNameWithoutExtension();
        }

        // lastIndexOfChar gives -1 when there is no '/', so start is 0 and the whole path is kept.
        // For "kits/kick.wav", start is 5.
        const auto start = path.lastIndexOfChar ('/') + 1;

        if (! withExtension)
        {
            const auto dot = path.lastIndexOfChar ('.');

            // Requiring the dot after start ignores dots in folder names and keeps a name such as
            // ".wav" whole.
            if (dot > start)
                return path.substring (start, dot);
        }

        return path.substring (start);
    }

    bool isRegularFile (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) && platform::isRegularFile (juce::File (path));
    }

    juce::String firstRegularFile (const juce::StringArray& paths)
    {
        for (const auto& path : paths)
            if (isRegularFile (path))
                return path;

        return {};
    }
}
