#include "platform/WindowEvents.h"

// The toolkit's own X declarations: its display connection, its lock and its run-time bindings of Xlib.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>
// The run loop's entry that runs the handler registered for a descriptor, as the loop does when it is readable.
#include <juce_events/native/juce_EventLoopInternal_linux.h>

namespace Ferrox::platform
{

void deliverQueuedWindowEvents() noexcept
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr)
        return;
    auto* display = windowSystem->getDisplay();
    if (display == nullptr)
        return;
    const auto& x = *juce::X11Symbols::getInstance();
    int queued = 0;
    int connection = -1;
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what Xlib holds already: this neither reads the socket nor waits.
        queued = x.xEventsQueued(display, QueuedAlready);
        connection = x.xConnectionNumber(display);
    }
    // The handler dispatches every queued event, then returns once Xlib holds none and the socket has none.
    if (queued > 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
}

} // namespace Ferrox::platform
