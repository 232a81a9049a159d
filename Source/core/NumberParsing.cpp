/*
 * Reads numbers from text through a string stream fixed to the classic locale, so the decimal
 * separator is a point whatever the global locale; the String getters feed their UTF-8 bytes to
 * the same parsers.
 */
#include "core/NumberParsing.h"

#include "core/FerroxString.h"

#include <cstring>
#include <locale>
#include <sstream>
#include <string>

namespace Ferrox
{
namespace
{
template <typename Number>
Number extract(std::string bytes)
{
    std::istringstream stream(std::move(bytes));
    stream.imbue(std::locale::classic());
    Number value {};
    stream >> value;
    return value;
}
} // namespace

int parseIntValue(const char* bytes)
{
    return bytes != nullptr ? extract<int>(bytes) : 0;
}

double parseDoubleValue(const char* bytes)
{
    return bytes != nullptr ? extract<double>(bytes) : 0.0;
}

bool isNumber(const char* bytes, std::int64_t byteCount)
{
    if (bytes == nullptr || byteCount <= 0)
        return false;

    std::istringstream stream(std::string(bytes, static_cast<std::size_t>(byteCount)));
    stream.imbue(std::locale::classic());
    double value = 0.0;
    stream >> value;
    // Reaching the end is what rejects trailing characters: "7 " stops at the space with eof unset
    // and is no number, while " 7" passes because leading white space is skipped.
    return !stream.fail() && stream.eof();
}

bool isNumber(const char* bytes)
{
    return bytes != nullptr && isNumber(bytes, static_cast<std::int64_t>(std::strlen(bytes)));
}

int String::getIntValue() const
{
    return parseIntValue(toUTF8());
}

double String::getDoubleValue() const
{
    return parseDoubleValue(toUTF8());
}

} // namespace Ferrox
