#include "platform/DocumentLauncher.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

extern char** environ;

namespace Ferrox::platform
{
namespace
{
constexpr int verdictDescriptor = 3;
constexpr char openedByte = 'o';

/** The openers in turn, as a desktop expects: xdg-open, whose status says whether it found a program for the
    file's type, then the usual browsers, which take the file once one starts. The verdict, one byte, goes to
    descriptor 3, which no opener inherits. The chain runs in a background subshell, so the shell started here ends
    at once and never waits for a viewer that xdg-open may keep in the foreground. */
constexpr const char* openerChain = R"sh((
    if command -v xdg-open >/dev/null 2>&1 && xdg-open "$1" 3>&-; then printf o >&3; exit 0; fi
    for browser in /etc/alternatives/x-www-browser firefox mozilla google-chrome chromium-browser opera konqueror; do
        if command -v "$browser" >/dev/null 2>&1; then
            "$browser" "$1" 3>&- &
            printf o >&3
            exit 0
        fi
    done
    printf r >&3
) &)sh";

/** The folder the file manager shows for a path: the path itself when it is a folder, else its parent. */
std::string folderShowing(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return path;
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

/** Starts the chain on `path` with the pipe's write end as its verdict descriptor; 0 or an errno. */
int spawnChain(const std::string& path, int writeEnd)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return ENOMEM;
    if (posix_spawnattr_init(&attributes) != 0)
    {
        posix_spawn_file_actions_destroy(&actions);
        return ENOMEM;
    }
    // The openers get a session of their own, default signal handling and no blocked signals, whatever this
    // process (a host, perhaps) set for itself.
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    int error = posix_spawn_file_actions_adddup2(&actions, writeEnd, verdictDescriptor);
    if (error == 0)
        error =
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (error == 0)
        error = posix_spawnattr_setsigmask(&attributes, &none);
    if (error == 0)
        error = posix_spawnattr_setsigdefault(&attributes, &defaults);

    pid_t shell = 0;
    if (error == 0)
    {
        char* arguments[] = { const_cast<char*>("sh"), const_cast<char*>("-c"),         const_cast<char*>(openerChain),
                              const_cast<char*>("sh"), const_cast<char*>(path.c_str()), nullptr };
        error = posix_spawn(&shell, "/bin/sh", &actions, &attributes, arguments, environ);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return error;

    // The shell only puts the chain in the background and ends.
    int status = 0;
    while (::waitpid(shell, &status, 0) < 0 && errno == EINTR)
    {
    }
    return 0;
}
} // namespace

DocumentLaunch DocumentLaunch::start(const char* path, Kind kind)
{
    DocumentLaunch launch;
    if (path == nullptr || *path == '\0')
        return launch;
    const std::string target = kind == Kind::reveal ? folderShowing(path) : std::string(path);

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return launch;
    const int error = spawnChain(target, ends[1]);
    ::close(ends[1]);
    if (error != 0)
    {
        ::close(ends[0]);
        return launch;
    }
    (void)::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    launch.verdict = ends[0];
    launch.state = State::pending;
    return launch;
}

DocumentLaunch::State DocumentLaunch::poll() noexcept
{
    if (state != State::pending)
        return state;
    char byte = 0;
    const auto count = ::read(verdict, &byte, 1);
    if (count < 0 && (errno == EAGAIN || errno == EINTR))
        return state;
    // A chain that ended without a verdict (killed, or no shell) took nothing.
    state = count == 1 && byte == openedByte ? State::opened : State::refused;
    release();
    return state;
}

DocumentLaunch::State DocumentLaunch::waitFor(int timeoutMs) noexcept
{
    if (state == State::pending)
    {
        pollfd readable { verdict, POLLIN, 0 };
        (void)::poll(&readable, 1, timeoutMs);
    }
    return poll();
}

void DocumentLaunch::release() noexcept
{
    if (verdict >= 0)
        ::close(verdict);
    verdict = -1;
}

DocumentLaunch::~DocumentLaunch()
{
    release();
}

DocumentLaunch::DocumentLaunch(DocumentLaunch&& other) noexcept
    : state(other.state)
    , verdict(std::exchange(other.verdict, -1))
{
}

DocumentLaunch& DocumentLaunch::operator=(DocumentLaunch&& other) noexcept
{
    if (this != &other)
    {
        release();
        state = other.state;
        verdict = std::exchange(other.verdict, -1);
    }
    return *this;
}

} // namespace Ferrox::platform
