#pragma once

#include <atomic>
#include <thread>

namespace Ferrox::test
{
/** The least of a window manager on the test's X display, on a connection and a thread of its own: it takes over
    the mapping and placement of top-level windows and grants them as asked, a window's mapping about 30 ms after
    the client asked for it, and it never moves the keyboard focus (requests to activate a window are ignored). A
    window a client maps is therefore not on screen yet when the client's next requests run, as under a real
    window manager. Windows of the override-redirect kind (menus) are not its business. Does nothing when the
    display cannot be opened or another manager runs. */
class FakeWindowManager
{
public:
    FakeWindowManager();
    ~FakeWindowManager();

    /** True once it manages the display's root window. */
    [[nodiscard]] bool isRunning() const noexcept { return running.load(); }

private:
    void run();

    void* display = nullptr;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };
    std::thread thread;
};
} // namespace Ferrox::test
