#include "platform/FileLock.h"

#include <chrono>
#include <thread>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace Ferrox::platform
{
namespace
{
std::wstring toWide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring wide((size_t)length, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), wide.data(), length);
    return wide;
}
} // namespace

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

    HANDLE file = CreateFileW(toWide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return (int)GetLastError();

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;)
    {
        OVERLAPPED overlapped {};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &overlapped))
        {
            handle = (std::intptr_t)file;
            return 0;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION || std::chrono::steady_clock::now() >= deadline)
        {
            CloseHandle(file);
            return error == ERROR_LOCK_VIOLATION ? (int)WAIT_TIMEOUT : (int)error;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void FileLock::release() noexcept
{
    if (!isHeld())
        return;
    OVERLAPPED overlapped {};
    UnlockFileEx((HANDLE)handle, 0, 1, 0, &overlapped);
    CloseHandle((HANDLE)handle);
    handle = invalidHandle;
}

} // namespace Ferrox::platform
