#pragma once

namespace Ferrox::platform
{

/** A file handed to the program the system opens it with: the viewer for its type, or the file manager showing it.

    Starting never waits for that program. Where the system answers at once (the Windows shell) the verdict is
    known when start() returns. Elsewhere a chain of openers runs in the background (xdg-open, then the usual
    browsers) and sends its verdict back: poll() reads it once it has come. A launch that is dropped before its
    verdict leaves the opener running. Move-only. @messageThread (or any one thread) */
class DocumentLaunch
{
public:
    /** What the system is asked to do with the path. */
    enum class Kind
    {
        /** Open the file (or folder) with its default program. */
        open,
        /** Show the file in the file manager: selected on Windows, its folder elsewhere. */
        reveal
    };

    enum class State
    {
        /** The openers have not answered yet. */
        pending,
        /** A program took the file. */
        opened,
        /** No program took it: none exists, none handles the file's type, or the launch could not start. */
        refused
    };

    /** Hands `path` (UTF-8, the platform's own form) to the system. */
    [[nodiscard]] static DocumentLaunch start(const char* path, Kind kind);

    DocumentLaunch() noexcept = default;
    ~DocumentLaunch();
    DocumentLaunch(DocumentLaunch&& other) noexcept;
    DocumentLaunch& operator=(DocumentLaunch&& other) noexcept;
    DocumentLaunch(const DocumentLaunch&) = delete;
    DocumentLaunch& operator=(const DocumentLaunch&) = delete;

    /** The verdict so far; never blocks. Once opened or refused it stays so. */
    [[nodiscard]] State poll() noexcept;

    /** The verdict, waiting up to `timeoutMs` for it; pending when it has not come by then. */
    [[nodiscard]] State waitFor(int timeoutMs) noexcept;

private:
    void release() noexcept;

    State state = State::refused;
    /** Where the verdict arrives (POSIX: the read end of a pipe); -1 once read or when there is none. */
    int verdict = -1;
};

} // namespace Ferrox::platform
