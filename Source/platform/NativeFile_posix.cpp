#include "platform/NativeFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Ferrox::platform
{
namespace
{
int lastError() noexcept
{
    return errno != 0 ? errno : EIO;
}

int fd(std::intptr_t handle) noexcept
{
    return (int)handle;
}

const char* baseName(const char* path) noexcept
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}
} // namespace

std::string describeError(int errorCode)
{
    char buffer[256] = {};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = strerror_r(errorCode, buffer, sizeof(buffer));
    return text != nullptr ? std::string(text) : std::string("Unknown error ") + std::to_string(errorCode);
}

ErrorKind classifyError(int errorCode) noexcept
{
    switch (errorCode)
    {
        case ETIMEDOUT:
            return ErrorKind::timedOut;
        case EROFS:
        case EACCES:
        case EPERM:
            return ErrorKind::readOnly;
        case ENAMETOOLONG:
            return ErrorKind::nameTooLong;
        case ENOSPC:
        case EDQUOT:
            return ErrorKind::noSpace;
        default:
            return ErrorKind::other;
    }
}

FileAttributes getAttributes(const char* path)
{
    FileAttributes attributes;
    struct stat info
    {
    };
    if (path == nullptr || *path == 0 || ::stat(path, &info) != 0)
        return attributes;

    attributes.exists = true;
    attributes.isDirectory = S_ISDIR(info.st_mode);
    attributes.isHidden = baseName(path)[0] == '.';
    attributes.size = attributes.isDirectory ? 0 : (std::int64_t)info.st_size;
    attributes.modifiedSeconds = (std::int64_t)info.st_mtime;
    return attributes;
}

int createDirectory(const char* path)
{
    return ::mkdir(path, 0777) == 0 ? 0 : lastError();
}

int deleteFile(const char* path)
{
    return ::unlink(path) == 0 ? 0 : lastError();
}

int replaceFile(const char* source, const char* target)
{
    return ::rename(source, target) == 0 ? 0 : lastError();
}

int copyPermissions(const char* source, const char* target)
{
    struct stat info
    {
    };
    if (::stat(source, &info) != 0)
        return lastError();
    return ::chmod(target, info.st_mode & 07777) == 0 ? 0 : lastError();
}

int checkWritable(const char* path)
{
    struct stat info
    {
    };
    if (::stat(path, &info) != 0)
        return lastError();
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return ::access(path, W_OK) == 0 ? 0 : lastError();
}

std::string resolveLinks(const char* path)
{
    std::string resolved = path != nullptr ? path : "";
    constexpr int maximumLinks = 40;
    for (int hop = 0; hop < maximumLinks; ++hop)
    {
        struct stat info
        {
        };
        if (resolved.empty() || ::lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return resolved;
        std::vector<char> buffer((std::size_t)std::max<off_t>(info.st_size, PATH_MAX) + 1, '\0');
        const auto length = ::readlink(resolved.c_str(), buffer.data(), buffer.size() - 1);
        if (length <= 0)
            return path;
        const std::string target(buffer.data(), (std::size_t)length);
        if (target.front() == '/')
            resolved = target;
        else
        {
            const auto slash = resolved.find_last_of('/');
            resolved = (slash == std::string::npos ? std::string() : resolved.substr(0, slash + 1)) + target;
        }
    }
    return path;
}

void syncDirectory(const char* folder) noexcept
{
    const int handle = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0)
    {
        (void)::fsync(handle);
        (void)::close(handle);
    }
}

std::string getCurrentWorkingDirectory()
{
    for (std::size_t size = 1024;; size += (size < 4096 ? 4096 - size : 1024))
    {
        std::vector<char> buffer(size);
        if (::getcwd(buffer.data(), buffer.size()) != nullptr)
            return std::string(buffer.data());
        if (errno != ERANGE)
            return {};
    }
}

//==============================================================================
NativeFile::~NativeFile()
{
    if (isOpen())
        (void)close();
}

NativeFile::NativeFile(NativeFile&& other) noexcept
    : handle(other.handle)
{
    other.handle = invalidHandle;
}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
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
    if (isOpen())
        (void)close();

    int flags = O_CLOEXEC;
    switch (mode)
    {
        case Mode::read:
            flags |= O_RDONLY;
            break;
        case Mode::write:
            flags |= O_WRONLY | O_CREAT;
            break;
        case Mode::createNew:
            flags |= O_WRONLY | O_CREAT | O_EXCL;
            break;
    }

    const int result = ::open(path, flags, 0666);
    if (result < 0)
        return lastError();

    struct stat info
    {
    };
    if (::fstat(result, &info) == 0 && S_ISDIR(info.st_mode))
    {
        ::close(result);
        return EISDIR;
    }

    handle = result;
    if (mode == Mode::read)
        (void)::posix_fadvise(result, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
}

int NativeFile::read(void* destination, std::int64_t count, std::int64_t& bytesRead)
{
    bytesRead = 0;
    if (!isOpen())
        return EBADF;

    auto* out = static_cast<char*>(destination);
    while (bytesRead < count)
    {
        const auto piece = (std::size_t)std::min<std::int64_t>(count - bytesRead, INT_MAX);
        const ssize_t n = ::read(fd(handle), out + bytesRead, piece);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return lastError();
        }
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
        return EBADF;

    const auto* in = static_cast<const char*>(source);
    while (bytesWritten < count)
    {
        const auto piece = (std::size_t)std::min<std::int64_t>(count - bytesWritten, INT_MAX);
        const ssize_t n = ::write(fd(handle), in + bytesWritten, piece);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return lastError();
        }
        if (n == 0)
            return ENOSPC;
        bytesWritten += n;
    }
    return 0;
}

int NativeFile::seek(std::int64_t offset, std::int64_t& newPosition)
{
    newPosition = 0;
    if (!isOpen())
        return EBADF;
    const off_t result = ::lseek(fd(handle), (off_t)offset, SEEK_SET);
    if (result < 0)
    {
        const int error = lastError();
        const off_t current = ::lseek(fd(handle), 0, SEEK_CUR);
        newPosition = current < 0 ? 0 : (std::int64_t)current;
        return error;
    }
    newPosition = (std::int64_t)result;
    return 0;
}

int NativeFile::seekToEnd(std::int64_t& newPosition)
{
    newPosition = 0;
    if (!isOpen())
        return EBADF;
    const off_t result = ::lseek(fd(handle), 0, SEEK_END);
    if (result < 0)
        return lastError();
    newPosition = (std::int64_t)result;
    return 0;
}

int NativeFile::getSize(std::int64_t& size)
{
    size = 0;
    struct stat info
    {
    };
    if (!isOpen())
        return EBADF;
    if (::fstat(fd(handle), &info) != 0)
        return lastError();
    size = (std::int64_t)info.st_size;
    return 0;
}

int NativeFile::flushToDisk()
{
    if (!isOpen())
        return EBADF;
    // Character devices and pipes cannot be synchronised; that is not a write failure.
    if (::fsync(fd(handle)) != 0 && errno != EINVAL && errno != EROFS)
        return lastError();
    return 0;
}

int NativeFile::tryLock()
{
    if (!isOpen())
        return EBADF;
    while (::flock(fd(handle), LOCK_EX | LOCK_NB) != 0)
        if (errno != EINTR)
            return lastError();
    return 0;
}

int NativeFile::truncateHere()
{
    if (!isOpen())
        return EBADF;
    const off_t position = ::lseek(fd(handle), 0, SEEK_CUR);
    if (position < 0)
        return lastError();
    if (::ftruncate(fd(handle), position) != 0)
    {
        // A device such as /dev/null cannot be truncated and holds nothing to cut.
        struct stat info
        {
        };
        if (::fstat(fd(handle), &info) == 0 && !S_ISREG(info.st_mode))
            return 0;
        return lastError();
    }
    return 0;
}

int NativeFile::close()
{
    if (!isOpen())
        return EBADF;
    const int result = ::close(fd(handle));
    handle = invalidHandle;
    // Linux releases the descriptor even when close reports EINTR, so it must not be closed again.
    return result == 0 || errno == EINTR ? 0 : lastError();
}

//==============================================================================
DirectoryLister::DirectoryLister(const char* folder)
    : state(::opendir(folder))
{
}

DirectoryLister::~DirectoryLister()
{
    if (state != nullptr)
        ::closedir(static_cast<DIR*>(state));
}

bool DirectoryLister::next(std::string& name)
{
    if (state == nullptr)
        return false;
    errno = 0;
    const dirent* entry = ::readdir(static_cast<DIR*>(state));
    if (entry == nullptr)
        return false;
    name = entry->d_name;
    return true;
}

} // namespace Ferrox::platform
