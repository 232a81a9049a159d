#pragma once

#include <cstdint>
#include <string>

/** The operating-system side of files and folders: every call that differs between Windows and POSIX.

    Paths are UTF-8 in the platform's own form (see PathStyle). Calls that can fail return a system error
    number (errno on POSIX, GetLastError on Windows), 0 on success; describeError turns one into the system's
    text. Nothing here throws.
*/
namespace Ferrox::platform
{

/** How the platform writes paths. */
struct PathStyle
{
    /** The separator paths are written with. */
    char separator;
    /** The other separator, accepted on input and turned into the separator (0 when there is none). */
    char alternativeSeparator;
    /** Paths start with a drive ("C:") and a separator-only prefix means "the current drive". */
    bool hasDrives;
    /** Two names that differ only in case name the same file. */
    bool caseInsensitiveNames;
};

#if defined(_WIN32)
inline constexpr PathStyle pathStyle { '\\', '/', true, true };
#else
// Stored paths may come from Windows, so a backslash is read as a separator here too.
inline constexpr PathStyle pathStyle { '/', '\\', false, false };
#endif

/** The system's text for an error number (without a trailing line break). */
[[nodiscard]] std::string describeError(int errorCode);

/** What an error number means to someone saving a file, for the texts that tell them. */
enum class ErrorKind
{
    other,
    /** A wait ran out: another holder kept the lock. */
    timedOut,
    /** The volume or folder does not allow writing. */
    readOnly,
    /** A name of the path, or the whole path, is longer than the system takes. */
    nameTooLong,
    /** The volume (or the user's quota) is full. */
    noSpace
};

[[nodiscard]] ErrorKind classifyError(int errorCode) noexcept;

#if defined(_WIN32)
/** The longest name of one folder or file, in bytes of UTF-8 (the system counts UTF-16 units; a byte count is
    never below it). */
inline constexpr int maximumNameBytes = 255;
/** The longest whole path the system opens. */
inline constexpr int maximumPathBytes = 32767;
#elif defined(__APPLE__)
inline constexpr int maximumNameBytes = 255;
inline constexpr int maximumPathBytes = 1023;
#else
inline constexpr int maximumNameBytes = 255;
inline constexpr int maximumPathBytes = 4095;
#endif

/** Attributes of a path; everything false or 0 when it cannot be read. */
struct FileAttributes
{
    bool exists = false;
    bool isDirectory = false;
    bool isHidden = false;
    std::int64_t size = 0;
    /** The last change of the contents, in seconds since 1970. */
    std::int64_t modifiedSeconds = 0;
};

[[nodiscard]] FileAttributes getAttributes(const char* path);

/** Makes one folder (its parent must exist). */
[[nodiscard]] int createDirectory(const char* path);

/** Deletes a file. */
[[nodiscard]] int deleteFile(const char* path);

/** Renames a file over another in one step: readers see either the old or the new file, never a mix. */
[[nodiscard]] int replaceFile(const char* source, const char* target);

/** Gives `target` the access rights of `source` (the permission bits on POSIX; nothing on Windows, whose
    read-only attribute would refuse the replacing rename). */
[[nodiscard]] int copyPermissions(const char* source, const char* target);

/** 0 when the existing file at `path` may be written, else the error a write would meet: a file without any
    write permission (mode 444 on POSIX, the read-only attribute on Windows) is refused even for a user whom
    the system would let write it, since its owner made it read-only. A missing file gives its lookup's error. */
[[nodiscard]] int checkWritable(const char* path);

/** The file that `path` names once every symbolic link on the way to it is followed (a relative link from its
    own folder): the path itself when it is no link. A link to a missing file resolves to that file; a chain too
    long to be real (40 links) or a link that cannot be read leaves the path as it is. */
[[nodiscard]] std::string resolveLinks(const char* path);

/** Makes a completed rename inside a folder durable (no-op where the system does not need it). */
void syncDirectory(const char* folder) noexcept;

/** The current folder of the process; empty when it cannot be read. */
[[nodiscard]] std::string getCurrentWorkingDirectory();

/** An open file handle. Move-only; the destructor closes a handle that is still open, ignoring errors, so
    callers that need to know close() themselves. */
class NativeFile
{
public:
    enum class Mode
    {
        /** Read an existing file; others may read it too. */
        read,
        /** Write, creating a missing file; the position starts at the end. */
        write,
        /** Write a file that must not exist yet (for temporary siblings). */
        createNew
    };

    NativeFile() noexcept = default;
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    [[nodiscard]] int open(const char* path, Mode mode);
    [[nodiscard]] bool isOpen() const noexcept { return handle != invalidHandle; }

    /** Reads up to `count` bytes; `bytesRead` is 0 at the end of the file. */
    [[nodiscard]] int read(void* destination, std::int64_t count, std::int64_t& bytesRead);

    /** Writes all `count` bytes unless an error stops it; `bytesWritten` tells how many went out. */
    [[nodiscard]] int write(const void* source, std::int64_t count, std::int64_t& bytesWritten);

    /** Moves to an offset from the start; `newPosition` is where the system put the pointer. */
    [[nodiscard]] int seek(std::int64_t offset, std::int64_t& newPosition);
    [[nodiscard]] int seekToEnd(std::int64_t& newPosition);
    [[nodiscard]] int getSize(std::int64_t& size);

    /** Pushes written data to the storage device. */
    [[nodiscard]] int flushToDisk();

    /** Cuts the file at the current position. */
    [[nodiscard]] int truncateHere();

    /** Takes an exclusive lock on the open file without waiting; it lasts until the handle closes. 0 when taken,
        else a system error number (another handle holds it). On Windows a handle open for writing already
        shuts out every other writer, so this always succeeds there. */
    [[nodiscard]] int tryLock();

    /** Closes the handle; an error here can mean that written data was lost. */
    [[nodiscard]] int close();

private:
    static constexpr std::intptr_t invalidHandle = -1;
    std::intptr_t handle = invalidHandle;
};

/** Lists the names in one folder, "." and ".." included, in the order the system reports them. */
class DirectoryLister
{
public:
    explicit DirectoryLister(const char* folder);
    ~DirectoryLister();
    DirectoryLister(const DirectoryLister&) = delete;
    DirectoryLister& operator=(const DirectoryLister&) = delete;

    /** The next name; false when there is none. */
    [[nodiscard]] bool next(std::string& name);

private:
    void* state = nullptr;
};

} // namespace Ferrox::platform
