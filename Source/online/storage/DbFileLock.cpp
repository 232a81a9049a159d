/*
 * Takes and gives back a database's lock file through platform::FileLock.
 */
#include "online/storage/DbFileLock.h"

#include <stdexcept>

namespace Ferrox::online
{

void DbFileLock::acquire(const std::string& databasePath, int timeoutMs)
{
    // Frees any lock this object already holds before waiting for the new one.
    release();
    lockFilePath = lockFilePathFor(databasePath);
    auto candidate = std::make_unique<platform::FileLock>(lockFilePath);
    if (candidate->acquire(timeoutMs) != 0)
        throw std::runtime_error("Failed to acquire file lock");
    // Stored after success alone, so a throw leaves nothing held.
    lock = std::move(candidate);
}

void DbFileLock::release() noexcept
{
    if (lock != nullptr)
        lock->release();
    lock.reset();
}

} // namespace Ferrox::online
