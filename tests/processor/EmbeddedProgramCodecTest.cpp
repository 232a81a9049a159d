/*
 * Tests the codec that turns a program into text and back, from both sides. One test decodes the
 * codec's own output; the others feed it text built here by zlibBase64, so the accepted format is
 * pinned independently of the encoder. Input that is refused has to give a null variant.
 */
#include "processor/EmbeddedProgramCodec.h"

#include "core/JSON.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

namespace
{
using Ferrox::String;
using Ferrox::Variant;

String zlibBase64(const juce::String& text)
{
    juce::MemoryOutputStream out(256);
    {
        // The inner scope destroys the compressor before `out` is read, because its destructor
        // flushes the remaining compressed bytes. Read earlier, the data could be cut short.
        juce::GZIPCompressorOutputStream zlib(out, 9);
        zlib.write(text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    return String(juce::Base64::toBase64(out.getData(), out.getDataSize()));
}

TEST(EmbeddedProgramCodecTest, DecodingAnEncodedProgramGivesItsJSONObject)
{
    Ferrox::Program program(String("Trace"), 3, String("NeuralTraceModel"));
    program.setValue(1, 0.25f);
    program.addMetadata(String("TraceType"), Variant(String("Amp")));
    const auto decoded = EmbeddedProgramCodec::decode(EmbeddedProgramCodec::encode(program));
    ASSERT_TRUE(decoded.isObject());
    Variant expected;
    program.writeToJSON(expected);
    // Compared as JSON text, so a difference in any value or in the order of the keys fails.
    EXPECT_EQ(Ferrox::JSON::toString(decoded), Ferrox::JSON::toString(expected));
}

TEST(EmbeddedProgramCodecTest, CompressedObjectDecodes)
{
    const auto decoded = EmbeddedProgramCodec::decode(zlibBase64("{\"a\": 1}"));
    ASSERT_TRUE(decoded.isObject());
    EXPECT_EQ(decoded.getObjectReference().getValue("a").getInt(), 1);
}

struct NullCase
{
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    String text;
};

class EmbeddedProgramNullCases : public testing::TestWithParam<NullCase>
{
};

TEST_P(EmbeddedProgramNullCases, GiveTheNullVariant)
{
    EXPECT_TRUE(EmbeddedProgramCodec::decode(GetParam().text).isNull());
}

// The rows fail at different stages: no compression, valid JSON that is an array, a blank ahead of
// an otherwise good object, JSON cut off early, and text that is not Base64.
INSTANTIATE_TEST_SUITE_P(Texts, EmbeddedProgramNullCases,
                         testing::Values(NullCase { "Empty", String("") },
                                         NullCase { "Uncompressed", String(juce::Base64::toBase64("{\"a\": 1}")) },
                                         NullCase { "CompressedArray", zlibBase64("[1, 2]") },
                                         NullCase { "LeadingWhiteSpace", zlibBase64(" {\"a\": 1}") },
                                         NullCase { "BrokenJSON", zlibBase64("{\"a\": ") },
                                         NullCase { "NotBase64", String("!!!!") }),
                         [](const testing::TestParamInfo<NullCase>& row) { return std::string(row.param.name); });

TEST(EmbeddedProgramCodecTest, InflationBeyondTheCapGivesTheNullVariant)
{
    // 4 MiB of blanks inside an object compress to a few kilobytes.
    const juce::String big = "{\"a\": \"" + juce::String::repeatedString(" ", 4 << 20) + "\"}";
    const auto text = zlibBase64(big);
    EXPECT_LT(text.length(), 20000);
    // The inflated text is a little over 4194304 bytes against a cap of 1048576. The same text
    // decodes with the default cap below, so the cap alone causes the null.
    EXPECT_TRUE(EmbeddedProgramCodec::decode(text, 1 << 20).isNull());
    EXPECT_TRUE(EmbeddedProgramCodec::decode(text).isObject());
}
} // namespace
