#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>

// The few operating-system services the instrument calls directly, behind one small layer.
namespace velvara::platform
{
    // Low 32 bits of the high-resolution tick counter (seeds the vary generator).
    std::uint32_t performanceCounter32() noexcept;

    // Gives the rest of this time slice to another thread (the shape store's spin-lock yield).
    void yieldThread() noexcept;

    // The user's Documents folder; the home folder when the system names none. Never relative.
    juce::File documentsFolder();

    // Whether the path names a regular file (after following links). Anything else (a folder, a
    // named pipe, a device) must never be opened for reading: a pipe blocks the caller.
    bool isRegularFile (const juce::File& file);

    // How the file system compares names: without regard to case on Windows, exactly on Linux.
    enum class PathCase { exact, ignored };
    PathCase pathCase() noexcept;

    // Whether two full paths name the same file under the given rule.
    bool samePath (const juce::String& a, const juce::String& b, PathCase rule = pathCase());

    // Whether anything at all is at the path: a file, a folder, a pipe, or a link even when it
    // leads nowhere.
    bool existsAsAnything (const juce::File& file);

    // The file that writing to `file` should replace: the end of the chain of symbolic links that
    // `file` starts, or `file` itself when it is no link (or the chain loops, or leads into a
    // folder that does not exist). Replacing the link itself would turn it into a plain file.
    // Each link is read from where it really lies, as the system reads it.
    juce::File followLinks (const juce::File& file);

    // What tells a folder (or file) from another one later found at the same path, and its earlier
    // state from a later one: the device and the file's number on it, and the time of its last
    // change of any kind (entries, times, owner), which copying tools do not set back. Links are
    // followed. All zero when the path cannot be read.
    struct FileIdentity
    {
        std::uint64_t device = 0, node = 0;
        std::int64_t changeTime = 0;

        bool operator== (const FileIdentity&) const = default;
    };

    FileIdentity fileIdentity (const juce::File& file);
}
