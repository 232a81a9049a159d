/*
 * Wraps the Win32 file calls behind narrow strings and integer error codes, where 0 means success
 * and a failure carries the system's own code for classifyError() and describeError(). Paths go
 * through widen() on the way in and names through narrow() on the way out. A NativeFile owns at
 * most one handle: open() stores it, the other operations refuse to run without it, and close()
 * gives it up.
 */
#include "platform/NativeFile.h"

#include "platform/WideText_windows.h"

#include <algorithm>
#include <vector>

namespace Ferrox::platform
{
namespace
{
std::string narrow(const wchar_t* wide)
{
    // With -1 as the length, the count includes the terminator, which the resize below cuts off
    // again: "abc" counts 4 bytes and ends as 3. A failed conversion counts 0; the buffer then
    // holds a single null byte and the result is an empty string.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8((std::size_t)std::max(bytes, 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(strlen(utf8.c_str()));
    return utf8;
}

// Must run before another system call replaces the thread's error code. A code of 0 becomes
// ERROR_GEN_FAILURE, since callers would read 0 as success.
int lastError() noexcept
{
    const DWORD error = GetLastError();
    return error != 0 ? (int)error : (int)ERROR_GEN_FAILURE;
}

HANDLE toHandle(std::intptr_t handle) noexcept
{
    return reinterpret_cast<HANDLE>(handle);
}

struct ListerState
{
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW data {};
    bool hasPending = false;
};
} // namespace

std::string describeError(int errorCode)
{
    wchar_t buffer[256] = {};
    // Ignoring inserts leaves placeholders such as %1 in the text, as no arguments are passed for
    // them. If the lookup fails, the zeroed buffer yields an empty string.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, (DWORD)errorCode,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 255, nullptr);
    std::string text = narrow(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

ErrorKind classifyError(int errorCode) noexcept
{
    switch (errorCode)
    {
        case WAIT_TIMEOUT:
            return ErrorKind::timedOut;
        case ERROR_WRITE_PROTECT:
        case ERROR_ACCESS_DENIED:
            return ErrorKind::readOnly;
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW:
            return ErrorKind::nameTooLong;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ErrorKind::noSpace;
        default:
            return ErrorKind::other;
    }
}

FileAttributes getAttributes(const char* path)
{
    FileAttributes attributes;
    WIN32_FILE_ATTRIBUTE_DATA data {};
    if (path == nullptr || *path == 0 || !GetFileAttributesExW(widen(path).c_str(), GetFileExInfoStandard, &data))
        return attributes;

    attributes.exists = true;
    attributes.isDirectory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    attributes.isHidden = (data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 5 give 4294967301.
    attributes.size = ((std::int64_t)data.nFileSizeHigh << 32) | (std::int64_t)data.nFileSizeLow;
    // File times count 100 ns steps from 1601; 11644473600 s separate 1601 from 1970.
    const auto ticks = ((std::int64_t)data.ftLastWriteTime.dwHighDateTime << 32) |
                       (std::int64_t)data.ftLastWriteTime.dwLowDateTime;
    // For example, 116444736010000000 ticks are 11644473601 s, which gives 1: one second into
    // 1970.
    attributes.modifiedSeconds = ticks / 10000000 - 11644473600LL;
    return attributes;
}

int createDirectory(const char* path)
{
    return CreateDirectoryW(widen(path).c_str(), nullptr) ? 0 : lastError();
}

int deleteFile(const char* path)
{
    return DeleteFileW(widen(path).c_str()) ? 0 : lastError();
}

int replaceFile(const char* source, const char* target)
{
    // Without MOVEFILE_COPY_ALLOWED, moving a file to another volume fails, so source and target
    // must share one. Write-through delays the return until the move has reached the disk.
    return MoveFileExW(widen(source).c_str(), widen(target).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? 0
               : lastError();
}

int copyPermissions(const char*, const char*)
{
    return 0;
}

int checkWritable(const char* path)
{
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    // ERROR_ACCESS_DENIED is a code that classifyError() turns into ErrorKind::readOnly.
    return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? (int)ERROR_ACCESS_DENIED : 0;
}

std::string resolveLinks(const char* path)
{
    const auto wide = widen(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return path;
    // Access 0 is enough to ask for the name, and backup semantics are required to open a
    // directory. As FILE_FLAG_OPEN_REPARSE_POINT is not set, the open follows the link to its
    // target.
    const HANDLE file = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return path;
    std::vector<wchar_t> buffer(32768, L'\0');
    const DWORD units = GetFinalPathNameByHandleW(file, buffer.data(), (DWORD)buffer.size() - 1, FILE_NAME_NORMALIZED);
    CloseHandle(file);
    // On success the count leaves out the terminator; for a buffer that is too small it is the
    // size needed, hence the upper check.
    if (units == 0 || units >= buffer.size())
        return path;
    // The UNC form is tested first because it also starts with the shorter prefix.
    // "\\?\UNC\server\share" loses 8 characters and becomes "\\server\share"; "\\?\C:\a" loses 4
    // and becomes "C:\a".
    std::wstring resolved(buffer.data(), units);
    // The final path comes in the long form: "\\?\C:\..." or "\\?\UNC\server\...".
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0)
        resolved = L"\\\\" + resolved.substr(8);
    else if (resolved.rfind(L"\\\\?\\", 0) == 0)
        resolved = resolved.substr(4);
    return narrow(resolved.c_str());
}

void syncDirectory(const char*) noexcept {}

std::string getCurrentWorkingDirectory()
{
    const DWORD units = GetCurrentDirectoryW(0, nullptr);
    if (units == 0)
        return {};
    std::vector<wchar_t> buffer(units + 1, L'\0');
    if (GetCurrentDirectoryW((DWORD)buffer.size(), buffer.data()) == 0)
        return {};
    return narrow(buffer.data());
}

//==============================================================================
NativeFile::~NativeFile()
{
    // An error from this close is lost; a caller that needs it must call close() itself first.
    if (isOpen())
        (void)close();
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle(other.handle)
{
    // Marks the source as closed, so that two objects never close the same handle.
    other.handle = invalidHandle;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    // Without this test, self-assignment would close the handle and then lose it.
    if (this != &other)
    {
        if (isOpen())
            (void)close();
        handle = other.handle;
        other.handle = invalidHandle;
    }
    return *this;
}

int NativeFile::open(const char* path, Mode mode)
{
    // The old file is closed first, so a failed open leaves the object closed rather than still on
    // its former file.
    if (isOpen())
        (void)close();

    const DWORD access = mode == Mode::read ? GENERIC_READ : GENERIC_WRITE;
    // OPEN_ALWAYS keeps the contents of an existing file, so shortening it takes a truncateHere().
    // CREATE_NEW fails when the file already exists.
    const DWORD disposition = mode == Mode::read ? OPEN_EXISTING : mode == Mode::write ? OPEN_ALWAYS : CREATE_NEW;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | (mode == Mode::read ? FILE_FLAG_SEQUENTIAL_SCAN : 0);
    // A reader lets others delete or rename over the file, so an atomic replace by another process succeeds
    // while it reads (POSIX behaves so anyway).
    const DWORD share = mode == Mode::read ? FILE_SHARE_READ | FILE_SHARE_DELETE : FILE_SHARE_READ;
    // Neither mode shares write access, so no one else can open the file for writing while this
    // handle is open.
    const HANDLE result = CreateFileW(widen(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
    if (result == INVALID_HANDLE_VALUE)
        return lastError();

    handle = reinterpret_cast<std::intptr_t>(result);
    return 0;
}

int NativeFile::read(void* destination, std::int64_t count, std::int64_t& bytesRead)
{
    bytesRead = 0;
    if (!isOpen())
        return ERROR_INVALID_HANDLE;

    auto* out = static_cast<char*>(destination);
    while (bytesRead < count)
    {
        // ReadFile takes a 32-bit count, so large requests go in pieces of at most 1 GiB: 2.5 GiB
        // takes pieces of 1, 1 and 0.5 GiB if each is filled.
        const auto piece = (DWORD)std::min<std::int64_t>(count - bytesRead, 1 << 30);
        DWORD n = 0;
        if (!ReadFile(toHandle(handle), out + bytesRead, piece, &n, nullptr))
            return lastError();
        // Zero bytes mean the end of the file. That is no error: the caller sees it as bytesRead
        // smaller than count.
        if (n == 0)
            break;
        bytesRead += n;
    }
    return 0;
}

int NativeFile::write(const void* source, std::int64_t count, std::int64_t& bytesWritten)
{
    bytesWritten = 0;
    if (!isOpen())
        return ERROR_INVALID_HANDLE;

    const auto* in = static_cast<const char*>(source);
    while (bytesWritten < count)
    {
        const auto piece = (DWORD)std::min<std::int64_t>(count - bytesWritten, 1 << 30);
        DWORD n = 0;
        if (!WriteFile(toHandle(handle), in + bytesWritten, piece, &n, nullptr))
            return lastError();
        // No progress counts as a full disk, which also keeps the loop from running forever. As
        // after any failure here, bytesWritten still tells how much was written before.
        if (n == 0)
            return ERROR_DISK_FULL;
        bytesWritten += n;
    }
    return 0;
}

int NativeFile::seek(std::int64_t offset, std::int64_t& newPosition)
{
    newPosition = 0;
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    LARGE_INTEGER distance {}, result {};
    distance.QuadPart = offset;
    if (!SetFilePointerEx(toHandle(handle), distance, &result, FILE_BEGIN))
    {
        // The error is saved first, because the position query below may overwrite it. That query
        // moves by 0 from the current position, so newPosition reports where the file really
        // stands after the failed seek.
        const int error = lastError();
        distance.QuadPart = 0;
        if (SetFilePointerEx(toHandle(handle), distance, &result, FILE_CURRENT))
            newPosition = result.QuadPart;
        return error;
    }
    newPosition = result.QuadPart;
    return 0;
}

int NativeFile::seekToEnd(std::int64_t& newPosition)
{
    newPosition = 0;
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    LARGE_INTEGER distance {}, result {};
    if (!SetFilePointerEx(toHandle(handle), distance, &result, FILE_END))
        return lastError();
    newPosition = result.QuadPart;
    return 0;
}

int NativeFile::getSize(std::int64_t& size)
{
    size = 0;
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    LARGE_INTEGER result {};
    if (!GetFileSizeEx(toHandle(handle), &result))
        return lastError();
    size = result.QuadPart;
    return 0;
}

int NativeFile::flushToDisk()
{
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    return FlushFileBuffers(toHandle(handle)) ? 0 : lastError();
}

int NativeFile::tryLock()
{
    // Takes no lock of its own: the share mode chosen in open() already keeps other writers out
    // for as long as the handle is open.
    return isOpen() ? 0 : ERROR_INVALID_HANDLE;
}

int NativeFile::truncateHere()
{
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    // Cuts at the current file position, so seek() comes first: after a seek to 100, a 250-byte
    // file keeps 100 bytes. A position beyond the end extends the file instead.
    return SetEndOfFile(toHandle(handle)) ? 0 : lastError();
}

int NativeFile::close()
{
    if (!isOpen())
        return ERROR_INVALID_HANDLE;
    const BOOL closed = CloseHandle(toHandle(handle));
    // Cleared even if CloseHandle failed, so the same handle is never closed twice.
    handle = invalidHandle;
    return closed ? 0 : lastError();
}

//==============================================================================
DirectoryLister::DirectoryLister(const char* folder)
{
    std::string pattern(folder != nullptr ? folder : "");
    // "C:\a" becomes "C:\a\*", while a null or empty folder becomes "*", which lists the current
    // directory.
    if (!pattern.empty() && pattern.back() != '\\')
        pattern += '\\';
    pattern += '*';

    auto* lister = new ListerState();
    lister->find = FindFirstFileW(widen(pattern.c_str()).c_str(), &lister->data);
    // The search opens with its first entry already in data. If it fails, nothing is pending and
    // next() returns false at once.
    lister->hasPending = lister->find != INVALID_HANDLE_VALUE;
    state = lister;
}

DirectoryLister::~DirectoryLister()
{
    auto* lister = static_cast<ListerState*>(state);
    // A search handle needs FindClose; CloseHandle is not valid for it.
    if (lister->find != INVALID_HANDLE_VALUE)
        FindClose(lister->find);
    delete lister;
}

bool DirectoryLister::next(std::string& name)
{
    auto* lister = static_cast<ListerState*>(state);
    if (!lister->hasPending)
        return false;
    // The name must be taken before FindNextFileW overwrites data with the following entry. "."
    // and ".." are passed on like other entries.
    name = narrow(lister->data.cFileName);
    lister->hasPending = FindNextFileW(lister->find, &lister->data) != 0;
    return true;
}

} // namespace Ferrox::platform
