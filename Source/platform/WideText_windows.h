#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <string>

namespace Ferrox::platform
{
/** A UTF-8 text in the UTF-16 the wide Windows calls take; empty for null or empty text. */
inline std::wstring widen(const char* utf8)
{
    if (utf8 == nullptr || *utf8 == 0)
        return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    std::wstring wide((std::size_t)std::max(units, 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), units);
    wide.resize(std::wcslen(wide.c_str()));
    return wide;
}
} // namespace Ferrox::platform
