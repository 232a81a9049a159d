/*
 * Tests the Base64 functions through two helpers, encode and decode, which turn a refusal into the
 * text "<null>" and check the reported length on the way. Fixed rows cover known pairs and
 * malformed texts, and single tests cover the String forms and custom alphabets. The last test
 * feeds mutated encodings back into the decoder, so the checks inside the helpers run there on
 * thousands of inputs.
 */
#include "core/Base64.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using Ferrox::String;

namespace
{

// Gives the Base64 text of the bytes, or "<null>" when the encoder returns no buffer. The length
// reported through the out parameter must agree with the position of the terminating NUL.
std::string encode(const std::string& bytes)
{
    // Starts at a value no real text can have, so a call that leaves the length unset fails the
    // check below.
    std::int64_t length = -1;
    auto text = Ferrox::base64Encode(bytes.data(), static_cast<std::int64_t>(bytes.size()),
                                     Ferrox::base64StandardAlphabet, length);

    if (text == nullptr)
        return "<null>";

    EXPECT_EQ(length, static_cast<std::int64_t>(std::strlen(text.get())));
    return text.get();
}

/** The decoded bytes, or "<null>" when the decoder refuses the text. */
std::string decode(const std::string& text)
{
    std::int64_t length = -1;
    auto bytes = Ferrox::base64Decode(text.data(), static_cast<std::int64_t>(text.size()), length);

    if (bytes == nullptr)
    {
        // A refusal must also reset the length to 0; the -1 set above would show that it did not.
        EXPECT_EQ(length, 0);
        return "<null>";
    }

    // The terminator lies one past the announced length and is not counted in it: "Zg==" gives
    // length 1, with the NUL at index 1.
    EXPECT_EQ(bytes.get()[length], 0) << "the decoded bytes are NUL-terminated";
    // Built from pointer and length, because decoded bytes may themselves contain zeros, as in the
    // "Zeros" row.
    return std::string(bytes.get(), static_cast<std::size_t>(length));
}

// One pair that must convert both ways. The fields are std::string so that a row can hold NUL
// bytes, which a plain C string would cut short.
struct VectorRow
{
    const char* name;
    std::string bytes;
    std::string text;
};

class Base64VectorTest : public testing::TestWithParam<VectorRow>
{
};

// Checks both directions from the same row, so an error made alike by encoder and decoder cannot
// cancel out as it could in a round trip.
TEST_P(Base64VectorTest, EncodesAndDecodes)
{
    const auto& row = GetParam();
    EXPECT_EQ(encode(row.bytes), row.text);
    EXPECT_EQ(decode(row.text), row.bytes);
}

// RFC 4648 section 10, and binary bytes that use the last digits of the alphabet.
INSTANTIATE_TEST_SUITE_P(
    Rows, Base64VectorTest,
    testing::Values(VectorRow { "Empty", "", "" }, VectorRow { "F", "f", "Zg==" }, VectorRow { "Fo", "fo", "Zm8=" },
                    VectorRow { "Foo", "foo", "Zm9v" }, VectorRow { "Foob", "foob", "Zm9vYg==" },
                    VectorRow { "Fooba", "fooba", "Zm9vYmE=" }, VectorRow { "Foobar", "foobar", "Zm9vYmFy" },
                    VectorRow { "Man", "Man", "TWFu" }, VectorRow { "Ma", "Ma", "TWE=" },
                    VectorRow { "M", "M", "TQ==" }, VectorRow { "HighBytes", std::string("\xfb\xff\xbf", 3), "+/+/" },
                    VectorRow { "Zeros", std::string("\0\0\0\0", 4), "AAAAAA==" }),
    rowName);

// A text the decoder must refuse as a whole, without returning the part that came before the
// fault.
struct MalformedRow
{
    const char* name;
    std::string text;
};

class Base64MalformedTest : public testing::TestWithParam<MalformedRow>
{
};

TEST_P(Base64MalformedTest, RefusesTheText)
{
    EXPECT_EQ(decode(GetParam().text), "<null>");
}

// The rows break one of three rules: the length is a multiple of four, padding stands only at the
// very end and is at most two characters, and the other characters come from the alphabet.
// "TWFuTQ" has six characters, so missing padding is not filled in, and white space is not
// skipped.
INSTANTIATE_TEST_SUITE_P(
    Rows, Base64MalformedTest,
    testing::Values(MalformedRow { "NotAMultipleOfFour", "TWFuTQ" }, MalformedRow { "OneCharacter", "T" },
                    MalformedRow { "PaddingInTheMiddle", "TQ==TWFu" }, MalformedRow { "PaddingBeforeData", "TW=u" },
                    MalformedRow { "ThreePaddings", "T===" }, MalformedRow { "OnlyPadding", "====" },
                    MalformedRow { "LeadingPadding", "=TWF" }, MalformedRow { "Space", "TW Fu" },
                    MalformedRow { "LineBreak", "TWFu\nTWFu" }, MalformedRow { "UrlAlphabet", "-_-_" },
                    MalformedRow { "EmbeddedNul", std::string("TW\0u", 4) }, MalformedRow { "HighByte", "TWF\xc3" }),
    rowName);

TEST(Base64Test, StringFormsRoundTrip)
{
    // The accented letter takes two bytes in UTF-8, so the text has 13 bytes: four full groups and
    // one byte over, hence 20 characters ending in "==".
    const String text("h\xc3\xa9llo | Pack");
    const auto encoded = Ferrox::base64EncodeString(text);
    EXPECT_EQ(encoded, String("aMOpbGxvIHwgUGFjaw=="));
    EXPECT_EQ(Ferrox::base64DecodeString(encoded), text);
    // With String results a refusal shows as a null String, and a null input stays null instead of
    // becoming empty.
    EXPECT_TRUE(Ferrox::base64DecodeString(String("#bad")).isNull());
    EXPECT_TRUE(Ferrox::base64EncodeString(String()).isNull());

    std::int64_t length = 0;
    auto bytes = Ferrox::Base64::decode("Zm9vYmFy", 8, length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes.get(), 6), "foobar");
    EXPECT_STREQ(Ferrox::Base64::encode("foobar", 6).get(), "Zm9vYmFy");
}

TEST(Base64Test, OwnAlphabetsAndPadding)
{
    // The URL-safe alphabet with "." as padding.
    const char* const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";
    std::int64_t length = 0;
    // The digits are 62, 63 and 60, in bits 111110 111111 111100. The first 16 bits are FB FF, and
    // the "." stands for the missing third byte.
    auto bytes = Ferrox::base64Decode("-_8.", 4, length, alphabet);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes.get(), static_cast<std::size_t>(length)), "\xfb\xff");

    // The padding character belongs to the alphabet, its 65th character, so "=" is an unknown
    // character here.
    EXPECT_EQ(Ferrox::base64Decode("TQ==", 4, length, alphabet), nullptr);
    // An alphabet with too few characters is refused before it can serve as a table.
    EXPECT_EQ(Ferrox::base64Decode("TQ==", 4, length, "short"), nullptr);
}

// Random and mutated text: the decoder either refuses it or gives exactly the announced bytes, and the
// sanitizer build checks that no byte outside the buffers is touched.
TEST(Base64Test, SurvivesRandomAndMutatedText)
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(20240611);
    const std::string alphabetAndNoise = std::string(Ferrox::base64StandardAlphabet) + " \n\t\r-_.\x80\xff";

    for (int round = 0; round < 4000; ++round)
    {
        // Lengths run from 0 to 39, which covers the empty input and the three possible remainders
        // modulo 3.
        std::string bytes(random() % 40, 0);

        for (auto& byte : bytes)
            byte = static_cast<char>(random());

        auto text = encode(bytes);
        ASSERT_EQ(decode(text), bytes);

        const auto mutations = 1 + random() % 3;

        // An erasure can empty the text, and the next step would then take a remainder by zero, so
        // the loop stops there.
        for (unsigned m = 0; m < mutations && !text.empty(); ++m)
        {
            switch (random() % 3)
            {
                case 0:
                    text[random() % text.size()] = alphabetAndNoise[random() % alphabetAndNoise.size()];
                    break;
                case 1:
                    text.erase(random() % text.size(), 1);
                    break;
                default:
                    // The position may equal the size, which appends a character after the last
                    // one.
                    text.insert(random() % (text.size() + 1), 1, alphabetAndNoise[random() % alphabetAndNoise.size()]);
                    break;
            }
        }

        const auto decoded = decode(text);

        if (decoded != "<null>")
        {
            // Some mutations leave a valid text, so acceptance is no error, but the size must
            // follow from the text: "TQ==" gives 4 / 4 * 3 - 2 = 1 byte.
            EXPECT_EQ(decoded.size(), text.size() / 4 * 3 - (text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0));
        }
    }
}

} // namespace
