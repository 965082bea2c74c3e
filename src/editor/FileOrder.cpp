/*
 * Lists the visible regular files directly in a folder that a caller's filter accepts, and sorts
 * them by name with nameLess. sortByName fetches each file's name once, sorts the name and file
 * pairs, then writes the files back in the new order.
 */
#include "editor/FileOrder.h"
#include "platform/Platform.h"

#include <vector>

namespace velvara
{
    void sortByName (juce::Array<juce::File>& files)
    {
        // Each name is taken once: fetched inside the comparison, a large folder's sort spends
        // most of its time making the same names again.
        struct Entry
        {
            juce::String name;
            juce::File file;
        };

        std::vector<Entry> entries;
        entries.reserve ((size_t) files.size());

        for (const auto& file : files)
            entries.push_back ({ file.getFileName(), file });

        std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return nameLess (a.name, b.name); });

        // There is one entry per file, so each index lines up, and files are moved out of the
        // entries rather than copied.
        for (int i = 0; i < files.size(); ++i)
            files.getReference (i) = std::move (entries[(size_t) i].file);
    }

    juce::Array<juce::File> listFolder (const juce::File& folder, const std::function<bool (const juce::File&)>& accept)
    {
        juce::Array<juce::File> files;

        // A missing folder, or a path that names a plain file, gives an empty list.
        if (! folder.isDirectory())
            return files;

        // The search is not recursive, and findFiles leaves out folders.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        {
            const auto& file = entry.getFile();

            // Hidden names are rejected first, so `accept` is never called for them.
            if (! file.getFileName().startsWithChar ('.') && accept (file) && platform::isRegularFile (file))
                files.add (file);
        }

        sortByName (files);
        return files;
    }
}
