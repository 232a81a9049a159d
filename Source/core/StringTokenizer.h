#pragma once

#include "core/FerroxString.h"

#include <cstdint>

namespace Ferrox
{

/** Splits a text at every occurrence of a separator text.

    Without returnSeparators the text is first trimmed of leading and trailing repetitions of the separator and
    runs of separators between tokens are skipped, so no token is empty. With returnSeparators every separator
    comes out as a token of its own and nothing is trimmed or skipped. A null or empty text has no tokens; a
    null or empty separator gives the whole text as the only token.
    @code
    Ferrox::StringTokenizer parts ("1.2.3", '.');
    while (parts.hasMoreTokens())
        version = version * 100 + parts.nextToken().getIntValue();
    @endcode
*/
class StringTokenizer
{
public:
    StringTokenizer(const String& text, const String& separator, bool returnSeparators = false);

    /** The same with a one-character separator (String(char)). */
    StringTokenizer(const String& text, char separator, bool returnSeparators = false);

    /** True while some text is left to split. */
    [[nodiscard]] bool hasMoreTokens() const noexcept { return position < text.length(); }

    /** The next token; an empty String once no token is left. */
    [[nodiscard]] String nextToken();

private:
    String text;
    String separator;
    std::int64_t position = 0;
    bool returnSeparators = false;
};

} // namespace Ferrox
