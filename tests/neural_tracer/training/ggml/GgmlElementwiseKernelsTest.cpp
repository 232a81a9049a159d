/*
 * Runs ggml's elementwise operations (add, accumulate, copy, clamp, concat, masks, position
 * biases) and compares the results with values worked out in the tests. A test fills tensors in
 * its own context, creates one operation node through a builder or by setting op, src and
 * op_params by hand, and passes it to computeNode, which wraps it in a graph. Expected refusals go
 * around computeNode, because it asserts success: they use ggml_compute_forward inside
 * failedCondition, or computeGraph and its outcome.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox::test;

// Reads by flat logical index instead of walking data, so row padding is left out and a padded or
// permuted tensor can be compared with a plain list. Quantized results are decoded with to_float
// instead.
std::vector<float> elementsOf(const ggml_tensor* t)
{
    std::vector<float> values;
    for (int i = 0; i < ggml_nelements(t); ++i)
        values.push_back(ggml_get_f32_1d(t, i));
    return values;
}

// Writes from flat index 0 on. The list must not be longer than the tensor; after a shorter one
// the remaining elements keep what they had.
void setElements(ggml_tensor* t, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        ggml_set_f32_1d(t, static_cast<int>(i), values[i]);
}

// Runs one node on its own through a graph of the given thread count.
void computeNode(ggml_tensor* node, int threads)
{
    auto graph = makeGraph({ node });
    const ComputeOutcome outcome = computeGraph(graph.get(), threads);
    // On failure ASSERT_EQ leaves only this helper: the calling test is marked failed but goes on
    // to its own comparisons.
    ASSERT_EQ(outcome.status, GGML_EXIT_SUCCESS) << outcome.failure;
}

struct TrimCase
{
    const char* name;
    std::int64_t lenA;
    std::int64_t lenB;
    std::int64_t outputLen;
};

class AddAndTrimTest : public testing::TestWithParam<TrimCase>
{
};

TEST_P(AddAndTrimTest, AddsTheNewestSamplesOfBothRows)
{
    const TrimCase c = GetParam();
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, c.lenA, 3, 2);
    ggml_tensor* const b = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, c.lenB, 3, 2);
    fillRamp(a, 1);
    fillRamp(b, 2);
    ggml_tensor* const y = ggml_add_and_trim(ctx.get(), a, b, c.outputLen);
    computeNode(y, 4);
    // Both rows are cut at the front. With lengths 13 and 7 and an output of 6, a is read from
    // index 7 and b from index 1, so j = 5 pairs the final samples a[12] and b[6].
    for (int r2 = 0; r2 < 2; ++r2)
        for (int r1 = 0; r1 < 3; ++r1)
            for (int j = 0; j < c.outputLen; ++j)
                ASSERT_EQ(ggml_get_f32_nd(y, j, r1, r2, 0),
                          ggml_get_f32_nd(a, static_cast<int>(c.lenA - c.outputLen) + j, r1, r2, 0) +
                              ggml_get_f32_nd(b, static_cast<int>(c.lenB - c.outputLen) + j, r1, r2, 0));
}

INSTANTIATE_TEST_SUITE_P(Table, AddAndTrimTest,
                         testing::Values(TrimCase { "PlainSum", 9, 9, 9 }, TrimCase { "LastSampleOnly", 9, 5, 1 },
                                         TrimCase { "DifferentLengths", 13, 7, 6 }),
                         NamedRow());

TEST(AccTest, AIsZeroWritesZerosAroundTheWindowWhateverAHolds)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 6, 2);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 3, 2);
    // NaN survives addition and compares unequal to everything, so a single element of a that
    // leaked into the result would fail the comparison.
    ggml_set_f32(a, std::numeric_limits<float>::quiet_NaN());
    setElements(b, { 1, 2, 3, 4, 5, 6 });
    // Offset 8 is in bytes, two floats into each row, and b is 3 wide: elements 2 to 4 of both
    // rows receive b and the other three must become zero.
    ggml_tensor* const y = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 8, false, true);
    std::memset(y->data, 0x7F, ggml_nbytes(y));
    computeNode(y, 3);
    EXPECT_EQ(elementsOf(y), (std::vector<float> { 0, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 0 }));
}

TEST(AccTest, AddsIntoTheWindowAndCopiesTheRest)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 6, 2);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 2, 2);
    setElements(a, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    setElements(b, { 100, 200, 300, 400 });
    // Byte offset 16 is element 4, so the window covers elements 4 and 5 of each row: 5 + 100, 6 +
    // 200, then 11 + 300, 12 + 400.
    ggml_tensor* const y = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 16, false, false);
    computeNode(y, 2);
    EXPECT_EQ(elementsOf(y), (std::vector<float> { 1, 2, 3, 4, 105, 206, 7, 8, 9, 10, 311, 412 }));
    EXPECT_EQ(elementsOf(a)[4], 5.0f);
}

TEST(AccTest, EveryRowOutsideTheWindowIsCopiedOnAnyThreadCount)
{
    // More rows than threads and results placed over garbage: a row that no task copies shows.
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 7, 3, 2);
    ggml_tensor* const b = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 3, 3, 2);
    fillRamp(a, 1);
    fillRamp(b, 2);
    ggml_tensor* const y = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 12, false, false);
    std::vector<float> expected = elementsOf(a);
    // The 3 x 2 outer dimensions are flattened to 6 rows. Byte offset 12 is element 3, so row r
    // has its window at 7 * r + 3: for r = 2 that is 17 to 19, fed by elements 6 to 8 of b.
    for (int r = 0; r < 6; ++r)
        for (int j = 0; j < 3; ++j)
            expected[static_cast<std::size_t>(7 * r + 3 + j)] += ggml_get_f32_1d(b, 3 * r + j);
    for (int threads : { 1, 2, 4, 5 })
    {
        // Refilled for each thread count, or the correct values of the previous run would hide a
        // row missed in this one.
        std::memset(y->data, 0x7F, ggml_nbytes(y));
        computeNode(y, threads);
        EXPECT_EQ(elementsOf(y), expected) << threads << " threads";
    }
}

TEST(AccTest, TheWindowMayEndOnTheLastElementButNotBeyond)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ggml_tensor* const b = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 2);
    ggml_set_f32(a, 1.0f);
    ggml_set_f32(b, 2.0f);
    // ggml_nbytes of an 8-float row is 32: a window of 2 floats at byte 24 ends on the last one.
    ggml_tensor* const fits = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 24, false, false);
    computeNode(fits, 1);
    EXPECT_EQ(ggml_get_f32_1d(fits, 7), 3.0f);

    // The last window float would start at 28 + 1 * 4 = 32, which is not below the 32 bytes of the
    // result. The builder accepts this offset; the refusal comes when the node is computed.
    ggml_tensor* const beyond = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 28, false, false);
    const ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    // The condition is compared as exact text, so rewording it in the kernel means changing it
    // here too.
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, beyond); }),
              "offset + (ne10 == 0 ? 0 : ne10-1)*nb0 + (ne11 == 0 ? 0 : ne11-1)*nb1 + (ne12 == 0 ? 0 : "
              "ne12-1)*nb2 + (ne13 == 0 ? 0 : ne13-1)*nb3 < ggml_nbytes(dst)");
}

struct BroadcastCase
{
    const char* name;
    // Shape of src1. Each entry must divide the matching one of src0's shape 8, 3, 2, 1, so that
    // src1 repeats a whole number of times.
    std::int64_t ne1[4];
};

class AddBroadcastTest : public testing::TestWithParam<BroadcastCase>
{
};

TEST_P(AddBroadcastTest, RepeatsSrc1OverSrc0)
{
    const BroadcastCase c = GetParam();
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_4d(ctx.get(), GGML_TYPE_F32, 8, 3, 2, 1);
    ggml_tensor* const b = ggml_new_tensor_4d(ctx.get(), GGML_TYPE_F32, c.ne1[0], c.ne1[1], c.ne1[2], c.ne1[3]);
    fillRamp(a, 1);
    fillRamp(b, 2);
    ggml_tensor* const y = ggml_add(ctx.get(), a, b);
    for (int threads : { 1, 5 })
    {
        ggml_set_zero(y);
        computeNode(y, threads);
        // The modulo is the repetition: in EveryDimension, where src1 has shape 2, 1, 2, 1,
        // element (5, 2, 1) of the result adds element (1, 0, 1) of src1.
        for (int i2 = 0; i2 < 2; ++i2)
            for (int i1 = 0; i1 < 3; ++i1)
                for (int i0 = 0; i0 < 8; ++i0)
                    ASSERT_EQ(ggml_get_f32_nd(y, i0, i1, i2, 0),
                              ggml_get_f32_nd(a, i0, i1, i2, 0) + ggml_get_f32_nd(b, i0 % static_cast<int>(c.ne1[0]),
                                                                                  i1 % static_cast<int>(c.ne1[1]),
                                                                                  i2 % static_cast<int>(c.ne1[2]), 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, AddBroadcastTest,
                         testing::Values(BroadcastCase { "EveryDimension", { 2, 1, 2, 1 } },
                                         BroadcastCase { "Row", { 8, 1, 1, 1 } },
                                         BroadcastCase { "OneValuePerRow", { 1, 3, 1, 1 } },
                                         BroadcastCase { "SameShape", { 8, 3, 2, 1 } }),
                         NamedRow());

TEST(AddTest, HalfAndQuantizedPairingsRoundTheirSums)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const h = ggml_new_tensor_2d(c, GGML_TYPE_F16, 5, 2);
    ggml_tensor* const f = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 2);
    setElements(h, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 });
    // The sums are chosen to be exact in half precision, which is what makes EXPECT_EQ valid:
    // between 2048 and 4096 the step is 2, so 10 + 2048 = 2058 survives.
    setElements(f, { 0.5f, 0.25f, 1, 2, 3, 4, 5, 6, 7, 2048 });
    ggml_tensor* const sum = ggml_add(c, h, f);
    computeNode(sum, 3);
    EXPECT_EQ(elementsOf(sum), (std::vector<float> { 1.5f, 2.25f, 4, 6, 8, 10, 12, 14, 16, 2058 }));

    // A width of 32 is one whole Q8_0 block per row. As q is zero, the sum can differ from qf only
    // by quantization.
    ggml_tensor* const q = ggml_new_tensor_2d(c, GGML_TYPE_Q8_0, 32, 2);
    ggml_tensor* const qf = ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 2);
    ggml_tensor* const zero = ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 2);
    ggml_set_zero(q);
    ggml_set_zero(zero);
    fillRamp(qf, 9);
    ggml_tensor* const qsum = ggml_add(c, q, qf);
    computeNode(qsum, 2);
    std::vector<float> values(64);
    for (int r = 0; r < 2; ++r)
        ggml_get_type_traits(GGML_TYPE_Q8_0)
            .to_float(static_cast<const char*>(qsum->data) + r * qsum->nb[1], values.data() + r * 32, 32);
    const std::vector<float> expected = elementsOf(qf);
    // Q8_0 steps by a block's largest magnitude over 127 and is off by about half a step at most,
    // so 1/127 is enough while magnitudes stay below about 2.
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(values[i], expected[i], 1.0f / 127.0f) << i;
}

TEST(ContTest, APermutedTensorBecomesPaddedRowsInLogicalOrder)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 5);
    fillRamp(a, 4);
    ggml_tensor* const permuted = ggml_permute(c, a, 1, 0, 2, 3); // [5, 3]
    ggml_tensor* const y = ggml_cont(c, permuted);
    ASSERT_EQ(y->ne[0], 5);
    ASSERT_EQ(y->nb[1], 8 * sizeof(float));
    std::memset(y->data, 0x7F, ggml_nbytes(y));
    computeNode(y, 3);
    EXPECT_EQ(elementsOf(y), elementsOf(permuted));
    // The padding of each row keeps its bytes.
    const auto* const bytes = static_cast<const std::uint8_t*>(y->data);
    // Looks at bytes 20 to 31 of rows 0 and 1, the gaps between rows; what follows the last row is
    // not examined.
    for (int row = 0; row < 2; ++row)
        for (std::size_t k = 5 * sizeof(float); k < 8 * sizeof(float); ++k)
            EXPECT_EQ(bytes[row * y->nb[1] + k], 0x7F);
}

struct CopyCase
{
    const char* name;
    ggml_type from;
    ggml_type to;
    std::int64_t toNe0;
};

class CopyTest : public testing::TestWithParam<CopyCase>
{
};

TEST_P(CopyTest, ConvertsElementsInLogicalOrderOnAnyThreadCount)
{
    const CopyCase c = GetParam();
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_3d(ctx.get(), c.from, 6, 5, 2);
    fillRamp(a, 5);
    // Same 60 elements, possibly in other rows, so toNe0 must divide 60. In F32OtherRows element
    // 17 moves from row 2, column 5 to row 1, column 2.
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), c.to, c.toNe0, 60 / c.toNe0);
    ggml_tensor* const y = ggml_cpy(ctx.get(), a, b);
    for (int threads : { 1, 4 })
    {
        ggml_set_zero(b);
        computeNode(y, threads);
        for (int i = 0; i < 60; ++i)
        {
            // For a half destination the expected value takes the same float to half conversion,
            // which allows an exact comparison. Half sources are already rounded, so the round
            // trip leaves them unchanged.
            const float expected = c.to == GGML_TYPE_F16 ? ggml_fp16_to_fp32(ggml_fp32_to_fp16(ggml_get_f32_1d(a, i)))
                                                         : ggml_get_f32_1d(a, i);
            ASSERT_EQ(ggml_get_f32_1d(b, i), expected) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CopyTest,
                         testing::Values(CopyCase { "F32SameRows", GGML_TYPE_F32, GGML_TYPE_F32, 6 },
                                         CopyCase { "F32OtherRows", GGML_TYPE_F32, GGML_TYPE_F32, 15 },
                                         CopyCase { "F32ToF16", GGML_TYPE_F32, GGML_TYPE_F16, 10 },
                                         CopyCase { "F16ToF32", GGML_TYPE_F16, GGML_TYPE_F32, 4 },
                                         CopyCase { "F16SameRows", GGML_TYPE_F16, GGML_TYPE_F16, 6 }),
                         NamedRow());

TEST(CopyTest, QuantizesSourceRowsIntoAQuantizedDestination)
{
    auto ctx = makeGgmlContext();
    for (ggml_type from : { GGML_TYPE_F32, GGML_TYPE_F16 })
    {
        ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), from, 64, 3);
        fillRamp(a, 8);
        ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_Q8_0, 64, 3);
        computeNode(ggml_cpy(ctx.get(), a, b), 3);
        std::vector<float> values(64);
        for (int r = 0; r < 3; ++r)
        {
            ggml_get_type_traits(GGML_TYPE_Q8_0)
                .to_float(static_cast<const char*>(b->data) + r * b->nb[1], values.data(), 64);
            // The reference is what a holds, not the ramp written to it, so with an F16 source the
            // rounding to half does not use up the tolerance.
            for (int i = 0; i < 64; ++i)
                ASSERT_NEAR(values[static_cast<std::size_t>(i)], ggml_get_f32_nd(a, i, r, 0, 0), 1.0f / 127.0f);
        }
    }

    // A destination with rows of another length cannot take whole quantized source rows.
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 64, 1);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_Q8_0, 32, 2);
    // Both tensors hold 64 elements, so the builder accepts the pair and the failure comes in the
    // compute step.
    auto graph = makeGraph({ ggml_cpy(ctx.get(), a, b) });
    const ComputeOutcome outcome = computeGraph(graph.get(), 2);
    EXPECT_EQ(outcome.status, GGML_EXIT_FAILED);
    EXPECT_EQ(outcome.failure, "false");
}

TEST(ElementwiseTest, ClampConcatMaskAndArgmax)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();

    ggml_tensor* const x = ggml_new_tensor_1d(c, GGML_TYPE_F32, 3);
    setElements(x, { 3.0f, -3.0f, std::numeric_limits<float>::quiet_NaN() });
    // ggml_dup_tensor supplies only type and shape, without the values of x; the operation and its
    // inputs are then set by hand.
    ggml_tensor* const clamp = ggml_dup_tensor(c, x);
    clamp->op = GGML_OP_CLAMP;
    clamp->src[0] = x;
    const float bounds[] = { -1.0f, 1.0f };
    std::memcpy(clamp->op_params, bounds, sizeof(bounds));
    computeNode(clamp, 2);
    // NaN comes out as the upper bound, 1. That depends on which way round the kernel compares, so
    // reordering its min and max can change it.
    EXPECT_EQ(elementsOf(clamp), (std::vector<float> { 1, -1, 1 }));

    ggml_tensor* const p = ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 1, 2);
    ggml_tensor* const q = ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 1, 1);
    setElements(p, { 1, 2, 3, 4 });
    setElements(q, { 5, 6 });
    ggml_tensor* const concat = ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 1, 3);
    concat->op = GGML_OP_CONCAT;
    concat->src[0] = p;
    concat->src[1] = q;
    computeNode(concat, 3);
    EXPECT_EQ(elementsOf(concat), (std::vector<float> { 1, 2, 3, 4, 5, 6 }));

    ggml_tensor* const m = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3);
    ggml_set_f32(m, 1.0f);
    ggml_tensor* const masked = ggml_dup_tensor(c, m);
    masked->op = GGML_OP_DIAG_MASK_INF;
    masked->src[0] = m;
    computeNode(masked, 2);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(elementsOf(masked), (std::vector<float> { 1, -inf, -inf, 1, 1, -inf, 1, 1, 1 }));

    ggml_tensor* const rows = ggml_new_tensor_2d(c, GGML_TYPE_F32, 5, 2);
    // Ties go to the later index: 5 stands at 1 and 2 and gives 2, and a row of nothing but -inf
    // gives its last index, 4.
    setElements(rows, { 1, 5, 5, 2, 0, -inf, -inf, -inf, -inf, -inf });
    ggml_tensor* const argmax = ggml_new_tensor_1d(c, GGML_TYPE_I32, 2);
    argmax->op = GGML_OP_ARGMAX;
    argmax->src[0] = rows;
    computeNode(argmax, 1);
    EXPECT_EQ(static_cast<const std::int32_t*>(argmax->data)[0], 2);
    EXPECT_EQ(static_cast<const std::int32_t*>(argmax->data)[1], 4);
}

TEST(ElementwiseTest, AlibiAddsAHeadSlopeTimesThePosition)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const x = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 3, 2, 3);
    ggml_set_f32(x, 1.0f);
    ggml_tensor* const y = ggml_dup_tensor(ctx.get(), x);
    y->op = GGML_OP_ALIBI;
    y->src[0] = x;
    const float maxBias = 8.0f;
    y->op_params[1] = 3; // heads: the largest power of two below is 2
    // op_params holds 32-bit integers, so the float is stored by its bits; an assignment would
    // store the integer 8.
    std::memcpy(&y->op_params[2], &maxBias, sizeof(maxBias));
    computeNode(y, 2);
    // m0 = 2^(-8 / 2) for heads 0 and 1 (powers 1 and 2), m1 = 2^(-4 / 2) for head 2 (power 1).
    EXPECT_EQ(ggml_get_f32_nd(y, 2, 1, 0, 0), 1.0f + 2.0f * 0.0625f);
    EXPECT_EQ(ggml_get_f32_nd(y, 2, 0, 1, 0), 1.0f + 2.0f * 0.00390625f);
    EXPECT_EQ(ggml_get_f32_nd(y, 1, 1, 2, 0), 1.0f + 0.25f);
    EXPECT_EQ(ggml_get_f32_nd(y, 0, 1, 2, 0), 1.0f);

    y->op_params[1] = 2;
    const ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, y); }), "n_head == ne2");
}

TEST(ElementwiseTest, AddRelPosAddsTheRowAndColumnTerms)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const scores = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 4);
    ggml_tensor* const columns = ggml_new_tensor_4d(c, GGML_TYPE_F32, 4, 1, 1, 1);
    ggml_tensor* const rows = ggml_new_tensor_4d(c, GGML_TYPE_F32, 4, 1, 1, 1);
    fillRamp(scores, 1);
    // Tens for the rows and units for the columns make swapped sources visible: element e = 1, g =
    // 2 gains 30 + 2.
    setElements(columns, { 1, 2, 3, 4 });
    setElements(rows, { 10, 20, 30, 40 });
    ggml_tensor* const y = ggml_dup_tensor(c, scores);
    y->op = GGML_OP_ADD_REL_POS;
    y->src[0] = scores;
    y->src[1] = columns;
    y->src[2] = rows;
    computeNode(y, 3);
    for (int g = 0; g < 4; ++g)
        for (int e = 0; e < 4; ++e)
            EXPECT_FLOAT_EQ(ggml_get_f32_nd(y, e, g, 0, 0), ggml_get_f32_nd(scores, e, g, 0, 0) +
                                                                ggml_get_f32_1d(rows, g) + ggml_get_f32_1d(columns, e));
}
} // namespace
