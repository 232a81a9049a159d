/*
 * Checks conversion between UTF-8, UTF-16 and code points, lower-casing of single code points and
 * the UTF-8 validity test. Table rows feed one test body per topic, and text input is first copied
 * to a heap block of exact size. Conversion does not report malformed input: it yields fixed
 * results, which the rows pin down, and String must agree with the free functions. The validity
 * test is stricter and refuses much of what conversion accepts.
 */
#include "core/Unicode.h"

#include "core/FerroxString.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace
{

/** A heap copy of the bytes followed by one NUL and nothing else, so that AddressSanitizer reports any read
    past the terminator. */
template <typename Char>
std::unique_ptr<Char[]> exactCopy(const std::basic_string<Char>& bytes, bool terminate = true)
{
    // make_unique zeroes the array, so the extra element already is the terminator. Without it, an
    // empty input gives an array of length 0, where reading even one element is an error.
    auto copy = std::make_unique<Char[]>(bytes.size() + (terminate ? 1 : 0));
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

//==============================================================================
struct NormalisationRow
{
    const char* name;
    // Some literals are split because a hex escape takes in every hex digit that follows: \x80b
    // would be one escape, not a byte and the letter b.
    std::string input;
    std::string expected;
    // Counted after decoding, so dropped sequences and text behind a decoded NUL do not count.
    std::int64_t numCodePoints;
};

class Utf8NormalisationTest : public testing::TestWithParam<NormalisationRow>
{
};

TEST_P(Utf8NormalisationTest, DecodesAndReencodesToFixedBytes)
{
    const auto& row = GetParam();
    const auto input = exactCopy(row.input);

    const auto codePoints = Ferrox::utf8ToCodePoints(input.get());
    const auto utf8 = Ferrox::codePointsToUTF8(codePoints.get());
    EXPECT_EQ(std::string(utf8.get()), row.expected);

    const Ferrox::String text(input.get());
    EXPECT_FALSE(text.isNull());
    EXPECT_EQ(text.toStdString(), row.expected);
    EXPECT_EQ(text.length(), row.numCodePoints);
}

// A lead byte fixes how many bytes are consumed, even if they are not continuations: E2 41 42
// gives only the lead's payload, 2, and loses A and B. A sequence cut by the terminator is
// dropped. Overlong forms are decoded: C1 81 is 1 x 64 + 1 = 65, the letter A. C0 80 decodes to 0
// and so ends the text, as do the leads F8 and FC. F4 90 80 80 is 110000 hex, above the last code
// point; it is dropped and the text goes on.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8NormalisationTest,
    testing::Values(NormalisationRow { "WellFormedTwoByte", "h\xc3\xa9", "h\xc3\xa9", 2 },
                    NormalisationRow { "WellFormedFourByte", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80", 1 },
                    NormalisationRow { "Empty", "", "", 0 },
                    NormalisationRow { "StrayContinuation", "\x80", "\xc2\x80", 1 },
                    NormalisationRow { "StrayContinuationRun",
                                       "a\xbf\x80"
                                       "b",
                                       "a\xc2\xbf\xc2\x80"
                                       "b",
                                       4 },
                    NormalisationRow { "ContinuationAfterCompleteSequence", "\xc3\xa9\xa9", "\xc3\xa9\xc2\xa9", 2 },
                    NormalisationRow { "TruncatedDropsAnnouncedBytes", "\xe2\x41\x42", "\x02", 1 },
                    NormalisationRow { "TruncatedFourByteKeepsPartialValue",
                                       "\xf0\x9f\x41\x42"
                                       "c",
                                       "\x1f"
                                       "c",
                                       2 },
                    NormalisationRow { "TwoByteCutByTerminator", "a\xc3", "a", 1 },
                    NormalisationRow { "ThreeByteCutByTerminator", "ab\xe2\x82", "ab", 2 },
                    NormalisationRow { "OverlongAscii", "\xc1\x81", "A", 1 },
                    NormalisationRow { "OverlongThreeByte", "\xe0\x83\xa9", "\xc3\xa9", 1 },
                    NormalisationRow { "OverlongNulEndsText",
                                       "a\xc0\x80"
                                       "b",
                                       "a", 1 },
                    NormalisationRow { "LeadF8EndsText",
                                       "a\xf8"
                                       "bc",
                                       "a", 1 },
                    NormalisationRow { "LeadF8WithContinuationsEndsText",
                                       "a\xf8\x88\x80\x80\x80"
                                       "b",
                                       "a", 1 },
                    NormalisationRow { "LeadFCAtStartGivesEmpty",
                                       "\xfc\x84\x80\x80\x80\x80"
                                       "x",
                                       "", 0 },
                    NormalisationRow { "LeadFFCutByTerminator", "ab\xff", "ab", 2 },
                    NormalisationRow { "AboveMaxCodePointIsDropped",
                                       "a\xf4\x90\x80\x80"
                                       "b",
                                       "ab", 2 },
                    NormalisationRow { "SurrogateBytesAreKept", "\xed\xa0\x80", "\xed\xa0\x80", 1 }),
    rowName);

//==============================================================================
struct Utf16Row
{
    const char* name;
    std::u16string units;
    std::string utf8;
    // Differs from units only where a high surrogate stands right before the terminator; that unit
    // is lost.
    std::u16string roundTrip;
};

class Utf16ConversionTest : public testing::TestWithParam<Utf16Row>
{
};

TEST_P(Utf16ConversionTest, ConvertsToUtf8AndBack)
{
    const auto& row = GetParam();
    const auto units = exactCopy(row.units);

    const auto codePoints = Ferrox::utf16ToCodePoints(units.get());
    EXPECT_EQ(std::u16string(Ferrox::codePointsToUTF16(codePoints.get()).get()), row.roundTrip);

    const Ferrox::String text(units.get());
    EXPECT_EQ(text.toStdString(), row.utf8);
    EXPECT_EQ(text.toUTF16(), row.roundTrip);
}

// A pair joins, in hex, as 10000 + (D83D - D800) x 400 + (DE00 - DC00) = 1F600, which takes four
// bytes in UTF-8. Unpaired surrogates are kept as three-byte sequences and come back unchanged:
// DC00 becomes ED B0 80. A high surrogate at the terminator ends the text instead.
INSTANTIATE_TEST_SUITE_P(
    Rows, Utf16ConversionTest,
    testing::Values(Utf16Row { "BasicPlane", u"h\u00e9\u20ac", "h\xc3\xa9\xe2\x82\xac", u"h\u00e9\u20ac" },
                    Utf16Row { "SurrogatePair", { 0xd83d, 0xde00 }, "\xf0\x9f\x98\x80", { 0xd83d, 0xde00 } },
                    Utf16Row { "HighestCodePoint", { 0xdbff, 0xdfff }, "\xf4\x8f\xbf\xbf", { 0xdbff, 0xdfff } },
                    Utf16Row { "LoneLowSurrogate", { 0xdc00 }, "\xed\xb0\x80", { 0xdc00 } },
                    Utf16Row { "HighSurrogateBeforeOtherUnit",
                               { 0xd83d, u'A' },
                               "\xed\xa0\xbd"
                               "A",
                               { 0xd83d, u'A' } },
                    Utf16Row { "HighSurrogateBeforeTerminatorEndsText", { u'a', 0xd83d }, "a", u"a" },
                    Utf16Row { "Empty", u"", "", u"" }),
    rowName);

// U+1F600 is one wchar_t where that type has 32 bits and a surrogate pair where it has 16, as on
// Windows. The length counts code points, so it is 3 either way.
TEST(Utf16ConversionTest, WideTextFollowsTheWidthOfWchar)
{
    const Ferrox::String text(L"h\u00e9\U0001F600");
    EXPECT_EQ(text.toStdString(), "h\xc3\xa9\xf0\x9f\x98\x80");
    EXPECT_EQ(text.length(), 3);
}

//==============================================================================
struct EncodingRow
{
    const char* name;
    char32_t codePoint;
    // No value means that the code point cannot be encoded and the function must return null.
    std::optional<std::string> utf8;
};

class CodePointEncodingTest : public testing::TestWithParam<EncodingRow>
{
};

TEST_P(CodePointEncodingTest, EncodesAtTheSequenceBoundaries)
{
    const auto& row = GetParam();
    const auto terminated = Ferrox::codePointToUTF8(row.codePoint, true);

    if (!row.utf8.has_value())
    {
        EXPECT_EQ(terminated, nullptr);
        EXPECT_EQ(Ferrox::codePointToUTF8(row.codePoint, false), nullptr);
        return;
    }

    ASSERT_NE(terminated, nullptr);
    EXPECT_EQ(std::string(terminated.get()), *row.utf8);

    // This form promises no terminator, so only the expected number of bytes is compared; building
    // a std::string from the pointer could read past the end.
    const auto bare = Ferrox::codePointToUTF8(row.codePoint, false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(std::memcmp(bare.get(), row.utf8->data(), row.utf8->size()), 0);
}

// The rows stand on both sides of each change in length: 7F and 80, 7FF and 800, FFFF and 10000.
// 800 hex splits into the payloads 0, 20 and 0, giving E0 A0 80. 110000 is one past the last code
// point.
INSTANTIATE_TEST_SUITE_P(Rows, CodePointEncodingTest,
                         testing::Values(EncodingRow { "LastOneByte", 0x7f, "\x7f" },
                                         EncodingRow { "FirstTwoByte", 0x80, "\xc2\x80" },
                                         EncodingRow { "LastTwoByte", 0x7ff, "\xdf\xbf" },
                                         EncodingRow { "FirstThreeByte", 0x800, "\xe0\xa0\x80" },
                                         EncodingRow { "LastBasicPlane", 0xffff, "\xef\xbf\xbf" },
                                         EncodingRow { "FirstFourByte", 0x10000, "\xf0\x90\x80\x80" },
                                         EncodingRow { "HighestCodePoint", 0x10ffff, "\xf4\x8f\xbf\xbf" },
                                         EncodingRow { "AboveHighestHasNoEncoding", 0x110000, std::nullopt }),
                         rowName);

TEST(CodePointEncodingTest, ArraysDropValuesWithoutEncoding)
{
    // The zero ends the array. The value without an encoding is skipped and the letter behind it
    // is still converted.
    const char32_t codePoints[] = { 0x1f600, 0x110000, U'a', 0 };

    EXPECT_EQ(std::string(Ferrox::codePointsToUTF8(codePoints).get()), "\xf0\x9f\x98\x80"
                                                                       "a");
    EXPECT_EQ(std::u16string(Ferrox::codePointsToUTF16(codePoints).get()), (std::u16string { 0xd83d, 0xde00, u'a' }));
}

//==============================================================================
struct LowerCaseRow
{
    const char* name;
    char32_t from;
    char32_t to;
};

class LowerCaseTest : public testing::TestWithParam<LowerCaseRow>
{
};

TEST_P(LowerCaseTest, MapsRangeEdges)
{
    EXPECT_EQ(Ferrox::toLowerCaseCodePoint(GetParam().from), GetParam().to);
}

// Rows sit at the ends of ranges and in the gaps between them. Some ranges shift by a fixed
// distance, in hex: A to Z by 20, circled letters by 1A, 1F08 by -8 to 1F00. Others alternate
// capital and small letters, so only one parity maps: 100 goes to 101 and 101 stays, while 139
// goes to 13A and 13A stays. Gaps such as D7 and 3A2 map to themselves, as do capitals without a
// mapping here, such as 1E9E and 10400.
INSTANTIATE_TEST_SUITE_P(
    Rows, LowerCaseTest,
    testing::Values(
        LowerCaseRow { "AsciiFirst", U'A', U'a' }, LowerCaseRow { "AsciiLast", U'Z', U'z' },
        LowerCaseRow { "AsciiBeforeRange", U'@', U'@' }, LowerCaseRow { "AsciiLowerUnchanged", U'a', U'a' },
        LowerCaseRow { "LatinFirst", 0xc0, 0xe0 }, LowerCaseRow { "MultiplicationSignUnchanged", 0xd7, 0xd7 },
        LowerCaseRow { "LatinLast", 0xde, 0xfe }, LowerCaseRow { "EvenRangeFirst", 0x100, 0x101 },
        LowerCaseRow { "EvenRangeOddUnchanged", 0x101, 0x101 }, LowerCaseRow { "EvenRangeLast", 0x12e, 0x12f },
        LowerCaseRow { "DottedCapitalI", 0x130, U'i' }, LowerCaseRow { "OddRangeFirst", 0x139, 0x13a },
        LowerCaseRow { "OddRangeEvenUnchanged", 0x13a, 0x13a }, LowerCaseRow { "YWithDiaeresis", 0x178, 0xff },
        LowerCaseRow { "ReversedE", 0x18e, 0x258 }, LowerCaseRow { "SmallHookUnchanged", 0x18d, 0x18d },
        LowerCaseRow { "DigraphPlusTwo", 0x1c4, 0x1c6 }, LowerCaseRow { "DigraphTitlePlusOne", 0x1c5, 0x1c6 },
        LowerCaseRow { "DigraphDzPlusTwo", 0x1f1, 0x1f3 }, LowerCaseRow { "EvenRangeToU216", 0x216, 0x217 },
        LowerCaseRow { "GreekTonosAlpha", 0x386, 0x3ac }, LowerCaseRow { "GreekTonosEpsilon", 0x388, 0x3ad },
        LowerCaseRow { "GreekTonosOmega", 0x38f, 0x3ce }, LowerCaseRow { "GreekAlpha", 0x391, 0x3b1 },
        LowerCaseRow { "GreekGapUnchanged", 0x3a2, 0x3a2 }, LowerCaseRow { "GreekSigma", 0x3a3, 0x3c3 },
        LowerCaseRow { "CopticEven", 0x3ee, 0x3ef }, LowerCaseRow { "CyrillicIo", 0x401, 0x451 },
        LowerCaseRow { "CyrillicGapUnchanged", 0x40d, 0x40d }, LowerCaseRow { "CyrillicZhe", 0x416, 0x436 },
        LowerCaseRow { "CyrillicEvenLast", 0x4be, 0x4bf }, LowerCaseRow { "CyrillicSingle", 0x4f8, 0x4f9 },
        LowerCaseRow { "ArmenianFirst", 0x531, 0x561 }, LowerCaseRow { "GeorgianLast", 0x10c5, 0x10f5 },
        LowerCaseRow { "LatinExtendedEven", 0x1e94, 0x1e95 }, LowerCaseRow { "CapitalSharpSUnchanged", 0x1e9e, 0x1e9e },
        LowerCaseRow { "VietnameseLast", 0x1ef8, 0x1ef9 }, LowerCaseRow { "GreekExtendedFirst", 0x1f08, 0x1f00 },
        LowerCaseRow { "GreekExtendedSingle", 0x1f59, 0x1f51 }, LowerCaseRow { "GreekExtendedGap", 0x1f5a, 0x1f5a },
        LowerCaseRow { "GreekExtendedLast", 0x1fe9, 0x1fe1 }, LowerCaseRow { "CircledFirst", 0x24b6, 0x24d0 },
        LowerCaseRow { "CircledLast", 0x24cf, 0x24e9 }, LowerCaseRow { "GlagoliticUnchanged", 0x2c00, 0x2c00 },
        LowerCaseRow { "FullWidthP", 0xff30, 0xff50 }, LowerCaseRow { "FullWidthLast", 0xff3a, 0xff5a },
        LowerCaseRow { "DeseretUnchanged", 0x10400, 0x10400 }),
    rowName);

// Walks every value from 0 to 10FFFF, surrogates included. The count catches an added or lost
// mapping that no row names. Each result must map to itself, otherwise lower-casing twice would
// differ from lower-casing once.
TEST(LowerCaseTest, TableHasExactly669MappingsThatAreAlreadyLowerCase)
{
    int numMappings = 0;
    for (char32_t v = 0; v <= 0x10ffff; ++v)
    {
        const char32_t lower = Ferrox::toLowerCaseCodePoint(v);
        if (lower != v)
        {
            ++numMappings;
            EXPECT_EQ(Ferrox::toLowerCaseCodePoint(lower), lower) << std::hex << "U+" << (std::uint32_t)v;
        }
    }
    EXPECT_EQ(numMappings, 669);
}

//==============================================================================
struct ValidityRow
{
    const char* name;
    std::string bytes;
    // If true, the text has to fill the buffer, and a NUL may stand only in the last byte. If
    // false, the scan ends at the first NUL and judges the bytes before it.
    bool wholeBuffer;
    bool expected;
};

class Utf8ValidityTest : public testing::TestWithParam<ValidityRow>
{
};

TEST_P(Utf8ValidityTest, JudgesTheBuffer)
{
    const auto& row = GetParam();
    // No terminator is added, so a read beyond the given size leaves the allocation.
    const auto bytes = exactCopy(row.bytes, false);

    EXPECT_EQ(Ferrox::String::isValidUTF8(bytes.get(), (int)row.bytes.size(), row.wholeBuffer), row.expected);
}

// Texts with a NUL give their length, as a std::string built from a bare literal would stop there.
// A stray continuation byte passes, and conversion keeps it as a character too. E2 41 42 fails
// here, although conversion turns it into 02. F4 90 80 80 has a valid shape but fails for its
// value, 110000 hex. An empty buffer is valid.
INSTANTIATE_TEST_SUITE_P(Rows, Utf8ValidityTest,
                         testing::Values(ValidityRow { "NulInLastByteFillsBuffer", std::string("{}\0", 3), true, true },
                                         ValidityRow { "NulInsideDoesNotFillBuffer", std::string("{\0}", 3), true,
                                                       false },
                                         ValidityRow { "NulInsideEndsPrefixScan", std::string("{\0}", 3), false, true },
                                         ValidityRow { "NoTerminatorFillsBuffer", "h\xc3\xa9", true, true },
                                         ValidityRow { "HighestCodePoint", "\xf4\x8f\xbf\xbf", true, true },
                                         ValidityRow { "AboveHighestCodePoint", "\xf4\x90\x80\x80", true, false },
                                         ValidityRow { "ByteFE", "a\xfe", false, false },
                                         ValidityRow { "FiveByteLead", "\xf8\x88\x80\x80\x80", false, false },
                                         ValidityRow { "StrayContinuationPasses",
                                                       "\x80"
                                                       "a",
                                                       true, true },
                                         ValidityRow { "MissingContinuation", "\xe2\x41\x42", false, false },
                                         ValidityRow { "SequenceCutByBufferEnd", "a\xe2\x82", false, false },
                                         ValidityRow { "EmptyBuffer", "", true, true }),
                         rowName);

} // namespace
