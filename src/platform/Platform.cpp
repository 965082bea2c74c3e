#include "platform/Platform.h"

#include <filesystem>
#include <system_error>
#include <thread>

#if defined (_WIN32)
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#elif defined (__linux__)
 #include <sys/stat.h>
#endif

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

    FileIdentity fileIdentity (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return {};

       #if defined (_WIN32)
        // A folder opens only with backup semantics; nothing beyond its attributes is asked for.
        const auto handle = ::CreateFileW (path.toWideCharPointer(), FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
            return {};

        BY_HANDLE_FILE_INFORMATION info {};
        FILE_BASIC_INFO times {};
        const bool read = ::GetFileInformationByHandle (handle, &info) != 0
                           && ::GetFileInformationByHandleEx (handle, FileBasicInfo, &times, sizeof (times)) != 0;
        ::CloseHandle (handle);

        if (! read)
            return {};

        return { info.dwVolumeSerialNumber,
                 ((std::uint64_t) info.nFileIndexHigh << 32) | info.nFileIndexLow,
                 (std::int64_t) times.ChangeTime.QuadPart };
       #elif defined (__linux__)
        struct stat info {};

        if (::stat (path.toRawUTF8(), &info) != 0)
            return {};

        return { (std::uint64_t) info.st_dev,
                 (std::uint64_t) info.st_ino,
                 (std::int64_t) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec };
       #else
        return {};
       #endif
    }
}
