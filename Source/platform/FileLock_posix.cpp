#include "platform/FileLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace Ferrox::platform
{

FileLock::FileLock(std::string lockFilePath)
    : path(std::move(lockFilePath))
{
}

FileLock::~FileLock()
{
    release();
}

int FileLock::acquire(int timeoutMs)
{
    if (isHeld())
        return 0;

    // Each acquire opens its own descriptor: flock locks belong to the open file description, so two FileLocks
    // of this process exclude each other like two processes do.
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return errno != 0 ? errno : EIO;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            handle = descriptor;
            return 0;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR)
        {
            ::close(descriptor);
            return error != 0 ? error : EIO;
        }
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::close(descriptor);
            return ETIMEDOUT;
        }
        // flock has no timed form; a short back-off keeps the wait bounded without spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FileLock::release() noexcept
{
    if (!isHeld())
        return;
    ::flock((int)handle, LOCK_UN);
    ::close((int)handle);
    handle = invalidHandle;
}

} // namespace Ferrox::platform
