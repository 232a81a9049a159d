#pragma once

#include "platform/FileLock.h"

#include <memory>
#include <string>

namespace Ferrox::online
{

/** The lock that guards the local database's opening check across processes: the database path followed by
    ".qrvlock". The lock file may stay on disk after release (see Ferrox::platform::FileLock); the lock itself
    frees when its holder releases it, closes it, or dies. Not copyable; one thread uses one object.
*/
class DbFileLock
{
public:
    DbFileLock() = default;
    ~DbFileLock() { release(); }
    DbFileLock(const DbFileLock&) = delete;
    DbFileLock& operator=(const DbFileLock&) = delete;

    /** Takes the lock of the database at `databasePath`, waiting up to `timeoutMs`; throws
        std::runtime_error("Failed to acquire file lock") when another holder keeps it that long. */
    void acquire(const std::string& databasePath, int timeoutMs);

    /** Gives the lock back; nothing when it is not held. */
    void release() noexcept;

    [[nodiscard]] bool isHeld() const noexcept { return lock != nullptr && lock->isHeld(); }

    [[nodiscard]] const std::string& getLockFilePath() const noexcept { return lockFilePath; }

    [[nodiscard]] static std::string lockFilePathFor(const std::string& databasePath)
    {
        return databasePath + ".qrvlock";
    }

private:
    std::string lockFilePath;
    std::unique_ptr<platform::FileLock> lock;
};

} // namespace Ferrox::online
