/*
 * Does nothing, so callers need no platform check at load.
 */
#include "platform/WindowSystem.h"

namespace Ferrox::platform
{

void prepareWindowSystem() noexcept
{
}

} // namespace Ferrox::platform
