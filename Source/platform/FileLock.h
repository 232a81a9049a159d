#pragma once

#include <cstdint>
#include <string>

namespace Ferrox::platform
{

/** An exclusive lock shared by every process of the user, held on a lock file.

    The lock file is made when missing and left in place afterwards (deleting it would let a process that is
    waiting on the old file and one that opens a new file both believe they hold the lock). The system lock is
    `flock` on POSIX and `LockFileEx` on Windows; it is released when the holder closes the file or dies, so a
    crashed process never leaves the lock taken. Two FileLock objects of one process on the same path exclude
    each other as two processes do.

    acquire() waits at most the given time. Not copyable; one thread uses one object at a time.
    @code
    Ferrox::platform::FileLock lock (settingsPath + ".lock");
    if (lock.acquire (2000) != 0)
        return failure;
    rewrite (settingsPath);
    lock.release();
    @endcode
*/
class FileLock
{
public:
    explicit FileLock(std::string lockFilePath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    /** Takes the lock, waiting up to `timeoutMs` (0: try once). 0 on success, else a system error number
        (ETIMEDOUT / WAIT_TIMEOUT when another holder kept it for the whole time). */
    [[nodiscard]] int acquire(int timeoutMs);

    /** Gives the lock back; nothing when it is not held. */
    void release() noexcept;

    [[nodiscard]] bool isHeld() const noexcept { return handle != invalidHandle; }

private:
    static constexpr std::intptr_t invalidHandle = -1;
    std::string path;
    std::intptr_t handle = invalidHandle;
};

/** Holds a FileLock for a scope. */
class ScopedFileLock
{
public:
    ScopedFileLock(FileLock& lockToHold, int timeoutMs)
        : lock(lockToHold)
        , error(lockToHold.acquire(timeoutMs))
    {
    }
    ~ScopedFileLock() { lock.release(); }
    ScopedFileLock(const ScopedFileLock&) = delete;
    ScopedFileLock& operator=(const ScopedFileLock&) = delete;

    /** 0 when the lock is held, else the error of acquire(). */
    [[nodiscard]] int getError() const noexcept { return error; }

private:
    FileLock& lock;
    int error;
};

} // namespace Ferrox::platform
