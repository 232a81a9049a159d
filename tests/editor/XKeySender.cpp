#include "XKeySender.h"

// Xlib's macros (KeyPress, None, Bool...) clash with JUCE's names, so this file includes no JUCE header.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <cstdint>

namespace Ferrox::test
{
bool sendKeyToWindow(void* nativeWindowHandle, unsigned long keysym)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    const auto window = (Window)(std::uintptr_t)nativeWindowHandle;
    XKeyEvent event {};
    event.display = display;
    event.window = window;
    event.root = DefaultRootWindow(display);
    event.subwindow = 0;
    event.time = CurrentTime;
    event.same_screen = True;
    event.keycode = XKeysymToKeycode(display, (KeySym)keysym);
    event.type = KeyPress;
    XSendEvent(display, window, True, KeyPressMask, (XEvent*)&event);
    event.type = KeyRelease;
    XSendEvent(display, window, True, KeyReleaseMask, (XEvent*)&event);
    XFlush(display);
    XCloseDisplay(display);
    return true;
}

unsigned long escapeKeysym()
{
    return XK_Escape;
}

unsigned long keysymNamed(const char* name)
{
    const auto keysym = XStringToKeysym(name);
    return keysym == NoSymbol ? 0 : (unsigned long)keysym;
}
} // namespace Ferrox::test
