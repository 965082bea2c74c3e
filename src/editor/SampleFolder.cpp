#include "editor/SampleFolder.h"
#include "editor/FileOrder.h"

#include <algorithm>

namespace velvara
{
    namespace
    {
        // Modification times come in coarse steps (whole seconds as the framework reads them on
        // Linux, two seconds on FAT drives): a change made within the step in which the folder was
        // listed can leave its time where it was. A listing made that soon after a change serves
        // one step only.
        const auto timeResolution = juce::RelativeTime::seconds (2.0);
    }

    const juce::Array<juce::File>& SampleFolder::filesIn (const juce::File& folder, const juce::AudioFormatManager& formats)
    {
        // Taken before the listing, so a change made while it runs is seen at the next step.
        const auto stamp = folder.getLastModificationTime();
        const auto identity = platform::fileIdentity (folder);

        if (stampTrusted && stamp == listedStamp && identity == listedIdentity
             && platform::samePath (folder.getFullPathName(), listedFolder.getFullPathName(), pathRule))
            return files;

        const auto listedAt = juce::Time::getCurrentTime();

        // The extension test ignores case, unlike the framework's wildcards on Linux.
        files = listFolder (folder, [&formats] (const juce::File& file)
        {
            return formats.findFormatForFileExtension (file.getFileExtension()) != nullptr;
        });

        listedFolder = folder;
        listedStamp = stamp;
        listedIdentity = identity;
        stampTrusted = stamp.toMilliseconds() != 0 && stamp < listedAt - timeResolution;
        ++listingCount;
        return files;
    }

    int SampleFolder::firstStepFrom (const juce::String& path, int step) const
    {
        const int n = files.size();

        if (n == 0)
            return -1;

        for (int i = 0; i < n; ++i)
            if (platform::samePath (files.getReference (i).getFullPathName(), path, pathRule))
                return ((i + step) % n + n) % n;

        // The file is gone: step from the place its name had in the order.
        const auto name = juce::File::createFileWithoutCheckingPath (path).getFileName();
        const auto after = (int) (std::lower_bound (files.begin(), files.end(), name, [] (const juce::File& file, const juce::String& wanted)
                                  {
                                      return nameLess (file.getFileName(), wanted);
                                  }) - files.begin());

        return step > 0 ? after % n : (after - 1 + n) % n;
    }
}
