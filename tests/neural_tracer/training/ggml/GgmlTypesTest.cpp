/*
 * Pins down the number formats that the tensor code rests on: half-precision conversion, the table
 * of type traits, row sizes, quantized block layouts and the dot products. Expected values are
 * either literal bit patterns or come from slow reference code written out in the tests. The
 * conversion and layout tests compare exactly, because rounding and byte order are part of what is
 * promised; only the quantized dot products get a tolerance. Fixtures whose tests convert halves
 * fill the process-wide half tables before their first test. Parameterized suites take one row per
 * type or value and use its name as the test name.
 */
#include "neural_tracer/training/ggml/GgmlTypes.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlQuants.h"
#include "neural_tracer/training/ggml/GgmlTestSupport.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Ferrox::test::ensureGgmlTables;

class GgmlTypesTest : public testing::Test
{
protected:
    // Runs once before the suite's first test, because half conversions read tables that are empty
    // until then.
    static void SetUpTestSuite() { ensureGgmlTables(); }
};

bool isHalfNaN(ggml_fp16_t h)
{
    // An exponent of all ones with a zero mantissa is infinity, so 0x7C00 gives false and 0x7C01
    // gives true.
    return (h & 0x7C00) == 0x7C00 && (h & 0x03FF) != 0;
}

TEST_F(GgmlTypesTest, EveryHalfPatternRoundTripsAndNaNsBecomeQuiet)
{
    for (int i = 0; i < ggml_half_table_size; ++i)
    {
        const auto h = static_cast<ggml_fp16_t>(i);
        const float f = ggml_fp16_to_fp32(h);
        // Bits are compared instead of values: a NaN would never equal itself, and -0 would pass
        // for +0.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(ggml_compute_fp16_to_fp32(h))) << i;
        // A NaN keeps its sign but loses its payload, so 0xFC01 comes back as 0xFE00. Each other
        // pattern must return unchanged.
        const ggml_fp16_t expected = isHalfNaN(h) ? static_cast<ggml_fp16_t>((h & 0x8000) | 0x7E00) : h;
        ASSERT_EQ(ggml_fp32_to_fp16(f), expected) << i;
    }
}

struct HalfConversionRow
{
    const char* name;
    float value;
    ggml_fp16_t expected;
};

class GgmlHalfConversionTest : public testing::TestWithParam<HalfConversionRow>
{
};

TEST_P(GgmlHalfConversionTest, RoundsToNearestEven)
{
    EXPECT_EQ(ggml_fp32_to_fp16(GetParam().value), GetParam().expected);
}

const float quarterSubnormal = std::ldexp(1.0f, -25); // half of the smallest half subnormal

// The rows sit on rounding borders. Near 65504 halves are 32 apart, so 65519 still rounds down
// while the tie at 65520 becomes infinity. Near 1 they are 2^-10 apart: 1 + 2^-11 lies between
// 0x3C00 and 0x3C01 and goes down to the even 0x3C00, and 1 + 3 * 2^-11 lies between 0x3C01 and
// 0x3C02 and goes up to the even 0x3C02.
INSTANTIATE_TEST_SUITE_P(
    Anchors, GgmlHalfConversionTest,
    testing::Values(HalfConversionRow { "One", 1.0f, 0x3C00 }, HalfConversionRow { "MinusZero", -0.0f, 0x8000 },
                    HalfConversionRow { "LargestHalf", 65504.0f, 0x7BFF },
                    HalfConversionRow { "JustBelowOverflowTie", 65519.0f, 0x7BFF },
                    HalfConversionRow { "OverflowTie", 65520.0f, 0x7C00 },
                    HalfConversionRow { "Infinity", std::numeric_limits<float>::infinity(), 0x7C00 },
                    HalfConversionRow { "NegativeNaN", -std::numeric_limits<float>::quiet_NaN(), 0xFE00 },
                    HalfConversionRow { "SignallingNaN", std::bit_cast<float>(0x7F800001u), 0x7E00 },
                    HalfConversionRow { "TieBelowSmallestSubnormal", quarterSubnormal, 0x0000 },
                    HalfConversionRow { "JustAboveTie", std::nextafter(quarterSubnormal, 1.0f), 0x0001 },
                    HalfConversionRow { "TieToEvenDown", 1.0f + std::ldexp(1.0f, -11), 0x3C00 },
                    HalfConversionRow { "TieToEvenUp", 1.0f + 3.0f * std::ldexp(1.0f, -11), 0x3C02 },
                    HalfConversionRow { "SmallestNormal", std::ldexp(1.0f, -14), 0x0400 }),
    rowName);

TEST_F(GgmlTypesTest, RowConversionsHandleTheTail)
{
    // Seven values do not fill a block of eight, so the leftover elements are converted too. Each
    // value is exact in half precision, which allows comparing with == after the round trip.
    const std::vector<float> x { 1.0f, -2.0f, 0.5f, 65504.0f, 3.0f, -0.25f, 7.0f };
    std::vector<ggml_fp16_t> h(x.size());
    std::vector<float> back(x.size());
    ggml_fp32_to_fp16_row(x.data(), h.data(), static_cast<int>(x.size()));
    ggml_fp16_to_fp32_row(h.data(), back.data(), static_cast<int>(x.size()));
    EXPECT_EQ(back, x);
}

struct TraitsRow
{
    const char* name;
    ggml_type type;
    int blckSize;
    std::size_t typeSize;
    bool quantized;
    bool hasToFloat;
    // Covers from_float and from_float_reference alike: a type has both or neither.
    bool hasFromFloat;
    bool hasVecDot;
    // The type the second operand of vec_dot must be in; it can differ from the row's own type, as
    // for q4_0 with q8_0.
    ggml_type vecDotType;
};

class GgmlTraitsTest : public testing::TestWithParam<TraitsRow>
{
};

TEST_P(GgmlTraitsTest, MatchesTheTable)
{
    const auto& row = GetParam();
    const ggml_type_traits& traits = ggml_get_type_traits(row.type);
    EXPECT_STREQ(traits.type_name, row.name);
    EXPECT_EQ(traits.blck_size, row.blckSize);
    EXPECT_EQ(traits.type_size, row.typeSize);
    EXPECT_EQ(traits.is_quantized, row.quantized);
    // For the functions only their presence is checked here; what they compute is tested further
    // down.
    EXPECT_EQ(traits.to_float != nullptr, row.hasToFloat);
    EXPECT_EQ(traits.from_float != nullptr, row.hasFromFloat);
    EXPECT_EQ(traits.from_float_reference != nullptr, row.hasFromFloat);
    EXPECT_EQ(traits.vec_dot != nullptr, row.hasVecDot);
    EXPECT_EQ(traits.vec_dot_type, row.vecDotType);
}

// Quantized sizes are the header plus the quants of 32 values. q4_0 has a 2-byte scale and 16
// bytes of nibbles, 18 in all; q5_1 has scale and minimum (4), high bits (4) and nibbles (16), 24
// in all; q8_1 has two floats and 32 bytes, 40 in all. The integer types have no dot product, yet
// their vec_dot_type reads F32.
INSTANTIATE_TEST_SUITE_P(
    Types, GgmlTraitsTest,
    testing::Values(TraitsRow { "f32", GGML_TYPE_F32, 1, 4, false, false, false, true, GGML_TYPE_F32 },
                    TraitsRow { "f16", GGML_TYPE_F16, 1, 2, false, true, true, true, GGML_TYPE_F16 },
                    TraitsRow { "q4_0", GGML_TYPE_Q4_0, 32, 18, true, true, true, true, GGML_TYPE_Q8_0 },
                    TraitsRow { "q4_1", GGML_TYPE_Q4_1, 32, 20, true, true, true, true, GGML_TYPE_Q8_1 },
                    TraitsRow { "q5_0", GGML_TYPE_Q5_0, 32, 22, true, true, true, true, GGML_TYPE_Q8_0 },
                    TraitsRow { "q5_1", GGML_TYPE_Q5_1, 32, 24, true, true, true, true, GGML_TYPE_Q8_1 },
                    TraitsRow { "q8_0", GGML_TYPE_Q8_0, 32, 34, true, true, true, true, GGML_TYPE_Q8_0 },
                    TraitsRow { "q8_1", GGML_TYPE_Q8_1, 32, 40, true, false, true, false, GGML_TYPE_Q8_1 },
                    TraitsRow { "i8", GGML_TYPE_I8, 1, 1, false, false, false, false, GGML_TYPE_F32 },
                    TraitsRow { "i16", GGML_TYPE_I16, 1, 2, false, false, false, false, GGML_TYPE_F32 },
                    TraitsRow { "i32", GGML_TYPE_I32, 1, 4, false, false, false, false, GGML_TYPE_F32 }),
    rowName);

TEST_F(GgmlTypesTest, ReservedIdsHaveEmptyTraits)
{
    // Ids inside the range but without a type return an empty entry instead of throwing. Its block
    // size is 0, so code that divides by blck_size must rule these ids out first.
    for (const int id : { 4, 5, 10, 11, 12, 13, 14, 15 })
    {
        const ggml_type_traits& traits = ggml_get_type_traits(static_cast<ggml_type>(id));
        EXPECT_EQ(traits.type_name, nullptr) << id;
        EXPECT_EQ(traits.blck_size, 0) << id;
        EXPECT_EQ(traits.type_size, 0u) << id;
        EXPECT_EQ(traits.to_float, nullptr) << id;
        EXPECT_EQ(traits.vec_dot, nullptr) << id;
    }
    // GGML_TYPE_COUNT is the first id past the range and has to be refused.
    EXPECT_EQ(Ferrox::test::failedCondition([] { ggml_get_type_traits(GGML_TYPE_COUNT); }),
              "type >= 0 && type < GGML_TYPE_COUNT");
}

TEST_F(GgmlTypesTest, RowSizesPadOneElementTypes)
{
    // Rows of one-element types are padded by element count: 5 floats take the room of 8 (32
    // bytes), 9 halves that of 16 (32 bytes), and a single i32 that of 4 (16 bytes). Five i8
    // values take only 8 bytes, so the result is not always a multiple of 16.
    EXPECT_EQ(ggml_row_size(GGML_TYPE_F32, 5), 32u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_F32, 8), 32u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_F16, 5), 16u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_F16, 9), 32u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_I8, 5), 8u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_I16, 5), 16u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_I32, 1), 16u);
    // Quantized rows are whole blocks without padding: 64 values are 2 blocks of 34 bytes.
    EXPECT_EQ(ggml_row_size(GGML_TYPE_Q8_0, 64), 68u);
    EXPECT_EQ(ggml_row_size(GGML_TYPE_Q4_0, 32), 18u);
    EXPECT_EQ(ggml_padded_row_size(5, 4, GGML_TYPE_F32), 32u);
}

// Quantized blocks ------------------------------------------------------------------------------------

struct QuantRow
{
    const char* name;
    ggml_type type;
    // A block of 32 values that the type stores exactly, and the bytes its quants must have.
    float (*value)(int j);
    std::vector<std::uint8_t> quantBytes; // qs (and qh for q5) of that block, in field order
    // The bytes of the same field for a block of 32 zeros.
    std::vector<std::uint8_t> zeroQuantBytes;
};

std::vector<std::uint8_t> repeatByte(std::uint8_t byte, std::size_t count)
{
    return std::vector<std::uint8_t>(count, byte);
}

std::vector<std::uint8_t> nibblePairs()
{
    std::vector<std::uint8_t> bytes;
    // Byte j holds element j in its low nibble and element j + 16 in its high nibble. Both have
    // the quant j here, so byte 3 is 0x33.
    for (int j = 0; j < 16; ++j)
        bytes.push_back(static_cast<std::uint8_t>(j | (j << 4)));
    return bytes;
}

std::vector<std::uint8_t> withHighBits(std::uint32_t qh, std::vector<std::uint8_t> qs)
{
    std::vector<std::uint8_t> bytes(4 + qs.size());
    // The 32 high bits go in front of the nibbles in the machine's own byte order, as the block's
    // qh field lies in memory.
    std::memcpy(bytes.data(), &qh, 4);
    std::copy(qs.begin(), qs.end(), bytes.begin() + 4);
    return bytes;
}

std::vector<std::uint8_t> signedRamp()
{
    std::vector<std::uint8_t> bytes;
    // Runs from 127 down to 127 - 248 = -121, which stays within a signed byte.
    for (int j = 0; j < 32; ++j)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(127 - 8 * j)));
    return bytes;
}

// Offset of the quants inside a block and their byte count.
std::pair<std::size_t, std::size_t> quantField(ggml_type type)
{
    // The offset is the size of the header: one half for a scale, two for scale and minimum, two
    // floats for q8_1. The q5 counts of 20 include the 4 bytes of high bits. A type without a case
    // gets the q8_1 layout, so a new type needs its own.
    switch (type)
    {
        case GGML_TYPE_Q4_0:
            return { 2, 16 };
        case GGML_TYPE_Q4_1:
            return { 4, 16 };
        case GGML_TYPE_Q5_0:
            return { 2, 20 };
        case GGML_TYPE_Q5_1:
            return { 4, 20 };
        case GGML_TYPE_Q8_0:
            return { 2, 32 };
        default:
            return { 8, 32 };
    }
}

class GgmlQuantTest : public testing::TestWithParam<QuantRow>
{
protected:
    // This fixture does not derive from GgmlTypesTest, so it has to fill the tables itself.
    static void SetUpTestSuite() { ensureGgmlTables(); }

    const ggml_type_traits& traits() const { return ggml_get_type_traits(GetParam().type); }
};

TEST_P(GgmlQuantTest, ZeroBlockHasZeroScaleAndTheMidpointQuants)
{
    const auto& row = GetParam();
    const std::vector<float> zeros(32, 0.0f);
    // The filler 0xAB reveals bytes that from_float leaves unwritten.
    std::vector<std::uint8_t> block(traits().type_size, 0xAB);
    traits().from_float(zeros.data(), block.data(), 32);

    // Signed formats without a minimum store zero as their midpoint: q4_0 gives 0 + 8, so each
    // byte is 0x88, and q5_0 gives 16, which sets each high bit and leaves the nibbles 0.
    const auto [offset, count] = quantField(row.type);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + static_cast<std::ptrdiff_t>(offset),
                                        block.begin() + static_cast<std::ptrdiff_t>(offset + count)),
              row.zeroQuantBytes);
    // Every scale, minimum and sum field is zero (q4_0 and q5_0 divide by a negative number: -0).
    if (row.type == GGML_TYPE_Q8_1)
    {
        // q8_1 keeps d and s as floats, so its header cannot be read as halves like the others.
        const auto* q8 = reinterpret_cast<const block_q8_1*>(block.data());
        EXPECT_EQ(q8->d, 0.0f);
        EXPECT_EQ(q8->s, 0.0f);
    }
    else
        for (std::size_t field = 0; field < offset; field += sizeof(ggml_fp16_t))
        {
            ggml_fp16_t h = 0;
            // Copied out bytewise because the block is a plain byte buffer. The comparison with
            // 0.0f also accepts -0.
            std::memcpy(&h, block.data() + field, sizeof(h));
            EXPECT_EQ(ggml_fp16_to_fp32(h), 0.0f) << field;
        }

    if (traits().to_float != nullptr)
    {
        // Starts at 1 so that a value to_float leaves out would show.
        std::vector<float> back(32, 1.0f);
        traits().to_float(block.data(), back.data(), 32);
        EXPECT_EQ(back, zeros);
    }
}

TEST_P(GgmlQuantTest, ExactBlockHasTheDocumentedLayoutAndRoundTrips)
{
    const auto& row = GetParam();
    std::vector<float> x(32);
    for (int j = 0; j < 32; ++j)
        x[static_cast<std::size_t>(j)] = row.value(j);
    std::vector<std::uint8_t> block(traits().type_size);
    // The row's values make the scale exactly 1, so quantizing loses nothing and the round trip
    // below can demand equality.
    traits().from_float(x.data(), block.data(), 32);

    const auto [offset, count] = quantField(row.type);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + static_cast<std::ptrdiff_t>(offset),
                                        block.begin() + static_cast<std::ptrdiff_t>(offset + count)),
              row.quantBytes);
    if (traits().to_float != nullptr)
    {
        std::vector<float> back(32);
        traits().to_float(block.data(), back.data(), 32);
        EXPECT_EQ(back, x);
    }
}

TEST_P(GgmlQuantTest, QuantizingFortyValuesWritesOneBlockOnly)
{
    // 40 values are one block of 32 and 8 left over. The leftover values must be dropped, not
    // written as a partial block.
    std::vector<float> x(40);
    for (std::size_t j = 0; j < x.size(); ++j)
        x[j] = static_cast<float>(j) * 0.37f - 5.0f;
    const std::size_t blockBytes = traits().type_size;
    // Room for two blocks, so that a write past the first one hits filler bytes and not foreign
    // memory.
    std::vector<std::uint8_t> blocks(2 * blockBytes, 0xAB);
    traits().from_float(x.data(), blocks.data(), 40);
    // Checks that the first block was written at all; otherwise the check of the second would
    // prove nothing.
    EXPECT_NE(std::vector<std::uint8_t>(blocks.begin(), blocks.begin() + static_cast<std::ptrdiff_t>(blockBytes)),
              repeatByte(0xAB, blockBytes));
    EXPECT_EQ(std::vector<std::uint8_t>(blocks.begin() + static_cast<std::ptrdiff_t>(blockBytes), blocks.end()),
              repeatByte(0xAB, blockBytes));

    if (traits().to_float != nullptr)
    {
        // Dequantizing follows the same rule: elements 32 to 39 must keep the marker 99.
        std::vector<float> back(40, 99.0f);
        traits().to_float(blocks.data(), back.data(), 40);
        for (std::size_t j = 32; j < 40; ++j)
            EXPECT_EQ(back[j], 99.0f) << j;
    }
}

// Each value function yields a scale of 1, so the expected quants can be read straight from the
// inputs. For q5_1 the values run from 0 to 31: the minimum is 0, the scale 31 / 31 = 1 and the
// quant of element j is j. With zeros the formats that store a minimum need no midpoint, hence
// their zero bytes.
INSTANTIATE_TEST_SUITE_P(
    Types, GgmlQuantTest,
    testing::Values(
        // d = -8 / -8 = 1 and q = x + 8.
        QuantRow { "q4_0", GGML_TYPE_Q4_0, [](int j) { return static_cast<float>(j % 16 - 8); }, nibblePairs(),
                   repeatByte(0x88, 16) },
        // d = 15 / 15 = 1, m = 0 and q = x.
        QuantRow { "q4_1", GGML_TYPE_Q4_1, [](int j) { return static_cast<float>(j % 16); }, nibblePairs(),
                   repeatByte(0x00, 16) },
        // d = -16 / -16 = 1 and q = x + 16 = j: bit 4 is set for elements 16 to 31.
        QuantRow { "q5_0", GGML_TYPE_Q5_0, [](int j) { return static_cast<float>(j - 16); },
                   withHighBits(0xFFFF0000u, nibblePairs()), withHighBits(0xFFFFFFFFu, repeatByte(0x00, 16)) },
        QuantRow { "q5_1", GGML_TYPE_Q5_1, [](int j) { return static_cast<float>(j); },
                   withHighBits(0xFFFF0000u, nibblePairs()), withHighBits(0u, repeatByte(0x00, 16)) },
        // d = 127 / 127 = 1 and q = x.
        QuantRow { "q8_0", GGML_TYPE_Q8_0, [](int j) { return static_cast<float>(127 - 8 * j); }, signedRamp(),
                   repeatByte(0x00, 32) },
        QuantRow { "q8_1", GGML_TYPE_Q8_1, [](int j) { return static_cast<float>(127 - 8 * j); }, signedRamp(),
                   repeatByte(0x00, 32) }),
    rowName);

TEST_F(GgmlTypesTest, Q81StoresTheScaledSumOfItsQuants)
{
    std::vector<float> x(32);
    for (int j = 0; j < 32; ++j)
        x[static_cast<std::size_t>(j)] = static_cast<float>(127 - 8 * j);
    block_q8_1 block {};
    quantize_row_q8_1_reference(x.data(), &block, 32);
    EXPECT_EQ(block.d, 1.0f);
    // The quants sum to 4064 - 3968 = 96, and with a scale of 1 the stored sum is 96 as well.
    EXPECT_EQ(block.s, 127.0f * 32 - 8.0f * (31 * 32 / 2));
}

// q8_1 has no dot product of its own: it is the second operand of q4_1 and q5_1.
TEST_F(GgmlTypesTest, QuantizedDotProductsMatchTheDequantizedValues)
{
    for (const ggml_type type : { GGML_TYPE_Q4_0, GGML_TYPE_Q4_1, GGML_TYPE_Q5_0, GGML_TYPE_Q5_1, GGML_TYPE_Q8_0 })
    {
        const ggml_type_traits& xTraits = ggml_get_type_traits(type);
        // Seeded anew for each type, so the types all work on the same values.
        std::mt19937 random(7);
        std::uniform_real_distribution<float> uniform(-3.0f, 3.0f);
        constexpr int n = 64;
        std::vector<float> x(n), y(n);
        for (int j = 0; j < n; ++j)
        {
            x[static_cast<std::size_t>(j)] = uniform(random);
            y[static_cast<std::size_t>(j)] = uniform(random);
        }
        // The second operand is quantized in the type that vec_dot expects, not in the type under
        // test.
        const ggml_type_traits& yTraits = ggml_get_type_traits(xTraits.vec_dot_type);
        // 64 values make two blocks, so the buffers hold two of each.
        std::vector<std::uint8_t> qx(2 * xTraits.type_size), qy(2 * yTraits.type_size);
        xTraits.from_float(x.data(), qx.data(), n);
        yTraits.from_float(y.data(), qy.data(), n);

        std::vector<float> dx(n), dy(n);
        xTraits.to_float(qx.data(), dx.data(), n);
        if (yTraits.to_float != nullptr)
            yTraits.to_float(qy.data(), dy.data(), n);
        else // q8_1: d * q
            for (int b = 0; b < 2; ++b)
            {
                // q8_1 has no to_float, so its values are rebuilt here as scale times quant, block
                // by block.
                const auto* block = reinterpret_cast<const block_q8_1*>(qy.data()) + b;
                for (int j = 0; j < 32; ++j)
                    dy[static_cast<std::size_t>(32 * b + j)] = block->d * static_cast<float>(block->qs[j]);
            }

        // The reference uses the dequantized values, not the original floats, so the loss from
        // quantizing does not count as an error of the dot product.
        double expected = 0.0;
        for (int j = 0; j < n; ++j)
            expected += static_cast<double>(dx[static_cast<std::size_t>(j)]) * dy[static_cast<std::size_t>(j)];
        float result = 0.0f;
        xTraits.vec_dot(n, &result, qx.data(), qy.data());
        // The tolerance is relative to the result but never below 0.001, so a sum near zero does
        // not demand impossible accuracy.
        EXPECT_NEAR(result, expected, 1e-3 * std::max(1.0, std::fabs(expected))) << ggml_type_name(type);
    }
}

// Dot products ------------------------------------------------------------------------------------------

// The documented order, written out lane by lane.
float referenceDotF32(const std::vector<float>& x, const std::vector<float>& y)
{
    const int n = static_cast<int>(x.size());
    // The part handled in blocks of 32: for n = 37 it is 32, which leaves a tail of 5; below 32 it
    // is 0. y must be at least as long as x.
    const int blocked = n - n % 32;
    // Eight accumulators of four lanes; element i + 4 * k + l of a block always goes to lane l of
    // accumulator k.
    float sum[8][4] = {};
    for (int i = 0; i < blocked; i += 32)
        for (int k = 0; k < 8; ++k)
            for (int l = 0; l < 4; ++l)
                sum[k][l] += x[static_cast<std::size_t>(i + 4 * k + l)] * y[static_cast<std::size_t>(i + 4 * k + l)];
    // Folds the accumulators by halves: 4 to 7 onto 0 to 3, then 2 and 3 onto 0 and 1, then 1 onto
    // 0. Float addition is not associative, so another order could change the last bits.
    for (int l = 0; l < 4; ++l)
    {
        for (int k = 0; k < 4; ++k)
            sum[k][l] += sum[k + 4][l];
        for (int k = 0; k < 2; ++k)
            sum[k][l] += sum[k + 2][l];
        sum[0][l] += sum[1][l];
    }
    // The lanes are added in pairs, and only then do the tail products follow, one by one in
    // single precision.
    float result = (sum[0][0] + sum[0][1]) + (sum[0][2] + sum[0][3]);
    for (int i = blocked; i < n; ++i)
        result += x[static_cast<std::size_t>(i)] * y[static_cast<std::size_t>(i)];
    return result;
}

// Values of very different magnitudes, so that another summation order gives other bits.
std::vector<float> unevenValues(int n, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    // Factors from 2^-12 to 2^12 keep the magnitudes at 4096 or less, so the values also fit the
    // half range, which ends at 65504.
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<float> values(static_cast<std::size_t>(n));
    for (auto& v : values)
        v = std::ldexp(mantissa(random), exponent(random));
    return values;
}

TEST_F(GgmlTypesTest, FloatDotProductFollowsTheFixedOrder)
{
    // The lengths cover the empty input, tails without a block (3, 31), blocks without a tail (32,
    // 64) and both together (37, 100).
    for (const int n : { 0, 3, 31, 32, 37, 64, 100 })
    {
        const auto x = unevenValues(n, 1);
        const auto y = unevenValues(n, 2);
        // Starts at -1 so that n = 0 also has to write its result, which is 0.
        float result = -1.0f;
        ggml_vec_dot_f32(n, &result, x.data(), y.data());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(result), std::bit_cast<std::uint32_t>(referenceDotF32(x, y))) << n;
    }

    // Three products are added in order in single precision.
    const std::vector<float> x { 1e8f, 1.0f, -1e8f };
    const std::vector<float> ones(3, 1.0f);
    float result = -1.0f;
    ggml_vec_dot_f32(3, &result, x.data(), ones.data());
    // Floats near 1e8 are 8 apart, so adding 1 is lost and the sum is 0. Summing in double would
    // give 1.
    EXPECT_EQ(result, (1e8f + 1.0f) + -1e8f);
}

TEST_F(GgmlTypesTest, HalfDotProductAddsTheTailInDoublePrecision)
{
    // Tail only, one block only, and one block plus a tail of 13.
    for (const int n : { 3, 32, 45 })
    {
        const auto xf = unevenValues(n, 3);
        const auto yf = unevenValues(n, 4);
        std::vector<ggml_fp16_t> x(xf.size()), y(yf.size());
        ggml_fp32_to_fp16_row(xf.data(), x.data(), n);
        ggml_fp32_to_fp16_row(yf.data(), y.data(), n);
        // The reference works on the halves read back as floats, because the kernel sees the
        // rounded operands and not the original values.
        std::vector<float> xr(xf.size()), yr(yf.size());
        ggml_fp16_to_fp32_row(x.data(), xr.data(), n);
        ggml_fp16_to_fp32_row(y.data(), yr.data(), n);

        const int blocked = n - n % 32;
        // Cut to whole blocks, so that referenceDotF32 finds no tail and adds nothing in single
        // precision after the lanes.
        const std::vector<float> xb(xr.begin(), xr.begin() + blocked), yb(yr.begin(), yr.begin() + blocked);
        double expected = referenceDotF32(xb, yb);
        // Each tail product is rounded to float first and then added in double; the total is
        // rounded to float once, at the comparison.
        for (int i = blocked; i < n; ++i)
            expected += static_cast<double>(xr[static_cast<std::size_t>(i)] * yr[static_cast<std::size_t>(i)]);

        float result = -1.0f;
        ggml_vec_dot_f16(n, &result, x.data(), y.data());
        EXPECT_EQ(result, static_cast<float>(expected)) << n;
    }
}

TEST_F(GgmlTypesTest, HalfMatrixProductSplitsRowsOrColumnsAmongTasks)
{
    // 40 is one block of 32 plus a tail of 8, so both parts of the half dot product take part.
    constexpr int k = 40;
    // One shape has more rows and the other more columns, to exercise both ways of splitting the
    // work. Neither 37 nor 5 divides evenly among 3 tasks.
    for (const auto& [m, n] : { std::pair { 37, 5 }, std::pair { 5, 37 } })
    {
        const auto af = unevenValues(m * k, 5);
        // The second factor is stored as n rows of k values, so each result cell is the dot
        // product of two contiguous rows.
        const auto bf = unevenValues(n * k, 6);
        std::vector<ggml_fp16_t> a(af.size()), b(bf.size());
        ggml_fp32_to_fp16_row(af.data(), a.data(), m * k);
        ggml_fp32_to_fp16_row(bf.data(), b.data(), n * k);

        constexpr int nth = 3;
        std::vector<float> c(static_cast<std::size_t>(m * n), std::numeric_limits<float>::quiet_NaN());
        std::vector<int> writes(c.size(), 0);
        // The tasks run one after another here; what is tested is how the cells are divided, not
        // concurrent access.
        for (int ith = 0; ith < nth; ++ith)
        {
            // Each task gets a fresh output full of NaN, so the cells that are no longer NaN are
            // the ones it wrote. This works because the bounded inputs cannot produce a NaN
            // themselves.
            std::vector<float> share(c.size(), std::numeric_limits<float>::quiet_NaN());
            ggml_gemm_f16_out_f32(m, n, k, a.data(), b.data(), share.data(), ith, nth);
            for (std::size_t i = 0; i < c.size(); ++i)
                if (!std::isnan(share[i]))
                {
                    c[i] = share[i];
                    ++writes[i];
                }
        }

        for (int i = 0; i < m; ++i)
            for (int j = 0; j < n; ++j)
            {
                const auto index = static_cast<std::size_t>(i * n + j);
                float expected = 0.0f;
                ggml_vec_dot_f16(k, &expected, a.data() + i * k, b.data() + j * k);
                // Exactly one task may write each cell: 0 means a gap between the shares and 2 an
                // overlap.
                EXPECT_EQ(writes[index], 1) << m << "x" << n << " (" << i << ", " << j << ")";
                // Cell (i, j) must match the plain dot product of row i of a and row j of b
                // exactly, so splitting the work may not change the summation.
                EXPECT_EQ(c[index], expected) << m << "x" << n << " (" << i << ", " << j << ")";
            }
    }
}
} // namespace
