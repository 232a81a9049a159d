/*
 * Runs small ggml graphs around one unary operator, or around a hand-built SiLU gradient node, and
 * compares chosen result elements with expected floats. The checks mostly ask for exact equality,
 * so they pin rounding, signed zeros and NaN handling as well as the rough value. The inputs sit
 * where a kernel changes behaviour: at the end of a group of 32, at infinities and at zero.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace Ferrox::test;

// The returned tensor belongs to ctx, so the context has to outlive every read of it. A failed
// compute is only recorded by EXPECT, and the tensor is still returned.
ggml_tensor* computeUnary(ggml_context* ctx, const std::vector<float>& values, ggml_unary_op op, int threads = 2)
{
    ggml_tensor* const x = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, static_cast<std::int64_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        ggml_set_f32_1d(x, static_cast<int>(i), values[i]);
    ggml_tensor* const y = ggml_unary(ctx, x, op);
    auto graph = makeGraph({ y });
    EXPECT_EQ(computeGraph(graph.get(), threads).status, GGML_EXIT_SUCCESS);
    return y;
}

TEST(UnaryKernelsTest, FastTanhOnWholeGroupsAndTanhfOnTheTail)
{
    auto ctx = makeGgmlContext();
    // Forty values make one whole group of 32 and a tail of 8. The same input 1.0 at index 0 and
    // index 32 therefore takes two routes: 0.7615944 from the fast form, std::tanh in the tail.
    std::vector<float> values(40, 0.0f);
    values[0] = 1.0f;
    values[5] = 100.0f;
    values[6] = -100.0f;
    values[32] = 1.0f; // the 33rd element
    ggml_tensor* const y = computeUnary(ctx.get(), values, GGML_UNARY_OP_TANH);
    EXPECT_EQ(ggml_get_f32_1d(y, 0), 0.7615944f);
    EXPECT_EQ(ggml_get_f32_1d(y, 5), 1.0f);
    EXPECT_EQ(ggml_get_f32_1d(y, 6), -1.0f);
    EXPECT_EQ(ggml_get_f32_1d(y, 1), 0.0f);
    EXPECT_EQ(ggml_get_f32_1d(y, 32), std::tanh(1.0f));

    // Two values never fill a group, so even element 0 comes from the library function.
    ggml_tensor* const shortRow = computeUnary(ctx.get(), { 1.0f, 0.5f }, GGML_UNARY_OP_TANH);
    EXPECT_EQ(ggml_get_f32_1d(shortRow, 0), std::tanh(1.0f));
}

TEST(UnaryKernelsTest, ElementFunctionsAtTheirEdges)
{
    auto ctx = makeGgmlContext();
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // exp(-inf) is 0, so the negative branch ends at exactly -1, while 2.0 passes through
    // unchanged.
    ggml_tensor* const elu = computeUnary(ctx.get(), { -inf, 2.0f, -1.0f }, GGML_UNARY_OP_ELU);
    EXPECT_EQ(ggml_get_f32_1d(elu, 0), -1.0f);
    EXPECT_EQ(ggml_get_f32_1d(elu, 1), 2.0f);
    EXPECT_EQ(ggml_get_f32_1d(elu, 2), std::exp(-1.0f) - 1.0f);

    ggml_tensor* const neg = computeUnary(ctx.get(), { 0.0f, -2.0f }, GGML_UNARY_OP_NEG);
    // -0.0f == 0.0f holds, so only the sign bit shows that zero was really negated; computing 0 -
    // x would give +0.
    EXPECT_TRUE(std::signbit(ggml_get_f32_1d(neg, 0)));
    EXPECT_EQ(ggml_get_f32_1d(neg, 1), 2.0f);

    ggml_tensor* const abs = computeUnary(ctx.get(), { -0.0f, -3.0f }, GGML_UNARY_OP_ABS);
    EXPECT_FALSE(std::signbit(ggml_get_f32_1d(abs, 0)));
    EXPECT_EQ(ggml_get_f32_1d(abs, 1), 3.0f);

    // NaN and -0.0 must both come out as zero, and the latter as positive zero.
    for (ggml_unary_op op : { GGML_UNARY_OP_RELU, GGML_UNARY_OP_STEP, GGML_UNARY_OP_SGN })
    {
        ggml_tensor* const y = computeUnary(ctx.get(), { -0.0f, nan, 2.0f, -2.0f }, op);
        EXPECT_EQ(ggml_get_f32_1d(y, 0), 0.0f);
        EXPECT_FALSE(std::signbit(ggml_get_f32_1d(y, 0))) << op;
        EXPECT_EQ(ggml_get_f32_1d(y, 1), 0.0f) << op;
    }

    // The table functions work on the half rounding of their input.
    ggml_tensor* const gelu = computeUnary(ctx.get(), { 10.0f, 1e-5f }, GGML_UNARY_OP_GELU);
    // 1e-5 lies in the subnormal range of a half and rounds to about 1.0014e-5, so a result
    // computed from the unrounded input would differ. At 10 the tanh saturates and the result is
    // 10.
    const auto halfTable = [](float x)
    {
        const float h = ggml_fp16_to_fp32(ggml_fp32_to_fp16(x));
        return ggml_fp16_to_fp32(
            ggml_fp32_to_fp16(h * 0.5f * (std::tanh((h * 0.044715f * h + 1.0f) * (h * 0.7978846f)) + 1.0f)));
    };
    EXPECT_EQ(ggml_get_f32_1d(gelu, 0), halfTable(10.0f));
    EXPECT_EQ(ggml_get_f32_1d(gelu, 1), halfTable(1e-5f));
}

TEST(UnaryKernelsTest, SiluBackAtZeroHalvesTheGradient)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 2);
    ggml_tensor* const dy = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 2);
    const float xs[] = { 0.0f, 0.0f, 1.5f, -2.0f, 0.0f, 3.0f };
    const float dys[] = { 4.0f, 0.0f, 1.0f, 2.0f, -6.0f, 0.0f };
    for (int i = 0; i < 6; ++i)
    {
        ggml_set_f32_1d(x, i, xs[i]);
        ggml_set_f32_1d(dy, i, dys[i]);
    }
    // The gradient node is wired by hand: the duplicate supplies shape and type, then the operator
    // and its two sources are set before the graph is made.
    ggml_tensor* const dx = ggml_dup_tensor(c, x);
    dx->op = GGML_OP_SILU_BACK;
    dx->src[0] = x;
    dx->src[1] = dy;
    auto graph = makeGraph({ dx });
    ASSERT_EQ(computeGraph(graph.get(), 3).status, GGML_EXIT_SUCCESS);
    // At x = 0 the logistic s is 0.5 and the slope s * (1 + x * (1 - s)) is 0.5 too, so 4 becomes
    // 2 and -6 becomes -3.
    EXPECT_EQ(ggml_get_f32_1d(dx, 0), 2.0f);
    EXPECT_EQ(ggml_get_f32_1d(dx, 1), 0.0f);
    EXPECT_EQ(ggml_get_f32_1d(dx, 4), -3.0f);
    EXPECT_EQ(ggml_get_f32_1d(dx, 5), 0.0f);
    const float s = 1.0f / (std::exp(-1.5f) + 1.0f);
    EXPECT_FLOAT_EQ(ggml_get_f32_1d(dx, 2), s * (1.0f + 1.5f * (1.0f - s)));
}
} // namespace
