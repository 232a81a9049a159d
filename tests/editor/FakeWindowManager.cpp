/*
 * Acts as a minimal X11 window manager on a connection and thread of its own. The constructor
 * claims the redirection of the root window's children and gives up if another client holds it.
 * After that run() carries out the map, configure and circulate requests that the server redirects
 * to it, with maps delayed on purpose. The destructor stops the thread before it closes the
 * connection.
 */
#include "FakeWindowManager.h"

// Xlib's macros (KeyPress, None, Bool...) clash with JUCE's names, so this file includes no JUCE header.
#include <X11/Xlib.h>

#include <poll.h>

#include <chrono>
#include <utility>
#include <vector>

namespace Ferrox::test
{
namespace
{
constexpr std::chrono::milliseconds mapDelay { 30 };
// Kept at file level because an Xlib error handler receives no user data.
bool redirectRefused = false;

// Replaces Xlib's default handler, which would end the process on an error; errors other than
// BadAccess are dropped.
int noteRedirectRefused(Display*, XErrorEvent* error)
{
    redirectRefused = redirectRefused || error->error_code == BadAccess;
    return 0;
}
} // namespace

FakeWindowManager::FakeWindowManager()
{
    auto* x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return;
    // Only one client may redirect the root's children: a running manager refuses it with BadAccess.
    XSync(x, False);
    redirectRefused = false;
    auto* previous = XSetErrorHandler(noteRedirectRefused);
    XSelectInput(x, DefaultRootWindow(x), SubstructureRedirectMask);
    // XSelectInput only queues its request. Waiting for the server here makes a refusal arrive
    // while this handler is still installed.
    XSync(x, False);
    XSetErrorHandler(previous);
    if (redirectRefused)
    {
        XCloseDisplay(x);
        return;
    }
    // Set before the thread starts, because run() reads it.
    display = x;
    running = true;
    thread = std::thread([this] { run(); });
}

FakeWindowManager::~FakeWindowManager()
{
    // The order matters: the thread uses the connection until it has been joined, so closing comes
    // last.
    stopping = true;
    if (thread.joinable())
        thread.join();
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
}

void FakeWindowManager::run()
{
    using Clock = std::chrono::steady_clock;
    auto* x = static_cast<Display*>(display);
    pollfd connection { ConnectionNumber(x), POLLIN, 0 };
    std::vector<std::pair<Window, Clock::time_point>> pendingMaps;
    while (!stopping)
    {
        // XPending does not block, so XNextEvent is called only when an event is ready and the
        // loop keeps noticing the stop flag.
        while (XPending(x) > 0)
        {
            XEvent event;
            XNextEvent(x, &event);
            if (event.type == MapRequest)
            {
                // A manager takes a while to frame a new window: the client's own next requests come first.
                pendingMaps.emplace_back(event.xmaprequest.window, Clock::now() + mapDelay);
            }
            else if (event.type == ConfigureRequest)
            {
                const auto& request = event.xconfigurerequest;
                XWindowChanges changes {};
                changes.x = request.x;
                changes.y = request.y;
                changes.width = request.width;
                changes.height = request.height;
                changes.border_width = request.border_width;
                changes.sibling = request.above;
                changes.stack_mode = request.detail;
                // The client's own mask is passed on, so fields it did not ask to change are
                // ignored even though all are filled in.
                XConfigureWindow(x, request.window, (unsigned int)request.value_mask, &changes);
            }
            else if (event.type == CirculateRequest)
            {
                if (event.xcirculaterequest.place == PlaceOnTop)
                    XRaiseWindow(x, event.xcirculaterequest.window);
                else
                    XLowerWindow(x, event.xcirculaterequest.window);
            }
        }
        const auto now = Clock::now();
        for (auto it = pendingMaps.begin(); it != pendingMaps.end();)
        {
            if (it->second > now)
            {
                ++it;
                continue;
            }
            XMapWindow(x, it->first);
            it = pendingMaps.erase(it);
        }
        // poll only waits and sends nothing, so queued maps have to be flushed first. Its 5 ms
        // limit keeps the loop turning without events, and a window is mapped roughly 30 to 35 ms
        // after its request.
        XFlush(x);
        (void)poll(&connection, 1, 5);
    }
}
} // namespace Ferrox::test
