#pragma once

#include <algorithm>
#include <functional>
#include <juce_core/juce_core.h>

namespace velvara
{
    // Orders names ignoring case, and names that differ only in case by their exact text, so a
    // folder listing (unsorted on most file systems) always comes out in the one order a user expects.
    inline bool nameLess (const juce::String& a, const juce::String& b)
    {
        if (const auto folded = a.compareIgnoreCase (b); folded != 0)
            return folded < 0;

        return a.compare (b) < 0;
    }

    void sortByName (juce::Array<juce::File>& files);

    // The files a user is offered from a folder: the regular files directly in it that `accept`
    // takes, sorted by name, without hidden ones (names starting with '.', such as the "._" side
    // files other systems leave on shared drives). Empty when the folder is missing.
    juce::Array<juce::File> listFolder (const juce::File& folder, const std::function<bool (const juce::File&)>& accept);
}
