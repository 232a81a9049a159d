/*
 * Checks the JSON reader and writer against fixed texts and against each other. Table rows and
 * small tests push text through read() and write(), which pins both what the parser accepts and
 * the exact layout the writer gives; the error rows call parse directly and compare its message.
 * Other tests cover repeated names, the member cap, malformed UTF-8, nesting depth and what a
 * failed parse leaves behind. A seeded fuzz loop at the end checks that whatever the reader
 * accepts keeps the same text from the first write on. The tests share no mutable state, so their
 * order does not matter.
 */
#include "core/JSON.h"

#include "support/CollidingNames.h"
#include "support/TableRows.h"

#include "support/VariantBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using Ferrox::String;
using Ferrox::Variant;

namespace
{

using Ferrox::testing::arrayOf;
using Ferrox::testing::objectOf;

std::string write(const Variant& value)
{
    return Ferrox::JSON::toString(value).toStdString();
}

/** Parses text that must be valid and returns the Variant. */
Variant read(const std::string& text)
{
    Variant result;
    const auto outcome = Ferrox::JSON::parse(String(text), result);
    // EXPECT is used because gtest's ASSERT macros return without a value and do not compile in a
    // function that returns one. After a failure the caller goes on with whatever the parser left
    // in result.
    EXPECT_TRUE(outcome.ok) << text << ": " << outcome.message;

    if (outcome.ok)
    {
        // Success carries the text "OK", so code that looks for an empty message to detect success
        // would be wrong; ok is the flag to test.
        EXPECT_EQ(outcome.message, String("OK"));
    }

    return result;
}

//==============================================================================
// Accepted text, and the writer's form of what it reads as.
struct ReadRow
{
    const char* name;
    std::string text;
    // Differs from text wherever the reader is lenient or the writer normalises: "[1,2,]" is
    // written as "[ 1, 2 ]".
    std::string written;
};

// Holds no state and only ties the row type to the suite. The plain TESTs that use the same suite
// name derive from testing::Test instead; gtest keeps them apart because the rows run under the
// prefix Rows/.
class JSONReadTest : public testing::TestWithParam<ReadRow>
{
};

TEST_P(JSONReadTest, ReadsAndWritesBack)
{
    const auto& row = GetParam();
    EXPECT_EQ(write(read(row.text)), row.written);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, JSONReadTest,
    testing::Values(
        ReadRow { "EmptyText", "", "null" }, ReadRow { "OnlyWhitespace", " \t\n\v\f\r", "null" },
        ReadRow { "WhitespaceBeforeRoot", " \n{\"a\":1}", "{ \"a\" : 1 }" },
        ReadRow { "Compact", "{\"a\":[1,2.5,\"x\",true,false,null],\"b\":{}}",
                  "{ \"a\" : [ 1, 2.500000, \"x\", true, false, null ], \"b\" : {  } }" },
        ReadRow { "EmptyContainers", "[{},[],{ },[ ]]", "[ {  }, [  ], {  }, [  ] ]" },
        ReadRow { "TrailingCommaInArray", "[1,2,]", "[ 1, 2 ]" },
        ReadRow { "TrailingCommaInObject", "{\"a\":1,}", "{ \"a\" : 1 }" },
        ReadRow { "JunkBeforeColon", "{\"a\" junk : 1}", "{ \"a\" : 1 }" },
        ReadRow { "RepeatedName", "{\"a\":1,\"a\":2,\"b\":3}", "{ \"a\" : 2, \"b\" : 3 }" },
        ReadRow { "TextAfterRoot", "{} and then anything", "{  }" },
        ReadRow { "Numbers", "[1.0, 1, 1e2, +3, 007, -0, 1E1]", "[ 1.000000, 1, 100.000000, 3, 7, 0, 10.000000 ]" },
        ReadRow { "IntLimits", "[2147483647,-2147483648]", "[ 2147483647, -2147483648 ]" },
        ReadRow { "IntBeyondRangeKeepsItsValue", "[2147483648, -3000000000]",
                  "[ 2147483648.000000, -3000000000.000000 ]" },
        ReadRow { "TinyDouble", "[1e-7, -0.0]", "[ 0, 0 ]" },
        ReadRow { "UnicodeEscape", "[\"\\u00e9\\u20AC\"]", "[ \"\xc3\xa9\xe2\x82\xac\" ]" },
        ReadRow { "SurrogatePair", "[\"\\ud83d\\ude00\"]", "[ \"\xf0\x9f\x98\x80\" ]" },
        ReadRow { "LoneSurrogate", "[\"\\ud83dx\"]", "[ \"\xed\xa0\xbdx\" ]" },
        ReadRow { "EscapedNul", "[\"a\\u0000b\"]", "[ \"ab\" ]" },
        ReadRow { "NotHexKeptRaw", "[\"\\uZZZZ\"]", "[ \"\\\\uZZZZ\" ]" },
        ReadRow { "QuoteAndBackslash", "[\"a\\\\b\\\"c\"]", "[ \"a\\\\b\\\"c\" ]" },
        ReadRow { "EscapedBackslashBeforeU", "[\"\\\\u0041\"]", "[ \"\\\\u0041\" ]" },
        ReadRow { "StandardEscapes", "[\"\\n\\t\\/\\b\\f\\r\"]", "[ \"\\u000a\\u0009/\\u0008\\u000c\\u000d\" ]" },
        ReadRow { "RawControlCharacters", "[\"a\tb\nc\"]", "[ \"a\\u0009b\\u000ac\" ]" },
        ReadRow { "RawUTF8", "{\"n\xc3\xa4me\":\"\xe2\x82\xac\"}", "{ \"n\xc3\xa4me\" : \"\xe2\x82\xac\" }" },
        ReadRow { "EscapedName", "{\"a\\\"b\\\\c\\u0041\\n\":1}", "{ \"a\\\"b\\\\cA\\u000a\" : 1 }" },
        ReadRow { "RawBackslashesInOldNames", "{\"C:\\Users\\me\":1}", "{ \"C:\\\\Users\\\\me\" : 1 }" },
        ReadRow { "EmptyName", "{\"\":1}", "{ \"\" : 1 }" },
        ReadRow { "Nested", "[[[{\"a\":[{}]}]]]", "[ [ [ { \"a\" : [ {  } ] } ] ] ]" }),
    rowName);

// Objects past a few members find their names through an index; a repeated name must still keep its first
// place and take its last value, in small objects and in large ones, early and late.
TEST(JSONReadTest, ARepeatedNameKeepsItsFirstPlaceAndTakesTheLastValueInObjectsOfAnySize)
{
    for (const int numMembers : { 3, 16, 17, 200 })
    {
        std::string text = "{ ";
        for (int i = 0; i < numMembers; ++i)
            text += "\"m" + std::to_string(i) + "\" : " + std::to_string(i) + ", ";
        // The first and the last name again, then the first once more, and an empty name twice.
        text += "\"m0\" : \"again\", \"m" + std::to_string(numMembers - 1) +
                "\" : true, \"\" : 1, \"\" : 2, "
                "\"m0\" : \"last\" }";
        Variant parsed;
        ASSERT_TRUE(Ferrox::JSON::parse(String(text.c_str()), parsed).ok) << numMembers;
        const auto& members = parsed.getObjectReference();
        // Five entries are appended to the text but only the empty name is new. With numMembers =
        // 3 the members are m0, m1, m2 and the empty name at index 3, so the size is 4.
        ASSERT_EQ(members.size(), numMembers + 1) << numMembers;
        EXPECT_EQ(members.getReference(0).name, String("m0"));
        // m0 is read as 0, then "again", then "last". The type changes from int to string along
        // with the value, so a repeat has to replace the whole Variant.
        EXPECT_EQ(members.getReference(0).value.getStringReference(), String("last")) << numMembers;
        EXPECT_TRUE(members.getReference(numMembers - 1).value.getBool()) << numMembers;
        EXPECT_EQ(members.getReference(numMembers).name, String(""));
        EXPECT_EQ(members.getReference(numMembers).value.getInt(), 2) << numMembers;
        // m1 is not repeated for any of the sizes (with 3 members the last name is m2), so its
        // value shows that the lookups for repeated names did not hit a neighbour.
        EXPECT_EQ(members.getValue(String("m1")).getInt(), 1);
    }
}

// Names that a fixed hash puts in one slot: 1,000 of them probe about 500,000 slots under std::hash, while a
// keyed hash keeps every member at a few probes.
TEST(JSONReadTest, NamesOfOneFixedHashSlotCostAFewIndexProbesEach)
{
    constexpr int numMembers = 1000;
    std::string text = "{ ";
    for (const auto& name : Ferrox::testing::namesOfFewStdHashSlots(numMembers, 11))
        text += "\"" + name + "\" : 1, ";
    text += "}";

    std::int64_t probes = 0;
    Ferrox::JSON::ParseOptions options;
    // The count comes back through this pointer, so probes must stay alive until parse returns.
    options.indexProbes = &probes;
    Variant parsed;
    ASSERT_TRUE(Ferrox::JSON::parse(String(text.c_str()), parsed, options).ok);
    // A low probe count alone could also come from names being merged or lost; the full size rules
    // that out.
    EXPECT_EQ(parsed.getObjectReference().size(), numMembers);
    // The bound is 20,000 probes, 20 for each member. That leaves room for ordinary collisions
    // under whatever key is in use, yet it is 25 times below the 500,000 of a single long chain.
    EXPECT_LT(probes, 20 * numMembers);
}

// The member cap counts while reading: the member past it ends the parse, before any later syntax error, and a
// repeated name counts once.
TEST(JSONReadTest, TheMemberCapStopsTheParseAtTheMemberPastIt)
{
    Ferrox::JSON::ParseOptions options;
    options.maximumMembers = 3;
    Variant parsed;
    // The cap covers the whole document and not each object: a, b and the nested c make 3, and the
    // second a adds nothing, so this text just fits.
    EXPECT_TRUE(Ferrox::JSON::parse(String(R"({ "a" : 1, "b" : { "c" : 2 }, "a" : 3 })"), parsed, options).ok);

    // Neither object is over the cap by itself, but d is the fourth member of the document. The
    // stray ? after it would give a different message if the parser read on, so the message shows
    // where it stopped.
    const auto refused = Ferrox::JSON::parse(String(R"([ { "a" : 1, "b" : 2 }, { "c" : 3, "d" : 4 }, ?)"), parsed,
                                             options);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, String(Ferrox::JSON::tooManyMembersMessage));
}

TEST(JSONReadTest, NumbersKeepTheirKind)
{
    // auto takes a copy of the array. A reference would point into the temporary Variant from
    // read(), which is gone at the end of this statement.
    const auto numbers = read("[1.0, 1, 1e2, +3, 007, 4294967296]").getArrayReference();
    ASSERT_EQ(numbers.size(), 6);
    // The spelling decides the kind, not the value: 1.0 and 1e2 are whole numbers but stay
    // doubles. 4294967296 is spelled as an integer, does not fit an int, and so comes back as a
    // double with its value intact.
    EXPECT_TRUE(numbers[0].isDouble());
    EXPECT_EQ(numbers[0].getDouble(), 1.0);
    EXPECT_TRUE(numbers[1].isInt());
    EXPECT_TRUE(numbers[2].isDouble());
    EXPECT_EQ(numbers[2].getDouble(), 100.0);
    EXPECT_EQ(numbers[3].getInt(), 3);
    EXPECT_EQ(numbers[4].getInt(), 7);
    EXPECT_TRUE(numbers[5].isDouble());
    EXPECT_EQ(numbers[5].getDouble(), 4294967296.0);
}

TEST(JSONReadTest, WrittenZeroReadsBackAsInt)
{
    // 0.0 is written as "0", which has no dot, so a double zero changes its kind across a save.
    // Round trips that may hold doubles are therefore better compared as text than by type.
    const auto zero = read(write(arrayOf({ 0.0 }))).getArrayReference()[0];
    EXPECT_TRUE(zero.isInt());
    EXPECT_EQ(zero.getInt(), 0);
}

// Found by fuzzing: a stray continuation byte was kept raw by the reader and re-encoded by the writer, so the
// text changed across a save. The reader now stores the normalised text the writer writes.
TEST(JSONReadTest, MalformedUTF8IsNormalisedOnIntake)
{
    // The text as raw bytes: a String made from a std::string would be normalised before the reader sees it.
    const auto readRaw = [](const std::string& bytes)
    {
        Variant result;
        EXPECT_TRUE(Ferrox::JSON::parse(String::fromByteRange(bytes.data(), 0, (std::int64_t)bytes.size()), result).ok);
        return result;
    };

    const std::string fuzzed { '{', '"', '"', ':', '"', '\x81', '"', '}' };
    const auto first = readRaw(fuzzed);
    ASSERT_TRUE(first.isObject());
    ASSERT_EQ(first.getObjectReference().size(), 1);
    // The lone byte 0x81 is taken as code point U+0081 and stored in its two-byte form c2 81.
    EXPECT_EQ(first.getObjectReference()[0].value, Variant("\xc2\x81"));

    // The literals are split after \x81 and \xf8 because a hex escape in C++ swallows every hex
    // digit that follows, and B and abcd are hex digits.
    const auto named = readRaw("{ \"A\x81" "B\" : \"C\xc0\xaf\\u0041\xf8" "abcd\" }");
    ASSERT_EQ(named.getObjectReference().size(), 1);
    EXPECT_EQ(named.getObjectReference()[0].name, String("A\xc2\x81" "B"));
    EXPECT_EQ(named.getObjectReference()[0].value, Variant("C/A")) << "overlong re-encoded, F8 ends the text";

    for (const auto* document : { &first, &named })
    {
        const auto text = write(*document);
        // Equal Variants show that the values were already normalised when first read; the equal
        // texts on the next line show that a second save changes nothing.
        EXPECT_EQ(read(text), *document) << text;
        EXPECT_EQ(write(read(text)), text);
    }
}

TEST(JSONReadTest, IncompleteLiteralsSetTheirValue)
{
    // The word is not consumed, so the array reports what follows.
    for (const char* text : { "[tru]", "[fals]", "[nul]" })
    {
        Variant result;
        // A word that was refused outright would give "Unexpected value.", as "[@]" does in the
        // error rows. The message about ']' shows that a value was taken and the array then met
        // the leftover word where a comma or ']' was due.
        EXPECT_EQ(Ferrox::JSON::parse(text, result).message, String("Expected end of array character ']'.")) << text;
    }
}

//==============================================================================
struct ErrorRow
{
    const char* name;
    std::string text;
    // Compared in full, so punctuation counts: the message for an unfinished array ends with a
    // full stop, the one for an unfinished object does not.
    std::string message;
};

class JSONErrorTest : public testing::TestWithParam<ErrorRow>
{
};

TEST_P(JSONErrorTest, FailsWithItsMessage)
{
    const auto& row = GetParam();
    Variant result;
    const auto outcome = Ferrox::JSON::parse(String(row.text), result);
    EXPECT_FALSE(outcome.ok);
    // The code is 0 for all these failures, so a caller can tell them apart only by the message.
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.message.toStdString(), row.message);
}

// One level past the limit. NestingUpToTheLimitIsRead shows that maximumNestingDepth levels are
// still accepted, so the two tests together pin the exact boundary.
const std::string tooDeep = std::string(Ferrox::JSON::maximumNestingDepth + 1, '[');

// Where the text stops decides the message: {"a":1 ends where a comma or } is due and gives the
// member error, while {"a":1, has started on another member and gives end-of-input. Number errors
// quote the whole run up to the next delimiter, so 12abc is reported complete, and 1e999 is
// refused instead of becoming infinity. The deep rows have no closing brackets, yet they report
// the depth, so that check must come before the end of the text is reached.
INSTANTIATE_TEST_SUITE_P(
    Rows, JSONErrorTest,
    testing::Values(ErrorRow { "NumberRoot", "1", "Not a valid JSON root." },
                    ErrorRow { "StringRoot", "\"x\"", "Not a valid JSON root." },
                    ErrorRow { "LiteralRoot", " true", "Not a valid JSON root." },
                    ErrorRow { "OpenArray", "[", "Unexpected end-of-input in object declaration." },
                    ErrorRow { "OpenArrayAfterComma", "[1, ", "Unexpected end-of-input in object declaration." },
                    ErrorRow { "OpenObject", "{", "Unexpected end-of-input in object declaration" },
                    ErrorRow { "OpenObjectAfterComma", "{\"a\":1,", "Unexpected end-of-input in object declaration" },
                    ErrorRow { "UnquotedName", "{a:1}", "Expected object member declaration." },
                    ErrorRow { "MissingComma", "{\"a\":1 \"b\":2}", "Expected object member declaration." },
                    ErrorRow { "ObjectEndsAfterValue", "{\"a\":1", "Expected object member declaration." },
                    ErrorRow { "OpenName", "{\"abc", "Expected terminating \" char." },
                    ErrorRow { "OpenEscapedName", "{\"ab\\\"", "Expected terminating \" char." },
                    ErrorRow { "NoColon", "{\"a\" 1}", "Expected ':' char." },
                    ErrorRow { "NameAtEnd", "{\"a\"", "Expected ':' char." },
                    ErrorRow { "MissingArrayComma", "[1 2]", "Expected end of array character ']'." },
                    ErrorRow { "ArrayEndsAfterValue", "[1", "Expected end of array character ']'." },
                    ErrorRow { "ObjectCloserInArray", "[1}", "Expected end of array character ']'." },
                    ErrorRow { "OpenString", "[\"abc", "Expected end of string character '\"'." },
                    ErrorRow { "OpenStringAfterEscape", "[\"abc\\\"]", "Expected end of string character '\"'." },
                    ErrorRow { "UnknownEscape", "[\"a\\qb\"]", "Invalid character escaping sequence." },
                    ErrorRow { "EscapedApostrophe", "[\"\\'\"]", "Invalid character escaping sequence." },
                    ErrorRow { "ShortUnicodeEscape", "[\"\\u12", "Invalid unicode escaping sequence." },
                    ErrorRow { "LettersInNumber", "[12abc]", "Number format not valid: 12abc" },
                    ErrorRow { "TwoDots", "[1.5.2]", "Number format not valid: 1.5.2" },
                    ErrorRow { "LoneMinus", "[-]", "Number format not valid: -" },
                    ErrorRow { "OpenExponent", "{\"a\":1e}", "Number format not valid: 1e" },
                    ErrorRow { "Overflow", "[1e999]", "Number format not valid: 1e999" },
                    ErrorRow { "UnexpectedValue", "[@]", "Unexpected value." },
                    ErrorRow { "MissingValue", "{\"a\":}", "Unexpected value." },
                    ErrorRow { "ValueAtEnd", "{\"a\":", "Unexpected value." },
                    ErrorRow { "ClosingAfterComma", "{\"a\":[1,}", "Unexpected value." },
                    ErrorRow { "TooDeep", tooDeep, Ferrox::JSON::nestingTooDeepMessage },
                    ErrorRow { "TooDeepObjects",
                               []
                               {
                                   // The loop includes its upper bound, so it opens
                                   // maximumNestingDepth + 1 objects, as many levels as tooDeep.
                                   // The text ends after a colon, which would give "Unexpected
                                   // value." if the depth were not refused first.
                                   std::string text;
                                   for (int i = 0; i <= Ferrox::JSON::maximumNestingDepth; ++i)
                                       text += "{\"a\":";
                                   return text;
                               }(),
                               Ferrox::JSON::nestingTooDeepMessage },
                    ErrorRow { "FarTooDeep", std::string(1000000, '['), Ferrox::JSON::nestingTooDeepMessage }),
    rowName);

TEST(JSONErrorTest, NestingUpToTheLimitIsRead)
{
    const auto depth = Ferrox::JSON::maximumNestingDepth;
    const auto text = std::string(depth, '[') + std::string(depth, ']');
    const auto value = read(text);

    int levels = 0;

    // Follows the first element down to the innermost array, which is empty. There level moves to
    // Variant::null, so that array is still counted and the loop then ends: "[[]]" gives 2. The
    // pointers lead into value, which must outlive the walk.
    for (const Variant* level = &value; level->isArray(); ++levels)
        level = level->getArrayReference().size() > 0 ? &level->getArrayReference()[0] : &Variant::null;

    EXPECT_EQ(levels, depth);
    // A document at the limit must also survive being saved and loaded again, so the writer has to
    // cope with the same depth as the reader.
    EXPECT_EQ(write(read(write(value))), write(value));
}

TEST(JSONErrorTest, FailureLeavesWhatWasRead)
{
    Variant result(42);
    EXPECT_FALSE(Ferrox::JSON::parse("42", result).ok);
    // A number is not a valid root, and such a text leaves the target alone: this is the value set
    // before the call.
    EXPECT_EQ(result, Variant(42));

    // Once a container root has been opened, the old value is replaced. Finished members stay and
    // the one in progress is dropped: a is kept, while b goes together with the 1 and 2 already
    // read into its array.
    EXPECT_FALSE(Ferrox::JSON::parse("{\"a\":1,\"b\":[1,2 3]}", result).ok);
    EXPECT_EQ(write(result), "{ \"a\" : 1 }");

    // The same rule holds one level up: the second element failed somewhere inside, so all of it
    // is dropped, including its finished 2, and the outer array keeps just the 1.
    EXPECT_FALSE(Ferrox::JSON::parse("[1,[2,{\"x\":3 4}]]", result).ok);
    EXPECT_EQ(write(result), "[ 1 ]");

    // Text that ends straight after a member's value leaves null, not the member, and the [ 1 ]
    // from the call before is gone too. Callers cannot count on finding a partial result after a
    // failure.
    EXPECT_FALSE(Ferrox::JSON::parse("{\"a\":1", result).ok);
    EXPECT_TRUE(result.isNull());
}

TEST(JSONErrorTest, ParsesItsOwnTargetText)
{
    Variant document("{\"a\":[1,2]}");
    // The text being parsed belongs to the Variant that receives the result. parse has to keep
    // that text alive until it has finished with it; clearing the target first would pull the
    // characters away from under the reader.
    ASSERT_TRUE(Ferrox::JSON::parse(document.getStringReference(), document).ok);
    EXPECT_EQ(write(document), "{ \"a\" : [ 1, 2 ] }");
}

//==============================================================================
TEST(JSONWriteTest, WritesTheExactLayout)
{
    // Two pairs are easy to mix up here. A Variant of string type without a text is written as
    // null, while "" is a real, empty text and is written with quotes. Empty containers keep both
    // of their inner spaces, hence [  ] and {  }. 1e20 is exact as a double, so its digits come
    // out as a one and twenty zeros.
    const auto document = objectOf({ { "Name", "Clean" },
                                     { "Gain", 0.5 },
                                     { "Zero", 0.0 },
                                     { "Big", 1e20 },
                                     { "Count", -3 },
                                     { "On", true },
                                     { "Missing", Variant() },
                                     { "NoText", Variant(Variant::Type::string) },
                                     { "Empty", "" },
                                     { "List", arrayOf({ 1, arrayOf({}), objectOf({}) }) } });

    EXPECT_EQ(write(document), "{ \"Name\" : \"Clean\", \"Gain\" : 0.500000, \"Zero\" : 0, "
                               "\"Big\" : 100000000000000000000.000000, \"Count\" : -3, \"On\" : true, "
                               "\"Missing\" : null, \"NoText\" : null, \"Empty\" : \"\", "
                               "\"List\" : [ 1, [  ], {  } ] }");
    // The writer takes bare values, but the reader wants an object or array as root, so these two
    // texts cannot be parsed back.
    EXPECT_EQ(write(Variant(7)), "7");
    EXPECT_EQ(write(Variant("a")), "\"a\"");
}

TEST(JSONWriteTest, NonFiniteNumbersAreWrittenAsNull)
{
    const auto document = arrayOf({ std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(), 1.5 });
    const auto text = write(document);
    EXPECT_EQ(text, "[ null, null, null, 1.500000 ]");
    // The nulls read back as nulls and not as numbers, so the values are lost, yet the text no
    // longer changes. That is why the texts are compared here.
    EXPECT_EQ(write(read(text)), text);
}

// Found by fuzzing: "%f" printed 1e-9 as "0.000000", which read back as a zero and was written "0" next time.
TEST(JSONWriteTest, DoublesBelowSixDecimalsAreWrittenAsZero)
{
    // Rounding to six decimals decides: 4e-7 rounds down to zero and is written as 0, while 6e-7
    // rounds up to 0.000001. The sign of a vanishing value goes too, so -1e-9 gives 0 and not -0.
    const auto text = write(arrayOf({ 1e-9, -1e-9, 4e-7, 6e-7, -0.25 }));
    EXPECT_EQ(text, "[ 0, 0, 0, 0.000001, -0.250000 ]");
    EXPECT_EQ(write(read(text)), text);
}

TEST(JSONWriteTest, EscapesTextsAndNames)
{
    EXPECT_EQ(Ferrox::JSON::escape("a\"b\\c").toStdString(), "a\\\"b\\\\c");
    EXPECT_EQ(Ferrox::JSON::escape("tab\there\x01\x1f\x7f").toStdString(), "tab\\u0009here\\u0001\\u001f\x7f");
    EXPECT_EQ(Ferrox::JSON::escape("\xc3\xa9").toStdString(), "\xc3\xa9");

    const String plain("plain");
    // The pointers are compared, not the characters: a text that needs no escaping must come back
    // sharing the same buffer, with no copy made.
    EXPECT_EQ(Ferrox::JSON::escape(plain).getCharPointer(), plain.getCharPointer());
    EXPECT_TRUE(Ferrox::JSON::escape(String()).isNull());

    EXPECT_EQ(write(objectOf({ { "My \"Best\" Tone", "C:\\Presets\\" } })),
              "{ \"My \\\"Best\\\" Tone\" : \"C:\\\\Presets\\\\\" }");
}

// Every document the writer produces reads back as the same document: names and texts with quotes,
// backslashes, control characters, escape look-alikes and non-ASCII text included.
TEST(JSONWriteTest, AwkwardNamesAndTextsRoundTrip)
{
    const std::vector<String> awkward { "My \"Best\" Tone",
                                        "C:\\Users\\me\\",
                                        "\\",
                                        "\"",
                                        "\\\"",
                                        "ends with a quote\"",
                                        "line\nbreak\ttab\rreturn\x01",
                                        "\\u0041 is not an A",
                                        "\\n stays two characters",
                                        "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
                                        "}, \"x\" : [",
                                        "" };

    Variant document(Variant::Type::object);
    Variant texts(Variant::Type::array);

    for (size_t i = 0; i < awkward.size(); ++i)
    {
        // The index is stored under each name, so a name that came back attached to the wrong
        // member would show in the loop at the end.
        document.getObjectReference().setValue(awkward[i], static_cast<int>(i));
        texts.getArrayReference().add(awkward[i]);
    }

    // Added last, so that member i still corresponds to awkward[i] in the checks below.
    document.getObjectReference().setValue("texts", texts);

    const auto text = Ferrox::JSON::toString(document);
    Variant reread;
    const auto outcome = Ferrox::JSON::parse(text, reread);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    // The document holds only ints, texts and containers, whose kinds survive a save, so comparing
    // the Variants works here.
    EXPECT_EQ(reread, document);

    const auto& entries = reread.getObjectReference();
    ASSERT_EQ(entries.size(), static_cast<int>(awkward.size()) + 1);

    for (int i = 0; i < static_cast<int>(awkward.size()); ++i)
    {
        EXPECT_EQ(entries[i].name, awkward[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(entries[i].value, Variant(i));
        EXPECT_EQ(entries.getValue("texts").getArrayReference()[i], Variant(awkward[static_cast<size_t>(i)])) << i;
    }
}

TEST(JSONWriteTest, MalformedBytesInATextCannotBreakTheDocument)
{
    // Texts made from raw bytes: a truncated sequence before the closing quote, an overlong quote, a byte that
    // ends any normalised text.
    const auto raw = [](const char* bytes)
    { return String::fromByteRange(bytes, 0, static_cast<std::int64_t>(std::strlen(bytes))); };
    // If 0xe2 were copied as it is, a decoder expecting two more bytes could take the closing
    // quote as one of them. The bytes c0 a2 carry the payload 0x22, a quote that an escaper
    // looking for the plain byte would miss. The third literal is split because b would otherwise
    // count as a hex digit of \xf8.
    const auto document = objectOf({ { raw("name\xe2"), raw("\xc0\xa2") },
                                     { "next", raw("a\xf8"
                                                   "b") },
                                     { "last", 1 } });

    Variant reread;
    const auto outcome = Ferrox::JSON::parse(Ferrox::JSON::toString(document), reread);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    ASSERT_EQ(reread.getObjectReference().size(), 3);
    // This member follows both malformed texts, so finding it with its value shows that the
    // structure after them was not swallowed.
    EXPECT_EQ(reread.getObjectReference().getValue("last"), Variant(1));
    EXPECT_EQ(reread.getObjectReference().getValue("next"), Variant("a"));
}

TEST(JSONWriteTest, OlderReadersCanReadTheWrittenTexts)
{
    // Older readers accept only \\, \" and \u escapes in texts; control characters use the last form.
    const auto text = write(arrayOf({ "a\nb\t\x02" }));
    // The reader takes \n and \t as well, so a writer that switched to the short forms would still
    // pass the round-trip tests; the exact text is what pins this.
    EXPECT_EQ(text, "[ \"a\\u000ab\\u0009\\u0002\" ]");
}

//==============================================================================
// Random and mutated documents: the reader never crashes (the sanitizer build checks every access), and
// whatever it accepts writes out to text that reads back to the same text.
TEST(JSONFuzzTest, SurvivesRandomAndMutatedText)
{
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing text turns
    // up again on the next run. One more or one less call to random() changes all the texts after
    // it.
    std::mt19937 random(987654321);
    const std::string pieces[] = { "{",       "}",    "[",    "]",      ",",     ":",     "\"", "\\", "\\u",
                                   "\\ud83d", "\\n",  "1",    "-",      ".",     "e",     "+",  "0",  "7",
                                   " ",       "\n",   "true", "false",  "null",  "t",     "n",  "a",  "\xc3\xa9",
                                   "\xe2",    "\xf8", "\x01", "\"k\":", "\"v\"", "1.5e3", "[[", "]]" };
    // All three are valid as they stand, so a document with a few small changes has a fair chance
    // of still being readable.
    const std::string seeds[] = {
        "{\"Program\":{\"Name\":\"Clean \\\"Amp\\\"\",\"Parameters\":[{\"Gain\":0.5},{\"Bass\":1}],\"Meta\":{}}}",
        "[1,2.5,-3e2,\"\\u00e9\\\\\",true,false,null,[],{}]",
        "{\"a\":[{\"b\":[{\"c\":\"\\ud83d\\ude00\"}]}],\"d\":\"x\"}",
    };

    int accepted = 0;

    for (int round = 0; round < 3000; ++round)
    {
        std::string text;

        // One round in three joins 0 to 29 random pieces; the other two start from a seed and
        // change it 1 to 4 times.
        if (round % 3 == 0)
        {
            const auto count = random() % 30;

            for (unsigned i = 0; i < count; ++i)
                text += pieces[random() % std::size(pieces)];
        }
        else
        {
            text = seeds[random() % std::size(seeds)];
            const auto mutations = 1 + random() % 4;

            for (unsigned m = 0; m < mutations; ++m)
            {
                // The + 1 lets at equal the length, so a piece can also be appended. It also keeps
                // the divisor above zero when an earlier cut has left the text empty.
                const auto at = random() % (text.size() + 1);

                switch (random() % 3)
                {
                    case 0:
                        text.insert(at, pieces[random() % std::size(pieces)]);
                        break;
                    case 1:
                        // At the very end there is nothing to remove. A count that runs past the
                        // end needs no check, as std::string::erase stops at the last character.
                        if (at < text.size())
                            text.erase(at, 1 + random() % 3);
                        break;
                    default:
                        text = text.substr(0, at);
                        break;
                }
            }
        }

        // New in each round, because a failed parse can leave a partial value behind that must not
        // carry over into the next one.
        Variant result;

        // A null root (from empty text) has no readable written form, so only containers go round.
        if (!Ferrox::JSON::parse(String::fromByteRange(text.data(), 0, static_cast<std::int64_t>(text.size())), result)
                 .ok ||
            result.isNull())
            continue;

        ++accepted;

        const auto written = Ferrox::JSON::toString(result);
        Variant reread;
        const auto outcome = Ferrox::JSON::parse(written, reread);
        ASSERT_TRUE(outcome.ok) << text << " -> " << written << ": " << outcome.message;
        // The texts are compared and not the Variants, because the first write may change a kind:
        // a double zero comes back as an int. From then on the written form has to stay the same.
        EXPECT_EQ(Ferrox::JSON::toString(reread), written) << text;
    }

    // Without this the test would pass with nothing checked if the reader refused every text,
    // since each round would then skip the comparison.
    EXPECT_GT(accepted, 100) << "the mutations should leave many documents readable";
}

} // namespace
