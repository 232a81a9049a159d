#pragma once

#include <cstdint>
#include <vector>

namespace Ferrox::test
{
/** What the X server shows of part of a window, read back through a second connection to the display. */
struct GrabbedArea
{
    /** The part read, in the window's coordinates: the asked area where it lies on the screen. */
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    /** Row by row, 0xRRGGBB. */
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t at(int windowX, int windowY) const
    {
        return pixels[(std::size_t)((windowY - y) * width + (windowX - x))];
    }
};

/** Reads the area (x, y, width, height) of a window (a peer's native handle) as the screen shows it, cut to the
    screen; empty when the window is not viewable or no display opens. */
GrabbedArea grabWindowArea(void* nativeWindowHandle, int x, int y, int width, int height);
} // namespace Ferrox::test
