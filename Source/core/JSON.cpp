#include "core/JSON.h"

#include "core/NumberParsing.h"
#include "core/SeededHash.h"
#include "core/StringBuilder.h"
#include "core/Unicode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Ferrox::JSON
{
namespace
{
Result failure(const char* message)
{
    return Result::failure(String(message));
}

bool isWhitespace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int hexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    return -1;
}

/** Reads the four hexadecimal digits at p (p + 4 <= end required); false when they are not all digits. */
bool readHexQuad(const char* p, const char* end, char32_t& value) noexcept
{
    if (end - p < 4)
        return false;

    value = 0;

    for (int i = 0; i < 4; ++i)
    {
        const auto digit = hexDigitValue(p[i]);

        if (digit < 0)
            return false;

        value = (value << 4) | static_cast<char32_t>(digit);
    }

    return true;
}

/** Decodes the escapes of the raw bytes between two quotes. A \u without four hexadecimal digits is kept as it
    is, as older readers did; any other unknown escape is kept with its backslash (only member names, which
    older writers never escaped, can hold one: the string scan rejects them in values). A \u0000 adds nothing,
    since texts end at a NUL. */
std::string unescape(const char* start, const char* end)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(end - start));

    for (const char* p = start; p < end;)
    {
        if (*p != '\\' || end - p < 2)
        {
            out += *p++;
            continue;
        }

        const char escaped = p[1];
        p += 2;

        switch (escaped)
        {
            case '"':
            case '\\':
            case '/':
                out += escaped;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
            {
                char32_t codePoint = 0;

                if (!readHexQuad(p, end, codePoint))
                {
                    out += "\\u";
                    break;
                }

                p += 4;

                // A high surrogate followed by an escaped low one is a single code point; lone halves are
                // encoded as they are.
                char32_t low = 0;

                if (codePoint >= 0xd800 && codePoint <= 0xdbff && end - p >= 6 && p[0] == '\\' && p[1] == 'u' &&
                    readHexQuad(p + 2, end, low) && low >= 0xdc00 && low <= 0xdfff)
                {
                    codePoint = 0x10000 + ((codePoint - 0xd800) << 10) + (low - 0xdc00);
                    p += 6;
                }

                char encoded[4];

                if (codePoint != 0)
                    out.append(encoded, static_cast<std::size_t>(utf8Encode(codePoint, encoded)));

                break;
            }
            default:
                out += '\\';
                out += escaped;
                break;
        }
    }

    return out;
}

/** True when normalising the bytes (decoding and re-encoding them as every String made from outside text is)
    would give the same bytes: each sequence complete and of the shortest length for its code point, which is
    neither 0 nor beyond 10FFFF. A NUL before `end` counts as not normalised: normalising ends the text there. */
bool isNormalised(const char* bytes, const char* end) noexcept
{
    for (auto* p = reinterpret_cast<const unsigned char*>(bytes); p < reinterpret_cast<const unsigned char*>(end);)
    {
        if (*p == 0)
            return false;

        if (*p < 0x80)
        {
            ++p;
            continue;
        }

        const int length = 1 + utf8TrailingBytes[*p];

        if (*p < 0xc0 || length > 4 || reinterpret_cast<const unsigned char*>(end) - p < length)
            return false;

        auto codePoint = static_cast<char32_t>(*p & (0x7f >> length));

        for (int i = 1; i < length; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (p[i] & 0x3fu);
        }

        const int shortest = codePoint < 0x80 ? 1 : codePoint < 0x800 ? 2 : codePoint < 0x10000 ? 3 : 4;

        if (codePoint == 0 || codePoint > 0x10ffff || shortest != length)
            return false;

        p += length;
    }

    return true;
}

/** The same for a NUL-terminated text. */
bool isNormalised(const char* bytes) noexcept
{
    return isNormalised(bytes, bytes + std::strlen(bytes));
}

/** The text of the bytes [start, end) as every String from outside is kept: normalised (stray, truncated and
    overlong sequences re-encoded, the text ending at a NUL). What the reader stores is then exactly what the
    writer writes, so names and texts survive a save and a reload unchanged. */
String intakeText(const char* start, const char* end)
{
    if (isNormalised(start, end))
        return String::fromByteRange(start, 0, end - start);

    return String(std::string(start, static_cast<std::size_t>(end - start)));
}

String intakeText(const std::string& bytes)
{
    return intakeText(bytes.data(), bytes.data() + bytes.size());
}

/** The members of one object being read, found by name, so that each member costs constant time whatever the
    object's size: a repeated name keeps its first position and takes the last value, as setValue() does. Small
    objects are searched in place; once one holds more than smallObjectSize members an open-addressing table of
    member indexes (with their names' hashes) takes over, kept at most half full. */
class ObjectMembers
{
public:
    ObjectMembers(Array<NamedVariant>& objectMembers, std::int64_t& slotsExamined) noexcept
        : members(objectMembers)
        , probes(slotsExamined)
    {
    }

    /** Sets `name` to `value`, taking the value (left null); true when the name was added, false when it was
        already there. A null name, which equals no other, is always added. */
    bool set(const String& name, Variant& value)
    {
        const bool indexing = !name.isNull() && members.size() >= smallObjectSize;

        if (indexing && slots.empty())
            rebuild(64);

        const auto hash = indexing ? hashOf(name) : 0;

        if (auto* existing = name.isNull() ? nullptr : indexing ? findIndexed(name, hash) : findInPlace(name))
        {
            existing->value.swapWith(value);
            return false;
        }

        if (!members.add(NamedVariant(name, Variant())))
            return false;

        members.getReference(members.size() - 1).value.swapWith(value);

        if (indexing)
        {
            if (2 * (numIndexed + 1) > slots.size())
                grow();
            insert(hash, members.size() - 1);
        }

        return true;
    }

private:
    static constexpr int smallObjectSize = 16;

    struct Slot
    {
        std::size_t hash = 0;
        int index = -1;
    };

    /** The bytes up to the first NUL, as String's operator== compares them. */
    static std::size_t hashOf(const String& name) noexcept { return static_cast<std::size_t>(seededHash(name)); }

    NamedVariant* findInPlace(const String& name)
    {
        for (auto& entry : members)
            if (entry.name == name)
                return &entry;
        return nullptr;
    }

    NamedVariant* findIndexed(const String& name, std::size_t hash)
    {
        const auto mask = slots.size() - 1;

        for (auto at = hash & mask;; at = (at + 1) & mask)
        {
            ++probes;
            const auto& slot = slots[at];

            if (slot.index < 0)
                return nullptr;

            if (auto& entry = members.getReference(slot.index); slot.hash == hash && entry.name == name)
                return &entry;
        }
    }

    void insert(std::size_t hash, int index)
    {
        const auto mask = slots.size() - 1;
        auto at = hash & mask;

        for (++probes; slots[at].index >= 0; ++probes)
            at = (at + 1) & mask;

        slots[at] = { hash, index };
        ++numIndexed;
    }

    /** A table of `size` slots (a power of two) holding every named member. Names are unique among the members,
        so each goes in as it is. */
    void rebuild(std::size_t size)
    {
        slots.assign(size, Slot {});
        numIndexed = 0;

        for (int i = 0; i < members.size(); ++i)
            if (const auto& memberName = members.getReference(i).name; !memberName.isNull())
                insert(hashOf(memberName), i);
    }

    /** Twice the slots, the members moved over with the hashes they have. */
    void grow()
    {
        std::vector<Slot> old(2 * slots.size());
        old.swap(slots);
        numIndexed = 0;

        for (const auto& slot : old)
            if (slot.index >= 0)
                insert(slot.hash, slot.index);
    }

    Array<NamedVariant>& members;
    std::int64_t& probes;
    std::vector<Slot> slots;
    std::size_t numIndexed = 0;
};

/** Reads a token of an optional sign and one to nine digits, which the stream extractions below would read as
    the same int (nine digits cannot leave the int range), without them: they cost far more than the rest of a
    member. False for any other token. */
bool readSmallInteger(const char* start, const char* end, int& value) noexcept
{
    const bool negative = start < end && *start == '-';
    const char* digits = start < end && (*start == '-' || *start == '+') ? start + 1 : start;

    if (end - digits < 1 || end - digits > 9)
        return false;

    int magnitude = 0;

    for (const char* p = digits; p < end; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;

        magnitude = magnitude * 10 + (*p - '0');
    }

    value = negative ? -magnitude : magnitude;
    return true;
}

class Reader
{
public:
    Reader(const char* text, std::int64_t numBytes, int maximumMembers) noexcept
        : cursor(text)
        , end(text + numBytes)
        , membersLeft(maximumMembers)
    {
    }

    /** The member-index slots examined so far. */
    [[nodiscard]] std::int64_t getIndexProbes() const noexcept { return indexProbes; }

    Result parseRoot(Variant& result)
    {
        skipWhitespace();

        if (atEnd())
        {
            result = Variant();
            return Result::success();
        }

        if (*cursor == '[')
        {
            step();
            return parseArray(result);
        }

        if (*cursor == '{')
        {
            step();
            return parseObject(result);
        }

        return failure("Not a valid JSON root.");
    }

private:
    /** Counts one level of nesting for as long as a container is being read. */
    struct NestingLevel
    {
        explicit NestingLevel(int& depthToTrack) noexcept
            : depth(++depthToTrack)
            , tracked(depthToTrack)
        {
        }
        ~NestingLevel() { --tracked; }

        [[nodiscard]] bool isTooDeep() const noexcept { return depth > maximumNestingDepth; }

        const int depth;
        int& tracked;
    };

    [[nodiscard]] bool atEnd() const noexcept { return cursor >= end; }

    /** Moves past one code point (by the length its lead byte announces), never past the end. */
    void step() noexcept
    {
        const auto length = 1 + utf8TrailingBytes[static_cast<unsigned char>(*cursor)];
        cursor = end - cursor > length ? cursor + length : end;
    }

    void skipWhitespace() noexcept
    {
        while (!atEnd() && isWhitespace(*cursor))
            ++cursor;
    }

    Result parseValue(Variant& target)
    {
        skipWhitespace();

        if (atEnd())
        {
            target = Variant();
            return failure("Unexpected value.");
        }

        switch (*cursor)
        {
            case '"':
                step();
                return parseString(target);
            case '+':
            case '-':
            case '0':
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
            case '9':
                return parseNumber(target);
            case '[':
                step();
                return parseArray(target);
            case '{':
                step();
                return parseObject(target);
            case 't':
                // An incomplete literal still sets the value but stays unread, so the enclosing container
                // reports the text that follows.
                skipLiteral("true");
                target = true;
                return Result::success();
            case 'f':
                skipLiteral("false");
                target = false;
                return Result::success();
            case 'n':
                skipLiteral("null");
                target = Variant();
                return Result::success();
            default:
                target = Variant();
                return failure("Unexpected value.");
        }
    }

    void skipLiteral(const std::string_view literal) noexcept
    {
        if (end - cursor >= static_cast<std::ptrdiff_t>(literal.size()) &&
            std::string_view(cursor, literal.size()) == literal)
            cursor += literal.size();
    }

    Result parseArray(Variant& target)
    {
        const NestingLevel level(depth);

        if (level.isTooDeep())
        {
            target = Variant();
            return failure(nestingTooDeepMessage);
        }

        target = Variant(Variant::Type::array);

        for (;;)
        {
            skipWhitespace();

            if (atEnd())
            {
                target = Variant();
                return failure("Unexpected end-of-input in object declaration.");
            }

            if (*cursor == ']')
            {
                step();
                return Result::success();
            }

            Variant element;

            if (auto result = parseValue(element); !result.ok)
                return result;

            auto& elements = target.getArrayReference();

            if (elements.add(Variant()))
                elements.getReference(elements.size() - 1).swapWith(element);

            skipWhitespace();
            const char separator = atEnd() ? 0 : *cursor;

            if (!atEnd())
                step();

            if (separator == ']')
                return Result::success();

            if (separator != ',')
            {
                target = Variant();
                return failure("Expected end of array character ']'.");
            }
        }
    }

    Result parseObject(Variant& target)
    {
        const NestingLevel level(depth);

        if (level.isTooDeep())
        {
            target = Variant();
            return failure(nestingTooDeepMessage);
        }

        target = Variant(Variant::Type::object);
        ObjectMembers members(target.getObjectReference(), indexProbes);

        for (;;)
        {
            skipWhitespace();

            if (atEnd())
            {
                target = Variant();
                return failure("Unexpected end-of-input in object declaration");
            }

            if (*cursor == '}')
            {
                step();
                return Result::success();
            }

            if (*cursor != '"')
            {
                target = Variant();
                return failure("Expected object member declaration.");
            }

            step();
            String name;

            if (!scanName(name))
            {
                target = Variant();
                return failure("Expected terminating \" char.");
            }

            while (!atEnd() && *cursor != ':')
                step();

            if (atEnd())
            {
                target = Variant();
                return failure("Expected ':' char.");
            }

            step();
            Variant value;

            if (auto result = parseValue(value); !result.ok)
                return result;

            if (members.set(name, value) && --membersLeft < 0)
            {
                target = Variant();
                return failure(tooManyMembersMessage);
            }

            skipWhitespace();
            const char separator = atEnd() ? 0 : *cursor;

            if (!atEnd())
                step();

            if (separator == '}')
                return Result::success();

            if (separator != ',')
            {
                target = Variant();
                return failure("Expected object member declaration.");
            }
        }
    }

    /** Reads a member name up to its unescaped closing quote and moves past it; false at the end of the text.
        An empty name is accepted: the writer emits one for an entry without a name. */
    bool scanName(String& name)
    {
        const char* start = cursor;
        bool inEscape = false;
        bool hasEscapes = false;

        for (;; step())
        {
            if (atEnd())
                return false;

            if (inEscape)
                inEscape = false;
            else if (*cursor == '\\')
                inEscape = hasEscapes = true;
            else if (*cursor == '"')
                break;
        }

        name = hasEscapes ? intakeText(unescape(start, cursor)) : intakeText(start, cursor);
        step();
        return true;
    }

    Result parseString(Variant& target)
    {
        const char* start = cursor;
        bool inEscape = false;
        bool hasEscapes = false;

        for (;; step())
        {
            if (atEnd())
            {
                target = Variant();
                return failure("Expected end of string character '\"'.");
            }

            const char c = *cursor;

            if (inEscape)
            {
                inEscape = false;

                if (c == 'u')
                {
                    if (end - cursor - 1 < 4)
                    {
                        target = Variant();
                        return failure("Invalid unicode escaping sequence.");
                    }
                }
                else if (c != '"' && c != '\\' && c != '/' && c != 'b' && c != 'f' && c != 'n' && c != 'r' && c != 't')
                {
                    target = Variant();
                    return failure("Invalid character escaping sequence.");
                }
            }
            else if (c == '\\')
            {
                inEscape = hasEscapes = true;
            }
            else if (c == '"')
            {
                break;
            }
        }

        target = hasEscapes ? intakeText(unescape(start, cursor)) : intakeText(start, cursor);
        step();
        return Result::success();
    }

    Result parseNumber(Variant& target)
    {
        const char* start = cursor;

        while (!atEnd() && !isWhitespace(*cursor) && *cursor != ',' && *cursor != ']' && *cursor != '}')
            step();

        if (int small = 0; readSmallInteger(start, cursor, small))
        {
            target = small;
            return Result::success();
        }

        const std::string token(start, static_cast<std::size_t>(cursor - start));

        if (!isNumber(token.data(), static_cast<std::int64_t>(token.size())))
        {
            target = Variant();
            return Result::failure(String("Number format not valid: ") +
                                   String::fromByteRange(token.data(), 0, static_cast<std::int64_t>(token.size())));
        }

        if (token.find_first_of(".eE") != std::string::npos)
        {
            target = parseDoubleValue(token.c_str());
            return Result::success();
        }

        // An integer beyond the int range keeps its value as a double instead of being clipped.
        const auto value = parseDoubleValue(token.c_str());

        if (value >= static_cast<double>(std::numeric_limits<int>::min()) &&
            value <= static_cast<double>(std::numeric_limits<int>::max()))
            target = parseIntValue(token.c_str());
        else
            target = value;

        return Result::success();
    }

    const char* cursor;
    const char* const end;
    int depth = 0;
    int membersLeft;
    std::int64_t indexProbes = 0;
};

//==============================================================================
/** Appends the text with the escaping of escape(). A text whose bytes are not in normalised form (made with
    String::fromByteRange from outside bytes) is normalised on its own first: the finished document is
    normalised as a whole, and a broken sequence there could swallow the closing quote, or an overlong one turn
    into a quote, and ruin everything after it. */
void appendEscaped(StringBuilder& out, const String& original)
{
    const String text = original.isNull() || isNormalised(original.toUTF8()) ? original : String(original.toUTF8());
    const char* bytes = text.toUTF8();

    if (bytes == nullptr)
        return;

    const char* runStart = bytes;

    for (const char* p = bytes; *p != 0; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);

        if (c != '"' && c != '\\' && c >= 0x20)
            continue;

        out.appendBytes(runStart, p - runStart);
        runStart = p + 1;

        if (c == '"')
        {
            out.append("\\\"");
        }
        else if (c == '\\')
        {
            out.append("\\\\");
        }
        else
        {
            // \u00XX rather than \n and the like: older readers of these files accept only this form.
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
            out.append(escaped);
        }
    }

    out.append(runStart);
}

void write(StringBuilder& out, const Variant& value)
{
    switch (value.getType())
    {
        case Variant::Type::boolean:
            out.append(value.getBool() ? "true" : "false");
            break;
        case Variant::Type::integer:
        {
            char digits[16];
            std::snprintf(digits, sizeof(digits), "%i", value.getInt());
            out.append(digits);
            break;
        }
        case Variant::Type::floatingPoint:
        {
            // "%f" would print NaN and infinities in a form no JSON reader accepts.
            const auto number = value.getDouble();

            if (!std::isfinite(number))
            {
                out.append("null");
                break;
            }

            // A value too small for six decimals is written as a zero is ("0"): "0.000000" would read back
            // as a zero double and be written "0" the next time, so the text would change across a save.
            const String text(number, "%f");
            const std::string_view digits(text.toUTF8());
            out.append(digits == "0.000000" || digits == "-0.000000" ? String("0") : text);
            break;
        }
        case Variant::Type::string:
        {
            const auto& text = value.getStringReference();

            if (text.isNull())
            {
                out.append("null");
                break;
            }

            out.append("\"");
            appendEscaped(out, text);
            out.append("\"");
            break;
        }
        case Variant::Type::object:
        {
            const auto& entries = value.getObjectReference();
            out.append("{ ");

            for (int i = 0; i < entries.size(); ++i)
            {
                if (i > 0)
                    out.append(", ");

                out.append("\"");
                appendEscaped(out, entries.getReference(i).name);
                out.append("\" : ");
                write(out, entries.getReference(i).value);
            }

            out.append(" }");
            break;
        }
        case Variant::Type::array:
        {
            const auto& elements = value.getArrayReference();
            out.append("[ ");

            for (int i = 0; i < elements.size(); ++i)
            {
                if (i > 0)
                    out.append(", ");

                write(out, elements.getReference(i));
            }

            out.append(" ]");
            break;
        }
        case Variant::Type::null:
        default:
            out.append("null");
            break;
    }
}
} // namespace

//==============================================================================
Result parse(const String& text, Variant& result)
{
    return parse(text, result, ParseOptions {});
}

Result parse(const String& text, Variant& result, const ParseOptions& options)
{
    // Held for the whole parse: `text` may be the string that `result` holds, which the parse replaces.
    const String source(text);

    if (source.isNull())
    {
        result = Variant();
        return Result::success();
    }

    Reader reader(source.toUTF8(), source.getNumBytes(false), options.maximumMembers);
    auto outcome = reader.parseRoot(result);

    if (options.indexProbes != nullptr)
        *options.indexProbes = reader.getIndexProbes();

    return outcome;
}

String toString(const Variant& value)
{
    StringBuilder out;
    write(out, value);
    return out.toString();
}

String escape(const String& text)
{
    const char* bytes = text.toUTF8();

    if (bytes == nullptr)
        return text;

    bool needsEscaping = !isNormalised(bytes);

    for (const char* p = bytes; *p != 0 && !needsEscaping; ++p)
        needsEscaping = *p == '"' || *p == '\\' || static_cast<unsigned char>(*p) < 0x20;

    if (!needsEscaping)
        return text;

    StringBuilder out;
    appendEscaped(out, text);
    return out.toString();
}

} // namespace Ferrox::JSON
