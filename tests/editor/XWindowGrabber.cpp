#include "XWindowGrabber.h"

// Xlib's macros (KeyPress, None, Bool...) clash with JUCE's names, so this file includes no JUCE header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace Ferrox::test
{
namespace
{
bool requestFailed = false;

int noteFailure(Display*, XErrorEvent*)
{
    requestFailed = true;
    return 0;
}

/** The place of a mask's lowest bit and its width, to spread a channel to 8 bits. */
std::uint32_t channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const auto maximum = mask >> shift;
    return (std::uint32_t)(((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

GrabbedArea grabWindowArea(void* nativeWindowHandle, int x, int y, int width, int height)
{
    GrabbedArea grabbed;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return grabbed;
    const auto window = (Window)(std::uintptr_t)nativeWindowHandle;
    XSync(display, False);
    requestFailed = false;
    auto* previous = XSetErrorHandler(noteFailure);

    // Only what lies on the screen can be read from a window without backing store.
    int screenX = 0;
    int screenY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &screenX, &screenY, &child);
    const int left = std::max(x, -screenX);
    const int top = std::max(y, -screenY);
    const int right = std::min(x + width, DisplayWidth(display, DefaultScreen(display)) - screenX);
    const int bottom = std::min(y + height, DisplayHeight(display, DefaultScreen(display)) - screenY);
    XImage* image = nullptr;
    if (!requestFailed && right > left && bottom > top)
        image = XGetImage(display, window, left, top, (unsigned)(right - left), (unsigned)(bottom - top), AllPlanes,
                          ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);

    if (image != nullptr && !requestFailed)
    {
        grabbed.x = left;
        grabbed.y = top;
        grabbed.width = right - left;
        grabbed.height = bottom - top;
        grabbed.pixels.reserve((std::size_t)grabbed.width * (std::size_t)grabbed.height);
        for (int row = 0; row < grabbed.height; ++row)
            for (int column = 0; column < grabbed.width; ++column)
            {
                const auto pixel = XGetPixel(image, column, row);
                grabbed.pixels.push_back(channel(pixel, image->red_mask) << 16 |
                                         channel(pixel, image->green_mask) << 8 | channel(pixel, image->blue_mask));
            }
    }
    if (image != nullptr)
        XDestroyImage(image);
    XCloseDisplay(display);
    return grabbed;
}
} // namespace Ferrox::test
