#pragma once

namespace Ferrox::platform
{

/** Hands the GUI toolkit's windows the window-system events its display connection has already read.

    The toolkit reads its X connection when the connection's socket becomes readable. Any other call that waits for
    a reply from the X server (the toolkit asking for a window's geometry, the focus or the pointer, or checking
    whether its last picture reached the screen) also reads whatever events came before the reply into Xlib's
    queue. The socket is then empty, and those events (the exposures of a window that grew or that a menu, dialog or
    alert uncovered, a new size) wait until the next event arrives, a mouse move perhaps, while the area they name
    stays unpainted. Called once a frame, this runs the toolkit's own handler of the connection whenever events wait
    in the queue, so they are dispatched, and the areas they uncover painted, as if they had just arrived. Cheap
    when nothing waits; nothing without an X display or on other systems. @messageThread */
void deliverQueuedWindowEvents() noexcept;

} // namespace Ferrox::platform
