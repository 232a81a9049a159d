/*
 * Checks the building and splitting of text and the reading of numbers at their edges. The builder
 * tests follow the capacity across growth steps. Tokenizer and number cases are mostly table rows
 * run through one test body, with separate tests for cases that do not fit a row. Number rows go
 * through both the free functions and the String methods, which must agree.
 */
#include "core/NumberParsing.h"
#include "core/StringBuilder.h"
#include "core/StringTokenizer.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Ferrox::String;

namespace
{

TEST(StringBuilderTest, GrowsByDoublingTheUsablePart)
{
    Ferrox::StringBuilder builder;
    EXPECT_EQ(builder.getCapacity(), 128);

    // 300 bytes need 254 < 300 <= 508: one step from 128 to 509.
    const std::string block(300, 'x');
    builder.append(block.c_str());
    EXPECT_EQ(builder.getCapacity(), 509);
    EXPECT_EQ(builder.getNumBytes(), 300);

    // 300 + 208 = 508 bytes fill the usable part exactly, with one byte of the 509 held back. The
    // next byte doubles the usable part to 1016, so the capacity becomes 1016 + 1 = 1017.
    builder.append(std::string(208, 'y').c_str());
    EXPECT_EQ(builder.getCapacity(), 509);
    builder.append("z");
    EXPECT_EQ(builder.getCapacity(), 1017);

    const auto text = builder.toString();
    EXPECT_EQ(text.getNumBytes(), 509);
    EXPECT_TRUE(text.endsWith("yz"));
}

TEST(StringBuilderTest, AppendsFromAByteOffset)
{
    Ferrox::StringBuilder builder;
    // Offsets count bytes: 1 skips the h and keeps the two-byte letter whole. Offset 2 of abc
    // gives c, while 3 and 99 reach or pass the end and add nothing.
    builder.append(String("h\xc3\xa9llo"), 1).append("abc", 2).append("abc", 3).append("abc", 99);
    // A null String and a null pointer add nothing; a negative offset counts as 0, so the whole
    // abc is added.
    builder.append(String(), 0).append(static_cast<const char*>(nullptr)).append("abc", -4);
    EXPECT_EQ(builder.toString(), String("\xc3\xa9llocabc"));
    EXPECT_EQ(builder.getBytes()[builder.getNumBytes()], 0);
}

TEST(StringBuilderTest, EmptyBuilderGivesEmptyText)
{
    const Ferrox::StringBuilder builder;
    const auto text = builder.toString();
    EXPECT_FALSE(text.isNull());
    EXPECT_TRUE(text.isEmpty());
}

//==============================================================================
struct TokenRow
{
    const char* name;
    String text;
    String separator;
    bool returnSeparators;
    std::vector<std::string> tokens;
};

// Takes the tokenizer by value, since reading tokens uses it up. An endless tokenizer yields 100
// tokens, so the comparison fails and the test does not hang.
std::vector<std::string> tokensOf(Ferrox::StringTokenizer tokenizer)
{
    std::vector<std::string> tokens;

    // A bound stops a tokenizer that would never finish.
    while (tokenizer.hasMoreTokens() && tokens.size() < 100)
        tokens.push_back(tokenizer.nextToken().toStdString());

    return tokens;
}

class StringTokenizerTest : public testing::TestWithParam<TokenRow>
{
};

TEST_P(StringTokenizerTest, SplitsAtTheSeparator)
{
    const auto& row = GetParam();
    EXPECT_EQ(tokensOf(Ferrox::StringTokenizer(row.text, row.separator, row.returnSeparators)), row.tokens);
}

// Empty tokens are skipped at the start, in the middle and at the end. A separator of several
// bytes matches as a whole, so four semicolons are two separators with nothing between them. With
// returnSeparators, separators become tokens of their own and adjacent ones are not merged. A null
// or empty separator leaves the text as one token.
INSTANTIATE_TEST_SUITE_P(
    Rows, StringTokenizerTest,
    testing::Values(TokenRow { "Version", "1.2.3", ".", false, { "1", "2", "3" } },
                    TokenRow { "TrimmedAndSkipped", ".a..b.", ".", false, { "a", "b" } },
                    TokenRow { "TextSeparator", "x;;y", ";;", false, { "x", "y" } },
                    TokenRow { "PackInfo", ";;Pack;;;;Author;;", ";;", false, { "Pack", "Author" } },
                    TokenRow { "NoSeparator", "whole", ";", false, { "whole" } },
                    TokenRow { "ReturnsSeparators", "a\\b", "\\", true, { "a", "\\", "b" } },
                    TokenRow { "ReturnsEverySeparator", "\\\\a\\", "\\", true, { "\\", "\\", "a", "\\" } },
                    TokenRow {
                        "MultiByte", "\xc3\xa9|\xe2\x82\xac|x", "|", false, { "\xc3\xa9", "\xe2\x82\xac", "x" } },
                    TokenRow { "EmptyText", "", ".", false, {} }, TokenRow { "NullText", String(), ".", false, {} },
                    TokenRow { "EmptySeparator", "a.b", "", false, { "a.b" } },
                    TokenRow { "NullSeparator", "a.b", String(), false, { "a.b" } },
                    TokenRow { "NullSeparatorReturned", "a.b", String(), true, { "a.b" } }),
    rowName);

TEST(StringTokenizerTest, SplitsAtACharacter)
{
    EXPECT_EQ(tokensOf(Ferrox::StringTokenizer(String("|a||b|"), '|')), (std::vector<std::string> { "a", "b" }));
    EXPECT_EQ(tokensOf(Ferrox::StringTokenizer(String("a|b"), '|', true)),
              (std::vector<std::string> { "a", "|", "b" }));

    Ferrox::StringTokenizer done(String("a"), '|');
    (void)done.nextToken();
    EXPECT_FALSE(done.hasMoreTokens());
    // Asking past the last token gives empty text, not an error.
    EXPECT_TRUE(done.nextToken().isEmpty());
}

//==============================================================================
struct NumberRow
{
    const char* name;
    const char* text;
    int intValue;
    double doubleValue;
    bool isNumber;
};

class NumberParsingTest : public testing::TestWithParam<NumberRow>
{
};

TEST_P(NumberParsingTest, ReadsLikeStreamExtraction)
{
    const auto& row = GetParam();
    EXPECT_EQ(Ferrox::parseIntValue(row.text), row.intValue);
    EXPECT_DOUBLE_EQ(Ferrox::parseDoubleValue(row.text), row.doubleValue);
    EXPECT_EQ(Ferrox::isNumber(row.text), row.isNumber);
    EXPECT_EQ(String(row.text).getIntValue(), row.intValue);
    EXPECT_DOUBLE_EQ(String(row.text).getDoubleValue(), row.doubleValue);
}

// Integer reading stops at the first character that cannot belong to an integer: 2.5e1 gives 2,
// though it is 25 as a double. Trailing characters keep the leading value but make isNumber false,
// as in -7x. An exponent without digits spoils the whole double: 1e gives 0, while its integer is
// 1. Hex is not read, so 0x10 gives 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, NumberParsingTest,
    testing::Values(NumberRow { "LeadingSpace", " 42", 42, 42.0, true },
                    NumberRow { "TrailingLetters", "-7x", -7, -7.0, false }, NumberRow { "Empty", "", 0, 0.0, false },
                    NumberRow { "Letters", "abc", 0, 0.0, false }, NumberRow { "Exponent", "2.5e1", 2, 25.0, true },
                    NumberRow { "Decimal", "1.5", 1, 1.5, true },
                    NumberRow { "NegativeExponent", "-2e3", -2, -2000.0, true },
                    NumberRow { "LoneDot", ".", 0, 0.0, false }, NumberRow { "LoneMinus", "-", 0, 0.0, false },
                    NumberRow { "OpenExponent", "1e", 1, 0.0, false }, NumberRow { "LeadingPlus", "+3", 3, 3.0, true },
                    NumberRow { "LeadingZeros", "007", 7, 7.0, true }, NumberRow { "TwoDots", "1.5.2", 1, 1.5, false },
                    NumberRow { "Hex", "0x10", 0, 0.0, false }),
    rowName);

TEST(NumberParsingTest, CountedFormReadsOnlyItsBytes)
{
    EXPECT_TRUE(Ferrox::isNumber("12,", 2));
    EXPECT_FALSE(Ferrox::isNumber("12,", 3));
    // Well formed, but beyond the range of double, so it does not count as a number.
    EXPECT_FALSE(Ferrox::isNumber("1e999"));
    EXPECT_FALSE(Ferrox::isNumber("nan"));
    EXPECT_FALSE(Ferrox::isNumber("inf"));
    EXPECT_FALSE(Ferrox::isNumber(nullptr));
    EXPECT_EQ(Ferrox::parseIntValue(nullptr), 0);
    EXPECT_EQ(String().getIntValue(), 0);
}

} // namespace
