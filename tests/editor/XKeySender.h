#pragma once

namespace Ferrox::test
{
/** Sends a key press and release of an X keysym to a window (a peer's native handle) through a second connection
    to the display, as the X server would deliver them. False when no display opens. */
bool sendKeyToWindow(void* nativeWindowHandle, unsigned long keysym);

/** The keysym of Escape. */
unsigned long escapeKeysym();

/** The keysym of a name in X's spelling ("Down", "Return", "a"); 0 for an unknown name. */
unsigned long keysymNamed(const char* name);
} // namespace Ferrox::test
