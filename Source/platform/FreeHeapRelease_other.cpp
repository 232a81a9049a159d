#include "platform/FreeHeapRelease.h"

namespace Ferrox::platform
{

// The Windows and macOS heaps give large freed blocks back by themselves.
bool releaseFreeHeapMemory() noexcept
{
    return false;
}

} // namespace Ferrox::platform
