/*
 * Checks what the ggml tensor builders record in a new tensor, without computing a graph: the op,
 * shape, sources, parameter words, view target and whether a gradient tensor is attached. Refusals
 * go through failedCondition, whose result is compared with the literal text of the check that
 * stopped the builder, so the expected strings use the builder's parameter names and change with
 * the wording of its checks. Tests on the shared fixture build operands in a 1 MiB pool of their
 * own. Two table-driven suites instead make a context per row: one for the refusals of the
 * accumulate builder, one for builders that run out of pool memory.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "neural_tracer/training/ggml/GgmlGraph.h"
#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <memory>

namespace
{
using Ferrox::test::failedCondition;
using Ferrox::test::ggmlRecordBytes;
using Ferrox::test::makeGgmlContext;

class GgmlBuildersTest : public testing::Test
{
protected:
    // gtest constructs a new fixture for each test, so the pool starts empty and a tensor turned
    // into a parameter in one test cannot affect another.
    Ferrox::test::GgmlContextPtr ctx = makeGgmlContext(1 << 20);

    // Creates an operand without a gradient. It goes through the 3d constructor even for a vector,
    // so n_dims is 3 whatever the extents; compare shapes through ne or against another tensor,
    // not against a literal n_dims.
    ggml_tensor* f32(std::int64_t ne0, std::int64_t ne1 = 1, std::int64_t ne2 = 1)
    {
        return ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, ne0, ne1, ne2);
    }

    // Creates an operand that is differentiated. ggml_set_param attaches a gradient tensor to it,
    // which takes a further record from the pool, and a builder sees the operand as differentiated
    // through that non-null grad.
    ggml_tensor* param(std::int64_t ne0, std::int64_t ne1 = 1)
    {
        ggml_tensor* const t = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, ne0, ne1);
        ggml_set_param(ctx.get(), t);
        return t;
    }
};

// Leaving out src1 states that the second slot must be null, which suits builders with one source.
// The loop covers the remaining slots, so an operand recorded by mistake is caught as well.
void expectSources(const ggml_tensor* t, const ggml_tensor* src0, const ggml_tensor* src1 = nullptr)
{
    EXPECT_EQ(t->src[0], src0);
    EXPECT_EQ(t->src[1], src1);
    for (int i = 2; i < GGML_MAX_SRC; ++i)
        EXPECT_EQ(t->src[i], nullptr) << i;
}

// Addition family -----------------------------------------------------------------------------------

TEST_F(GgmlBuildersTest, AddRepeatsASmallerOperandWhenNothingIsDifferentiated)
{
    ggml_tensor* const a = f32(8, 4);
    ggml_tensor* const b = f32(8, 1);
    ggml_tensor* const sum = ggml_add(ctx.get(), a, b);
    EXPECT_EQ(sum->op, GGML_OP_ADD);
    EXPECT_TRUE(ggml_are_same_shape(sum, a));
    EXPECT_EQ(sum->grad, nullptr);
    EXPECT_NE(sum->data, a->data);
    EXPECT_EQ(sum->view_src, nullptr);
    expectSources(sum, a, b);

    // The order matters: the same pair was accepted above while no operand had a gradient. Once a
    // has one, repeating the smaller operand is refused and equal shapes are required.
    ggml_set_param(ctx.get(), a);
    EXPECT_EQ(failedCondition([&] { ggml_add(ctx.get(), a, b); }), "ggml_are_same_shape(a, b)");
    // With the arguments swapped, the builder's b is the 8x4 tensor, and four rows cannot be
    // repeated into one. This check comes before the one for equal shapes, so its text is the one
    // reported.
    EXPECT_EQ(failedCondition([&] { ggml_add(ctx.get(), b, a); }), "ggml_can_repeat(b, a)");
}

TEST_F(GgmlBuildersTest, InPlaceAddIsAViewWithoutGradient)
{
    ggml_tensor* const a = param(8, 4);
    ggml_tensor* const b = param(8, 4);
    // Both operands are parameters, so the missing gradient below comes from the in-place form
    // alone. The ordinary add of the same pair further down is the counterpart that does get one.
    ggml_tensor* const sum = ggml_add_inplace(ctx.get(), a, b);
    EXPECT_EQ(sum->view_src, a);
    EXPECT_EQ(sum->data, a->data);
    EXPECT_EQ(sum->grad, nullptr);
    EXPECT_EQ(sum->op, GGML_OP_ADD);

    ggml_tensor* const node = ggml_add(ctx.get(), a, b);
    ASSERT_NE(node->grad, nullptr);
    EXPECT_TRUE(ggml_are_same_shape(node->grad, node));
}

TEST_F(GgmlBuildersTest, AddOneNeedsAScalarAndIsANodeAlsoInPlace)
{
    ggml_tensor* const a = param(5, 3);
    ggml_tensor* const v = f32(1);
    // Two elements are already too many: the added value must be a single one.
    EXPECT_EQ(failedCondition([&] { ggml_add1(ctx.get(), a, f32(2)); }), "ggml_is_scalar(b)");
    ggml_tensor* const inPlace = ggml_add1_impl(ctx.get(), a, v, true);
    EXPECT_EQ(inPlace->op, GGML_OP_ADD1);
    EXPECT_EQ(inPlace->view_src, a);
    // Unlike ggml_add_inplace, the in-place form here keeps its gradient when a has one.
    EXPECT_NE(inPlace->grad, nullptr);
    expectSources(inPlace, a, v);

    // Transposing swaps the first two strides, so neighbouring elements of a row lie 16 bytes
    // apart instead of 4. The shape stays 4x4; only the stride makes the builder refuse it.
    ggml_tensor* const transposed = ggml_transpose(ctx.get(), f32(4, 4));
    EXPECT_EQ(failedCondition([&] { ggml_add1(ctx.get(), transposed, v); }), "ggml_is_padded_1d(a)");
}

TEST_F(GgmlBuildersTest, AccumulateStoresItsWindowAsParameterWords)
{
    ggml_tensor* const a = param(10, 4);
    ggml_tensor* const b = f32(3, 4);
    // The window is b's 3x4 block inside the 10x4 target. The offset of 12 bytes is three floats,
    // so each row of b falls on elements 3 to 5 of a row of a.
    ggml_tensor* const acc = ggml_acc_impl(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 12, false, true);
    EXPECT_EQ(acc->op, GGML_OP_ACC);
    // The words are the three strides, the offset, the in-place flag, the node flag and two zeros.
    // Ten floats take 40 bytes, but the expected row stride is 48, so rows are padded; four rows
    // then give 192, and a single plane gives 192 again.
    const std::int32_t expected[8] = { 48, 192, 192, 12, 0, 1, 0, 0 };
    EXPECT_EQ(std::memcmp(acc->op_params, expected, sizeof(expected)), 0);
    EXPECT_NE(acc->grad, nullptr);
    expectSources(acc, a, b);

    ggml_tensor* const inPlace = ggml_acc(ctx.get(), a, b, a->nb[1], a->nb[2], a->nb[3], 0, true, false);
    EXPECT_EQ(inPlace->view_src, a);
    // The target is a parameter, yet no gradient appears, because the node flag passed as the last
    // argument is false.
    EXPECT_EQ(inPlace->grad, nullptr);
    EXPECT_EQ(inPlace->op_params[4], 1);
    EXPECT_EQ(inPlace->op_params[5], 0);
}

struct AccRefusalRow
{
    // Becomes part of the test's name through rowName. gtest accepts only letters, digits and
    // underscores there, and names must be unique within the suite.
    const char* name;
    // Takes the context as an argument because the table is built when the tests are registered,
    // before a test body has made its context. Returns the text of the check that failed.
    std::function<std::string(ggml_context*)> attempt;
    const char* condition;
};

class GgmlAccRefusalTest : public testing::TestWithParam<AccRefusalRow>
{
};

TEST_P(GgmlAccRefusalTest, StopsWithTheFirstFailedCheck)
{
    // The second argument leaves tensor data out of the pool, so 64 KiB suffice even for the row
    // whose target would need 4 GiB. The refusals depend on shapes, types and strides alone.
    auto ctx = makeGgmlContext(1 << 16, true);
    EXPECT_EQ(GetParam().attempt(ctx.get()), GetParam().condition);
}

// Passes the target's own strides, so the check against a's row stride holds and a row fails only
// through its shapes, types, offset or stride size. A row that needs a foreign stride calls
// ggml_acc_impl itself.
std::string accInto(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b, std::size_t offset = 0)
{
    return failedCondition([&] { ggml_acc_impl(ctx, a, b, a->nb[1], a->nb[2], a->nb[3], offset, false, false); });
}

// A free function because the lambdas in the table have no fixture to take f32 from.
ggml_tensor* f32In(ggml_context* ctx, std::int64_t ne0, std::int64_t ne1 = 1, std::int64_t ne2 = 1)
{
    return ggml_new_tensor_3d(ctx, GGML_TYPE_F32, ne0, ne1, ne2);
}

// Each row must satisfy the checks that come before the one it names, since only the first failure
// is reported. IntegerTarget, for example, also has unequal types, but the check of the target's
// type comes first. In the last row, 1024 floats make a 4096-byte row, 1024 rows a 4 MiB plane,
// and 1024 planes give nb3 = 2^32; the source has the same row and plane counts so that those
// checks pass.
INSTANTIATE_TEST_SUITE_P(
    Checks, GgmlAccRefusalTest,
    testing::Values(
        AccRefusalRow { "LargerSource", [](ggml_context* c) { return accInto(c, f32In(c, 4, 2), f32In(c, 5, 2)); },
                        "ggml_nelements(b) <= ggml_nelements(a)" },
        AccRefusalRow { "StridedTarget",
                        [](ggml_context* c) { return accInto(c, ggml_transpose(c, f32In(c, 4, 4)), f32In(c, 2, 4)); },
                        "ggml_is_contiguous(a)" },
        AccRefusalRow { "IntegerTarget",
                        [](ggml_context* c)
                        { return accInto(c, ggml_new_tensor_1d(c, GGML_TYPE_I32, 8), f32In(c, 4)); },
                        "a->type == GGML_TYPE_F32 || a->type == GGML_TYPE_F16" },
        AccRefusalRow { "MixedTypes",
                        [](ggml_context* c)
                        { return accInto(c, f32In(c, 8), ggml_new_tensor_1d(c, GGML_TYPE_F16, 4)); },
                        "b->type == a->type" },
        AccRefusalRow { "OtherRowStride",
                        [](ggml_context* c)
                        {
                            // Eight floats give the target a row stride of 32 bytes, while the
                            // call below passes 16, the row size of the four-wide source.
                            ggml_tensor* const a = f32In(c, 8, 2);
                            return failedCondition(
                                [&] { ggml_acc_impl(c, a, f32In(c, 4, 2), 16, a->nb[2], a->nb[3], 0, false, false); });
                        },
                        "nb1 == a->nb[1]" },
        AccRefusalRow { "FewerRows", [](ggml_context* c) { return accInto(c, f32In(c, 10, 4), f32In(c, 3, 2)); },
                        "a->ne[1] == b->ne[1]" },
        AccRefusalRow { "FewerPlanes", [](ggml_context* c) { return accInto(c, f32In(c, 10, 2, 2), f32In(c, 3, 2)); },
                        "a->ne[2] == b->ne[2]" },
        // Offsets and strides are stored in 32-bit words: 2^31 bytes would not survive.
        AccRefusalRow { "OffsetOfTwoGibibytes",
                        [](ggml_context* c) { return accInto(c, f32In(c, 10, 4), f32In(c, 3, 4), 1ull << 31); },
                        "offset <= INT32_MAX" },
        AccRefusalRow { "BlockStrideOfFourGibibytes",
                        [](ggml_context* c) { return accInto(c, f32In(c, 1024, 1024, 1024), f32In(c, 1, 1024, 1024)); },
                        "nb3 <= INT32_MAX" }),
    rowName);

TEST_F(GgmlBuildersTest, AccumulateAcceptsTheLargestWordValues)
{
    // A target of 2^28 floats would need 1 GiB, so this test uses a small context that holds
    // records only, not the fixture's pool.
    auto records = makeGgmlContext(1 << 12, true);
    ggml_tensor* const a = ggml_new_tensor_2d(records.get(), GGML_TYPE_F32, 1 << 28, 1);
    ggml_tensor* const b = ggml_new_tensor_2d(records.get(), GGML_TYPE_F32, 4, 1);
    // The accepting side of the limits in the refusal table. The strides are 2^30 and fit in a
    // signed word; twice the width would give 2^31, one more than INT32_MAX. The offset is exactly
    // the largest value allowed.
    ggml_tensor* const acc = ggml_acc_impl(records.get(), a, b, a->nb[1], a->nb[2], a->nb[3], INT32_MAX, false, false);
    EXPECT_EQ(acc->op_params[3], INT32_MAX);
}

TEST_F(GgmlBuildersTest, AddAndTrimKeepsTheNewestSamples)
{
    ggml_tensor* const a = f32(10, 3);
    // Only the wider operand is a parameter, which shows that a gradient on either side is enough
    // for the result to get one.
    ggml_tensor* const b = param(16, 3);
    ggml_tensor* const trimmed = ggml_add_and_trim(ctx.get(), a, b, 10);
    EXPECT_EQ(trimmed->op, GGML_OP_ADD_AND_TRIM);
    EXPECT_EQ(trimmed->ne[0], 10);
    EXPECT_EQ(trimmed->ne[1], 3);
    EXPECT_EQ(trimmed->n_dims, a->n_dims);
    EXPECT_NE(trimmed->grad, nullptr);
    // The requested length shows up only in ne[0]; the parameter words must stay zero.
    for (const std::int32_t word : trimmed->op_params)
        EXPECT_EQ(word, 0);
    expectSources(trimmed, a, b);

    EXPECT_EQ(failedCondition([&] { ggml_add_and_trim(ctx.get(), a, b, 11); }), "output_len <= a->ne[0]");
    // The operands are swapped so that 12 fits the first one, which has 16 samples, and fails on
    // the second, which has 10.
    EXPECT_EQ(failedCondition([&] { ggml_add_and_trim(ctx.get(), b, a, 12); }), "output_len <= b->ne[0]");
    EXPECT_EQ(failedCondition([&] { ggml_add_and_trim(ctx.get(), a, f32(16, 2), 4); }), "a->ne[1] == b->ne[1]");
    EXPECT_EQ(failedCondition([&] { ggml_add_and_trim(ctx.get(), a, f32(16, 3, 2), 4); }), "a->ne[2] == b->ne[2]");
}

TEST_F(GgmlBuildersTest, TanhBackIsNeverANode)
{
    ggml_tensor* const y = param(6, 2);
    ggml_tensor* const g = param(6, 2);
    // Both operands have gradients and the result still has none, so this backward step cannot
    // itself be differentiated.
    ggml_tensor* const back = ggml_add_and_tanh_back(ctx.get(), y, g);
    EXPECT_EQ(back->op, GGML_OP_ADD_AND_TANH_BACK);
    EXPECT_EQ(back->grad, nullptr);
    EXPECT_TRUE(ggml_are_same_shape(back, y));
    expectSources(back, y, g);
}

// The builders of graphs -------------------------------------------------------------------------------

TEST_F(GgmlBuildersTest, MultiplyRepeatsRowsAndNeedsEqualShapesForGradients)
{
    ggml_tensor* const a = f32(8, 4);
    ggml_tensor* const row = f32(8);
    EXPECT_EQ(ggml_mul(ctx.get(), a, row)->op, GGML_OP_MUL);
    // Four divides eight, but only whole rows may be repeated: the row length has to match
    // exactly.
    EXPECT_EQ(failedCondition([&] { ggml_mul(ctx.get(), a, f32(4)); }), "ggml_can_repeat_rows(b, a)");
    ggml_tensor* const p = param(8, 4);
    EXPECT_EQ(failedCondition([&] { ggml_mul(ctx.get(), p, row); }), "ggml_are_same_shape(a, b)");
    // The same pair that was just refused is accepted in place. Without a gradient on the result,
    // the demand for equal shapes does not apply.
    ggml_tensor* const inPlace = ggml_mul_impl(ctx.get(), p, row, true);
    EXPECT_EQ(inPlace->grad, nullptr);
    EXPECT_EQ(inPlace->view_src, p);
    EXPECT_NE(ggml_mul(ctx.get(), p, a)->grad, nullptr);
}

TEST_F(GgmlBuildersTest, OuterProductShape)
{
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F16, 3, 5);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 4, 5);
    // The operands share their second extent, 5, which the product sums over. What remains is 3
    // from a and 4 from b, and the result is F32 although a is F16.
    ggml_tensor* const product = ggml_out_prod(ctx.get(), a, b);
    EXPECT_EQ(product->type, GGML_TYPE_F32);
    EXPECT_EQ(product->n_dims, 2);
    EXPECT_EQ(product->ne[0], 3);
    EXPECT_EQ(product->ne[1], 4);
    EXPECT_EQ(product->ne[2], 1);
    EXPECT_EQ(product->ne[3], 1);
    expectSources(product, a, b);

    EXPECT_EQ(failedCondition([&] { ggml_out_prod(ctx.get(), a, f32(4, 6)); }), "ggml_can_out_prod(a, b)");
    // Transposing 5x3 gives 3x5, which matches b's second extent. The shape check therefore passes
    // and only the transposition is left to fail.
    ggml_tensor* const transposed = ggml_transpose(ctx.get(), f32(5, 3));
    EXPECT_EQ(failedCondition([&] { ggml_out_prod(ctx.get(), transposed, b); }), "!ggml_is_transposed(a)");
}

TEST_F(GgmlBuildersTest, RepeatAndRepeatBack)
{
    ggml_tensor* const small = f32(4);
    ggml_tensor* const large = f32(4, 3);
    ggml_tensor* const repeated = ggml_repeat(ctx.get(), small, large);
    EXPECT_EQ(repeated->op, GGML_OP_REPEAT);
    EXPECT_TRUE(ggml_are_same_shape(repeated, large));
    // The large tensor supplies the shape only and is not recorded as a source.
    expectSources(repeated, small);
    EXPECT_EQ(failedCondition([&] { ggml_repeat(ctx.get(), large, small); }), "ggml_can_repeat(a, b)");

    ggml_tensor* const back = ggml_repeat_back(ctx.get(), large, small);
    EXPECT_EQ(back->op, GGML_OP_REPEAT_BACK);
    EXPECT_TRUE(ggml_are_same_shape(back, small));
    EXPECT_EQ(failedCondition([&] { ggml_repeat_back(ctx.get(), small, large); }), "ggml_can_repeat(b, a)");

    ggml_tensor* const sameShape = f32(4, 3);
    // With equal shapes and no gradient there is nothing to reduce, so the operand itself comes
    // back and no tensor is created. Callers must not assume that the result is a new one.
    EXPECT_EQ(ggml_repeat_back(ctx.get(), sameShape, large), sameShape);
    ggml_tensor* const p = param(4, 3);
    // A differentiated operand gets a real node even when the shapes are equal, so the shortcut
    // above is not taken.
    ggml_tensor* const node = ggml_repeat_back(ctx.get(), p, large);
    EXPECT_NE(node, p);
    EXPECT_NE(node->grad, nullptr);
}

TEST_F(GgmlBuildersTest, RopeStoresItsSettingsWordByWord)
{
    ggml_tensor* const a = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 8, 2, 5);
    // One position for each index of a's third dimension, hence five integers.
    ggml_tensor* const positions = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_I32, 5);
    ggml_tensor* const rope = ggml_rope_impl(ctx.get(), a, positions, 8, 2, 512, 10000.0f, 0.5f, 1.5f, true, false);
    EXPECT_EQ(rope->op, GGML_OP_ROPE);
    // Word 0 is fixed at zero, and the arguments after the positions start at word 1.
    EXPECT_EQ(rope->op_params[0], 0);
    EXPECT_EQ(rope->op_params[1], 8);
    EXPECT_EQ(rope->op_params[2], 2);
    EXPECT_EQ(rope->op_params[3], 512);
    // Floats are stored by bit pattern, not converted to integers: 1.5f is held as 1069547520.
    // Reading such a word as a number would give nonsense, hence the bit_cast.
    EXPECT_EQ(std::bit_cast<float>(rope->op_params[4]), 10000.0f);
    EXPECT_EQ(std::bit_cast<float>(rope->op_params[5]), 0.5f);
    EXPECT_EQ(std::bit_cast<float>(rope->op_params[6]), 1.5f);
    EXPECT_EQ(rope->op_params[7], 1);
    expectSources(rope, a, positions);

    // Built by hand because param makes two dimensions only, and the third must match the five
    // positions.
    ggml_tensor* const p = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 8, 2, 5);
    ggml_set_param(ctx.get(), p);
    EXPECT_NE(ggml_rope_impl(ctx.get(), p, positions, 8, 0, 0, 1.0f, 1.0f, 0.0f, false, true)->grad, nullptr);

    // This operand is neither a vector nor of integers, and the vector check reports first. The
    // next call uses a real vector of floats to reach the type check, and the last one integers of
    // the wrong count.
    EXPECT_EQ(failedCondition([&] { ggml_rope_impl(ctx.get(), a, f32(5, 2), 8, 0, 0, 1, 1, 0, false, false); }),
              "ggml_is_vector(b)");
    EXPECT_EQ(failedCondition([&] { ggml_rope_impl(ctx.get(), a, f32(5), 8, 0, 0, 1, 1, 0, false, false); }),
              "b->type == GGML_TYPE_I32");
    ggml_tensor* const four = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_I32, 4);
    EXPECT_EQ(failedCondition([&] { ggml_rope_impl(ctx.get(), a, four, 8, 0, 0, 1, 1, 0, false, false); }),
              "a->ne[2] == b->ne[0]");
}

TEST_F(GgmlBuildersTest, ScaleSubtractSumSquareAndSoftMaxBack)
{
    ggml_tensor* const a = f32(5, 3);
    ggml_tensor* const p = param(5, 3);
    ggml_tensor* const factor = f32(1);

    EXPECT_EQ(failedCondition([&] { ggml_scale(ctx.get(), a, f32(2)); }), "ggml_is_scalar(b)");
    ggml_tensor* const scaledInPlace = ggml_scale_impl(ctx.get(), p, factor, true);
    EXPECT_EQ(scaledInPlace->op, GGML_OP_SCALE);
    // Scaling keeps its gradient in place, whereas the in-place subtraction below drops it.
    EXPECT_NE(scaledInPlace->grad, nullptr);

    EXPECT_EQ(failedCondition([&] { ggml_sub(ctx.get(), a, f32(5, 2)); }), "ggml_are_same_shape(a, b)");
    EXPECT_NE(ggml_sub(ctx.get(), a, p)->grad, nullptr);
    EXPECT_EQ(ggml_sub_impl(ctx.get(), p, a, true)->grad, nullptr);

    ggml_tensor* const total = ggml_sum(ctx.get(), p);
    EXPECT_EQ(total->op, GGML_OP_SUM);
    EXPECT_EQ(total->n_dims, 1);
    EXPECT_EQ(ggml_nelements(total), 1);
    EXPECT_NE(total->grad, nullptr);

    ggml_tensor* const square = ggml_sqr(ctx.get(), a);
    EXPECT_EQ(square->op, GGML_OP_SQR);
    // The operand has no gradient, so neither does its square.
    EXPECT_EQ(square->grad, nullptr);

    // Only the second operand is a parameter. The result is a view of the first and still gets a
    // gradient.
    ggml_tensor* const softBack = ggml_soft_max_back_impl(ctx.get(), a, p, true);
    EXPECT_EQ(softBack->op, GGML_OP_SOFT_MAX_BACK);
    EXPECT_EQ(softBack->view_src, a);
    EXPECT_NE(softBack->grad, nullptr);
    expectSources(softBack, a, p);
}

TEST_F(GgmlBuildersTest, UnaryRecordsItsFunction)
{
    ggml_tensor* const p = param(5, 3);
    ggml_tensor* const t = ggml_unary(ctx.get(), p, GGML_UNARY_OP_TANH);
    EXPECT_EQ(t->op, GGML_OP_UNARY);
    // The op field says only that the tensor is some unary operation; which function it applies is
    // recorded separately and read back through this accessor.
    EXPECT_EQ(ggml_get_unary_op(t), GGML_UNARY_OP_TANH);
    EXPECT_NE(t->grad, nullptr);
    expectSources(t, p);
}

TEST_F(GgmlBuildersTest, SubtractOrSetNegatesIntoAGradientThatIsStillZero)
{
    // A hash table of tensor pointers in which null marks a free slot. make_unique
    // value-initialises the array, so it starts empty.
    auto zeroTable = std::make_unique<ggml_tensor*[]>(GGML_GRAPH_HASHTABLE_SIZE);
    ggml_tensor* const grad = f32(5);
    ggml_tensor* const b = f32(5);
    // Membership in the table marks a gradient as still zero. Subtracting b from zero is just -b,
    // so the builder can return a negation with b as its only source.
    ggml_hash_insert(zeroTable.get(), grad);

    ggml_tensor* const negated = ggml_sub_or_set(ctx.get(), grad, b, zeroTable.get());
    EXPECT_EQ(negated->op, GGML_OP_UNARY);
    EXPECT_EQ(ggml_get_unary_op(negated), GGML_UNARY_OP_NEG);
    expectSources(negated, b);

    ggml_tensor* const other = f32(5);
    // This gradient was never inserted, so it counts as holding a value and a real subtraction is
    // built.
    ggml_tensor* const difference = ggml_sub_or_set(ctx.get(), other, b, zeroTable.get());
    EXPECT_EQ(difference->op, GGML_OP_SUB);
    expectSources(difference, other, b);
}

// A full pool -----------------------------------------------------------------------------------------

struct FullPoolRow
{
    const char* name;
    // Must be exact. With too few, an operand already fails to fit; with too many, there is room
    // for the result and the builder does not stop.
    int operands; // tensor records the row creates before the builder
    std::function<void(ggml_context*)> build;
};

// Has no context of its own, since the size of the pool depends on the row.
class GgmlFullPoolTest : public testing::TestWithParam<FullPoolRow>
{
};

TEST_P(GgmlFullPoolTest, BuilderStopsInsteadOfReturningNoTensor)
{
    // Room for exactly the operands' records: the result cannot be created.
    auto ctx = makeGgmlContext(static_cast<std::size_t>(GetParam().operands) * ggmlRecordBytes, true);
    // Whatever is printed while the pool runs out is kept out of the test log.
    testing::internal::CaptureStdout();
    const std::string condition = failedCondition([&] { GetParam().build(ctx.get()); });
    // Ends the capture and drops the text. gtest allows one stdout capture at a time, so the next
    // row could not start its own without this call.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(condition, "tensor != NULL");
}

ggml_tensor* vec(ggml_context* c, std::int64_t n = 4)
{
    ggml_tensor* const t = ggml_new_tensor_1d(c, GGML_TYPE_F32, n);
    // Tells an operand that did not fit from a result that did not: a wrong operand count in a row
    // shows up here.
    EXPECT_NE(t, nullptr);
    return t;
}

// The operands are arguments, so their records exist before the builder runs, in whichever order
// they are evaluated. Repeat counts two although its second tensor gives only a shape. Views,
// reshapes and permutations share data but still need a record of their own. Constant has no
// operand, and in Parameter it is the gradient tensor that no longer fits.
INSTANTIATE_TEST_SUITE_P(
    Builders, GgmlFullPoolTest,
    testing::Values(FullPoolRow { "Add", 2, [](ggml_context* c) { ggml_add(c, vec(c), vec(c)); } },
                    FullPoolRow { "AddInPlace", 2, [](ggml_context* c) { ggml_add_inplace(c, vec(c), vec(c)); } },
                    FullPoolRow { "AddOne", 2, [](ggml_context* c) { ggml_add1(c, vec(c), vec(c, 1)); } },
                    FullPoolRow { "Accumulate", 2,
                                  [](ggml_context* c)
                                  {
                                      // Named because its strides are read three times; calling
                                      // vec again for each would use up records the pool does not
                                      // have.
                                      ggml_tensor* const a = vec(c, 8);
                                      ggml_acc(c, a, vec(c), a->nb[1], a->nb[2], a->nb[3], 0, false, false);
                                  } },
                    FullPoolRow { "AddAndTrim", 2, [](ggml_context* c) { ggml_add_and_trim(c, vec(c), vec(c), 2); } },
                    FullPoolRow { "TanhBack", 2, [](ggml_context* c) { ggml_add_and_tanh_back(c, vec(c), vec(c)); } },
                    FullPoolRow { "Multiply", 2, [](ggml_context* c) { ggml_mul(c, vec(c), vec(c)); } },
                    FullPoolRow { "OuterProduct", 2, [](ggml_context* c) { ggml_out_prod(c, vec(c), vec(c)); } },
                    FullPoolRow { "Repeat", 2, [](ggml_context* c) { ggml_repeat(c, vec(c), vec(c, 8)); } },
                    FullPoolRow { "RepeatBack", 2, [](ggml_context* c) { ggml_repeat_back(c, vec(c, 8), vec(c)); } },
                    FullPoolRow { "Rope", 2,
                                  [](ggml_context* c) {
                                      // The four-element vector has a third extent of 1, so a
                                      // single position satisfies the length check.
                                      ggml_rope_impl(c, vec(c), ggml_new_tensor_1d(c, GGML_TYPE_I32, 1), 4, 0, 0, 1, 1,
                                                     0, false, false);
                                  } },
                    FullPoolRow { "Scale", 2, [](ggml_context* c) { ggml_scale(c, vec(c), vec(c, 1)); } },
                    FullPoolRow { "SoftMaxBack", 2, [](ggml_context* c) { ggml_soft_max_back(c, vec(c), vec(c)); } },
                    FullPoolRow { "Square", 1, [](ggml_context* c) { ggml_sqr(c, vec(c)); } },
                    FullPoolRow { "Subtract", 2, [](ggml_context* c) { ggml_sub(c, vec(c), vec(c)); } },
                    FullPoolRow { "Sum", 1, [](ggml_context* c) { ggml_sum(c, vec(c)); } },
                    FullPoolRow { "Unary", 1, [](ggml_context* c) { ggml_unary(c, vec(c), GGML_UNARY_OP_RELU); } },
                    FullPoolRow { "Duplicate", 1, [](ggml_context* c) { ggml_dup_tensor(c, vec(c)); } },
                    FullPoolRow { "View", 1, [](ggml_context* c) { ggml_view_1d(c, vec(c), 2, 0); } },
                    FullPoolRow { "Reshape", 1, [](ggml_context* c) { ggml_reshape_2d(c, vec(c, 8), 4, 2); } },
                    FullPoolRow { "Permute", 1, [](ggml_context* c) { ggml_permute(c, vec(c), 1, 0, 2, 3); } },
                    FullPoolRow { "Transpose", 1, [](ggml_context* c) { ggml_transpose(c, vec(c)); } },
                    FullPoolRow { "Constant", 0, [](ggml_context* c) { ggml_new_f32(c, 1.0f); } },
                    FullPoolRow { "Parameter", 1, [](ggml_context* c) { ggml_set_param(c, vec(c)); } }),
    rowName);
} // namespace
