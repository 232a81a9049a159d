/*
 * Builds the Result values that fallible operations return, and the shortened or measured texts
 * that messages use. success() and failure() fix the code at 0. fromLastError() reads the pending
 * system error before doing anything else and then goes through those two.
 */
#include "core/FerroxResult.h"

#include <juce_core/juce_core.h>

#include <string>

#if JUCE_WINDOWS || defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace Ferrox
{
namespace
{
#if !(JUCE_WINDOWS || defined(_WIN32))
// strerror_r is the XSI form (returns int) or the GNU form (returns the text) depending on the C library.
[[maybe_unused]] const char* errorText(int result, const char* buffer)
{
    return result == 0 ? buffer : "";
}

// The return type of strerror_r selects the overload at compile time. The GNU form may return a
// text outside the buffer, so its pointer has to be used.
[[maybe_unused]] const char* errorText(const char* result, const char*)
{
    return result != nullptr ? result : "";
}
#endif
} // namespace

Result::Result(bool isOk, const String& messageText, int errorCode)
    : ok(isOk)
    , code(errorCode)
    , message(messageText)
{
}

Result Result::success()
{
    static const String okText("OK");
    return { true, okText, 0 };
}

Result Result::failure(const String& messageText)
{
    return { false, messageText, 0 };
}

Result Result::fromLastError()
{
#if JUCE_WINDOWS || defined(_WIN32)
    const DWORD error = GetLastError();
    if (error == 0)
        return success();

    // The zero fill leaves text[0] at 0 when FormatMessageW() finds nothing, which selects "KO"
    // below.
    wchar_t text[256] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                   MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 255, nullptr);

    // An error without a system text still has to read as a failure.
    return failure(text[0] != 0 ? String(text) : String("KO"));
#else
    const int error = errno;
    if (error == 0)
        return success();

    char buffer[256] = {};
    return failure(String(errorText(strerror_r(error, buffer, sizeof(buffer)), buffer)));
#endif
}

String abbreviateForMessage(const String& text)
{
    if (text.length() <= longestShownName)
        return text;
    constexpr int shownStart = 40;
    // 120 - 40 - 3 leaves 77 for the end, so a text of 200 shows code points 0-39 and 123-199.
    constexpr int shownEnd = longestShownName - shownStart - 3;
    return text.substring(0, shownStart) + "..." + text.substring(text.length() - shownEnd);
}

String describeTooLarge(std::int64_t numBytes, std::int64_t maxBytes)
{
    return String(std::to_string(numBytes) + " bytes, over the limit of " + std::to_string(maxBytes) + " bytes");
}

} // namespace Ferrox
