/*
 * Pins how String stores, searches, compares, edits and converts text. The text is UTF-8 in a
 * reference-counted block, while indexes and lengths count code points, so many rows use
 * characters of two to four bytes to expose any mix-up with byte offsets. A null String and an
 * empty one are different things, and the first tests fix where that shows. Most behaviour is
 * written as tables of rows run by one parameterised test each. The sharing tests compare block
 * pointers and reference counts, and the last ones cover JUCE, UTF-16 and malformed input.
 */
#include "core/FerroxString.h"

#include <juce_core/juce_core.h>

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

using Ferrox::String;

namespace
{

// 'a', 'é' (2 bytes), '€' (3 bytes), '😀' (4 bytes), 'b'
const char* const mixedWidths = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"
                                "b";

// Counts the Strings that share the block, the given one included, so a text held once gives 1.
std::int32_t referencesOf(const String& text)
{
    return text.getCharPointer()->getReferenceCount();
}

//==============================================================================
enum class Kind
{
    // A default-constructed String, with no text at all.
    null,
    // The shared constant String::empty.
    empty,
    // Built from "", so it has a text of zero characters.
    emptyLiteral
};

String make(Kind kind)
{
    switch (kind)
    {
        case Kind::null:
            return {};
        case Kind::empty:
            return String::empty;
        case Kind::emptyLiteral:
            return String("");
    }
    // Not reached for the three enumerators; it gives the function a value on the path after the
    // switch.
    return {};
}

struct NullEmptyRow
{
    const char* name;
    Kind left;
    Kind right;
    bool equal;
};

class NullVersusEmptyTest : public testing::TestWithParam<NullEmptyRow>
{
};

// Null equals nothing, not even another null, so two default-constructed Strings compare as
// different. Code that wants to know whether a text is missing has to ask isNull instead of
// comparing.
TEST_P(NullVersusEmptyTest, EqualityNeedsTwoTexts)
{
    const auto& row = GetParam();
    const String left = make(row.left);
    const String right = make(row.right);

    EXPECT_EQ(left == right, row.equal);
    EXPECT_EQ(left != right, !row.equal);
    EXPECT_EQ(left.equalsIgnoreCase(right), row.equal);
}

INSTANTIATE_TEST_SUITE_P(Rows, NullVersusEmptyTest,
                         testing::Values(NullEmptyRow { "NullAndNull", Kind::null, Kind::null, false },
                                         NullEmptyRow { "NullAndEmpty", Kind::null, Kind::empty, false },
                                         NullEmptyRow { "EmptyAndNull", Kind::emptyLiteral, Kind::null, false },
                                         NullEmptyRow { "EmptyConstantAndLiteral", Kind::empty, Kind::emptyLiteral,
                                                        true },
                                         NullEmptyRow { "TwoLiterals", Kind::emptyLiteral, Kind::emptyLiteral, true }),
                         rowName);

// A plain TEST may reuse the fixture's name, because the table's tests are registered with the
// prefix Rows/.
TEST(NullVersusEmptyTest, QueriesTellThemApart)
{
    const String null;
    EXPECT_TRUE(null.isNull());
    EXPECT_TRUE(null.isEmpty());
    EXPECT_TRUE(null.isNullOrEmpty());
    EXPECT_EQ(null.length(), 0);
    // A null String yields a null pointer here, so the result must be checked before it goes to a
    // C string function. The empty String below yields a pointer to its terminator.
    EXPECT_EQ(null.toUTF8(), nullptr);
    EXPECT_EQ(null.getNumBytes(true), 0);
    EXPECT_EQ(null.toStdString(), "");
    EXPECT_TRUE(null.toJuceString().isEmpty());
    EXPECT_TRUE(String::null.isNull());

    const String empty("");
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.isNullOrEmpty());
    ASSERT_NE(empty.toUTF8(), nullptr);
    EXPECT_STREQ(empty.toUTF8(), "");
    // Passing true counts the terminator as well: one byte for an empty text, but none for null,
    // which has no buffer to terminate.
    EXPECT_EQ(empty.getNumBytes(true), 1);
    EXPECT_FALSE(String::empty.isNull());

    std::ostringstream out;
    out << null << '|' << empty << '|' << String("h\xc3\xa9");
    // Streaming spells null out as <null>, whereas toStdString above turns it into an empty
    // string.
    EXPECT_EQ(out.str(), "<null>||h\xc3\xa9");
}

TEST(NullVersusEmptyTest, NullOperandsActAsEmptyTexts)
{
    const String null;
    const String text("abc");

    // A null on either side of a search finds nothing.
    EXPECT_EQ(null.indexOf(text), -1);
    EXPECT_EQ(text.indexOf(null), -1);
    // Ordering treats null as an empty text and returns 0, although == calls the two different.
    EXPECT_EQ(null.compare(String("")), 0);
    EXPECT_EQ(text.compare(null), 1);
    // Null passes through these operations as null and does not become an empty text.
    EXPECT_TRUE(null.substring(1, 2).isNull());
    EXPECT_TRUE(null.toLowerCase().isNull());
    EXPECT_EQ(null.concatenate(text), text);
    EXPECT_EQ(text.replace(null, String("x")), text);
    EXPECT_EQ(null.hashCode(), 0);
    // The operator writes null out as <null>, while concatenate above adds nothing for it. The two
    // are therefore not interchangeable when an operand may be null.
    EXPECT_EQ(text + null, String("abc<null>"));
}

//==============================================================================
struct IndexRow
{
    const char* name;
    std::int64_t index;
    // Expected character, or 0 where the index lies outside the text.
    char32_t codePoint;
};

class CodePointIndexTest : public testing::TestWithParam<IndexRow>
{
};

// Finding an index means stepping over the bytes of the characters before it. Index 3 of
// mixedWidths starts at byte 6, after characters of 1, 2 and 3 bytes.
TEST_P(CodePointIndexTest, IndexesCountCodePoints)
{
    const String text(mixedWidths);
    EXPECT_EQ(text[GetParam().index], GetParam().codePoint);
}

// Index 5 equals the length and -1 lies before the start; both read as 0 and do not fail.
INSTANTIATE_TEST_SUITE_P(Rows, CodePointIndexTest,
                         testing::Values(IndexRow { "OneByte", 0, U'a' }, IndexRow { "TwoBytes", 1, 0xe9 },
                                         IndexRow { "ThreeBytes", 2, 0x20ac }, IndexRow { "FourBytes", 3, 0x1f600 },
                                         IndexRow { "AfterFourBytes", 4, U'b' }, IndexRow { "AtEnd", 5, 0 },
                                         IndexRow { "Negative", -1, 0 }),
                         rowName);

TEST(CodePointIndexTest, LengthCountsCodePointsAndBytesSeparately)
{
    const String text(mixedWidths);
    EXPECT_EQ(text.length(), 5);
    // The widths 1 + 2 + 3 + 4 + 1 make 11 bytes for 5 code points, and the terminator makes it
    // 12.
    EXPECT_EQ(text.getNumBytes(), 11);
    EXPECT_EQ(text.getNumBytes(true), 12);
    EXPECT_EQ(text.getCharPointer()->lastIndex(), 4);
    EXPECT_EQ(text.getCharPointer()->pointerAt(3) - text.toUTF8(), 6);
    // A negative index is clamped to the first character.
    EXPECT_EQ(text.getCharPointer()->pointerAt(-2), text.toUTF8());
}

struct SubstringRow
{
    const char* name;
    std::int64_t start;
    // Exclusive, and counted in code points like start.
    std::int64_t end;
    const char* expected;
};

class SubstringTest : public testing::TestWithParam<SubstringRow>
{
};

TEST_P(SubstringTest, CutsAtCodePoints)
{
    const auto& row = GetParam();
    const String part = String(mixedWidths).substring(row.start, row.end);
    EXPECT_EQ(part.toStdString(), row.expected);
    // The length is checked as well as the bytes, since a cut text must also report its size in
    // code points.
    EXPECT_EQ(part.length(), String(row.expected).length());
}

// Bounds outside the text are clamped: 4 to 99 ends at 5 and gives "b", while -3 to 1 starts at 0
// and gives "a". A range that is empty, reversed or wholly past the end gives no characters.
INSTANTIATE_TEST_SUITE_P(Rows, SubstringTest,
                         testing::Values(SubstringRow { "Middle", 1, 3, "\xc3\xa9\xe2\x82\xac" },
                                         SubstringRow { "Tail", 3, 5,
                                                        "\xf0\x9f\x98\x80"
                                                        "b" },
                                         SubstringRow { "EndClamped", 4, 99, "b" },
                                         SubstringRow { "NegativeStartClamped", -3, 1, "a" },
                                         SubstringRow { "EmptyRange", 2, 2, "" },
                                         SubstringRow { "StartPastEnd", 9, 12, "" },
                                         SubstringRow { "EndBeforeStart", 3, 1, "" }),
                         rowName);

//==============================================================================
enum class Search
{
    indexOf,
    indexOfChar,
    lastIndexOfChar,
    countOccurrences,
    // Searches through the text's block directly, not through a method of String.
    lastIndexOfBlock
};

struct SearchRow
{
    const char* name;
    const char* text;
    Search operation;
    const char* needle;
    // Code point index where the search starts; the two backward searches ignore it.
    std::int64_t from;
    std::int64_t expected;
};

class SearchTest : public testing::TestWithParam<SearchRow>
{
};

TEST_P(SearchTest, FindsCodePointIndexes)
{
    const auto& row = GetParam();
    const String text(row.text);
    const String needle(row.needle);

    std::int64_t result = 0;
    switch (row.operation)
    {
        case Search::indexOf:
            result = text.indexOf(needle, row.from);
            // The yes-or-no query must agree with the index search, so each row checks both.
            EXPECT_EQ(text.contains(needle, row.from), result >= 0);
            break;
        case Search::indexOfChar:
            // Only the first code point of the needle is searched for, however many bytes it
            // takes.
            result = text.indexOfChar(needle[0], row.from);
            EXPECT_EQ(text.containsChar(needle[0], row.from), result >= 0);
            break;
        case Search::lastIndexOfChar:
            result = text.lastIndexOfChar(needle[0]);
            break;
        case Search::countOccurrences:
            result = text.countOccurrences(needle, row.from);
            break;
        case Search::lastIndexOfBlock:
            result = text.getCharPointer()->lastIndexOf(Ferrox::CharPointer<0>::borrow(row.needle));
            break;
    }
    EXPECT_EQ(result, row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SearchTest,
    testing::Values(SearchRow { "IndexAfterTwoByte", "h\xc3\xa9llo", Search::indexOf, "llo", 0, 2 },
                    SearchRow { "TwoByteNeedle", "h\xc3\xa9", Search::indexOf, "\xc3\xa9", 0, 1 },
                    SearchRow { "FourByteNeedle", mixedWidths, Search::indexOf,
                                "\xf0\x9f\x98\x80"
                                "b",
                                0, 3 },
                    SearchRow { "FromSkipsEarlierMatch",
                                "ab\xc3\xa9"
                                "ab",
                                Search::indexOf, "ab", 1, 3 },
                    SearchRow { "NegativeFromStartsAtZero", "abc", Search::indexOf, "a", -5, 0 },
                    SearchRow { "EmptyNeedleIsNeverFound", "abc", Search::indexOf, "", 0, -1 },
                    SearchRow { "FromAtLength", "abc", Search::indexOf, "c", 3, -1 },
                    SearchRow { "NeedleLongerThanRest", "abab", Search::indexOf, "bab", 2, -1 },
                    SearchRow { "NeedleWithMoreBytesThanText", "ab", Search::indexOf, "a\xf0\x9f\x98\x80", 0, -1 },
                    SearchRow { "CharThreeBytes", mixedWidths, Search::indexOfChar, "\xe2\x82\xac", 0, 2 },
                    SearchRow { "CharFromPastIt", mixedWidths, Search::indexOfChar, "\xe2\x82\xac", 3, -1 },
                    SearchRow { "LastCharDot", "a.b.c", Search::lastIndexOfChar, ".", 0, 3 },
                    SearchRow { "LastCharInEmpty", "", Search::lastIndexOfChar, ".", 0, -1 },
                    SearchRow { "LastCharTwoByte",
                                "\xc3\xa9"
                                "a\xc3\xa9",
                                Search::lastIndexOfChar, "\xc3\xa9", 0, 2 },
                    SearchRow { "LastTextInBlock",
                                "ab\xc3\xa9"
                                "ab\xc3\xa9",
                                Search::lastIndexOfBlock, "b\xc3\xa9", 0, 4 },
                    SearchRow { "LastTextNotAtEnd", "abcab", Search::lastIndexOfBlock, "abc", 0, 0 },
                    SearchRow { "LastEmptyNeedle", "abc", Search::lastIndexOfBlock, "", 0, -1 },
                    SearchRow { "CountDoesNotOverlap", "aaaaa", Search::countOccurrences, "aa", 0, 2 },
                    SearchRow { "CountSeparator", "pack|preset", Search::countOccurrences, "|", 0, 1 },
                    SearchRow { "CountTwoByteFrom", "\xc3\xa9-\xc3\xa9-\xc3\xa9", Search::countOccurrences, "\xc3\xa9",
                                1, 2 },
                    SearchRow { "CountEmptyNeedle", "abc", Search::countOccurrences, "", 0, 0 }),
    rowName);

struct AffixRow
{
    const char* name;
    const char* text;
    const char* affix;
    // Code point index in the text at which the affix is expected; endsWith does not use it.
    std::int64_t at;
    bool startsAt;
    bool endsWith;
};

class AffixTest : public testing::TestWithParam<AffixRow>
{
};

TEST_P(AffixTest, ComparesAllBytesOfTheAffix)
{
    const auto& row = GetParam();
    const String text(row.text);
    const String affix(row.affix);

    EXPECT_EQ(text.startsWithAt(affix, row.at), row.startsAt);
    EXPECT_EQ(text.endsWith(affix), row.endsWith);

    // Affixes of one code point also go through the single-character methods.
    if (affix.length() == 1)
    {
        // startsWithChar looks at the front of the text only, so a match further in, as in the
        // TwoByteChar row at index 2, must give false.
        EXPECT_EQ(text.startsWithChar(affix[0]), row.at == 0 && row.startsAt);
        EXPECT_EQ(text.endsWithChar(affix[0]), row.endsWith);
    }
}

// The two accented letters in OtherAccent share their first byte, c3, and differ in the second.
// The affix has 2 code points but 3 bytes, so comparing only as many bytes as there are characters
// would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(Rows, AffixTest,
                         testing::Values(AffixRow { "Suffix", "abc", "bc", 1, true, true },
                                         AffixRow { "NotASuffix", "abcd", "bc", 1, true, false },
                                         AffixRow { "LongerThanText", "bc", "abc", 0, false, false },
                                         AffixRow { "TwoBytePrefix", "h\xc3\xa9llo", "h\xc3\xa9", 0, true, false },
                                         AffixRow { "OtherAccent", "h\xc3\xa8llo", "h\xc3\xa9", 0, false, false },
                                         AffixRow { "AtCodePointIndex",
                                                    "a\xc3\xa9"
                                                    "bc",
                                                    "bc", 2, true, true },
                                         AffixRow { "TwoByteChar", "ab\xc3\xa9", "\xc3\xa9", 2, true, true },
                                         AffixRow { "OneByteChar", "xyz", "x", 0, true, false }),
                         rowName);

//==============================================================================
struct CompareRow
{
    const char* name;
    const char* left;
    const char* right;
    // Code point index applied to the left text only; the right one is compared from its start.
    std::int64_t from;
    // The exact value -1, 0 or 1, not just a sign.
    int expected;
    int expectedIgnoringCase;
};

class CompareTest : public testing::TestWithParam<CompareRow>
{
};

TEST_P(CompareTest, OrdersByUnsignedBytes)
{
    const auto& row = GetParam();
    EXPECT_EQ(String(row.left).compare(String(row.right), row.from), row.expected);
    // compareIgnoreCase takes no start index, so the last column of a row with another start is
    // not used.
    if (row.from == 0)
    {
        EXPECT_EQ(String(row.left).compareIgnoreCase(String(row.right)), row.expectedIgnoringCase);
    }
}

// The accented letter begins with byte c3, which is 195 unsigned and sorts after 'z' at 122; read
// as a signed char it would be -61 and sort first. "B" (66) comes before "a" (97) by bytes but
// after it once case is ignored, hence -1 and 1.
INSTANTIATE_TEST_SUITE_P(Rows, CompareTest,
                         testing::Values(CompareRow { "LowerLetters", "a", "b", 0, -1, -1 },
                                         CompareRow { "UpperBeforeLower", "B", "a", 0, -1, 1 },
                                         CompareRow { "AccentAfterZ", "\xc3\xa9", "z", 0, 1, 1 },
                                         CompareRow { "Equal", "abc", "abc", 0, 0, 0 },
                                         CompareRow { "CaseOnly",
                                                      "\xc3\x80"
                                                      "B",
                                                      "\xc3\xa0"
                                                      "b",
                                                      0, -1, 0 },
                                         CompareRow { "PrefixFirst", "ab", "abc", 0, -1, -1 },
                                         CompareRow { "FromCodePointIndex", "\xc3\xa9xabc", "abc", 2, 0, 0 }),
                         rowName);

TEST(CompareTest, LowerCasingFollowsTheTableOnly)
{
    const String mixed("\xc3\x80\xc3\x89\xc3\x8e \xce\xa3\xce\x91\xce\xa3 \xd0\x96");
    // The last sigma of the Greek word becomes the ordinary small sigma, not the form used at the
    // end of words: each character is mapped without looking at its neighbours.
    EXPECT_EQ(mixed.toLowerCase(), String("\xc3\xa0\xc3\xa9\xc3\xae \xcf\x83\xce\xb1\xcf\x83 \xd0\xb6"));
    // A two-byte capital becomes the one-byte "i", so lower-casing can change the byte length.
    EXPECT_EQ(String("\xc4\xb0").toLowerCase(), String("i"));
    // The capital sharp s has no lower form here and comes back unchanged.
    EXPECT_EQ(String("\xe1\xba\x9e").toLowerCase(), String("\xe1\xba\x9e"));
    EXPECT_TRUE(mixed.equalsIgnoreCase(mixed.toLowerCase()));
}

//==============================================================================
struct HashRow
{
    const char* name;
    const char* text;
    std::int32_t hash;
};

class HashCodeTest : public testing::TestWithParam<HashRow>
{
};

// The expected values follow from multiplying the hash by 31 and adding the next byte as a signed
// number, wrapping at 32 bits. "ab" gives 97 * 31 + 98 = 3105. The bytes c3 a9 count as -61 and
// -87, so they give -61 * 31 - 87 = -1978; unsigned bytes would give 6214. A platform's default
// signedness of char must not change the result.
TEST_P(HashCodeTest, HashesSignedBytes)
{
    EXPECT_EQ(String(GetParam().text).hashCode(), GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(Rows, HashCodeTest,
                         testing::Values(HashRow { "Empty", "", 0 }, HashRow { "OneByte", "a", 97 },
                                         HashRow { "TwoBytes", "ab", 3105 },
                                         HashRow { "HighBytesAreNegative", "\xc3\xa9", -1978 },
                                         HashRow { "WrapsAround", "hello world", 1794106052 },
                                         HashRow { "WrapsWithHighBytes",
                                                   "Brevant preset \xc3\xbcn\xc3\xaf"
                                                   "c\xc3\xb6"
                                                   "d\xc3\xa9 \xf0\x9f\x98\x80",
                                                   -1440006455 }),
                         rowName);

//==============================================================================
struct MadeTextRow
{
    const char* name;
    // Called inside the test body, so the operation under test does not run while the table is
    // being built.
    std::function<String()> make;
    const char* expected;
};

class MadeTextTest : public testing::TestWithParam<MadeTextRow>
{
};

TEST_P(MadeTextTest, ProducesExactBytes)
{
    const String text = GetParam().make();
    // Checked separately because toStdString gives "" for a null String too.
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text.toStdString(), GetParam().expected);
}

// Zero and minus zero print as "0" whatever the format says. A format that does not fit the single
// number is not used: "%s" with 7 gives "7", and "%f%f" with 2.5 gives "2.500000", since printf
// would otherwise read an argument of the wrong type or one that is absent. A doubled percent sign
// is not a conversion, so "%d%%" is accepted. 4000000000 exceeds the largest signed 32-bit number,
// so it must stay unsigned.
INSTANTIATE_TEST_SUITE_P(
    Numbers, MadeTextTest,
    testing::Values(MadeTextRow { "ZeroIgnoresFormat", [] { return String(0.0, "%f"); }, "0" },
                    MadeTextRow { "MinusZeroIgnoresFormat", [] { return String::fromDouble(-0.0, "%.3f"); }, "0" },
                    MadeTextRow { "Half", [] { return String::fromDouble(0.5); }, "0.500000" },
                    MadeTextRow { "TwoAndAHalf", [] { return String(2.5, "%f"); }, "2.500000" },
                    MadeTextRow { "FloatWithPrecision", [] { return String::fromFloat(1.25f, "%.2f"); }, "1.25" },
                    MadeTextRow { "NotANumberFollowsFormat", [] { return String(std::nan(""), "%f"); }, "nan" },
                    MadeTextRow { "Integer", [] { return String(7, "%i"); }, "7" },
                    MadeTextRow { "PaddedInteger", [] { return String::fromInt(42, "%05d"); }, "00042" },
                    MadeTextRow { "PercentSign", [] { return String(50, "%d%%"); }, "50%" },
                    MadeTextRow { "Unsigned", [] { return String::fromUInt(4000000000u); }, "4000000000" },
                    MadeTextRow { "StringFormatFallsBack", [] { return String(7, "%s"); }, "7" },
                    MadeTextRow { "TwoConversionsFallBack", [] { return String(2.5, "%f%f"); }, "2.500000" }),
    rowName);

// A single char counts as a Latin-1 character, so e9 becomes the two bytes c3 a9. A std::string is
// cut at its first zero byte although it knows its full size. The byte range 1 to 3 excludes its
// end and keeps the stray 80 as it is, whereas text taken from a literal is normalised, as
// ConcatenateNormalisesLiteral shows further down.
INSTANTIATE_TEST_SUITE_P(
    Values, MadeTextTest,
    testing::Values(MadeTextRow { "LatinByteBecomesTwoBytes", [] { return String((char)0xe9); }, "\xc3\xa9" },
                    MadeTextRow { "AsciiChar", [] { return String('a'); }, "a" },
                    MadeTextRow { "NulCharIsEmpty", [] { return String('\0'); }, "" },
                    MadeTextRow { "TrueAsWord", [] { return String(true, true); }, "true" },
                    MadeTextRow { "FalseAsDigit", [] { return String(false, false); }, "0" },
                    MadeTextRow { "StdStringStopsAtNul", [] { return String(std::string("ab\0cd", 5)); }, "ab" },
                    MadeTextRow { "ByteRangeIsCopiedRaw", [] { return String::fromByteRange("xa\x80yz", 1, 3); },
                                  "a\x80" }),
    rowName);

// Trimming by a text removes whole copies only, so ";;;" trimmed by ";;" leaves one semicolon.
// Replacement does not look again at what it inserted: "aa" with each "a" doubled gives "aaaa" and
// terminates. Replacing a character by the zero character removes it, since a text cannot contain
// one. A char such as e9 matches the two-byte character it stands for in Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Edits, MadeTextTest,
    testing::Values(
        MadeTextRow { "TrimChar", [] { return String(",,a,b,,").trim(U','); }, "a,b" },
        MadeTextRow { "TrimCharLeavesNothing", [] { return String(",,,").trim(U','); }, "" },
        MadeTextRow { "TrimTwoByteChar",
                      []
                      {
                          // The literal is split because the letter a after \xa9 would be read as
                          // another hex digit of the escape.
                          return String("\xc3\xa9\xc3\xa9"
                                        "a\xc3\xa9")
                              .trim(U'\u00e9');
                      },
                      "a" },
        MadeTextRow { "TrimTextRepeatedly", [] { return String(";;;;a;;;;").trim(String(";;")); }, "a" },
        MadeTextRow { "TrimTextOddRemainder", [] { return String(";;;").trim(String(";;")); }, ";" },
        MadeTextRow { "ReplaceByShorter", [] { return String("abab").replace(String("ab"), String("x")); }, "xx" },
        MadeTextRow { "ReplaceDoesNotRescan", [] { return String("aa").replace(String("a"), String("aa")); }, "aaaa" },
        MadeTextRow { "ReplaceThreeByteChar",
                      []
                      {
                          return String("a\xe2\x82\xac"
                                        "b\xe2\x82\xac")
                              .replace(String("\xe2\x82\xac"), String("EUR"));
                      },
                      "aEURbEUR" },
        MadeTextRow { "ReplaceByEmpty", [] { return String("a-b-c").replace(String("-"), String("")); }, "abc" },
        MadeTextRow { "ReplaceSlashes", [] { return String("/a/b").replaceCharacter('/', '\\'); }, "\\a\\b" },
        MadeTextRow { "ReplaceLatinCharacter", [] { return String("caf\xc3\xa9").replaceCharacter((char)0xe9, 'e'); },
                      "cafe" },
        MadeTextRow { "ReplaceCharacterByNulRemovesIt", [] { return String("a-b").replaceCharacter('-', '\0'); },
                      "ab" },
        MadeTextRow { "UpToSeparator", [] { return String("pack|preset").upToFirstOccurrenceOf(String("|"), false); },
                      "pack" },
        MadeTextRow { "UpToIncludingSeparator",
                      [] { return String("pack|preset").upToFirstOccurrenceOf(String("|"), true); }, "pack|" },
        MadeTextRow { "UpToAbsentGivesAll", [] { return String("pack").upToFirstOccurrenceOf(String("|"), false); },
                      "pack" },
        MadeTextRow { "ConcatenateMultiByte", [] { return String("h\xc3\xa9") + String("llo"); }, "h\xc3\xa9llo" },
        MadeTextRow { "ConcatenateNormalisesLiteral", [] { return String("a") + "\x80"; }, "a\xc2\x80" },
        MadeTextRow { "ConcatenateNullShowsNull", [] { return String("a") + String(); }, "a<null>" }),
    rowName);

//==============================================================================
class StringSharingTest : public testing::Test
{
protected:
    // GoogleTest builds a fresh fixture for each test, so the block starts with this one
    // reference.
    const String original { "shared text" };
};

TEST_F(StringSharingTest, CopiesShareOneBlockAndReleaseIt)
{
    EXPECT_EQ(referencesOf(original), 1);
    {
        const String copy = original;
        String assigned;
        assigned = copy;
        EXPECT_EQ(copy.getCharPointer(), original.getCharPointer());
        EXPECT_EQ(assigned.getCharPointer(), original.getCharPointer());
        // One reference each for original, copy and assigned.
        EXPECT_EQ(referencesOf(original), 3);
    }
    // The two inner Strings gave their references back at the end of the block.
    EXPECT_EQ(referencesOf(original), 1);

    String moved = original;
    const String target = std::move(moved);
    // The move hands its reference to target and leaves the source null, so the count below is 2,
    // for original and target.
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(referencesOf(original), 2);
}

TEST_F(StringSharingTest, AssignmentReleasesTheOldBlock)
{
    String text = original;
    text = String("other");
    // Assigning another text drops this String's share of the old block, and original is its sole
    // holder again.
    EXPECT_EQ(referencesOf(original), 1);
    EXPECT_EQ(referencesOf(text), 1);

    // Releasing the old block before taking the new one would free the text here, as both are the
    // same block with one reference.
    text = text;
    EXPECT_EQ(referencesOf(text), 1);
    EXPECT_EQ(text, String("other"));

    // The pointer on the right leads into the block being replaced, so the new text must be built
    // before the old block is released.
    text = text.toUTF8();
    EXPECT_EQ(text, String("other"));
}

// An operation that has nothing to change returns the same block. Pointers are compared instead of
// texts, because an equal copy would pass a text comparison.
TEST_F(StringSharingTest, UnchangedResultsShareTheBlock)
{
    EXPECT_EQ(original.replace(String("shared"), String("shared")).getCharPointer(), original.getCharPointer());
    EXPECT_EQ(original.replace(String("absent"), String("x")).getCharPointer(), original.getCharPointer());
    EXPECT_EQ(original.replaceCharacter('#', '/').getCharPointer(), original.getCharPointer());
    EXPECT_EQ(original.concatenate(String("")).getCharPointer(), original.getCharPointer());
    EXPECT_EQ(original.substring(0).getCharPointer(), original.getCharPointer());
    EXPECT_EQ(original.trim(U',').getCharPointer(), original.getCharPointer());
    // The temporaries above ended with their statements, so none of them may still hold a
    // reference.
    EXPECT_EQ(referencesOf(original), 1);
}

TEST_F(StringSharingTest, EditsLeaveTheOriginalUntouched)
{
    const String edited = original.replace(String("shared"), String("private"));
    EXPECT_NE(edited.getCharPointer(), original.getCharPointer());
    // Edits have to write to a buffer of their own, because other Strings may share the original's
    // bytes.
    EXPECT_FALSE(edited.getCharPointer()->sharesBytesWith(*original.getCharPointer()));
    EXPECT_EQ(original, String("shared text"));
    EXPECT_EQ(edited, String("private text"));
    // The new text has its own length, 12, against 11 for the original.
    EXPECT_EQ(edited.length(), 12);
}

TEST_F(StringSharingTest, CopiesOnManyThreadsBalanceTheCount)
{
    constexpr int numThreads = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
    {
        threads.emplace_back(
            [this]
            {
                for (int i = 0; i < 20000; ++i)
                {
                    // Each pass takes two references and drops both, so the threads together
                    // should leave the count where it was. A count that is not updated atomically
                    // would lose steps and could end at another value or free the block early.
                    String copy = original;
                    String another;
                    another = copy;
                }
            });
    }
    // All threads must finish before the count is read, and before the fixture that owns original
    // is destroyed.
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(referencesOf(original), 1);
}

TEST_F(StringSharingTest, EmptyConstantSharesOneBlock)
{
    const String copy = String::empty;
    EXPECT_EQ(copy.getCharPointer(), String::empty.getCharPointer());
    // Trimming everything away returns the shared empty block and not a new block of zero length.
    EXPECT_EQ(String(",,").trim(U',').getCharPointer(), String::empty.getCharPointer());
}

//==============================================================================
TEST(StringConversionTest, JuceStringRoundTripsAndBecomesValidUtf8)
{
    const auto juceText = juce::String::fromUTF8("h\xc3\xa9 \xf0\x9f\x98\x80");
    const String text(juceText);
    // Four code points: a letter, an accented letter, a space and an emoji, in 8 bytes.
    EXPECT_EQ(text.length(), 4);
    EXPECT_EQ(text.toJuceString(), juceText);
    EXPECT_EQ(static_cast<juce::String>(text), juceText);

    String assigned;
    // Assignment must convert exactly as the constructor did for text above.
    assigned = juceText;
    EXPECT_EQ(assigned, text);
    EXPECT_EQ(String("x") + juceText, String("xh\xc3\xa9 \xf0\x9f\x98\x80"));

    // A lone surrogate survives intake from UTF-16 but is not UTF-8 to JUCE.
    const String surrogate(u"a\xdc00");
    // JUCE receives U+FFFD, the bytes ef bf bd, in place of the surrogate.
    EXPECT_EQ(surrogate.toJuceString(), juce::String::fromUTF8("a\xef\xbf\xbd"));
}

TEST(StringConversionTest, Utf16RoundTripKeepsSurrogatePairs)
{
    const std::u16string units = u"h\u00e9 \U0001F600 \u20ac";
    const String text(units.c_str());
    // Six code points but seven UTF-16 units, because the emoji needs a surrogate pair.
    EXPECT_EQ(text.length(), 6);
    EXPECT_EQ(text.toUTF16(), units);
    EXPECT_EQ(String(text.toUTF16().c_str()), text);
}

TEST(StringConversionTest, MalformedBytesStayInsideTheBuffer)
{
    // Every prefix of this text ends in the middle of some sequence; fromByteRange keeps the bytes raw, in a
    // buffer of exactly their size.
    const std::string bytes = "a\xf0\x9f\x98\x80\xe2\x82\xac\xc3\xa9\x80\xf8\x88\xff\xe2\x41";

    // Starts with zero bytes and adds one at a time up to the full 16, so each multi-byte
    // character is cut at each of its bytes in turn.
    for (size_t end = 0; end <= bytes.size(); ++end)
    {
        const String text = String::fromByteRange(bytes.data(), 0, (std::int64_t)end);
        SCOPED_TRACE(end);

        // The characters are discarded, since it is the reads themselves that must stay within the
        // buffer. Indexes run from one before the start to one past the length.
        for (std::int64_t i = -1; i <= text.length() + 1; ++i)
            (void)text[i];

        // The needle occupies bytes 1 to 9, so it is complete once 10 bytes are present and then
        // starts at code point 1. A cut needle must not match, and the stray bytes that follow
        // must not disturb the match.
        EXPECT_EQ(text.indexOf(String("\xf0\x9f\x98\x80\xe2\x82\xac\xc3\xa9")), end >= 10 ? 1 : -1);
        (void)text.lastIndexOfChar(U'\u00e9');
        (void)text.countOccurrences(String("\xc3\xa9"));
        (void)text.endsWith(String("\xe2\x82\xac"));
        (void)text.trim(String("a"));
        (void)text.toUTF16();

        const String lower = text.toLowerCase();
        // Lower-casing must give valid UTF-8 even when its input is not, with the terminator
        // included in the size.
        EXPECT_TRUE(String::isValidUTF8(lower.toUTF8(), (int)lower.getNumBytes(true), true));

        // The same holds for conversion to JUCE text, checked here with JUCE's own validator.
        const juce::String juceText = text.toJuceString();
        EXPECT_TRUE(juce::CharPointer_UTF8::isValidString(juceText.toRawUTF8(), juceText.getNumBytesAsUTF8()));
    }
}

} // namespace
