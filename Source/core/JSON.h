#pragma once

#include "core/FerroxResult.h"
#include "core/FerroxString.h"
#include "core/Variant.h"

#include <cstdint>
#include <limits>

namespace Ferrox::JSON
{

/** The deepest nesting of arrays and objects that parse() accepts; deeper text fails with
    nestingTooDeepMessage instead of exhausting the stack. */
inline constexpr int maximumNestingDepth = 512;

/** The failure text for text nested deeper than maximumNestingDepth. */
inline constexpr const char* nestingTooDeepMessage = "Maximum nesting depth of 512 levels exceeded.";

/** Reads JSON text into a Variant.

    The root must be an array or an object ("Not a valid JSON root." otherwise, leaving `result` unchanged);
    white space before it is skipped, text after it is not examined, and empty text gives a null Variant and
    success. Trailing commas in arrays and objects are accepted, and so is anything between a member name and
    its colon. Strings and member names take the standard escapes (\" \\ \/ \b \f \n \r \t and \uXXXX, with
    surrogate pairs joined); a \u not followed by four hexadecimal digits is kept as it is. In member names any
    other escaped character is kept with its backslash, as older files wrote names raw; an empty name is
    accepted. A number with ".", "e" or "E" becomes a double, any other an int, or a double when it does not fit
    an int. A repeated member name keeps its first position and takes the last value; finding it costs constant
    time (amortised) however many members the object holds, so reading is linear in the text. Texts and member
    names are normalised as every String from outside is (Ferrox::utf8ToCodePoints): stray, truncated and
    overlong sequences are re-encoded and a NUL ends the text, so what is read is exactly what toString() writes.

    On failure the Result carries one of the reader's messages (below) and `result` holds what the failing step
    left: the container whose syntax failed is null, enclosing containers keep the members read before it.
    Messages: "Unexpected value.", "Unexpected end-of-input in object declaration" (objects),
    "Unexpected end-of-input in object declaration." (arrays), "Expected object member declaration.",
    "Expected terminating \" char.", "Expected ':' char.", "Expected end of array character ']'.",
    "Expected end of string character '\"'.", "Invalid character escaping sequence.",
    "Invalid unicode escaping sequence.", "Number format not valid: " followed by the token, and
    nestingTooDeepMessage.
*/
[[nodiscard]] Result parse(const String& text, Variant& result);

/** The failure text for a document with more named members than ParseOptions::maximumMembers. */
inline constexpr const char* tooManyMembersMessage = "Too many object members.";

/** Limits of a parse, and what it reports of its work. */
struct ParseOptions
{
    /** The most named members, counted over all objects (a repeated name once), that the parse reads; the
        member past it fails the parse with tooManyMembersMessage at once, so a huge document costs no more
        than this many members. */
    int maximumMembers = std::numeric_limits<int>::max();

    /** When set, receives the number of member-index slots the parse examined: a few per member whatever the
        names, since they are placed by a keyed hash. */
    std::int64_t* indexProbes = nullptr;
};

/** parse() within the limits of `options`. */
[[nodiscard]] Result parse(const String& text, Variant& result, const ParseOptions& options);

/** Writes a Variant as JSON text on one line: "null", "true"/"false", ints with "%i", doubles with "%f" (zero, and
    any value that "%f" prints as "0.000000" or "-0.000000", as "0"; NaN and infinities, which have no JSON form,
    as "null"), texts quoted and escaped (a null String as
    "null"), objects as "{ " + "\"name\" : value" joined by ", " + " }", arrays as "[ " + values joined by ", " +
    " ]" (so "{  }" and "[  ]" when empty). Member names are escaped like texts. */
[[nodiscard]] String toString(const Variant& value);

/** The escaping of texts and member names: backslash and double quote get a backslash, control characters
    (below 20h) become \u00XX; everything else, non-ASCII UTF-8 included, is written as it is. Shares the
    text's block when nothing needs escaping. */
[[nodiscard]] String escape(const String& text);

/** An object with a JSON form. */
class Convertible
{
public:
    /** Writes this object into `object`. */
    virtual void toJSON(Variant& object) const = 0;

    /** Reads this object from a Variant; a failure names what was wrong. */
    [[nodiscard]] virtual Result fromJSON(const Variant& object) = 0;

    virtual ~Convertible() = default;
};

} // namespace Ferrox::JSON
