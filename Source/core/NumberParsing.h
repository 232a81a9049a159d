#pragma once

#include <cstdint>

namespace Ferrox
{

/** Reads an int from NUL-terminated bytes with standard stream extraction in the classic locale: leading white
    space is skipped and reading stops at the first character that cannot continue the number, so "12abc" gives
    12. 0 when nothing can be read (or for null). Values beyond the int range give the extraction's limit. */
[[nodiscard]] int parseIntValue(const char* bytes);

/** The same for a double ("2.5e1" gives 25). */
[[nodiscard]] double parseDoubleValue(const char* bytes);

/** True when stream extraction of a double reads all of the first byteCount bytes: "1.5", "7" and "-2e3" are
    numbers; "1.5x", "", ".", "1e" and out-of-range values such as "1e999" are not. */
[[nodiscard]] bool isNumber(const char* bytes, std::int64_t byteCount);

/** The same for NUL-terminated bytes. */
[[nodiscard]] bool isNumber(const char* bytes);

} // namespace Ferrox
