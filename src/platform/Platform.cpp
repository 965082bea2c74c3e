#include "platform/Platform.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace velvara::platform
{
    std::uint32_t performanceCounter32() noexcept
    {
        return static_cast<std::uint32_t> (juce::Time::getHighResolutionTicks() & 0xffffffff);
    }

    void yieldThread() noexcept
    {
        std::this_thread::yield();
    }

    juce::File documentsFolder()
    {
        auto docs = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

        if (docs.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (docs.getFullPathName()))
            return docs;

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    bool isRegularFile (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return false;

        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::path (path.toStdString()), error);
    }

    PathCase pathCase() noexcept
    {
        return juce::File::areFileNamesCaseSensitive() ? PathCase::exact : PathCase::ignored;
    }

    bool samePath (const juce::String& a, const juce::String& b, PathCase rule)
    {
        return rule == PathCase::ignored ? a.equalsIgnoreCase (b) : a == b;
    }

    juce::File followLinks (const juce::File& file)
    {
        // The system gives up on chains longer than this too.
        constexpr int maxLinks = 40;
        auto target = file;

        for (int i = 0; i < maxLinks && target.isSymbolicLink(); ++i)
        {
            const auto next = target.getLinkedTarget();

            if (next == target)
                return file;

            target = next;
        }

        return target.isSymbolicLink() ? file : target;
    }
}
