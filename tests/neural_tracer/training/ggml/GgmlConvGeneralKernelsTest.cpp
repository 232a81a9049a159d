/*
 * Compares the general convolution, cross-entropy and attention kernels with slow reference
 * results computed in the tests. Convolutions are checked against plain nested loops over kernel
 * and signal, and the gradient kernels against finite differences of the matching forward kernel.
 * Inputs are filled with repeatable ramps, nodes are mostly assembled with makeNode from an output
 * shape, sources and integer parameters, and computeNode runs them with a chosen thread count.
 * Several tests repeat a run with other thread counts to show that splitting the work does not
 * change the result. The remaining tests cover refused type pairings and the layout of the packed
 * attention gradients.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox::test;

// Copies values into a (possibly half-precision) tensor through a single-precision twin.
void fill(ggml_context* c, ggml_tensor* t, std::uint32_t seed)
{
    if (t->type == GGML_TYPE_F32)
        return fillRamp(t, seed);
    // The copy node converts to the type of t while it runs. Reading t back then yields the
    // rounded values, so a reference loop uses the same kernel as the code under test. The twin
    // stays in the pool of the context.
    ggml_tensor* const twin = ggml_new_tensor_4d(c, GGML_TYPE_F32, t->ne[0], t->ne[1], t->ne[2], t->ne[3]);
    fillRamp(twin, seed);
    computeNode(ggml_cpy(c, twin, t), 1);
}

// One row of the table: the kernel type and length, then stride, padding and dilation. The name
// becomes part of the test name, so it must be unique and made of letters and digits. With ones
// set the kernel is all 1, and an output is simply the sum of K samples from each input channel.
struct Conv1dCase
{
    const char* name;
    ggml_type kernelType;
    int K, s0, p0, d0;
    bool ones;
};

class Conv1dTest : public testing::TestWithParam<Conv1dCase>
{
};

TEST_P(Conv1dTest, MatchesTheNaiveLoopOnOneToEightThreads)
{
    const Conv1dCase cc = GetParam();
    auto ctx = makeGgmlContext(4 << 20);
    ggml_context* const c = ctx.get();
    const int IC = 3;
    const int OC = 5;
    const int IL = 17;
    // The dilated kernel spans d0 * (K - 1) + 1 samples. For K 3, stride 2, padding 1 and dilation
    // 2 this gives (17 + 2 - 4 - 1) / 2 + 1 = 8 outputs. The division rounds down, so a last step
    // that does not fit is dropped: K 5, stride 3 and padding 2 give 16 / 3 + 1 = 6.
    const int OL = (IL + 2 * cc.p0 - cc.d0 * (cc.K - 1) - 1) / cc.s0 + 1;
    ggml_tensor* const kernel = denseTensor(c, cc.kernelType, cc.K, IC, OC);
    if (cc.ones)
        for (int i = 0; i < cc.K * IC * OC; ++i)
            ggml_set_f32_1d(kernel, i, 1.0f);
    else
        fill(c, kernel, 1);
    ggml_tensor* const signal = ggml_new_tensor_2d(c, GGML_TYPE_F32, IL, IC);
    fillRamp(signal, 2);

    // Holds the one-thread result. Later thread counts must match it exactly and not just within
    // the tolerance, because each output should be computed the same way whichever thread gets it.
    std::vector<float> first;
    for (int threads = 1; threads <= 8; ++threads)
    {
        // A new node is made for each thread count, so a run cannot pass on values left by the one
        // before.
        ggml_tensor* const y = makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, OL, OC), GGML_OP_CONV_1D,
                                        { kernel, signal }, { cc.s0, cc.p0, cc.d0 });
        computeNode(y, threads);
        for (int oc = 0; oc < OC; ++oc)
            for (int i = 0; i < OL; ++i)
            {
                double expected = 0.0;
                for (int ic = 0; ic < IC; ++ic)
                    for (int k = 0; k < cc.K; ++k)
                    {
                        // With stride 2, dilation 2 and padding 1, output 0 and tap 0 land at -1,
                        // which is padding and adds nothing, while output 1 and tap 2 land at 2 +
                        // 4 - 1 = 5.
                        const int at = i * cc.s0 + k * cc.d0 - cc.p0;
                        if (at >= 0 && at < IL)
                            expected += ggml_get_f32_nd(kernel, k, ic, oc, 0) * ggml_get_f32_nd(signal, at, ic, 0, 0);
                    }
                // The half kernel multiplies half-rounded signal values.
                const double tolerance = cc.kernelType == GGML_TYPE_F16 ? 1e-2 : 1e-5;
                ASSERT_NEAR(ggml_get_f32_nd(y, i, oc, 0, 0), expected, tolerance) << threads << " " << oc << " " << i;
            }
        const std::vector<float> values = elementsOf(y);
        if (first.empty())
            first = values;
        EXPECT_EQ(values, first) << threads;
    }
}

// Each kernel type is run once with ones and once with stride and padding above 1 in at least one
// place, so a wrong step cannot hide behind parameters of 1 and 0.
INSTANTIATE_TEST_SUITE_P(Table, Conv1dTest,
                         testing::Values(Conv1dCase { "OnesSumKSamplesF32", GGML_TYPE_F32, 4, 1, 0, 1, true },
                                         Conv1dCase { "OnesSumKSamplesF16", GGML_TYPE_F16, 3, 1, 0, 1, true },
                                         Conv1dCase { "StridePaddingDilationF32", GGML_TYPE_F32, 3, 2, 1, 2, false },
                                         Conv1dCase { "StridePaddingDilationF16", GGML_TYPE_F16, 5, 3, 2, 1, false }),
                         NamedRow());

TEST(ConvGeneralKernelsTest, Conv1dStagesUnfoldThenMultiplyEveryBatchItem)
{
    auto ctx = makeGgmlContext(4 << 20);
    ggml_context* const c = ctx.get();
    const int K = 3, IC = 2, OC = 4, IL = 12, N = 2, s0 = 1, p0 = 1, d0 = 2;
    // Here (12 + 2 - 4 - 1) / 1 + 1 = 10 outputs per channel.
    const int OL = (IL + 2 * p0 - d0 * (K - 1) - 1) / s0 + 1;
    ggml_tensor* const kernel = denseTensor(c, GGML_TYPE_F16, K, IC, OC);
    fill(c, kernel, 3);
    ggml_tensor* const signal = ggml_new_tensor_3d(c, GGML_TYPE_F32, IL, IC, N);
    fillRamp(signal, 4);
    // The first stage gathers, for each of the 10 output positions, the IC * K = 6 samples under
    // the kernel into one row. The second stage then only has to multiply rows, and reads this
    // tensor as its second source, which fixes the order of the two.
    ggml_tensor* const unfolded = makeNode(denseTensor(c, GGML_TYPE_F16, IC * K, OL, N), GGML_OP_CONV_1D_STAGE_0,
                                           { kernel, signal }, { s0, p0, d0 });
    ggml_tensor* const y =
        makeNode(denseTensor(c, GGML_TYPE_F32, OL, OC, N), GGML_OP_CONV_1D_STAGE_1, { kernel, unfolded });
    // Five threads do not divide the 4 channels or the 10 positions in the same way, so uneven
    // shares are exercised as well.
    for (int threads : { 1, 5 })
    {
        computeNode(y, threads);
        for (int n = 0; n < N; ++n)
            for (int oc = 0; oc < OC; ++oc)
                for (int i = 0; i < OL; ++i)
                {
                    double expected = 0.0;
                    for (int ic = 0; ic < IC; ++ic)
                        for (int k = 0; k < K; ++k)
                        {
                            const int at = i * s0 + k * d0 - p0;
                            // Samples outside the signal count as zero. The item index n is used
                            // for the signal and not for the kernel, which the two batch items
                            // share.
                            if (at >= 0 && at < IL)
                                expected +=
                                    ggml_get_f32_nd(kernel, k, ic, oc, 0) * ggml_get_f32_nd(signal, at, ic, n, 0);
                        }
                    ASSERT_NEAR(ggml_get_f32_nd(y, i, oc, n, 0), expected, 1e-2) << n << " " << oc << " " << i;
                }
    }
}

TEST(ConvGeneralKernelsTest, ConvTranspose1dAddsOverlappingTapsAndRepeatsExactly)
{
    auto ctx = makeGgmlContext(4 << 20);
    ggml_context* const c = ctx.get();
    const int K = 3, OC = 2, IC = 3, L = 5, s0 = 2;
    // Five samples set two apart, each spreading three taps, cover 4 * 2 + 3 = 11 outputs. As the
    // kernel is longer than the stride, neighbours overlap: output 2 receives tap 2 of sample 0
    // and tap 0 of sample 1.
    const int OL = (L - 1) * s0 + K;
    for (ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
    {
        ggml_tensor* const kernel = ggml_new_tensor_3d(c, type, K, OC, IC);
        fill(c, kernel, 5);
        ggml_tensor* const signal = ggml_new_tensor_2d(c, GGML_TYPE_F32, L, IC);
        fillRamp(signal, 6);
        ggml_tensor* const y = makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, OL, OC), GGML_OP_CONV_TRANSPOSE_1D,
                                        { kernel, signal }, { s0 });
        computeNode(y, 3);
        const std::vector<float> once = elementsOf(y);
        // Overlapping taps are added into the output, so a second run that did not start from zero
        // would return doubled values.
        computeNode(y, 3);
        EXPECT_EQ(elementsOf(y), once);

        // Laid out like the output, one row of OL values per channel. Channel 1, sample 2 and tap
        // 1 go to index 11 + 4 + 1 = 16.
        std::vector<double> expected(static_cast<std::size_t>(OL * OC), 0.0);
        for (int oc = 0; oc < OC; ++oc)
            for (int i = 0; i < L; ++i)
                for (int k = 0; k < K; ++k)
                    for (int ic = 0; ic < IC; ++ic)
                        expected[static_cast<std::size_t>(oc * OL + i * s0 + k)] +=
                            ggml_get_f32_nd(kernel, k, oc, ic, 0) * ggml_get_f32_nd(signal, i, ic, 0, 0);
        const double tolerance = type == GGML_TYPE_F16 ? 1e-2 : 1e-5;
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(once[i], expected[i], tolerance) << ggml_type_name(type) << " " << i;
    }
}

TEST(ConvGeneralKernelsTest, Conv2dOfATwoChannelImageInOneNodeOrTwoStages)
{
    auto ctx = makeGgmlContext(8 << 20);
    ggml_context* const c = ctx.get();
    const int KW = 3, KH = 3, IC = 2, OC = 3, IW = 8, IH = 5, N = 2;
    const int s0 = 1, s1 = 2, p0 = 1, p1 = 1, d0 = 1, d1 = 1;
    // Width keeps its 8 columns with stride 1 and padding 1, while stride 2 reduces the height: (5
    // + 2 - 2 - 1) / 2 + 1 = 3. Different values for the two axes reveal a swap of width and
    // height.
    const int OW = (IW + 2 * p0 - d0 * (KW - 1) - 1) / s0 + 1;
    const int OH = (IH + 2 * p1 - d1 * (KH - 1) - 1) / s1 + 1;
    ggml_tensor* const kernel = denseTensor(c, GGML_TYPE_F16, KW, KH, IC, OC);
    fill(c, kernel, 7);
    ggml_tensor* const image = ggml_new_tensor_4d(c, GGML_TYPE_F32, IW, IH, IC, N);
    fillRamp(image, 8);
    ggml_tensor* const direct = makeNode(denseTensor(c, GGML_TYPE_F32, OW, OH, OC, N), GGML_OP_CONV_2D,
                                         { kernel, image }, { s0, s1, p0, p1, d0, d1 });
    // Each output position gets a row of 2 * 3 * 3 = 18 samples in half precision, which the
    // second stage multiplies with the kernel.
    ggml_tensor* const unfolded = makeNode(denseTensor(c, GGML_TYPE_F16, IC * KH * KW, OW, OH, N),
                                           GGML_OP_CONV_2D_STAGE_0, { kernel, image }, { s0, s1, p0, p1, d0, d1 });
    ggml_tensor* const staged =
        makeNode(denseTensor(c, GGML_TYPE_F32, OW, OH, OC, N), GGML_OP_CONV_2D_STAGE_1, { kernel, unfolded });
    for (int threads : { 1, 4 })
    {
        computeNode(direct, threads);
        computeNode(staged, threads);
        for (int n = 0; n < N; ++n)
            for (int oc = 0; oc < OC; ++oc)
                for (int oh = 0; oh < OH; ++oh)
                    for (int ow = 0; ow < OW; ++ow)
                    {
                        double expected = 0.0;
                        for (int ic = 0; ic < IC; ++ic)
                            for (int kh = 0; kh < KH; ++kh)
                                for (int kw = 0; kw < KW; ++kw)
                                {
                                    // Parameters with index 0 belong to the width and those with
                                    // index 1 to the height. At row 0 and kernel row 0 the height
                                    // position is -1, so the kernel hangs over the top edge and
                                    // that part is skipped.
                                    const int x = ow * s0 + kw * d0 - p0;
                                    const int y = oh * s1 + kh * d1 - p1;
                                    if (x >= 0 && x < IW && y >= 0 && y < IH)
                                        expected += ggml_get_f32_nd(kernel, kw, kh, ic, oc) *
                                                    ggml_get_f32_nd(image, x, y, ic, n);
                                }
                        ASSERT_NEAR(ggml_get_f32_nd(direct, ow, oh, oc, n), expected, 2e-2);
                        // Exact equality is asked of the two routes, while the reference loop
                        // needs a tolerance because it multiplies signal values that were not
                        // rounded to half precision.
                        ASSERT_EQ(ggml_get_f32_nd(staged, ow, oh, oc, n), ggml_get_f32_nd(direct, ow, oh, oc, n));
                    }
    }
}

TEST(ConvGeneralKernelsTest, ConvTranspose2dOfATwoChannelImage)
{
    auto ctx = makeGgmlContext(4 << 20);
    ggml_context* const c = ctx.get();
    const int KW = 3, KH = 2, OC = 2, IC = 2, IW = 3, IH = 3, s = 2;
    // The output is (3 - 1) * 2 + 3 = 7 wide and, by the next line, (3 - 1) * 2 + 2 = 6 high. The
    // single stride serves both axes.
    const int OW = (IW - 1) * s + KW;
    const int OH = (IH - 1) * s + KH;
    // The output channels come before the input channels here, the reverse of the forward
    // convolution, and the reference loop below indexes the kernel in that order.
    ggml_tensor* const kernel = ggml_new_tensor_4d(c, GGML_TYPE_F16, KW, KH, OC, IC);
    fill(c, kernel, 9);
    ggml_tensor* const image = ggml_new_tensor_3d(c, GGML_TYPE_F32, IW, IH, IC);
    fillRamp(image, 10);
    ggml_tensor* const y =
        makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, OW, OH, OC), GGML_OP_CONV_TRANSPOSE_2D, { kernel, image }, { s });
    for (int threads : { 1, 3 })
    {
        // The same node is computed again with three threads, so this also checks that the sums
        // start from zero on each run.
        computeNode(y, threads);
        // A flat array in the order of the output elements. Channel 1, image row 1, kernel row 0,
        // image column 2 and kernel column 1 give (6 + 2) * 7 + 4 + 1 = 61 of 84.
        std::vector<double> expected(static_cast<std::size_t>(OW * OH * OC), 0.0);
        for (int oc = 0; oc < OC; ++oc)
            for (int ih = 0; ih < IH; ++ih)
                for (int iw = 0; iw < IW; ++iw)
                    for (int kh = 0; kh < KH; ++kh)
                        for (int kw = 0; kw < KW; ++kw)
                            for (int ic = 0; ic < IC; ++ic)
                                expected[static_cast<std::size_t>((oc * OH + ih * s + kh) * OW + iw * s + kw)] +=
                                    ggml_get_f32_nd(kernel, kw, kh, oc, ic) * ggml_get_f32_nd(image, iw, ih, ic, 0);
        const std::vector<float> got = elementsOf(y);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 1e-2) << threads << " " << i;
    }
}

TEST(ConvGeneralKernelsTest, PlanRefusesConvolutionPairingsItCannotSize)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    // The tests above use half-precision kernels for these two operations. With a single-precision
    // kernel planning must stop at its "false" check, before a run could use a buffer of the wrong
    // size.
    ggml_tensor* const kernel = ggml_new_tensor_4d(c, GGML_TYPE_F32, 3, 3, 2, 2);
    ggml_tensor* const image = ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 8, 2);
    for (ggml_op op : { GGML_OP_CONV_2D, GGML_OP_CONV_TRANSPOSE_2D })
    {
        ggml_tensor* const y = makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 8, 2), op, { kernel, image }, { 1 });
        auto graph = makeGraph({ y });
        EXPECT_EQ(failedCondition([&] { ggml_graph_plan(graph.get(), 2); }), "false") << ggml_op_name(op);
    }
}

// The loss is a single number whatever the number of rows. Logits and targets hold one
// distribution per row and must have the same shape.
ggml_tensor* lossNode(ggml_context* c, ggml_tensor* logits, ggml_tensor* targets)
{
    return makeNode(ggml_new_tensor_1d(c, GGML_TYPE_F32, 1), GGML_OP_CROSS_ENTROPY_LOSS, { logits, targets });
}

TEST(ConvGeneralKernelsTest, CrossEntropyOfUniformLogitsIsLnTwoAndMinusInfinityCountsAsTinyProbability)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const logits = ggml_new_tensor_1d(c, GGML_TYPE_F32, 2);
    ggml_tensor* const targets = ggml_new_tensor_1d(c, GGML_TYPE_F32, 2);
    // Equal logits give each class a probability of 0.5, so the loss is -(0.5 ln 0.5 + 0.5 ln 0.5)
    // = ln 2, about 0.693.
    setElements(logits, { 0, 0 });
    setElements(targets, { 0.5f, 0.5f });
    ggml_tensor* const loss = lossNode(c, logits, targets);
    computeNode(loss, 2);
    EXPECT_NEAR(ggml_get_f32_1d(loss, 0), std::log(2.0), 1e-6);

    // The whole target weight sits on a class with probability 0. The logarithm would be infinite,
    // but the kernel is expected to keep the loss finite at -ln(1e-9), about 20.7.
    setElements(logits, { -std::numeric_limits<float>::infinity(), 0 });
    setElements(targets, { 1, 0 });
    computeNode(loss, 1);
    EXPECT_NEAR(ggml_get_f32_1d(loss, 0), -std::log(1e-9), 1e-4);
}

TEST(ConvGeneralKernelsTest, CrossEntropyAveragesRowsTheSameOnAnyThreadCountAndItsGradientMatchesFiniteDifferences)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    const int nc = 5;
    const int nr = 7;
    ggml_tensor* const logits = ggml_new_tensor_2d(c, GGML_TYPE_F32, nc, nr);
    ggml_tensor* const targets = ggml_new_tensor_2d(c, GGML_TYPE_F32, nc, nr);
    fillRamp(logits, 11);
    // Each row puts 0.6 on one class and 0.1 on the other four, which sums to 1. The favoured
    // class moves with the row, so rows cannot be mixed up unnoticed.
    for (int r = 0; r < nr; ++r)
        for (int i = 0; i < nc; ++i)
            ggml_set_f32_nd(targets, i, r, 0, 0, i == r % nc ? 0.6f : 0.1f);
    ggml_tensor* const loss = lossNode(c, logits, targets);
    computeNode(loss, 1);
    const float single = ggml_get_f32_1d(loss, 0);
    for (int threads : { 2, 3, 8 })
    {
        computeNode(loss, threads);
        // A small tolerance is used here and not equality, because a sum of floats may depend on
        // the order in which the rows are added.
        EXPECT_NEAR(ggml_get_f32_1d(loss, 0), single, 1e-6f) << threads;
    }

    // The incoming gradient is 2 and not 1, so a backward kernel that ignored it would be off by
    // half. The expected value below carries the same factor.
    ggml_tensor* const d = ggml_new_f32(c, 2.0f);
    ggml_tensor* const grad =
        makeNode(ggml_dup_tensor(c, logits), GGML_OP_CROSS_ENTROPY_LOSS_BACK, { logits, targets, d });
    // Must run before the loop changes the logits, since the gradient is wanted at the original
    // point.
    computeNode(grad, 4);
    const float h = 1e-2f;
    // Rows 0, 3 and 6 are sampled, which includes the first and the last.
    for (int r = 0; r < nr; r += 3)
        for (int i = 0; i < nc; ++i)
        {
            const float x = ggml_get_f32_nd(logits, i, r, 0, 0);
            ggml_set_f32_nd(logits, i, r, 0, 0, x + h);
            computeNode(loss, 1);
            const float up = ggml_get_f32_1d(loss, 0);
            ggml_set_f32_nd(logits, i, r, 0, 0, x - h);
            computeNode(loss, 1);
            const float down = ggml_get_f32_1d(loss, 0);
            // Putting the element back keeps the next difference at the same point; otherwise the
            // changes would add up from one element to the next.
            ggml_set_f32_nd(logits, i, r, 0, 0, x);
            EXPECT_NEAR(ggml_get_f32_nd(grad, i, r, 0, 0), 2.0f * (up - down) / (2.0f * h), 2e-4f) << r << " " << i;
        }
}

// The scalar sum(d * FLASH_ATTN(q, k, v)) computed by the forward kernel.
float attentionLoss(ggml_context* c, ggml_tensor* q, ggml_tensor* k, ggml_tensor* v, ggml_tensor* d, int masked)
{
    // Each call leaves another tensor in the context, so a caller that loops over many elements
    // needs a large pool.
    ggml_tensor* const y = makeNode(ggml_new_tensor_4d(c, GGML_TYPE_F32, q->ne[0], q->ne[1], q->ne[2], q->ne[3]),
                                    GGML_OP_FLASH_ATTN, { q, k, v }, { masked });
    computeNode(y, 1);
    // Summed in double precision because the callers subtract two nearly equal results, which
    // would magnify rounding errors in the sum.
    double sum = 0.0;
    for (int i = 0; i < ggml_nelements(y); ++i)
        sum += static_cast<double>(ggml_get_f32_1d(y, i)) * ggml_get_f32_1d(d, i);
    return static_cast<float>(sum);
}

// Row lengths D (queries, keys, output) and M (scores) on and off a multiple of the four-float lane.
struct AttentionShape
{
    int D;
    int M;
};

class FlashAttentionGradientTest : public ::testing::TestWithParam<AttentionShape>
{
};

TEST_P(FlashAttentionGradientTest, MatchesFiniteDifferencesOfTheForwardKernel)
{
    auto ctx = makeGgmlContext(8 << 20);
    ggml_context* const c = ctx.get();
    // The queries have two slices in the third dimension while keys and values have one. Both
    // query slices read the same keys and values, so the gradients of k and v must gather the
    // contributions of both.
    const int D = GetParam().D, N = 3, M = GetParam().M, H = 2;
    ggml_tensor* const q = ggml_new_tensor_3d(c, GGML_TYPE_F32, D, N, H);
    ggml_tensor* const k = ggml_new_tensor_3d(c, GGML_TYPE_F32, D, M, 1);
    ggml_tensor* const v = ggml_new_tensor_3d(c, GGML_TYPE_F32, M, D, 1);
    ggml_tensor* const d = ggml_new_tensor_3d(c, GGML_TYPE_F32, D, N, H);
    fillRamp(q, 12);
    fillRamp(k, 13);
    fillRamp(v, 14);
    fillRamp(d, 15);
    for (int masked : { 0, 1 })
    {
        ggml_tensor* const grads = ggml_flash_attn_back(c, q, k, v, d, masked != 0);
        computeNode(grads, 3);
        const std::vector<float> all = elementsOf(grads);
        // The result packs the gradients of q, k and v one after another, each start rounded up to
        // a multiple of four floats. For D 5 and M 5, q has 30 elements and k starts at 32; k has
        // 25, which take 28, so v starts at 60.
        const std::size_t offsetK = (ggml_nelements(q) + 3) / 4 * 4;
        const std::size_t offsetV = offsetK + (ggml_nelements(k) + 3) / 4 * 4;
        const std::pair<ggml_tensor*, std::size_t> sources[] = { { q, 0 }, { k, offsetK }, { v, offsetV } };
        for (const auto& [t, offset] : sources)
            for (int i = 0; i < ggml_nelements(t); ++i)
            {
                // Central difference: the element is moved up and down by h, the loss taken at
                // both points, and the old value restored before the next element.
                const float x = ggml_get_f32_1d(t, i);
                const float h = 1e-2f;
                ggml_set_f32_1d(t, i, x + h);
                const float up = attentionLoss(c, q, k, v, d, masked);
                ggml_set_f32_1d(t, i, x - h);
                const float down = attentionLoss(c, q, k, v, d, masked);
                ggml_set_f32_1d(t, i, x);
                EXPECT_NEAR(all[offset + static_cast<std::size_t>(i)], (up - down) / (2.0f * h), 2e-3f)
                    << masked << " " << offset << " " << i;
            }
    }
}

// No row has both lengths a multiple of four, so the leftover elements after the last full lane
// are exercised in each case. The generated names look like D4M5.
INSTANTIATE_TEST_SUITE_P(RowLengths, FlashAttentionGradientTest,
                         ::testing::Values(AttentionShape { 4, 5 }, AttentionShape { 5, 5 }, AttentionShape { 7, 7 },
                                           AttentionShape { 5, 7 }, AttentionShape { 7, 4 }),
                         [](const ::testing::TestParamInfo<AttentionShape>& row)
                         { return "D" + std::to_string(row.param.D) + "M" + std::to_string(row.param.M); });

TEST(ConvGeneralKernelsTest, MaskedFlashAttentionGradientOfARowReachesNoLaterKey)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    const int D = 4, N = 4;
    ggml_tensor* const q = ggml_new_tensor_2d(c, GGML_TYPE_F32, D, N);
    ggml_tensor* const k = ggml_new_tensor_2d(c, GGML_TYPE_F32, D, N);
    ggml_tensor* const v = ggml_new_tensor_2d(c, GGML_TYPE_F32, N, D);
    ggml_tensor* const d = ggml_new_tensor_2d(c, GGML_TYPE_F32, D, N);
    fillRamp(q, 16);
    fillRamp(k, 17);
    fillRamp(v, 18);
    const int row = 1;
    // Only output row 1 has a nonzero incoming gradient, so whatever arrives at the keys and
    // values comes from that one query. Under the mask it may look at keys 0 and 1 but not at 2
    // and 3.
    ggml_set_f32(d, 0.0f);
    for (int e = 0; e < D; ++e)
        ggml_set_f32_nd(d, e, row, 0, 0, 1.0f);
    ggml_tensor* const grads = ggml_flash_attn_back(c, q, k, v, d, true);
    computeNode(grads, 2);
    // q and k hold 16 elements each, already a multiple of four, so there is no padding between
    // the packed parts.
    const std::int64_t offsetK = 16;
    const std::int64_t offsetV = 32;
    for (int j = 0; j < N; ++j)
        for (int e = 0; e < D; ++e)
        {
            const float gk = ggml_get_f32_1d(grads, static_cast<int>(offsetK + j * D + e));
            // Key j is a full row of k but a column of v, because v has the keys along its first
            // dimension. For j 2 and e 1 the index is 32 + 4 + 2 = 38.
            const float gv = ggml_get_f32_1d(grads, static_cast<int>(offsetV + e * N + j));
            if (j > row)
            {
                EXPECT_EQ(gk, 0.0f) << j;
                EXPECT_EQ(gv, 0.0f) << j;
            }
            else
            {
                // With an incoming gradient of 1, the gradient of a value is the attention weight
                // of its key, which is above zero for each key the mask lets through.
                EXPECT_NE(gv, 0.0f) << j;
            }
        }
}

TEST(ConvGeneralKernelsTest, FlashAttentionBackBuilderChecksShapesAndPacksThreeGradients)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const q = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3);
    ggml_tensor* const k = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 5);
    ggml_tensor* const v = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 4);
    ggml_tensor* const d = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3);
    ggml_tensor* const r = ggml_flash_attn_back(c, q, k, v, d, true);
    EXPECT_EQ(r->op, GGML_OP_FLASH_ATTN_BACK);
    EXPECT_EQ(r->n_dims, 1);
    // Element counts 12, 20 and 20 are multiples of four, so the packed length is their plain sum
    // of 52, without padding.
    EXPECT_EQ(r->ne[0], 12 + 20 + 20);
    EXPECT_EQ(r->op_params[0], 1);
    // None of the sources was marked as a parameter, so no gradient tensor is attached.
    EXPECT_EQ(r->grad, nullptr);
    EXPECT_EQ(r->src[3], d);
    // Each call breaks one shape rule by passing the wrong tensor. Here d stands in for v with a
    // first dimension of 4 where the 5 keys are needed; next, v stands in for q with rows of 5
    // against keys of 4.
    EXPECT_EQ(failedCondition([&] { ggml_flash_attn_back(c, q, k, d, d, false); }), "v->ne[0] == M");
    EXPECT_EQ(failedCondition([&] { ggml_flash_attn_back(c, v, k, v, d, false); }), "ggml_can_mul_mat(k, q)");
}
} // namespace
