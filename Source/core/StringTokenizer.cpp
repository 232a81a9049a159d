/*
 * Walks a text with one byte of state, the position where the next token starts. The constructors
 * trim the ends when separators are not returned, and nextToken() then cuts at the next separator
 * and moves the position past it.
 */
#include "core/StringTokenizer.h"

namespace Ferrox
{

StringTokenizer::StringTokenizer(const String& textToSplit, const String& separatorText, bool shouldReturnSeparators)
    : text(textToSplit)
    , separator(separatorText)
    , returnSeparators(shouldReturnSeparators)
{
    // Without this trim a leading separator would make the first token empty.
    if (!returnSeparators && !separator.isNullOrEmpty() && !text.isNull())
        text = text.trim(separator);
}

StringTokenizer::StringTokenizer(const String& textToSplit, char separatorCharacter, bool shouldReturnSeparators)
    : text(textToSplit)
    , separator(separatorCharacter)
    , returnSeparators(shouldReturnSeparators)
{
    if (!returnSeparators && !text.isNull() && separatorCharacter != 0)
        text = text.trim(static_cast<char32_t>(static_cast<unsigned char>(separatorCharacter)));
}

String StringTokenizer::nextToken()
{
    const auto start = position;
    const auto textLength = text.length();
    const auto separatorLength = separator.length();
    auto found = separatorLength > 0 ? text.indexOf(separator, start) : -1;

    if (returnSeparators)
    {
        if (found < 0)
            found = textLength;

        // A separator right at the position is the token itself; otherwise the text before it
        // comes first and the separator waits for the next call. "a,b" gives "a", "," and "b".
        if (found == start && separatorLength > 0)
        {
            position = start + separatorLength;
            return separator;
        }

        position = found;
        return text.substring(start, found);
    }

    const auto tokenEnd = found >= 0 ? found : textLength;
    // For "a,,b" the first call finds 1 and sets 2; the loop below moves on to 3, the "b".
    position = found >= 0 ? found + separatorLength : textLength;

    // An empty separator would match everywhere without moving on.
    while (separatorLength > 0 && position < textLength && text.startsWithAt(separator, position))
        position += separatorLength;

    return text.substring(start, tokenEnd);
}

} // namespace Ferrox
