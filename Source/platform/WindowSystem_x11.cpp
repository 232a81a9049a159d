#include "platform/WindowSystem.h"

#include <dlfcn.h>

#include <array>
#include <cstddef>

namespace Ferrox::platform
{
namespace
{
// Xlib is loaded at run time, as the toolkit loads it: a host without a display needs no libX11.
using Display = void;
using Atom = unsigned long;
using OpenDisplay = Display* (*)(const char*);
using CloseDisplay = int (*)(Display*);
using InternAtoms = int (*)(Display*, char**, int, int, Atom*);
using Flush = int (*)(Display*);

/** The connection that created the atoms; closed when the process (or the unloaded plug-in) ends. */
class AtomKeeper
{
public:
    AtomKeeper()
    {
        library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (library == nullptr)
            return;
        const auto open = reinterpret_cast<OpenDisplay>(dlsym(library, "XOpenDisplay"));
        const auto intern = reinterpret_cast<InternAtoms>(dlsym(library, "XInternAtoms"));
        const auto flush = reinterpret_cast<Flush>(dlsym(library, "XFlush"));
        close = reinterpret_cast<CloseDisplay>(dlsym(library, "XCloseDisplay"));
        if (open == nullptr || intern == nullptr || flush == nullptr || close == nullptr)
            return;
        display = open(nullptr);
        if (display == nullptr)
            return;

        // Every atom the toolkit looks up without creating: the protocols property a new window gets and the
        // protocols in it, and the state properties it reads back from every window it shows.
        std::array<const char*, 9> constNames { "WM_PROTOCOLS",        "WM_TAKE_FOCUS",  "WM_DELETE_WINDOW",
                                                "_NET_WM_PING",        "WM_CHANGE_STATE", "WM_STATE",
                                                "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",  "_NET_WM_STATE_HIDDEN" };
        std::array<char*, constNames.size()> names {};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = const_cast<char*>(constNames[i]);
        std::array<Atom, constNames.size()> atoms {};
        constexpr int createMissing = 0; // only_if_exists = False
        (void)intern(display, names.data(), int(names.size()), createMissing, atoms.data());
        (void)flush(display);
    }

    ~AtomKeeper()
    {
        if (display != nullptr)
            close(display);
    }

    AtomKeeper(const AtomKeeper&) = delete;
    AtomKeeper& operator=(const AtomKeeper&) = delete;

private:
    void* library = nullptr;
    CloseDisplay close = nullptr;
    Display* display = nullptr;
};
} // namespace

void prepareWindowSystem() noexcept
{
    static const AtomKeeper keeper;
}

} // namespace Ferrox::platform
