#pragma once

#include "core/FerroxString.h"

namespace Ferrox
{

/** The outcome of a fallible in-house operation, returned instead of throwing.

    A success is (true, "OK", 0); a failure carries a human-readable text, "KO" when its cause has none. Every
    Result that the system makes has the code 0. The fields are read directly; copies share the message text.
    @code
    const Ferrox::Result result = writeSettings (settingsFile);
    if (! result.ok)
        std::cout << "Settings not saved: " << result.message << std::endl;
    @endcode
*/
class [[nodiscard]] Result
{
public:
    /** Shares the message String. */
    Result(bool isOk, const String& messageText, int errorCode = 0);

    /** (true, "OK", 0). */
    static Result success();

    /** (false, messageText, 0). */
    static Result failure(const String& messageText = String("KO"));

    /** The Result of the calling thread's last system error: success when there is none, otherwise a failure
        with the system's text for it (errno and strerror on POSIX, GetLastError and FormatMessageW on Windows,
        the closing line break included). The error number is not kept: the code stays 0. Call it right after
        the failing system call, before anything else can change the error. */
    static Result fromLastError();

    bool ok;
    int code;
    String message;
};

/** The reason given for an input refused by its size cap: "<numBytes> bytes, over the limit of <maxBytes> bytes". */
[[nodiscard]] String describeTooLarge(std::int64_t numBytes, std::int64_t maxBytes);

/** The longest name or path a message shows whole, in code points. */
inline constexpr int longestShownName = 120;

/** `text` as a message shows it: whole up to longestShownName code points, else its start and its end (where a
    path keeps the file's name) joined by "...", longestShownName code points in all. */
[[nodiscard]] String abbreviateForMessage(const String& text);

} // namespace Ferrox
