/*
 * Implements the owner-only file operations with POSIX calls. Both writers first put the complete
 * bytes in a temporary file beside the target and sync it, and only then give it the final name,
 * by rename() to replace or by link() to refuse an existing target. After that the folder is
 * synced as well. Reading is capped in size, and folders are made from the top down.
 */
#include "online/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

namespace Ferrox::online
{
namespace
{
// Gives "/a" for "/a/b", "/" for "/a", and "." for a bare name.
std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

/** A new owner-only file beside the target, holding the bytes on disk; its path, or empty on failure. */
std::string writeTemporary(const std::string& target, const std::string& bytes)
{
    std::random_device device;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // The temporary file shares the target's folder because rename() and link() work only
        // within one file system.
        const std::string temporary =
            folderOf(target) + "/.tmp-" + std::to_string(device()) + "-" + std::to_string(::getpid());
        // O_EXCL refuses a name that already exists, even a symbolic link, so the bytes go only
        // into a file created here.
        const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (handle < 0)
        {
            // Only a name collision earns another random name; other errors would just repeat.
            if (errno == EEXIST)
                continue;
            return {};
        }
        std::size_t written = 0;
        bool ok = true;
        while (written < bytes.size())
        {
            const auto count = ::write(handle, bytes.data() + written, bytes.size() - written);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
            {
                ok = false;
                break;
            }
            // write() may accept fewer bytes than asked, so the next round continues after those
            // already taken.
            written += static_cast<std::size_t>(count);
        }
        // The data must reach the disk before the file gets its final name, or a crash could leave
        // that name on incomplete content.
        ok = ok && ::fsync(handle) == 0;
        // close() stands on the left so that it runs even when ok is already false.
        ok = ::close(handle) == 0 && ok;
        if (!ok)
        {
            ::unlink(temporary.c_str());
            return {};
        }
        return temporary;
    }
    return {};
}

// A new name is a change to the folder, which needs its own fsync() to survive a crash. This is
// best effort: the target is already in place, so a failure is not reported.
void syncFolder(const std::string& folder)
{
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle >= 0)
    {
        (void)::fsync(handle);
        ::close(handle);
    }
}
} // namespace

bool writePrivateFileAtomically(const std::string& path, const std::string& bytes)
{
    const auto temporary = writeTemporary(path, bytes);
    if (temporary.empty())
        return false;
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderOf(path));
    return true;
}

bool createPrivateFileExclusively(const std::string& path, const std::string& bytes)
{
    const auto temporary = writeTemporary(path, bytes);
    if (temporary.empty())
        return false;
    // link() fails when the target exists, which makes the creation atomic across processes.
    const bool linked = ::link(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    if (linked)
        syncFolder(folderOf(path));
    return linked;
}

bool readWholeFile(const std::string& path, std::string& bytes, std::size_t maxBytes)
{
    bytes.clear();
    const int handle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    char buffer[4096];
    bool ok = true;
    for (;;)
    {
        const auto count = ::read(handle, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
        {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        // Checked after each block, so a file of exactly maxBytes passes and a larger one is
        // dropped after at most 4096 extra bytes, even if it grows while being read.
        if (bytes.size() > maxBytes)
        {
            ok = false;
            break;
        }
    }
    ::close(handle);
    if (!ok)
        bytes.clear();
    return ok;
}

bool createPrivateFolder(const std::string& path)
{
    if (path.empty())
        return false;
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const auto parent = folderOf(path);
    // For "/a/b/c" this recurses to "/a/b" and "/a" until a folder exists. The root is its own
    // parent and "." stands for a relative start, so both end the climb.
    if (parent != path && parent != "." && !createPrivateFolder(parent))
        return false;
    // EEXIST counts as success because another process may create the folder between stat() and
    // mkdir().
    return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

bool deleteFileIfExists(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace Ferrox::online
