/*
 * Wraps operating-system calls behind plain functions: tick counts, thread yielding, well-known
 * folders, file-kind and existence checks through std::filesystem with error codes rather than
 * exceptions, path comparison by the system's case rule, step-by-step resolution of symbolic-link
 * chains, and a file identity read from Windows handle information or stat. No function keeps
 * state between calls.
 */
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

        // An empty or relative path would resolve against the working folder, so only an absolute
        // one is accepted.
        if (docs.getFullPathName().isNotEmpty() && juce::File::isAbsolutePath (docs.getFullPathName()))
            return docs;

        return juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    bool isRegularFile (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return false;

        // With the error_code overload, a missing or unreadable path reports false instead of
        // throwing.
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

    bool existsAsAnything (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
            return false;

        std::error_code error;
        // symlink_status does not follow the link, so a dangling link still counts as something.
        return std::filesystem::exists (std::filesystem::symlink_status (std::filesystem::path (path.toStdString()), error));
    }

    juce::File followLinks (const juce::File& file)
    {
        // The system gives up on chains longer than this too.
        constexpr int maxLinks = 40;

       #if defined (_WIN32)
        // Here the system itself resolves the whole chain for the framework.
        auto target = file;

        for (int i = 0; i < maxLinks && target.isSymbolicLink(); ++i)
        {
            const auto next = target.getLinkedTarget();

            // A link that names itself is a loop, so the original file comes back, just as for an
            // over-long chain.
            if (next == target)
                return file;

            target = next;
        }

        // If the path is still a link after maxLinks steps, the chain is taken as a loop.
        return target.isSymbolicLink() ? file : target;
       #else
        namespace fs = std::filesystem;
        fs::path path (file.getFullPathName().toStdString());
        std::error_code error;

        for (int i = 0; i < maxLinks; ++i)
        {
            // The chain ends at the first path that is no link; on the very first round the caller
            // gets its own File back unchanged.
            if (! fs::is_symlink (fs::symlink_status (path, error)))
                return i == 0 ? file : juce::File (juce::String (path.string()));

            const auto text = fs::read_symlink (path, error);

            if (error)
                return file;

            // A relative target starts from the folder the link really lies in, and its ".."
            // leaves that folder, not the last folder of the path that led there (which may be a
            // link to somewhere else). The file's own name may be another link: the next round.
            const auto joined = text.is_absolute() ? text : path.parent_path() / text;
            // canonical resolves every link in the folder part, so the next round only has to
            // examine the last name; a folder that does not exist sets error.
            const auto folder = fs::canonical (joined.parent_path(), error);

            if (error)
                return file;

            path = folder / joined.filename();
        }

        return file;
       #endif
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
        // Both reads must succeed, and the handle is closed either way before the result is used.
        const bool read = ::GetFileInformationByHandle (handle, &info) != 0
                           && ::GetFileInformationByHandleEx (handle, FileBasicInfo, &times, sizeof (times)) != 0;
        ::CloseHandle (handle);

        if (! read)
            return {};

        // The volume serial number and the 64-bit file index identify the file; ChangeTime counts
        // 100-nanosecond intervals.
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
