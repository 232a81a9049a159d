#include "platform/DocumentLauncher.h"

#include "platform/WideText_windows.h"

#include <shellapi.h>

#include <utility>

namespace Ferrox::platform
{

DocumentLaunch DocumentLaunch::start(const char* path, Kind kind)
{
    DocumentLaunch launch;
    const auto wide = widen(path);
    if (wide.empty())
        return launch;
    // The shell answers at once: a value above 32 means a program took the file.
    HINSTANCE result = nullptr;
    if (kind == Kind::reveal)
    {
        const std::wstring selection = L"/select,\"" + wide + L"\"";
        result = ShellExecuteW(nullptr, L"open", L"explorer.exe", selection.c_str(), nullptr, SW_SHOWNORMAL);
    }
    else
    {
        result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
    launch.state = reinterpret_cast<INT_PTR>(result) > 32 ? State::opened : State::refused;
    return launch;
}

DocumentLaunch::State DocumentLaunch::poll() noexcept
{
    return state;
}

DocumentLaunch::State DocumentLaunch::waitFor(int) noexcept
{
    return state;
}

void DocumentLaunch::release() noexcept
{
    verdict = -1;
}

DocumentLaunch::~DocumentLaunch() = default;

DocumentLaunch::DocumentLaunch(DocumentLaunch&& other) noexcept
    : state(other.state)
    , verdict(std::exchange(other.verdict, -1))
{
}

DocumentLaunch& DocumentLaunch::operator=(DocumentLaunch&& other) noexcept
{
    state = other.state;
    verdict = std::exchange(other.verdict, -1);
    return *this;
}

} // namespace Ferrox::platform
