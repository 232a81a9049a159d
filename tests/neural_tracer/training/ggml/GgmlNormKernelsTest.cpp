/*
 * Checks the normalisation, softmax, rotary position, attention and feed-forward kernels of ggml
 * on tensors small enough to verify by hand, by a naive loop or by a numerical derivative. A
 * typical test fills source tensors in a context of its own, builds a node for one operation,
 * computes it with a chosen number of threads and reads elements back. The rope tests share
 * positions and ropeNode, and the attention tests share naiveAttention and attentionNode. Refusals
 * are compared by the text of the failed condition, so rewording an assertion in a kernel means
 * changing the expected string here too.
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

constexpr float inf = std::numeric_limits<float>::infinity();

TEST(NormKernelsTest, SoftMaxGivesZeroAtMinusInfinityAndUniformRowsForEqualValues)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 2);
    // Row 0 has the weights 0, 1, 3, 0 and 1 with the sum 5, which gives 0, 0.2, 0.6, 0 and 0.2.
    // Row 1 has five equal values, so each gets 1/5.
    setElements(x, { -inf, 0.0f, std::log(3.0f), -inf, 0.0f, 2, 2, 2, 2, 2 });
    ggml_tensor* const y = makeNode(ggml_dup_tensor(c, x), GGML_OP_SOFT_MAX, { x });
    computeNode(y, 2);
    // Compared exactly: an entry of minus infinity has to drop out of the row completely, not
    // leave a small remainder.
    EXPECT_EQ(ggml_get_f32_nd(y, 0, 0, 0, 0), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(y, 3, 0, 0, 0), 0.0f);
    // exp through the half table: 1, 1/3 and 1 up to its rounding.
    EXPECT_NEAR(ggml_get_f32_nd(y, 2, 0, 0, 0), 0.6f, 1e-3f);
    EXPECT_NEAR(ggml_get_f32_nd(y, 1, 0, 0, 0), 0.2f, 1e-3f);
    // Equal values all sit at the row maximum, so each exponential is exp(0) = 1 and the table's
    // rounding does not show. That allows a tighter comparison than in row 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(ggml_get_f32_nd(y, i, 1, 0, 0), 0.2f);
}

TEST(NormKernelsTest, SoftMaxBackIsTheJacobianProduct)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const y = ggml_new_tensor_1d(c, GGML_TYPE_F32, 3);
    ggml_tensor* const dy = ggml_new_tensor_1d(c, GGML_TYPE_F32, 3);
    setElements(y, { 0.5f, 0.25f, 0.25f });
    setElements(dy, { 1, 2, 3 });
    ggml_tensor* const dx = ggml_soft_max_back(c, dy, y);
    computeNode(dx, 3);
    // Dot product of y and dy: 0.5 * 1 + 0.25 * 2 + 0.25 * 3 = 1.75. The Jacobian of softmax then
    // reduces to dx[i] = (dy[i] - d) * y[i], so no 3 x 3 matrix is needed.
    const float d = 0.5f + 0.5f + 0.75f;
    // The results are -0.375, 0.0625 and 0.3125. Inputs and products are short binary fractions
    // that a float holds exactly, which is why whole vectors can be compared without a tolerance.
    EXPECT_EQ(elementsOf(dx), (std::vector<float> { (1 - d) * 0.5f, (2 - d) * 0.25f, (3 - d) * 0.25f }));
}

TEST(NormKernelsTest, NormOfAConstantRowIsZeroAndOtherRowsAreStandardised)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 6, 3);
    // Row 0 is constant, row 1 has mean 3.5 and variance 35/12, and row 2 has mean 0 and variance
    // 1, so its values should come back almost unchanged.
    setElements(x, { 4, 4, 4, 4, 4, 4, 1, 2, 3, 4, 5, 6, -1, 1, -1, 1, -1, 1 });
    // There are only three rows, so with 8 threads some threads have no row to work on; the result
    // must not depend on that.
    for (int threads : { 1, 2, 8 })
    {
        // A new result tensor for each thread count keeps values of the previous round from
        // satisfying the checks.
        ggml_tensor* const y = makeNode(ggml_dup_tensor(c, x), GGML_OP_NORM, { x });
        // The epsilon keeps the constant row defined: its variance is 0, and without the epsilon
        // the division would be 0 / 0 instead of giving 0.
        setFloatParam(y, 0, 1e-5f);
        computeNode(y, threads);
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(ggml_get_f32_nd(y, i, 0, 0, 0), 0.0f);
            EXPECT_NEAR(ggml_get_f32_nd(y, i, 2, 0, 0), i % 2 == 0 ? -1.0f : 1.0f, 1e-4f);
        }
        // First element of row 1: 1 - 3.5 = -2.5, divided by the standard deviation of about
        // 1.708, is about -1.464. The epsilon shifts this by far less than the tolerance.
        EXPECT_NEAR(ggml_get_f32_nd(y, 0, 1, 0, 0), -2.5f / std::sqrt(35.0f / 12.0f), 1e-4f);
    }
}

TEST(NormKernelsTest, RmsNormBackMatchesFiniteDifferences)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_1d(c, GGML_TYPE_F32, 5);
    ggml_tensor* const dz = ggml_new_tensor_1d(c, GGML_TYPE_F32, 5);
    fillRamp(x, 7);
    fillRamp(dz, 8);
    const float eps = 1e-6f;
    // The sources are the input x first and the gradient of the output dz second; the node yields
    // the gradient with respect to x.
    ggml_tensor* const dx = makeNode(ggml_dup_tensor(c, x), GGML_OP_RMS_NORM_BACK, { x, dz });
    setFloatParam(dx, 0, eps);
    computeNode(dx, 2);

    // L(x) = sum dz * x / sqrt(mean(x^2) + eps), differentiated numerically in double precision.
    auto loss = [&](std::vector<double> v)
    {
        double ms = 0.0;
        for (double e : v)
            ms += e * e;
        // The epsilon is added to the mean of the squares, inside the root; adding it elsewhere
        // would describe another function than the one being differentiated.
        ms = ms / 5.0 + eps;
        double l = 0.0;
        for (int i = 0; i < 5; ++i)
            l += ggml_get_f32_1d(dz, i) * v[static_cast<std::size_t>(i)] / std::sqrt(ms);
        return l;
    };
    std::vector<double> v;
    for (int i = 0; i < 5; ++i)
        v.push_back(ggml_get_f32_1d(x, i));
    for (int i = 0; i < 5; ++i)
    {
        // Central difference: only element i moves, by 1e-5 to either side, so the change of the
        // loss is divided by the full distance of 2e-5. Doubles are needed because float rounding
        // would swamp so small a step.
        std::vector<double> up = v, down = v;
        up[static_cast<std::size_t>(i)] += 1e-5;
        down[static_cast<std::size_t>(i)] -= 1e-5;
        EXPECT_NEAR(ggml_get_f32_1d(dx, i), (loss(up) - loss(down)) / 2e-5, 1e-3) << i;
    }
}

TEST(NormKernelsTest, GroupNormGroupsEightChannelsAsThreeThreeAndTwo)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 2, 8);
    // Each channel is a 4 x 2 plane holding 10 * ch + j. Channels therefore have different means,
    // and normalising each channel alone would give other values than normalising a group.
    for (int ch = 0; ch < 8; ++ch)
        for (int j = 0; j < 8; ++j)
            ggml_set_f32_nd(x, j % 4, j / 4, ch, 0, static_cast<float>(10 * ch + j));
    for (int threads : { 1, 3, 8 })
    {
        // The operation parameter 3 is the number of groups. Eight channels do not divide evenly,
        // so the group size is rounded up to 3 and the last group keeps the remaining 2.
        ggml_tensor* const y = makeNode(ggml_dup_tensor(c, x), GGML_OP_GROUP_NORM, { x }, { 3 });
        computeNode(y, threads);
        // Half-open channel ranges, covering 24, 24 and 16 elements.
        const int groups[][2] = { { 0, 3 }, { 3, 6 }, { 6, 8 } };
        for (const auto& g : groups)
        {
            double sum = 0.0;
            double sum2 = 0.0;
            int n = 0;
            for (int ch = g[0]; ch < g[1]; ++ch)
                for (int j = 0; j < 8; ++j, ++n)
                {
                    const double v = ggml_get_f32_nd(y, j % 4, j / 4, ch, 0);
                    sum += v;
                    sum2 += v * v;
                }
            // Mean 0 and mean square 1 over the whole group, not over each channel, show that the
            // statistics were gathered across the right channels. A wrong group border would upset
            // both sums.
            EXPECT_NEAR(sum / n, 0.0, 1e-5) << g[0];
            EXPECT_NEAR(sum2 / n, 1.0, 1e-4) << g[0];
        }
    }
}

// Yields 1, 4, 7, 10 and so on. No position is 0, so each one causes a rotation, and the gaps make
// a kernel that used the index instead of the stored position give different angles.
ggml_tensor* positions(ggml_context* c, std::int64_t n)
{
    ggml_tensor* const p = ggml_new_tensor_1d(c, GGML_TYPE_I32, n);
    for (std::int64_t i = 0; i < n; ++i)
        static_cast<std::int32_t*>(p->data)[i] = static_cast<std::int32_t>(3 * i + 1);
    return p;
}

// Builds a rope node and then overwrites its operation, so that the forward and the backward pass
// get the same parameters from one place. The context length is 0 and the xpos base is 0; tests
// that need either of them call ggml_rope_impl directly.
ggml_tensor* ropeNode(ggml_context* c, ggml_tensor* a, ggml_tensor* p, ggml_op op, int nDims, int mode)
{
    ggml_tensor* const node = ggml_rope_impl(c, a, p, nDims, mode, 0, 10000.0f, 1.0f, 0.0f, false, false);
    node->op = op;
    return node;
}

TEST(NormKernelsTest, RopeRefusesOddOrTooManyDimensions)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 2, 3);
    ggml_tensor* const p = positions(c, 3);
    // Rotation works on pairs, so 3 dimensions are refused as odd, while 10 is even but exceeds
    // the row length of 8.
    EXPECT_EQ(computeFailure(ropeNode(c, a, p, GGML_OP_ROPE, 3, 0), 1), "n_dims % 2 == 0");
    EXPECT_EQ(computeFailure(ropeNode(c, a, p, GGML_OP_ROPE, 10, 0), 1), "n_dims <= ne0");
}

// One row of the round-trip table. The tolerance belongs to the row because half precision loses
// far more in two rotations than single precision does.
struct RopeCase
{
    const char* name;
    ggml_type type;
    int nDims;
    int mode;
    float tolerance;
};

class RopeRoundTripTest : public testing::TestWithParam<RopeCase>
{
};

TEST_P(RopeRoundTripTest, RopeThenRopeBackReturnsTheInput)
{
    const RopeCase rc = GetParam();
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x32 = ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 3, 4);
    fillRamp(x32, 9);
    ggml_tensor* x = x32;
    if (rc.type == GGML_TYPE_F16)
    {
        x = ggml_new_tensor_3d(c, GGML_TYPE_F16, 8, 3, 4);
        // The half-precision input is filled by computing the copy node. The round trip is later
        // compared with this rounded copy, so the conversion error does not count against the rope
        // kernels.
        computeNode(ggml_cpy(c, x32, x), 1);
    }
    ggml_tensor* const p = positions(c, 4);
    ggml_tensor* const forward = ropeNode(c, x, p, GGML_OP_ROPE, rc.nDims, rc.mode);
    // The backward node reads the forward node's output and uses the same positions, so each pair
    // is turned by an angle and then by its negative.
    ggml_tensor* const back = ropeNode(c, forward, p, GGML_OP_ROPE_BACK, rc.nDims, rc.mode);
    for (int threads : { 1, 8 })
    {
        computeNode(back, threads);
        // Guards against a round trip that passes because neither direction does anything: at
        // least one forward value has to differ from the input by more than 1e-3.
        bool moved = false;
        for (int i = 0; i < ggml_nelements(x); ++i)
        {
            EXPECT_NEAR(ggml_get_f32_1d(back, i), ggml_get_f32_1d(x, i), rc.tolerance) << i;
            moved = moved || std::fabs(ggml_get_f32_1d(forward, i) - ggml_get_f32_1d(x, i)) > 1e-3f;
        }
        EXPECT_TRUE(moved);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RopeRoundTripTest,
                         testing::Values(RopeCase { "AdjacentPairsF32", GGML_TYPE_F32, 8, 0, 1e-5f },
                                         RopeCase { "AdjacentPairsFewerDimsF32", GGML_TYPE_F32, 4, 0, 1e-5f },
                                         RopeCase { "PairedHalvesF32", GGML_TYPE_F32, 4, 2, 1e-5f },
                                         RopeCase { "AdjacentPairsF16", GGML_TYPE_F16, 8, 0, 4e-3f }),
                         NamedRow());

TEST(NormKernelsTest, RopeAdjacentPairsRotateByThePosition)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 1, 1);
    // The first pair is (1, 0) and the second (0, 1), so the output shows the two columns of the
    // rotation matrix: (cos, sin) and (-sin, cos).
    setElements(x, { 1, 0, 0, 1 });
    ggml_tensor* const p = ggml_new_tensor_1d(c, GGML_TYPE_I32, 1);
    static_cast<std::int32_t*>(p->data)[0] = 2;
    ggml_tensor* const y = ropeNode(c, x, p, GGML_OP_ROPE, 4, 0);
    computeNode(y, 1);
    // theta = 2 for the first pair, 2 * 10000^(-1/2) for the second.
    const float t1 = 2.0f * std::pow(10000.0f, -0.5f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 0), std::cos(2.0f), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 1), std::sin(2.0f), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 2), -std::sin(t1), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 3), std::cos(t1), 1e-6f);
}

TEST(NormKernelsTest, RopeBlockLayoutsRefuseRowsTheyWouldOverrun)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 1, 1);
    ggml_tensor* const p = positions(c, 1);
    // Two blocks read element i0 + 3 * n_dims / 2 for i0 < ne0 / 4: n_dims 6 reaches element 10.
    EXPECT_EQ(computeFailure(ropeNode(c, a, p, GGML_OP_ROPE, 6, 4), 1), "ne0 / 4 + 3 * (n_dims / 2) <= ne0");
    // With mode 2 a dimension count of 0 passes the checks for evenness and for the row length, so
    // it needs a check of its own, in both directions.
    EXPECT_EQ(computeFailure(ropeNode(c, a, p, GGML_OP_ROPE, 0, 2), 1), "n_dims > 0");
    EXPECT_EQ(computeFailure(ropeNode(c, a, p, GGML_OP_ROPE_BACK, 0, 2), 1), "n_dims > 0");
}

TEST(NormKernelsTest, RopeTwoBlocksRotateByThePositionCappedAtTheContextAndTheRest)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 1, 1);
    // The row splits into two blocks of four, each with a 1 in front. Pair partners lie n_dims / 2
    // = 2 elements apart, so element 0 turns into elements 0 and 2, and element 4 into elements 4
    // and 6.
    setElements(x, { 1, 0, 0, 0, 1, 0, 0, 0 });
    ggml_tensor* const p = ggml_new_tensor_1d(c, GGML_TYPE_I32, 1);
    static_cast<std::int32_t*>(p->data)[0] = 7;
    // n_ctx 5: theta = min(7, 3) = 3 for the first block, 7 - 3 = 4 for the second.
    ggml_tensor* const y = ggml_rope_impl(c, x, p, 4, 4, 5, 10000.0f, 1.0f, 0.0f, false, false);
    computeNode(y, 1);
    EXPECT_NEAR(ggml_get_f32_1d(y, 0), std::cos(3.0f), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 2), std::sin(3.0f), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 4), std::cos(4.0f), 1e-6f);
    EXPECT_NEAR(ggml_get_f32_1d(y, 6), std::sin(4.0f), 1e-6f);
}

TEST(NormKernelsTest, RopeXposScalesEachPairAndItsBackPassUndoesIt)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 1, 1);
    setElements(x, { 1, 0, 1, 0 });
    ggml_tensor* const p = ggml_new_tensor_1d(c, GGML_TYPE_I32, 1);
    static_cast<std::int32_t*>(p->data)[0] = 0;
    // The flag selects whether the pair is multiplied by zeta or divided by it.
    for (bool down : { false, true })
    {
        ggml_tensor* const y = ggml_rope_impl(c, x, p, 4, 0, 0, 10000.0f, 1.0f, 2.0f, down, false);
        computeNode(y, 1);
        // Position 0: no rotation, only zeta = ((i0 + 1.6) / 5.6)^0 = 1.
        EXPECT_FLOAT_EQ(ggml_get_f32_1d(y, 0), 1.0f);
        // The node reads positions when it is computed, so changing the stored value and computing
        // the same node again is enough.
        static_cast<std::int32_t*>(p->data)[0] = 2;
        computeNode(y, 1);
        // The exponent is the position divided by the xpos base, 2 / 2 = 1, so zeta is about 0.286
        // and its inverse 3.5. Element 0 is therefore about -0.119 in the first round and -1.457
        // in the second.
        const float zeta0 = std::pow(1.6f / 5.6f, 1.0f);
        const float scale = down ? 1.0f / zeta0 : zeta0;
        EXPECT_NEAR(ggml_get_f32_1d(y, 0), std::cos(2.0f) * scale, 1e-6f);
        EXPECT_NEAR(ggml_get_f32_1d(y, 1), std::sin(2.0f) * scale, 1e-6f);
        // Back to 0, since the next round begins with the check at position 0 and shares this
        // tensor.
        static_cast<std::int32_t*>(p->data)[0] = 0;
    }
}

// Naive attention: softmax(k^T q / sqrt(D)) over the visible keys, then v times it.
std::vector<float> naiveAttention(const ggml_tensor* q, const ggml_tensor* k, const ggml_tensor* v, bool masked)
{
    const int D = static_cast<int>(q->ne[0]);
    const int N = static_cast<int>(q->ne[1]);
    const int M = static_cast<int>(k->ne[1]);
    const int H = static_cast<int>(q->ne[2]);
    std::vector<float> out;
    for (int h = 0; h < H; ++h)
        for (int i = 0; i < N; ++i)
        {
            // The last query sees all the keys and each earlier one sees one fewer. With 3 queries
            // and 6 keys the rows see 4, 5 and 6 keys.
            const int visible = masked ? M - N + i + 1 : M;
            std::vector<double> w(static_cast<std::size_t>(visible));
            double max = -1e300;
            for (int j = 0; j < visible; ++j)
            {
                double s = 0.0;
                for (int d = 0; d < D; ++d)
                    s += ggml_get_f32_nd(k, d, j, h % k->ne[2], 0) * ggml_get_f32_nd(q, d, i, h, 0);
                w[static_cast<std::size_t>(j)] = s / std::sqrt(static_cast<double>(D));
                max = std::max(max, w[static_cast<std::size_t>(j)]);
            }
            double sum = 0.0;
            // Replaces each score by its exponential while summing. With the maximum subtracted
            // the largest term is 1, so nothing overflows and the sum cannot be 0; the factor
            // cancels in the division below.
            for (double& e : w)
                sum += (e = std::exp(e - max));
            for (int d = 0; d < D; ++d)
            {
                double o = 0.0;
                for (int j = 0; j < visible; ++j)
                    o += ggml_get_f32_nd(v, j, d, h % v->ne[2], 0) * w[static_cast<std::size_t>(j)] / sum;
                out.push_back(static_cast<float>(o));
            }
        }
    return out;
}

// The result takes the shape of q. The mask flag is passed on unchanged, so that a test can also
// hand the kernel an invalid value.
ggml_tensor* attentionNode(ggml_context* c, ggml_tensor* q, ggml_tensor* k, ggml_tensor* v, int masked)
{
    ggml_tensor* const node = ggml_new_tensor_4d(c, GGML_TYPE_F32, q->ne[0], q->ne[1], q->ne[2], q->ne[3]);
    return makeNode(node, GGML_OP_FLASH_ATTN, { q, k, v }, { masked });
}

TEST(NormKernelsTest, MaskedFlashAttentionSeesOnlyTheKeysUpToItsRow)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    const int D = 4;
    const int N = 5;
    // Two query heads face a single head of keys and values, which covers the reuse of heads as
    // well as the mask.
    ggml_tensor* const q = ggml_new_tensor_3d(c, GGML_TYPE_F32, D, N, 2);
    ggml_tensor* const k = ggml_new_tensor_3d(c, GGML_TYPE_F32, D, N, 1);
    ggml_tensor* const v = ggml_new_tensor_3d(c, GGML_TYPE_F32, N, D, 1);
    fillRamp(q, 11);
    fillRamp(k, 12);
    fillRamp(v, 13);
    for (int masked : { 0, 1 })
    {
        const std::vector<float> expected = naiveAttention(q, k, v, masked != 0);
        std::vector<float> first;
        for (int threads : { 1, 8 })
        {
            ggml_tensor* const y = attentionNode(c, q, k, v, masked);
            computeNode(y, threads);
            const std::vector<float> got = elementsOf(y);
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], expected[i], 1e-5f) << masked << " " << i;
            if (first.empty())
                first = got;
            // The first round runs on one thread. The split over 8 threads has to reproduce it bit
            // for bit, while the naive loop is only matched within a tolerance.
            EXPECT_EQ(got, first);
        }
    }
    // Row 0 of a masked attention sees key 0 only: the output is v's column 0.
    ggml_tensor* const y = attentionNode(c, q, k, v, 1);
    computeNode(y, 2);
    for (int d = 0; d < D; ++d)
        EXPECT_FLOAT_EQ(ggml_get_f32_nd(y, d, 0, 0, 0), ggml_get_f32_nd(v, 0, d, 0, 0));
}

TEST(NormKernelsTest, FlashAttentionRefusesMoreQueriesThanKeysAndMaskFlagsOtherThanZeroOrOne)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const q = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 5);
    ggml_tensor* const k = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3);
    ggml_tensor* const v = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 4);
    // P is the number of keys minus the number of queries, here 3 - 5 = -2.
    EXPECT_EQ(computeFailure(attentionNode(c, q, k, v, 1), 1), "P >= 0");
    // The shapes are still the refused ones, so this also fixes the order of the checks: the flag
    // is examined before P.
    EXPECT_EQ(computeFailure(attentionNode(c, q, k, v, 2), 1), "t == 0 || t == 1");
}

TEST(NormKernelsTest, HalfPrecisionFlashAttentionFollowsTheNaiveLoop)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const q32 = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 3);
    ggml_tensor* const k32 = ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 6);
    ggml_tensor* const v32 = ggml_new_tensor_2d(c, GGML_TYPE_F32, 6, 8);
    fillRamp(q32, 14);
    fillRamp(k32, 15);
    fillRamp(v32, 16);
    ggml_tensor* const q = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 3);
    ggml_tensor* const k = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 6);
    ggml_tensor* const v = ggml_new_tensor_2d(c, GGML_TYPE_F16, 6, 8);
    computeNode(ggml_cpy(c, q32, q), 1);
    computeNode(ggml_cpy(c, k32, k), 1);
    computeNode(ggml_cpy(c, v32, v), 1);
    for (int masked : { 0, 1 })
    {
        // The reference reads the half-precision tensors, not the float sources, so the tolerance
        // has to cover only the arithmetic of the kernel.
        const std::vector<float> expected = naiveAttention(q, k, v, masked != 0);
        ggml_tensor* const y = attentionNode(c, q, k, v, masked);
        computeNode(y, 3);
        const std::vector<float> got = elementsOf(y);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], expected[i], 5e-3f) << masked << " " << i;
    }
}

TEST(NormKernelsTest, FlashFeedForwardIsGeluBetweenTwoBiasedProducts)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    const int D = 8;
    const int M = 6;
    ggml_tensor* const a32 = ggml_new_tensor_2d(c, GGML_TYPE_F32, D, 2);
    ggml_tensor* const b032 = ggml_new_tensor_2d(c, GGML_TYPE_F32, D, M);
    ggml_tensor* const c032 = ggml_new_tensor_2d(c, GGML_TYPE_F32, M, D);
    fillRamp(a32, 17);
    fillRamp(b032, 18);
    fillRamp(c032, 19);
    ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F16, D, 2);
    ggml_tensor* const b0 = ggml_new_tensor_2d(c, GGML_TYPE_F16, D, M);
    ggml_tensor* const c0 = ggml_new_tensor_2d(c, GGML_TYPE_F16, M, D);
    computeNode(ggml_cpy(c, a32, a), 1);
    computeNode(ggml_cpy(c, b032, b0), 1);
    computeNode(ggml_cpy(c, c032, c0), 1);
    ggml_tensor* const b1 = ggml_new_tensor_1d(c, GGML_TYPE_F32, M);
    ggml_tensor* const c1 = ggml_new_tensor_1d(c, GGML_TYPE_F32, D);
    fillRamp(b1, 20);
    fillRamp(c1, 21);
    ggml_tensor* const y =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, D, 2), GGML_OP_FLASH_FF, { a, b0, b1, c0, c1 });
    computeNode(y, 2);
    for (int r = 0; r < 2; ++r)
    {
        std::vector<double> hidden(M);
        for (int j = 0; j < M; ++j)
        {
            // The bias is added before the activation, so it belongs inside the GELU argument.
            double s = ggml_get_f32_1d(b1, j);
            for (int d = 0; d < D; ++d)
                s += ggml_get_f32_nd(b0, d, j, 0, 0) * ggml_get_f32_nd(a, d, r, 0, 0);
            // GELU in its tanh approximation, computed in double precision as the reference.
            hidden[static_cast<std::size_t>(j)] =
                0.5 * s * (1.0 + std::tanh(0.7978845608 * s * (1.0 + 0.044715 * s * s)));
        }
        // The second product maps the M hidden values back to D outputs, each with its own bias
        // added after the sum. Row d of c0 holds the M weights of output d.
        for (int d = 0; d < D; ++d)
        {
            double o = ggml_get_f32_1d(c1, d);
            for (int j = 0; j < M; ++j)
                o += ggml_get_f32_nd(c0, j, d, 0, 0) * hidden[static_cast<std::size_t>(j)];
            EXPECT_NEAR(ggml_get_f32_nd(y, d, r, 0, 0), o, 1e-2) << r << " " << d;
        }
    }
}
} // namespace
