/*
 * Builds tiny tensor graphs by hand, runs them on the CPU and compares the results with scalar
 * formulas worked out in the tests. The Adam tests go through a fixture holding one parameter, its
 * gradient and the node that updates it, so moments and hyperparameters have to be set between
 * construction and compute(). The other tests make one context per case, pass the result nodes as
 * graph roots and read the tensors back after the run. The last test spoils finished nodes to make
 * the kernels' own checks fail.
 */
#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox::test;

// Indices go innermost first, with i0 along ne[0]; dimensions left out stay at 0.
float at(const ggml_tensor* t, int i0, int i1 = 0, int i2 = 0, int i3 = 0)
{
    return ggml_get_f32_nd(t, i0, i1, i2, i3);
}

// One Adam node over a parameter of n values with the given gradient; moments start at zero.
struct AdamFixture
{
    GgmlContextPtr ctx = makeGgmlContext();
    ggml_tensor* theta = nullptr;
    ggml_tensor* grad = nullptr;
    std::unique_ptr<ggml_cgraph> graph = makeGraph();

    AdamFixture(std::initializer_list<float> thetaValues, std::initializer_list<float> gradValues)
    {
        theta = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, static_cast<std::int64_t>(thetaValues.size()));
        ggml_set_param(ctx.get(), theta);
        // ggml_set_param has to run first, because it creates the gradient tensor that is filled
        // below.
        grad = theta->grad;
        int i = 0;
        for (float v : thetaValues)
            ggml_set_f32_1d(theta, i++, v);
        i = 0;
        for (float v : gradValues)
            ggml_set_f32_1d(grad, i++, v);
        // The Adam steps are added for parameters found among the graph's nodes, so theta must be
        // listed before the call.
        graph->nodes[graph->n_nodes++] = theta;
        ggml_graph_add_adam_steps(ctx.get(), graph.get());
    }

    // The update node is last because nothing is added after it. Its src[2] holds the first moment
    // and src[3] the second.
    ggml_tensor* step() const { return graph->nodes[graph->n_nodes - 1]; }

    void compute()
    {
        // Only the step node: the parameter is a plain tensor here.
        auto g = makeGraph();
        g->nodes[g->n_nodes++] = step();
        // A failing ASSERT leaves only this function, so the calling test still goes on to its own
        // checks.
        ASSERT_EQ(computeGraph(g.get(), 2).status, GGML_EXIT_SUCCESS);
    }
};

TEST(GgmlTrainingKernelsTest, FirstAdamStepMovesEachParameterByAboutStepSizeTimesSign)
{
    AdamFixture f({ 1.0f, -2.0f, 0.5f }, { 3.0f, -0.25f, 1e-3f });
    f.compute();
    const float g[] = { 3.0f, -0.25f, 1e-3f };
    const float start[] = { 1.0f, -2.0f, 0.5f };
    for (int i = 0; i < 3; ++i)
    {
        // From zero moments one step leaves (1 - 0.9) * g and (1 - 0.999) * g * g; for g = 3 that
        // is 0.3 and 0.009.
        EXPECT_NEAR(at(f.step()->src[2], i), 0.1f * g[i], 1e-6f);
        EXPECT_NEAR(at(f.step()->src[3], i), 0.001f * g[i] * g[i], 1e-6f * g[i] * g[i]);
        // Bias correction cancels the factors 0.1 and 0.001 and leaves g / |g|, so the step is
        // about 0.004 whatever the gradient's size: 1.0 goes to 0.996 for g = 3, and 0.5 to 0.496
        // for g = 0.001.
        EXPECT_NEAR(at(f.theta, i), start[i] - 0.004f * std::copysign(1.0f, g[i]), 1e-5f);
    }
}

TEST(GgmlTrainingKernelsTest, AdamWithZeroGradientDecaysMomentsAndStillMoves)
{
    AdamFixture f({ 1.0f }, { 0.0f });
    // Replaces the zero moments before the run, as if earlier steps had left them.
    ggml_set_f32_1d(f.step()->src[2], 0, 0.5f);
    ggml_set_f32_1d(f.step()->src[3], 0, 0.25f);
    f.compute();
    const float m = 0.9f * 0.5f;
    const float v = 0.999f * 0.25f;
    EXPECT_FLOAT_EQ(at(f.step()->src[2], 0), m);
    EXPECT_FLOAT_EQ(at(f.step()->src[3], 0), v);
    // Here alpha is 0.04 and c2 is 1000. With m = 0.45 and v = 0.24975 the parameter drops by
    // 0.018 / 15.80, about 0.00114, although its gradient is 0.
    const float alpha = 0.004f / (1.0f - 0.9f);
    const float c2 = 1.0f / (1.0f - 0.999f);
    EXPECT_FLOAT_EQ(at(f.theta, 0), 1.0f - (alpha * m) / (std::sqrt(v * c2) + 1e-8f));
}

TEST(GgmlTrainingKernelsTest, AdamGradientScaleUndoesALossScale)
{
    AdamFixture plain({ 0.3f, -0.7f }, { 0.02f, -1.5f });
    AdamFixture scaled({ 0.3f, -0.7f }, { 0.02f * 1024.0f, -1.5f * 1024.0f });
    ggml_graph_set_adam_params(plain.graph.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, 1, 1.0f);
    // The last argument scales the gradient back: -1536 / 1024 is -1.5 again. A power of two keeps
    // this scaling exact.
    ggml_graph_set_adam_params(scaled.graph.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, 1, 1.0f / 1024.0f);
    plain.compute();
    scaled.compute();
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(at(plain.theta, i), at(scaled.theta, i), 1e-6f);
}

// SUB, SQR, SUM, SCALE, MUL, REPEAT and REPEAT_BACK through graphs against element formulas.
TEST(GgmlTrainingKernelsTest, LossAndGradientKernelsMatchElementFormulas)
{
    auto ctx = makeGgmlContext(4 << 20);
    // 37 is no multiple of 4 or 8, so a row loop working in blocks of that width also has a tail
    // to handle.
    ggml_tensor* const a = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 37, 3, 2);
    ggml_tensor* const b = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 37, 3, 2);
    ggml_tensor* const row = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 37);
    fillRamp(a, 1);
    fillRamp(b, 2);
    fillRamp(row, 3);
    ggml_tensor* const s = ggml_new_f32(ctx.get(), -1.5f);

    ggml_tensor* const sub = ggml_sub(ctx.get(), a, b);
    ggml_tensor* const sqr = ggml_sqr(ctx.get(), a);
    ggml_tensor* const sum = ggml_sum(ctx.get(), a);
    ggml_tensor* const scale = ggml_scale(ctx.get(), a, s);
    ggml_tensor* const mul = ggml_mul(ctx.get(), a, row);
    // This shape holds a twice along each of the first two dimensions, so back adds up 4 copies of
    // each element.
    ggml_tensor* const target = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 74, 6, 2);
    ggml_tensor* const repeat = ggml_repeat(ctx.get(), a, target);
    ggml_tensor* const back = ggml_repeat_back(ctx.get(), repeat, a);
    // repeat is not listed as a root; it gets computed because back takes it as input.
    auto graph = makeGraph({ sub, sqr, sum, scale, mul, back });
    // The second round writes over the results of the first, so a kernel that added to its old
    // output would fail there.
    for (int threads : { 1, 3 })
    {
        ASSERT_EQ(computeGraph(graph.get(), threads).status, GGML_EXIT_SUCCESS);
        double total = 0.0;
        for (int i2 = 0; i2 < 2; ++i2)
            for (int i1 = 0; i1 < 3; ++i1)
                for (int i0 = 0; i0 < 37; ++i0)
                {
                    const float x = at(a, i0, i1, i2);
                    const float y = at(b, i0, i1, i2);
                    total += x;
                    EXPECT_EQ(at(sub, i0, i1, i2), x - y);
                    EXPECT_EQ(at(sqr, i0, i1, i2), x * x);
                    EXPECT_EQ(at(scale, i0, i1, i2), x * -1.5f);
                    EXPECT_EQ(at(mul, i0, i1, i2), x * at(row, i0));
                    EXPECT_EQ(at(repeat, i0 + 37, i1 + 3, i2), x);
                    EXPECT_EQ(at(back, i0, i1, i2), ((x + x) + x) + x);
                }
        // The total is kept in double and rounded to float once.
        EXPECT_EQ(at(sum, 0), static_cast<float>(total));
    }
}

TEST(GgmlTrainingKernelsTest, ScaleInPlaceAndSumOfHalvesAndOneElementRepeat)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 5, 2);
    ggml_set_f32(a, 2.0f);
    // With the flag set the result shares the data of a, which is why the check reads a: 2 * 3 =
    // 6.
    ggml_tensor* const inPlace = ggml_scale_impl(ctx.get(), a, ggml_new_f32(ctx.get(), 3.0f), true);

    ggml_tensor* const h = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F16, 3);
    ggml_set_f32_1d(h, 0, 0.5f);
    ggml_set_f32_1d(h, 1, 1.25f);
    ggml_set_f32_1d(h, 2, 1024.0f);
    ggml_tensor* const hsum = ggml_sum(ctx.get(), h);

    ggml_tensor* const one = ggml_new_f32(ctx.get(), 0.75f);
    ggml_tensor* const shape = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 3, 2, 2);
    ggml_tensor* const spread = ggml_repeat(ctx.get(), one, shape);
    ggml_tensor* const gathered = ggml_repeat_back(ctx.get(), spread, one);

    auto graph = makeGraph({ inPlace, hsum, gathered });
    ASSERT_EQ(computeGraph(graph.get(), 2).status, GGML_EXIT_SUCCESS);
    EXPECT_EQ(at(a, 4, 1), 6.0f);
    EXPECT_EQ(hsum->type, GGML_TYPE_F16);
    // Halves between 1024 and 2048 are 1 apart, so the exact sum 1025.75 is stored as 1026.
    EXPECT_EQ(*static_cast<ggml_fp16_t*>(hsum->data), ggml_fp32_to_fp16(1025.75f));
    EXPECT_EQ(at(spread, 2, 1, 1), 0.75f);
    // The 3 * 2 * 2 = 12 copies of 0.75 add up to 9.
    EXPECT_EQ(at(gathered, 0), 9.0f);
}

TEST(GgmlTrainingKernelsTest, KernelChecksRefuseBadOperands)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4);
    ggml_tensor* const notScalar = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 2);
    ggml_tensor* const scale = ggml_scale(ctx.get(), a, ggml_new_f32(ctx.get(), 1.0f));
    // The builder gets valid operands and the node is changed afterwards, so the failure comes
    // from the check made during the run.
    scale->src[1] = notScalar;
    EXPECT_EQ(computeGraph(makeGraph({ scale }).get(), 1).failure, "ggml_is_scalar(src1)");

    ggml_tensor* const target = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ggml_tensor* const repeat = ggml_repeat(ctx.get(), a, target);
    // 6 is not a multiple of the source length 4.
    repeat->ne[0] = 6;
    EXPECT_EQ(computeGraph(makeGraph({ repeat }).get(), 1).failure, "ggml_can_repeat(src0, dst)");

    ggml_tensor* const mul = ggml_mul(ctx.get(), a, a);
    mul->src[1] = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F16, 4);
    EXPECT_EQ(computeGraph(makeGraph({ mul }).get(), 1).failure,
              "src1->type == GGML_TYPE_F32 && \"only f32 src1 supported for now\"");
}
} // namespace
