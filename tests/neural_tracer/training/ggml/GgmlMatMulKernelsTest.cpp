/*
 * Checks the matrix product and outer product kernels against plain loops, on one thread and on
 * four. For the matrix product it also pins down which of two paths is chosen, BLAS or the
 * kernel's own, and how many tasks the plan gives it. Matrix results are compared within a
 * tolerance, because the paths may add in different orders; outer products must match exactly. The
 * parameter rows supply the shapes and types, and the tests run one graph repeatedly, so a later
 * run starts with the earlier result still in the destination.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox::test;

// MUL_MAT made by hand (the tracer builds it no other way): dst ne (ne01, ne11, ne12, ne13).
ggml_tensor* mulMat(ggml_context* ctx, ggml_tensor* a, ggml_tensor* b)
{
    // Nothing is checked here: the caller must pass operands with equal ne[0] and a b->ne[2] that
    // is a multiple of a->ne[2].
    ggml_tensor* const t = ggml_new_tensor_4d(ctx, GGML_TYPE_F32, a->ne[1], b->ne[1], b->ne[2], b->ne[3]);
    t->op = GGML_OP_MUL_MAT;
    t->src[0] = a;
    t->src[1] = b;
    return t;
}

// sum_k a[k, i01, i12 / r2, i13 / r3] * b[k, i11, i12, i13] in double.
double referenceProduct(const ggml_tensor* a, const ggml_tensor* b, int i01, int i11, int i12, int i13)
{
    // One plane of a serves r2 consecutive planes of b. With 1 plane against 4, r2 is 4 and i12 /
    // 4 is 0 for i12 from 0 to 3. Dimension 3 is indexed directly in both operands, so their ne[3]
    // must be equal.
    const int r2 = static_cast<int>(b->ne[2] / a->ne[2]);
    double sum = 0.0;
    for (int k = 0; k < a->ne[0]; ++k)
        sum += static_cast<double>(ggml_get_f32_nd(a, k, i01, i12 / r2, i13)) * ggml_get_f32_nd(b, k, i11, i12, i13);
    return sum;
}

// The loops follow the shape of d and work out the reference sum anew for each element. A failed
// ASSERT leaves this function only; the calling test carries on.
void expectProduct(const ggml_tensor* a, const ggml_tensor* b, const ggml_tensor* d, double tolerance)
{
    for (int i13 = 0; i13 < d->ne[3]; ++i13)
        for (int i12 = 0; i12 < d->ne[2]; ++i12)
            for (int i11 = 0; i11 < d->ne[1]; ++i11)
                for (int i01 = 0; i01 < d->ne[0]; ++i01)
                    ASSERT_NEAR(ggml_get_f32_nd(d, i01, i11, i12, i13), referenceProduct(a, b, i01, i11, i12, i13),
                                tolerance)
                        << i01 << "," << i11 << "," << i12;
}

struct MulMatRow
{
    const char* name;
    ggml_type type;
    // k is the summed length shared by both operands. rows0 and rows1 become the result's ne[0]
    // and ne[1], and planes1 must be a multiple of planes0.
    std::int64_t k, rows0, rows1, planes0, planes1;
    bool transposedSrc1;
    // The path the kernel is expected to choose, which also decides the expected number of tasks.
    bool blas;
};

class GgmlMulMatTest : public testing::TestWithParam<MulMatRow>
{
};

TEST_P(GgmlMulMatTest, MatchesTheDoublePrecisionProductOnOneAndFourThreads)
{
    const MulMatRow& row = GetParam();
    auto ctx = makeGgmlContext(32 << 20);
    ggml_tensor* const a32 = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, row.k, row.rows0, row.planes0);
    fillRamp(a32, 7);
    ggml_tensor* a = a32;
    if (row.type != GGML_TYPE_F32)
    {
        a = ggml_new_tensor_3d(ctx.get(), row.type, row.k, row.rows0, row.planes0);
        // The setter converts each value to the type of a, while a32 keeps the unrounded numbers
        // for the reference.
        for (int i = 0; i < ggml_nelements(a); ++i)
            ggml_set_f32_1d(a, i, ggml_get_f32_1d(a32, i));
    }
    ggml_tensor* b = nullptr;
    if (row.transposedSrc1)
    {
        // Dimensions 1 and 2 of a stored tensor swapped: rows stay packed, the matrix is not.
        ggml_tensor* const stored = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, row.k, row.planes1, row.rows1);
        fillRamp(stored, 8);
        // Swapping dimensions 1 and 2 gives b the same shape as in the other branch: for k 33, 40
        // rows and 2 planes, stored is (33, 2, 40) and b is (33, 40, 2).
        b = ggml_permute(ctx.get(), stored, 0, 2, 1, 3);
    }
    else
    {
        b = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, row.k, row.rows1, row.planes1);
        fillRamp(b, 8);
    }
    ggml_tensor* const d = mulMat(ctx.get(), a, b);
    auto graph = makeGraph({ d });

    EXPECT_EQ(ggml_compute_forward_mul_mat_use_blas(a, b, d), row.blas);
    // d is the root, so it is the last node even when the permutation of b comes before it. A BLAS
    // product is planned as a single task, the own path is split over the 4 threads.
    EXPECT_EQ(ggml_graph_plan(graph.get(), 4).n_tasks[graph->n_nodes - 1], row.blas ? 1 : 4);
    // Half operands round the src1 rows on the own path: a looser bound.
    const double tolerance = row.type == GGML_TYPE_F16 ? 2e-2 : 1e-4;
    for (int threads : { 1, 4 })
    {
        ASSERT_EQ(computeGraph(graph.get(), threads).status, GGML_EXIT_SUCCESS);
        // The reference uses a32 and not a, so for half operands the tolerance also has to cover
        // the rounding of a.
        expectProduct(a32, b, d, tolerance);
    }
}

// The first two rows sit on either side of the size limit: a result 31 wide takes the own path,
// while 32 in all three sizes goes to BLAS. The permuted rows are large enough for BLAS but are
// turned away because src1 is not contiguous.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GgmlMulMatTest,
    testing::Values(MulMatRow { "OwnPathNarrowResult", GGML_TYPE_F32, 64, 31, 64, 1, 1, false, false },
                    MulMatRow { "BlasSquare32", GGML_TYPE_F32, 32, 32, 32, 1, 1, false, true },
                    MulMatRow { "BlasF16Broadcast", GGML_TYPE_F16, 48, 40, 33, 1, 4, false, true },
                    MulMatRow { "OwnF16MoreSrc0Rows", GGML_TYPE_F16, 40, 50, 3, 1, 1, false, false },
                    MulMatRow { "OwnBroadcastR2", GGML_TYPE_F32, 20, 5, 7, 1, 4, false, false },
                    MulMatRow { "PermutedSrc1F32", GGML_TYPE_F32, 33, 40, 40, 1, 2, true, false },
                    MulMatRow { "PermutedSrc1F16", GGML_TYPE_F16, 33, 40, 40, 1, 2, true, false }),
    NamedRow {});

TEST(GgmlMatMulKernelsTest, BothPathsAgree)
{
    auto ctx = makeGgmlContext(8 << 20);
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 64, 48);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 64, 40);
    fillRamp(a, 1);
    fillRamp(b, 2);
    // The same rows inside wider ones: a view with a row stride of 80 floats is not contiguous.
    ggml_tensor* const wide = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 80, 40);
    for (int i1 = 0; i1 < 40; ++i1)
        for (int i0 = 0; i0 < 64; ++i0)
            ggml_set_f32_nd(wide, i0, i1, 0, 0, ggml_get_f32_nd(b, i0, i1, 0, 0));
    // The view takes its row stride from wide, so it skips the last 16 floats of each row and
    // shows the same 64 by 40 values as b.
    ggml_tensor* const strided = ggml_view_2d(ctx.get(), wide, 64, 40, wide->nb[1], 0);
    ggml_tensor* const blas = mulMat(ctx.get(), a, b);
    ggml_tensor* const own = mulMat(ctx.get(), a, strided);
    // Without these two checks both nodes could take the same path and the comparison would prove
    // nothing.
    ASSERT_TRUE(ggml_compute_forward_mul_mat_use_blas(a, b, blas));
    ASSERT_FALSE(ggml_compute_forward_mul_mat_use_blas(a, strided, own));
    // The temporary graph lives until the end of this statement, long enough for the run; the
    // results stay in the context's tensors.
    ASSERT_EQ(computeGraph(makeGraph({ blas, own }).get(), 3).status, GGML_EXIT_SUCCESS);
    for (int i1 = 0; i1 < 40; ++i1)
        for (int i0 = 0; i0 < 48; ++i0)
            ASSERT_NEAR(ggml_get_f32_nd(blas, i0, i1, 0, 0), ggml_get_f32_nd(own, i0, i1, 0, 0), 1e-4);
}

TEST(GgmlMatMulKernelsTest, TransposedResultIsRefused)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 8, 4);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 8, 4);
    ggml_tensor* const d = mulMat(ctx.get(), a, b);
    // Elements of an F32 result lie 4 bytes apart. A stride of 16 imitates a transposed tensor,
    // and the run reports the failed condition as text.
    d->nb[0] = 16;
    EXPECT_EQ(computeGraph(makeGraph({ d }).get(), 2).failure, "nb0 == sizeof(float)");
}

struct OutProdRow
{
    const char* name;
    ggml_type type;
    // ne00 and ne10 are the result's ne[0] and ne[1]; ne01 is the length summed over and may be 0.
    std::int64_t ne00, ne01, ne10;
};

class GgmlOutProdTest : public testing::TestWithParam<OutProdRow>
{
};

TEST_P(GgmlOutProdTest, EqualsAPlainAscendingLoop)
{
    const OutProdRow& row = GetParam();
    auto ctx = makeGgmlContext(8 << 20);
    ggml_tensor* const a32 = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, row.ne00, row.ne01, 2);
    fillRamp(a32, 3);
    ggml_tensor* a = a32;
    if (row.type != GGML_TYPE_F32)
    {
        a = ggml_new_tensor_3d(ctx.get(), row.type, row.ne00, row.ne01, 2);
        const auto& traits = ggml_get_type_traits(row.type);
        // Each row is quantized and then expanded back into a32, so the reference multiplies the
        // values that a really represents and exact comparison stays possible. Going by rows over
        // ne01 * 2 covers both planes; nb[1] / 4 turns a byte stride into a count of floats.
        for (int r = 0; r < row.ne01 * 2; ++r)
        {
            traits.from_float(static_cast<const float*>(a32->data) + r * a32->nb[1] / 4,
                              static_cast<char*>(a->data) + r * a->nb[1], static_cast<int>(row.ne00));
            traits.to_float(static_cast<const char*>(a->data) + r * a->nb[1],
                            static_cast<float*>(a32->data) + r * a32->nb[1] / 4, static_cast<int>(row.ne00));
        }
    }
    ggml_tensor* const b = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, row.ne10, row.ne01, 2);
    fillRamp(b, 4);
    ggml_tensor* const d = ggml_out_prod(ctx.get(), a, b);
    // With ne01 equal to 0 nothing is added, so the result must be 0 and not 99. The run on 4
    // threads starts from the first run's sums, which would be doubled without clearing.
    ggml_set_f32(d, 99.0f); // INIT must clear it
    auto graph = makeGraph({ d });
    for (int threads : { 1, 4 })
    {
        ASSERT_EQ(computeGraph(graph.get(), threads).status, GGML_EXIT_SUCCESS);
        for (int i2 = 0; i2 < 2; ++i2)
            for (int i1 = 0; i1 < row.ne10; ++i1)
                for (int i0 = 0; i0 < row.ne00; ++i0)
                {
                    // Float sums depend on their order, so the exact comparison holds the kernel
                    // to adding in ascending i01, whatever the thread count.
                    float expected = 0.0f;
                    for (int i01 = 0; i01 < row.ne01; ++i01)
                        expected = expected + ggml_get_f32_nd(a32, i0, i01, i2, 0) * ggml_get_f32_nd(b, i1, i01, i2, 0);
                    ASSERT_EQ(ggml_get_f32_nd(d, i0, i1, i2, 0), expected) << i0 << "," << i1 << "," << i2;
                }
    }
}

// The quantized row is 32 wide because Q8_0 stores values in blocks of 32 and a row must consist
// of whole blocks.
INSTANTIATE_TEST_SUITE_P(Shapes, GgmlOutProdTest,
                         testing::Values(OutProdRow { "TwoGroupsAndARest", GGML_TYPE_F32, 9, 70, 5 },
                                         OutProdRow { "NothingSummed", GGML_TYPE_F32, 6, 0, 3 },
                                         OutProdRow { "Quantized", GGML_TYPE_Q8_0, 32, 5, 3 }),
                         NamedRow {});
} // namespace
