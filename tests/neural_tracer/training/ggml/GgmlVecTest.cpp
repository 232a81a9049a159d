/*
 * Checks the row primitives against per-element formulas, the standard library or a sibling
 * primitive. A parameterised table covers the arithmetic ones, a group of tests pins where tanh
 * switches from its approximation to the library, and a fixture prepares the half-precision tables
 * before the lookup functions are used. Comparisons are exact or bitwise where the order of
 * operations is fixed, and use a tolerance where a table or an approximation rounds.
 */
#include "neural_tracer/training/ggml/GgmlVec.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Ferrox::test::ensureGgmlTables;

// Lies far outside the results of the element-wise and tanh tests, so an element still holding it
// was not written.
constexpr float sentinel = -12345.0f;

// Each value is computed from its index instead of by repeated addition, so rounding errors do not
// build up along the row.
std::vector<float> ramp(int n, float start, float step)
{
    std::vector<float> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values[static_cast<std::size_t>(i)] = start + step * static_cast<float>(i);
    return values;
}

// Pairs a primitive with the scalar formula for one of its elements. The lambdas bring primitives
// with different parameter lists to one signature, and ignore the arguments they do not need.
struct ElementWiseRow
{
    const char* name;
    // Runs the primitive on (n, out, x, y); out holds y's values on entry for the accumulating forms.
    std::function<void(int, float*, const float*, const float*)> primitive;
    // Here out is the element's value before the call, which the test sets equal to y.
    std::function<float(float out, float x, float y)> formula;
};

class GgmlElementWiseTest : public testing::TestWithParam<ElementWiseRow>
{
};

TEST_P(GgmlElementWiseTest, EqualsTheElementFormulaAtEveryLength)
{
    const auto& row = GetParam();
    // The lengths lie below, on and just above multiples of 4 and 32, so whole blocks, leftovers
    // and rows made of leftovers alone are all run.
    for (const int n : { 1, 3, 4, 31, 32, 33, 67, 100 })
    {
        const auto x = ramp(n, -3.7f, 0.173f);
        const auto y = ramp(n, 2.1f, -0.091f);
        std::vector<float> out(y.begin(), y.end());
        // The extra element has to be appended before data() is taken, because push_back may move
        // the storage.
        out.push_back(sentinel);
        row.primitive(n, out.data(), x.data(), y.data());
        for (int i = 0; i < n; ++i)
        {
            const auto k = static_cast<std::size_t>(i);
            // y[k] is passed twice because out began as a copy of y; out[k] itself already holds
            // the result.
            ASSERT_EQ(out[k], row.formula(y[k], x[k], y[k])) << row.name << " n=" << n << " i=" << i;
        }
        EXPECT_EQ(out.back(), sentinel) << row.name << " wrote past n=" << n;
    }
}

// With n = 0 even the primitives that ignore their old output, such as Set, must not write the
// first element.
TEST_P(GgmlElementWiseTest, LeavesTheOutputAloneForNoElements)
{
    float out = sentinel;
    const float x = 1.0f;
    GetParam().primitive(0, &out, &x, &x);
    EXPECT_EQ(out, sentinel);
}

INSTANTIATE_TEST_SUITE_P(
    Primitives, GgmlElementWiseTest,
    testing::Values(
        ElementWiseRow { "Set", [](int n, float* o, const float*, const float*) { ggml_vec_set_f32(n, o, 0.5f); },
                         [](float, float, float) { return 0.5f; } },
        ElementWiseRow { "Copy", [](int n, float* o, const float* x, const float*) { ggml_vec_cpy_f32(n, o, x); },
                         [](float, float x, float) { return x; } },
        ElementWiseRow { "AccumulateValue",
                         [](int n, float* o, const float*, const float*) { ggml_vec_acc1_f32(n, o, 0.3f); },
                         [](float o, float, float) { return o + 0.3f; } },
        ElementWiseRow { "Accumulate", [](int n, float* o, const float* x, const float*) { ggml_vec_acc_f32(n, o, x); },
                         [](float o, float x, float) { return o + x; } },
        ElementWiseRow { "AddValue",
                         [](int n, float* o, const float* x, const float*) { ggml_vec_add1_f32(n, o, x, 0.3f); },
                         [](float, float x, float) { return x + 0.3f; } },
        ElementWiseRow { "Add", [](int n, float* o, const float* x, const float* y) { ggml_vec_add_f32(n, o, x, y); },
                         [](float, float x, float y) { return x + y; } },
        ElementWiseRow { "Subtract",
                         [](int n, float* o, const float* x, const float* y) { ggml_vec_sub_f32(n, o, x, y); },
                         [](float, float x, float y) { return x - y; } },
        ElementWiseRow { "Multiply",
                         [](int n, float* o, const float* x, const float* y) { ggml_vec_mul_f32(n, o, x, y); },
                         [](float, float x, float y) { return x * y; } },
        ElementWiseRow { "Divide",
                         [](int n, float* o, const float* x, const float* y) { ggml_vec_div_f32(n, o, x, y); },
                         [](float, float x, float y) { return x / y; } },
        ElementWiseRow { "Scale", [](int n, float* o, const float*, const float*) { ggml_vec_scale_f32(n, o, 1.7f); },
                         [](float o, float, float) { return o * 1.7f; } },
        ElementWiseRow { "MultiplyAdd",
                         [](int n, float* o, const float* x, const float*) { ggml_vec_mad_f32(n, o, x, 1.3f); },
                         [](float o, float x, float)
                         {
                             // A fused multiply-add would round once instead of twice and could
                             // differ in the last bit, which the exact comparison would report.
                             const float product = x * 1.3f; // rounded before the addition
                             return o + product;
                         } },
        // In place: the output is also the first operand.
        ElementWiseRow { "AddInPlace",
                         [](int n, float* o, const float*, const float* y) { ggml_vec_add_f32(n, o, o, y); },
                         [](float o, float, float y) { return o + y; } }),
    rowName);

// Floats near 1e8 are 8 apart, so 1e8 + 1 rounds back to 1e8 and a single-precision total would be
// 0 instead of 4.
TEST(GgmlVecTest, SumAccumulatesInDoublePrecision)
{
    // In single precision the ones vanish next to 1e8.
    std::vector<float> x { 1e8f, 1.0f, 1.0f, 1.0f, 1.0f, -1e8f };
    float s = sentinel;
    ggml_vec_sum_f32(static_cast<int>(x.size()), &s, x.data());
    EXPECT_EQ(s, 4.0f);

    // Unlike the element-wise primitives, a sum of no elements does write its output: the
    // sentinel's place is taken by 0.
    ggml_vec_sum_f32(0, &s, x.data());
    EXPECT_EQ(s, 0.0f);
}

// Multiplying by one changes no value, so equal bits mean that both primitives add the same terms
// in the same order. Near 1e7 floats are 1 apart, so the small terms are rounded differently as
// soon as the grouping changes.
TEST(GgmlVecTest, BlockedSumIsTheDotProductWithOnesBitForBit)
{
    // Values whose single-precision sum depends on the order of the additions.
    for (int n : { 0, 5, 32, 37, 100, 259 })
    {
        std::vector<float> x(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] = (i % 3 == 0 ? 1e7f : 0.37f) * (i % 2 == 0 ? 1.0f : -0.61f);
        const std::vector<float> ones(x.size(), 1.0f);
        float dot = sentinel;
        ggml_vec_dot_f32(n, &dot, x.data(), ones.data());
        float sum = sentinel;
        ggml_vec_sum_blocked_f32(n, &sum, x.data());
        EXPECT_EQ(std::bit_cast<std::uint32_t>(sum), std::bit_cast<std::uint32_t>(dot)) << n;
    }
}

TEST(GgmlVecTest, TanhUsesTheLibraryFunctionBelowThirtyTwoValues)
{
    // 31 values are one short of a whole step of 32, so no element may be approximated.
    const auto x = ramp(31, -4.0f, 0.27f);
    std::vector<float> y(x.size());
    ggml_vec_tanh_f32(31, y.data(), x.data());
    for (std::size_t i = 0; i < x.size(); ++i)
        EXPECT_EQ(y[i], std::tanh(x[i])) << x[i];
}

TEST(GgmlVecTest, TanhApproximatesWholeStepsAndKeepsTheLibraryTail)
{
    // 40 values: the first 32 approximated, the last 8 the library's.
    const auto x = ramp(40, -4.0f, 0.21f);
    std::vector<float> y(x.size());
    ggml_vec_tanh_f32(40, y.data(), x.data());

    // The tolerance alone would also accept the library's own values. Counting the elements that
    // differ from them shows that the approximation really ran.
    int differing = 0;
    for (std::size_t i = 0; i < 32; ++i)
    {
        EXPECT_NEAR(y[i], std::tanh(x[i]), 2e-6f) << x[i];
        differing += y[i] != std::tanh(x[i]) ? 1 : 0;
    }
    EXPECT_GT(differing, 0) << "the first 32 values should come from the approximation";
    for (std::size_t i = 32; i < 40; ++i)
        EXPECT_EQ(y[i], std::tanh(x[i])) << x[i];
}

// The row length n, not the length of the piece, decides which elements are approximated. For n =
// 133 the approximation ends at 128, so the one-element piece from 127 to 128 must still be
// approximated, and the piece from 128 to 130 must use the library.
TEST(GgmlVecTest, TanhInPiecesGivesTheBitsOfOneCallAndTouchesNothingElse)
{
    struct Row
    {
        int n;
        std::vector<int> cuts;
    };
    // Cuts off the lanes' multiples of four and on both sides of the approximation's end.
    const Row rows[] = { { 31, { 0, 3, 17, 31 } },
                         { 40, { 0, 5, 31, 32, 33, 40 } },
                         { 133, { 0, 1, 64, 66, 127, 128, 130, 133 } },
                         { 96, { 0, 96 } } };
    for (const Row& row : rows)
    {
        const auto x = ramp(row.n, -5.0f, 0.083f);
        std::vector<float> whole(x.size());
        ggml_vec_tanh_f32(row.n, whole.data(), x.data());
        std::vector<float> pieces(x.size(), sentinel);
        for (std::size_t c = 1; c < row.cuts.size(); ++c)
        {
            ggml_vec_tanh_part_f32(row.n, row.cuts[c - 1], row.cuts[c], pieces.data(), x.data());
            // Only elements after the piece are checked here. Damage to earlier pieces shows up in
            // the comparison with the whole row below.
            for (int i = row.cuts[c]; i < row.n; ++i)
                ASSERT_EQ(pieces[static_cast<std::size_t>(i)], sentinel) << "n " << row.n << " element " << i;
        }
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(pieces[i]), std::bit_cast<std::uint32_t>(whole[i]))
                << "n " << row.n << " element " << i;
    }

    // In place, as the convolution applies it.
    auto inPlace = ramp(40, -5.0f, 0.083f);
    // The input is copied first, since the in-place call overwrites it and the untouched elements
    // are compared with it.
    const auto x = inPlace;
    std::vector<float> whole(x.size());
    ggml_vec_tanh_f32(40, whole.data(), x.data());
    // The range crosses the end of the approximation: 6 to 31 are approximated, 32 and 33 come
    // from the library, and the rest keep their input.
    ggml_vec_tanh_part_f32(40, 6, 34, inPlace.data(), inPlace.data());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(inPlace[i], i >= 6 && i < 34 ? whole[i] : x[i]) << i;
}

// The approximation as documented: single precision, in this order.
float documentedRationalTanh(float x)
{
    // The clamp works on the magnitude; the sign returns in the last step.
    const float a = std::min(std::fabs(x), std::bit_cast<float>(0x40F81FFEu));
    const float e = a * a;
    // Numerator and denominator are cubics in the square of the input, evaluated from the highest
    // power down. They share their constant term, so the quotient tends to 1 and the result to x
    // for small inputs.
    const float p = ((std::bit_cast<float>(0x423E1223u) * e + std::bit_cast<float>(0x46456B6Au)) * e +
                     std::bit_cast<float>(0x4908DB4Au)) *
                        e +
                    std::bit_cast<float>(0x4A84CEBFu);
    const float q = (((e + std::bit_cast<float>(0x447C5D05u)) * e + std::bit_cast<float>(0x47C8C314u)) * e +
                     std::bit_cast<float>(0x49F58110u)) *
                        e +
                    std::bit_cast<float>(0x4A84CEBFu);
    // The product is formed before the division. Dividing p by q first would round differently and
    // break the bitwise comparison.
    return std::copysign(a, x) * p / q;
}

TEST(GgmlVecTest, TanhApproximationIsTheDocumentedRationalFunction)
{
    // 96 is three whole steps, so no element falls to the library tail. The ramp runs from -9 to
    // about 9.05 and thus passes the clamp on both sides.
    const auto x = ramp(96, -9.0f, 0.19f);
    std::vector<float> y(x.size());
    ggml_vec_tanh_f32(96, y.data(), x.data());
    for (std::size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(y[i]), std::bit_cast<std::uint32_t>(documentedRationalTanh(x[i])))
            << x[i];
}

TEST(GgmlVecTest, TanhClampsLargeInputsToTheEdgeOfTheApproximation)
{
    const float edge = std::bit_cast<float>(0x40F81FFEu);
    ASSERT_EQ(edge, 7.753905296325684f);
    // Two whole steps keep every probe in the approximated part.
    std::vector<float> x(64, 0.0f);
    x[0] = 20.0f;
    x[1] = edge;
    x[2] = -20.0f;
    x[3] = -edge;
    std::vector<float> y(64);
    ggml_vec_tanh_f32(64, y.data(), x.data());
    EXPECT_EQ(y[0], y[1]);
    EXPECT_EQ(y[2], y[3]);
    // Only the sign separates the two sides, so they must be exact mirror images.
    EXPECT_EQ(y[2], -y[0]);
    EXPECT_NEAR(y[0], 1.0f, 1e-6f);
    EXPECT_EQ(y[4], 0.0f);
}

class GgmlTableFunctionTest : public testing::Test
{
protected:
    // Runs once before the first test of the suite, as the lookups below read the tables.
    static void SetUpTestSuite() { ensureGgmlTables(); }
};

// Halves just above 1 are about 0.00098 apart, so 1.0001 rounds to 1.0 and both inputs read the
// same entry.
TEST_F(GgmlTableFunctionTest, GeluLooksUpTheNearestHalf)
{
    const float x[2] = { 1.0f, 1.0001f };
    float y[2] = {};
    ggml_vec_gelu_f32(2, y, x);
    EXPECT_EQ(y[0], y[1]);
    EXPECT_NEAR(y[0], 0.8412f, 1e-3f);
}

TEST_F(GgmlTableFunctionTest, TablesHoldTheFunctionsAsHalves)
{
    const float x[4] = { 0.0f, 2.0f, -2.0f, 1.0f };
    float gelu[4], quick[4], silu[4];
    ggml_vec_gelu_f32(4, gelu, x);
    ggml_vec_gelu_quick_f32(4, quick, x);
    ggml_vec_silu_f32(4, silu, x);
    for (int i = 0; i < 4; ++i)
    {
        const float v = x[i];
        // The tolerance leaves room for a result stored as a half: between 1 and 2 the rounding
        // error is at most about 0.0005.
        EXPECT_NEAR(gelu[i], 0.5f * v * (1.0f + std::tanh(0.7978846f * v * (1.0f + 0.044715f * v * v))), 2e-3f);
        EXPECT_NEAR(quick[i], v / (1.0f + std::exp(-1.702f * v)), 2e-3f);
        EXPECT_NEAR(silu[i], v / (1.0f + std::exp(-v)), 2e-3f);
    }
    // The table is indexed by the bit pattern of the half, not by its numeric value.
    EXPECT_NEAR(ggml_fp16_to_fp32(ggml_table_exp_f16[ggml_fp32_to_fp16(1.0f)]), std::exp(1.0f), 2e-3f);
}

// The stride exceeds the row length, so the second row is found only if the stride is honoured: it
// starts at half 48, not 45.
TEST_F(GgmlTableFunctionTest, PairedHalfDotProductMatchesTwoSingleOnes)
{
    constexpr int n = 45;
    constexpr int stride = 48; // halves between the two rows
    std::vector<float> xf(2 * stride), yf(n);
    for (int i = 0; i < 2 * stride; ++i)
        xf[static_cast<std::size_t>(i)] = std::sin(0.37f * static_cast<float>(i));
    for (int i = 0; i < n; ++i)
        yf[static_cast<std::size_t>(i)] = std::cos(0.11f * static_cast<float>(i));
    std::vector<ggml_fp16_t> x(xf.size()), y(yf.size());
    ggml_fp32_to_fp16_row(xf.data(), x.data(), 2 * stride);
    ggml_fp32_to_fp16_row(yf.data(), y.data(), n);

    float s[2] = {};
    // The stride is passed in bytes, 48 * 2 = 96, whereas the pointer offset for the second single
    // product counts halves.
    ggml_vec_dot_f16_unroll(n, stride * static_cast<int>(sizeof(ggml_fp16_t)), s, x.data(), y.data());
    float first = 0.0f;
    float second = 0.0f;
    ggml_vec_dot_f16(n, &first, x.data(), y.data());
    ggml_vec_dot_f16(n, &second, x.data() + stride, y.data());
    EXPECT_NEAR(s[0], first, 1e-5f);
    EXPECT_NEAR(s[1], second, 1e-5f);
}
} // namespace
