/*
 * Checks how ggml tensors are laid out, read, viewed and reshaped in memory. Rows are padded to a
 * multiple of four elements, and many tests use a 5 x 3 float matrix, whose rows take 8 slots or
 * 32 bytes, to tell elements from padding. Views, reshapes and permutations share the data of
 * their source, so tests write through one tensor or raw pointer and read through another. Refused
 * calls are recognised by the text of the failed condition.
 */
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using Ferrox::test::failedCondition;
using Ferrox::test::makeGgmlContext;

class GgmlTensorTest : public testing::Test
{
protected:
    // Googletest builds a new fixture for each test, so tensors never carry over between tests.
    // They live in this context, and the raw pointers in a test are valid only as long as it
    // exists.
    Ferrox::test::GgmlContextPtr ctx = makeGgmlContext(1 << 20);

    ggml_tensor* matrix5x3()
    {
        ggml_tensor* const t = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 5, 3);
        // An EXPECT macro, because the ASSERT macros return without a value and cannot be used in
        // a function that returns a pointer.
        EXPECT_NE(t, nullptr);
        return t;
    }
};

// Expected layout of a new tensor. For F32_5x3 the 5 elements are padded to 8, so a row takes 8 *
// 4 = 32 bytes, three rows take 96 bytes, and the padded count is 8 * 3 = 24. In the block types
// the first stride is the size of one block: 64 elements of Q8_0 are two blocks of 34 bytes, or
// 68.
struct LayoutRow
{
    const char* name;
    ggml_type type;
    std::array<std::int64_t, 4> ne;
    std::array<std::size_t, 4> nb;
    std::size_t nbytes;
    std::int64_t paddedCount;
};

class GgmlLayoutTest : public testing::TestWithParam<LayoutRow>
{
};

TEST_P(GgmlLayoutTest, NewTensorsHavePaddedRows)
{
    const auto& row = GetParam();
    auto ctx = makeGgmlContext(1 << 16);
    ggml_tensor* const t = ggml_new_tensor(ctx.get(), row.type, 4, row.ne.data());
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t->nb[i], row.nb[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(ggml_nbytes(t), row.nbytes);
    EXPECT_EQ(ggml_nelements_padded(t), row.paddedCount);
    EXPECT_TRUE(ggml_is_contiguous(t));
    // Padding counts elements, not bytes, so an I8 row of 5 ends after 8 bytes. The alignment of
    // the data start is therefore a separate guarantee.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(t->data) % GGML_MEM_ALIGN, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, GgmlLayoutTest,
    testing::Values(LayoutRow { "F32_5x3", GGML_TYPE_F32, { 5, 3, 1, 1 }, { 4, 32, 96, 96 }, 96, 24 },
                    LayoutRow { "F16_5", GGML_TYPE_F16, { 5, 1, 1, 1 }, { 2, 16, 16, 16 }, 16, 8 },
                    LayoutRow { "I8_5", GGML_TYPE_I8, { 5, 1, 1, 1 }, { 1, 8, 8, 8 }, 8, 8 },
                    LayoutRow { "I32_3x2x2", GGML_TYPE_I32, { 3, 2, 2, 1 }, { 4, 16, 32, 64 }, 64, 16 },
                    LayoutRow { "Q8_0_64", GGML_TYPE_Q8_0, { 64, 1, 1, 1 }, { 34, 68, 68, 68 }, 68, 64 },
                    LayoutRow { "Q4_0_32x2", GGML_TYPE_Q4_0, { 32, 2, 1, 1 }, { 18, 18, 36, 36 }, 36, 64 }),
    rowName);

TEST_F(GgmlTensorTest, CountsAndDimensions)
{
    ggml_tensor* const t = matrix5x3();
    EXPECT_EQ(t->n_dims, 2);
    EXPECT_EQ(t->ne[2], 1);
    EXPECT_EQ(t->ne[3], 1);
    // Counts the elements without the padding: 15, although the tensor occupies 24 slots.
    EXPECT_EQ(ggml_nelements(t), 15);
    EXPECT_EQ(ggml_nrows(t), 3);
    EXPECT_EQ(t->op, GGML_OP_NONE);
    EXPECT_EQ(t->grad, nullptr);
    EXPECT_STREQ(t->name, "");
    EXPECT_EQ(t->view_src, nullptr);
}

TEST_F(GgmlTensorTest, DenseRowsOfAnUnpaddedLengthAreNotContiguous)
{
    ggml_tensor* const t = matrix5x3();
    // A stride of 20 bytes is exactly 5 floats. Rows without gaps still do not count as contiguous
    // here, because a row of 5 is expected to take 32 bytes.
    ggml_tensor* const dense = ggml_view_2d(ctx.get(), t, 5, 2, 20, 0);
    EXPECT_FALSE(ggml_is_contiguous(dense));
    EXPECT_TRUE(ggml_is_padded_1d(dense));
    ggml_tensor* const shorter = ggml_view_2d(ctx.get(), t, 3, 3, 32, 0);
    EXPECT_FALSE(ggml_is_contiguous(shorter)); // 3 pads to 4 elements = 16 bytes, not 32
}

TEST_F(GgmlTensorTest, OneDimensionalIndexSkipsThePadding)
{
    ggml_tensor* const t = matrix5x3();
    ggml_set_zero(t);
    const float value = 7.5f;
    // Byte 32 is where row 1 starts, so element 5 is found there and not at byte 20, directly
    // behind element 4.
    std::memcpy(static_cast<char*>(t->data) + 32, &value, sizeof(value));
    EXPECT_EQ(ggml_get_f32_1d(t, 5), 7.5f);
    EXPECT_EQ(ggml_get_f32_nd(t, 0, 1, 0, 0), 7.5f);

    ggml_set_f32_1d(t, 14, -1.0f);
    float last = 0.0f;
    // Element 14 is row 2, column 4: two rows of 32 bytes plus 4 floats, byte 80.
    std::memcpy(&last, static_cast<char*>(t->data) + 2 * 32 + 4 * 4, sizeof(last));
    EXPECT_EQ(last, -1.0f);
}

TEST_F(GgmlTensorTest, FillLeavesThePaddingAndZeroClearsIt)
{
    ggml_tensor* const t = matrix5x3();
    auto* const data = static_cast<float*>(t->data);
    // Marks all 24 slots, including the 9 of padding, so that it shows afterwards which ones a
    // call has touched.
    for (int i = 0; i < 24; ++i)
        data[i] = -9.0f;
    ggml_set_f32(t, 3.0f);
    EXPECT_EQ(std::count(data, data + 24, 3.0f), 15);
    EXPECT_EQ(std::count(data, data + 24, -9.0f), 9);
    // Slot 5 is the first padding slot of row 0.
    EXPECT_EQ(data[5], -9.0f);

    ggml_set_zero(t);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(data[i], 0.0f) << i;
}

TEST_F(GgmlTensorTest, ElementAccessConvertsEveryPlainType)
{
    struct Case
    {
        ggml_type type;
        float written;
        float read;
    };
    // Integer types drop the fraction towards zero, so -2.7 is read as -2 and not as -3. Half
    // precision returns the nearest value it can hold.
    for (const Case c : { Case { GGML_TYPE_F32, -2.7f, -2.7f }, Case { GGML_TYPE_F16, 0.1f, 0.0999755859375f },
                          Case { GGML_TYPE_I8, -2.7f, -2.0f }, Case { GGML_TYPE_I16, 300.9f, 300.0f },
                          Case { GGML_TYPE_I32, -70000.5f, -70000.0f } })
    {
        ggml_tensor* const t = ggml_new_tensor_2d(ctx.get(), c.type, 3, 2);
        ggml_set_f32_nd(t, 2, 1, 0, 0, c.written);
        EXPECT_EQ(ggml_get_f32_nd(t, 2, 1, 0, 0), c.read) << ggml_type_name(c.type);
        ggml_set_f32(t, c.written);
        // In a 3 x 2 tensor index 4 is row 1, column 1, so the value is read from behind the
        // padding of row 0.
        EXPECT_EQ(ggml_get_f32_1d(t, 4), c.read) << ggml_type_name(c.type);
    }
}

TEST_F(GgmlTensorTest, ElementAccessRefusesBlockTypes)
{
    ggml_tensor* const t = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_Q4_0, 32);
    // The text is just "false" because the check that stops the call is a constant and not a
    // condition on the tensor.
    EXPECT_EQ(failedCondition([&] { ggml_get_f32_1d(t, 0); }), "false");
    EXPECT_EQ(failedCondition([&] { ggml_set_f32_nd(t, 0, 0, 0, 0, 1.0f); }), "false");
    EXPECT_EQ(failedCondition([&] { ggml_set_f32(t, 1.0f); }), "false");
}

TEST_F(GgmlTensorTest, CreationRefusesReservedTypesAndTooManyDimensions)
{
    // Five entries, so that the call with 5 dimensions is handed a full array.
    const std::int64_t ne[5] = { 1, 1, 1, 1, 1 };
    EXPECT_EQ(failedCondition([&] { ggml_new_tensor(ctx.get(), static_cast<ggml_type>(4), 1, ne); }),
              "ggml_blck_size(type) > 0");
    EXPECT_EQ(failedCondition([&] { ggml_new_tensor(ctx.get(), GGML_TYPE_F32, 5, ne); }),
              "n_dims >= 1 && n_dims <= GGML_MAX_DIMS");
}

TEST_F(GgmlTensorTest, ReshapeNeverMovesData)
{
    ggml_tensor* const t = matrix5x3();
    auto* const data = static_cast<float*>(t->data);
    // Each slot holds its own number, so a value read back names the slot it came from.
    for (int i = 0; i < 24; ++i)
        data[i] = static_cast<float>(i);

    ggml_tensor* const flat = ggml_reshape_1d(ctx.get(), t, 15);
    EXPECT_EQ(flat->op, GGML_OP_RESHAPE);
    EXPECT_EQ(flat->src[0], t);
    EXPECT_EQ(flat->data, t->data);
    EXPECT_EQ(flat->nb[1], 64u);
    // The suffix is appended to the source's name, which is empty here; that explains the leading
    // space.
    EXPECT_STREQ(flat->name, " (reshaped)");
    // Elements 5 to 7 are the padding of the first source row.
    EXPECT_EQ(ggml_get_f32_1d(flat, 5), 5.0f);
    EXPECT_EQ(ggml_get_f32_1d(flat, 7), 7.0f);
    // The flat row has no padding before slot 15, so its index equals the slot. In the matrix the
    // value 8 is element 5, the first of row 1; the same index can thus mean different slots
    // before and after a reshape.
    EXPECT_EQ(ggml_get_f32_1d(flat, 8), 8.0f);

    ggml_tensor* const shape = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 3, 5);
    // The second tensor lends only its shape; its data plays no part.
    EXPECT_EQ(ggml_reshape(ctx.get(), t, shape)->ne[1], 5);
}

TEST_F(GgmlTensorTest, ReshapeRefusesStridedOrMismatchedTensors)
{
    ggml_tensor* const t = matrix5x3();
    ggml_tensor* const transposed = ggml_transpose(ctx.get(), t);
    ggml_tensor* const fourteen = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 14);
    // Both tensors have 15 elements, so only the swapped strides can cause this refusal.
    EXPECT_EQ(failedCondition([&] { ggml_reshape(ctx.get(), transposed, t); }), "ggml_is_contiguous(a)");
    EXPECT_EQ(failedCondition([&] { ggml_reshape(ctx.get(), t, fourteen); }), "ggml_nelements(a) == ggml_nelements(b)");
    EXPECT_EQ(failedCondition([&] { ggml_reshape_4d(ctx.get(), t, 5, 3, 1, 2); }),
              "ggml_nelements(a) == ne0*ne1*ne2*ne3");
}

TEST_F(GgmlTensorTest, ViewOfAViewRefersToTheOwnerWithTheOffsetsAdded)
{
    ggml_tensor* const t = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 64);
    ggml_set_name(t, "owner");
    ggml_tensor* const first = ggml_view_1d(ctx.get(), t, 32, 16);
    ggml_tensor* const second = ggml_view_1d(ctx.get(), first, 8, 32);
    // The owner is found through the whole chain and the offsets add up to 16 + 32 = 48 bytes,
    // while src[0] still names the direct parent.
    EXPECT_EQ(second->view_src, t);
    EXPECT_EQ(second->view_offs, 48u);
    EXPECT_EQ(second->data, static_cast<char*>(t->data) + 48);
    EXPECT_EQ(second->src[0], first);
    EXPECT_EQ(second->op, GGML_OP_VIEW);
    EXPECT_STREQ(first->name, "owner (view)");
    EXPECT_STREQ(second->name, "owner (view) (view)");

    // The parameters keep the offset relative to the parent, 32, and not the sum that view_offs
    // holds.
    std::uint64_t offset = 0;
    std::memcpy(&offset, second->op_params, sizeof(offset));
    EXPECT_EQ(offset, 32u);
}

TEST_F(GgmlTensorTest, ViewBeyondTheSourceIsRefused)
{
    ggml_tensor* const t = matrix5x3();
    // The matrix has 96 bytes including padding. Eight floats from byte 80 would end at 112,
    // whereas the four floats below end exactly at 96 and are allowed.
    EXPECT_EQ(failedCondition([&] { ggml_view_1d(ctx.get(), t, 8, 80); }),
              "view_src == NULL || data_size + view_offs <= ggml_nbytes(view_src)");
    EXPECT_NE(ggml_view_1d(ctx.get(), t, 4, 80), nullptr);
}

TEST_F(GgmlTensorTest, FourDimensionalViewTakesTheGivenStrides)
{
    ggml_tensor* const t = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 8, 4, 2);
    // Has to come before the view: the view receives a gradient because its source has one at that
    // moment.
    ggml_set_param(ctx.get(), t);
    // The source has rows of 32 bytes, so a stride of 64 takes every second row, and the offset of
    // 16 bytes starts at column 4.
    ggml_tensor* const v = ggml_view_4d(ctx.get(), t, 4, 2, 2, 1, 64, 128, 256, 16);
    EXPECT_EQ(v->nb[0], 4u);
    EXPECT_EQ(v->nb[1], 64u);
    EXPECT_EQ(v->nb[2], 128u);
    EXPECT_EQ(v->nb[3], 256u);
    ASSERT_NE(v->grad, nullptr);
    EXPECT_TRUE(ggml_are_same_shape(v->grad, v));
    // The gradient has storage of its own instead of being a view into the source.
    EXPECT_EQ(v->grad->view_src, nullptr);

    // This kind of view stays outside the graph: no operation, no source and no gradient, even
    // though t is a parameter.
    ggml_tensor* const plain = ggml_view_tensor(ctx.get(), t);
    EXPECT_EQ(plain->op, GGML_OP_NONE);
    EXPECT_EQ(plain->grad, nullptr);
    EXPECT_EQ(plain->src[0], nullptr);
}

TEST_F(GgmlTensorTest, PermuteMovesDimensionsToTheirAxes)
{
    ggml_tensor* const t = ggml_new_tensor_4d(ctx.get(), GGML_TYPE_F32, 4, 3, 2, 5);
    ggml_set_name(t, "x");
    // Argument i tells where source dimension i goes: 0 to 2, 1 to 0, 2 to 3 and 3 to 1. The
    // lengths 4, 3, 2, 5 become 3, 5, 4, 2, and the strides move in the same way while the data
    // stays put.
    ggml_tensor* const p = ggml_permute(ctx.get(), t, 2, 0, 3, 1);
    const std::array<std::int64_t, 4> ne { 3, 5, 4, 2 };
    const std::array<std::size_t, 4> nb { t->nb[1], t->nb[3], t->nb[0], t->nb[2] };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(p->ne[i], ne[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(p->nb[i], nb[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(p->op, GGML_OP_PERMUTE);
    EXPECT_STREQ(p->name, "x (permuted)");
    EXPECT_EQ(p->op_params[0], 2);
    EXPECT_EQ(p->op_params[3], 1);
    EXPECT_EQ(p->data, t->data);

    ggml_tensor* const tr = ggml_transpose(ctx.get(), t);
    EXPECT_EQ(tr->ne[0], 3);
    EXPECT_EQ(tr->ne[1], 4);
    EXPECT_EQ(tr->nb[0], t->nb[1]);
    EXPECT_EQ(tr->nb[1], t->nb[0]);
    EXPECT_TRUE(ggml_is_transposed(tr));
    EXPECT_STREQ(tr->name, "x (transposed)");
}

// One refused set of axes with the text of the check that must fire first. Sets breaking two rules
// fix the order: { 1, 1, 2, 7 } has a repeat and an axis out of range, and the range is reported.
struct PermuteRow
{
    const char* name;
    std::array<int, 4> axes;
    const char* condition;
};

class GgmlPermuteRefusalTest : public testing::TestWithParam<PermuteRow>
{
};

TEST_P(GgmlPermuteRefusalTest, StopsWithTheFirstFailedCheck)
{
    auto ctx = makeGgmlContext(1 << 12);
    ggml_tensor* const t = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 4, 3);
    const auto& a = GetParam().axes;
    EXPECT_EQ(failedCondition([&] { ggml_permute(ctx.get(), t, a[0], a[1], a[2], a[3]); }), GetParam().condition);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, GgmlPermuteRefusalTest,
    testing::Values(PermuteRow { "RepeatedAxis", { 0, 0, 2, 3 }, "axis0 != axis1" },
                    PermuteRow { "AxisTooLarge", { 4, 1, 2, 3 }, "axis0 >= 0 && axis0 < GGML_MAX_DIMS" },
                    PermuteRow { "NegativeAxis", { 0, 1, 2, -1 }, "axis3 >= 0 && axis3 < GGML_MAX_DIMS" },
                    PermuteRow { "RangeBeforeRepeats", { 1, 1, 2, 7 }, "axis3 >= 0 && axis3 < GGML_MAX_DIMS" },
                    PermuteRow { "MiddleAxesRepeated", { 0, 2, 2, 3 }, "axis1 != axis2" },
                    PermuteRow { "LastAxesRepeated", { 0, 1, 3, 3 }, "axis2 != axis3" }),
    rowName);

TEST_F(GgmlTensorTest, NamesKeepSixtyThreeCharacters)
{
    ggml_tensor* const t = matrix5x3();
    const std::string seventy(70, 'n');
    ggml_set_name(t, seventy.c_str());
    EXPECT_EQ(std::string(ggml_get_name(t)), seventy.substr(0, 63));

    // The view takes over the shortened name without a suffix, unlike the views that are recorded
    // as operations.
    ggml_tensor* const view = ggml_view_tensor(ctx.get(), t);
    EXPECT_EQ(std::string(view->name), seventy.substr(0, 63));

    // The new text replaces the long name completely, with no rest of it left behind.
    ggml_format_name(t, "layer_%d", 12);
    EXPECT_STREQ(t->name, "layer_12");
}

TEST_F(GgmlTensorTest, ParameterGetsAGradientOnce)
{
    ggml_tensor* const t = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F16, 5, 2);
    ggml_set_param(ctx.get(), t);
    EXPECT_TRUE(t->is_param);
    ASSERT_NE(t->grad, nullptr);
    EXPECT_EQ(t->grad->type, GGML_TYPE_F16);
    EXPECT_TRUE(ggml_are_same_shape(t->grad, t));
    EXPECT_NE(t->grad->data, t->data);

    // Kept so that the refused second call can be shown to leave the existing gradient in place.
    ggml_tensor* const grad = t->grad;
    EXPECT_EQ(failedCondition([&] { ggml_set_param(ctx.get(), t); }), "tensor->grad == NULL");
    EXPECT_EQ(t->grad, grad);
}

TEST_F(GgmlTensorTest, UnaryCodeIsReadOnlyFromUnaryTensors)
{
    ggml_tensor* const t = matrix5x3();
    // A new tensor has the operation NONE, so it carries no unary code to read.
    EXPECT_EQ(failedCondition([&] { ggml_get_unary_op(t); }), "tensor->op == GGML_OP_UNARY");
}
} // namespace
