/*
 * Does nothing, so the per-frame caller needs no platform check.
 */
#include "platform/WindowEvents.h"

namespace Ferrox::platform
{

void deliverQueuedWindowEvents() noexcept {}

} // namespace Ferrox::platform
