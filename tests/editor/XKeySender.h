#pragma once

namespace Ferrox::test
{
/** Sends a key press and release of an X keysym to a window (a peer's native handle) through a second connection
    to the display, as the X server would deliver them. False when no display opens. */
bool sendKeyToWindow(void* nativeWindowHandle, unsigned long keysym);

/** The keysym of Escape. */
unsigned long escapeKeysym();
} // namespace Ferrox::test
