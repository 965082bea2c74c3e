#pragma once

#include <algorithm>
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

    inline void sortByName (juce::Array<juce::File>& files)
    {
        std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
        {
            return nameLess (a.getFileName(), b.getFileName());
        });
    }
}
