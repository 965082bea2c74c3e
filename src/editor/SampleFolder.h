#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include "platform/Platform.h"

namespace velvara
{
    // The audio files of the folder a layer steps through, kept from one step to the next: listing
    // and sorting a folder of tens of thousands of files takes far longer than a click may. Every
    // file added to, removed from or renamed in a folder moves the folder's modification and
    // change times, so the listing is made again only when one of them has moved, or when another
    // folder stands at the path (moved in, or a link pointed elsewhere): tools that copy or unpack
    // folders keep their modification times, and one that sets a time back moves the change time.
    // Message thread only.
    class SampleFolder
    {
    public:
        explicit SampleFolder (platform::PathCase rule = platform::pathCase()) : pathRule (rule) {}

        // The regular files directly in the folder whose extension a registered format claims, not
        // hidden, in name order (see listFolder).
        const juce::Array<juce::File>& filesIn (const juce::File& folder, const juce::AudioFormatManager& formats);

        // The index in the last listing where a step from the file at `path` lands first: the
        // file's neighbour in the step's direction, wrapping round; for a file no longer listed,
        // the neighbour of the place its name would have. -1 when the listing is empty.
        int firstStepFrom (const juce::String& path, int step) const;

        // How many times a folder was listed.
        int listings() const noexcept   { return listingCount; }

    private:
        platform::PathCase pathRule;
        juce::File listedFolder;
        juce::Time listedStamp;
        platform::FileIdentity listedIdentity;
        bool stampTrusted = false;
        juce::Array<juce::File> files;
        int listingCount = 0;
    };
}
