#pragma once

namespace Ferrox::platform
{

/** Makes sure the window-manager atoms the GUI toolkit sets on every window it creates exist on the display.

    The toolkit looks these atoms up without creating them, once, when it first connects to the display, then
    sets the WM_PROTOCOLS property on each new window and reads WM_STATE and _NET_WM_STATE back. Under an X
    server that no window manager has touched (a bare Xvfb) they do not exist yet, the properties are set and
    read with atom 0, and the resulting BadAtom error ends a process that keeps Xlib's default error handler, as
    plug-in hosts do. Call this before the toolkit first connects to the display: a plug-in's wrapper does so
    as soon as its module starts, so the product calls it when its binary is loaded. It creates the atoms
    through a connection of its own, kept open while the binary stays loaded, so that a server which resets
    when its last client leaves keeps them. Once per load; nothing without an X display or on other systems.
    @anyThread (at load, or on the message thread) */
void prepareWindowSystem() noexcept;

} // namespace Ferrox::platform
