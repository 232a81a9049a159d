/*
 * Exercises kernels that gather, rearrange or reduce data, from row lookup and its gradient
 * through pooling and window partitioning to row sums. makeNode ties a result tensor to an
 * operation, its sources and its integer parameters, so each test picks the result's shape itself,
 * wrong ones included. computeNode runs the nodes that must succeed, while computeFailure gives
 * the condition on which a node was refused. Several refusal tests fill the result first and read
 * it again afterwards, to show that the refusal came before any write.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlKernelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox::test;

// Copies the indices as they are, with no range check, so tests can also pass rows that do not
// exist. The tensor does not refer to the vector afterwards.
ggml_tensor* indexVector(ggml_context* ctx, const std::vector<std::int32_t>& indices)
{
    ggml_tensor* const t = ggml_new_tensor_1d(ctx, GGML_TYPE_I32, static_cast<std::int64_t>(indices.size()));
    std::memcpy(t->data, indices.data(), indices.size() * sizeof(std::int32_t));
    return t;
}

TEST(GatherKernelsTest, GetRowsGathersInIndexOrderAndItsBackPassSumsRepeats)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const table = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3);
    setElements(table, { 0, 1, 2, 10, 11, 12, 20, 21, 22 });
    ggml_tensor* const indices = indexVector(c, { 2, 0, 2 });
    ggml_tensor* const rows =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3), GGML_OP_GET_ROWS, { table, indices });
    computeNode(rows, 1);
    EXPECT_EQ(elementsOf(rows), (std::vector<float> { 20, 21, 22, 0, 1, 2, 20, 21, 22 }));

    ggml_tensor* const grad = ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3);
    // Gradient rows 0 and 2 both belong to table row 2 and add up: 1 + 7, 2 + 8, 3 + 9. Row 0
    // receives 4, 5, 6, and row 1, which no index names, must be zero.
    setElements(grad, { 1, 2, 3, 4, 5, 6, 7, 8, 9 });
    ggml_tensor* const back =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 3, 3), GGML_OP_GET_ROWS_BACK, { grad, indices });
    ggml_set_f32(back, 99.0f); // the INIT pass zeroes it first
    computeNode(back, 4);
    EXPECT_EQ(elementsOf(back), (std::vector<float> { 4, 5, 6, 0, 0, 0, 8, 10, 12 }));
}

TEST(GatherKernelsTest, GetRowsWidensHalfAndQuantizedRows)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    for (ggml_type type : { GGML_TYPE_F16, GGML_TYPE_Q8_0 })
    {
        ggml_tensor* const source = ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 2);
        // Row 0 counts from 0 to 31 and row 1 from 0 to -31, so gathering the wrong row shows in
        // the sign.
        for (int i = 0; i < 64; ++i)
            ggml_set_f32_1d(source, i, static_cast<float>(i % 32) * (i < 32 ? 1.0f : -1.0f));
        ggml_tensor* const table = ggml_new_tensor_2d(c, type, 32, 2);
        computeNode(ggml_cpy(c, source, table), 1);
        ggml_tensor* const rows =
            makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 32, 1), GGML_OP_GET_ROWS, { table, indexVector(c, { 1 }) });
        computeNode(rows, 1);
        // Integers up to 31 are exact in half precision. Q8_0 steps by 31 / 127, about 0.244, so
        // rounding is off by up to 0.122 and 0.13 just covers it.
        for (int i = 0; i < 32; ++i)
            EXPECT_NEAR(ggml_get_f32_1d(rows, i), -static_cast<float>(i), 0.13f) << ggml_type_name(type) << i;
    }
}

TEST(GatherKernelsTest, GatherIndicesOutsideTheRowsAreRefusedBeforeAnyWrite)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const table = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3);
    ggml_tensor* const grad = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 2);
    // With 3 rows, 3 is the first index past the end and -1 the last before the start. The valid 0
    // ahead of the 3 would expose a kernel that checks while it copies, as one row would already
    // be written.
    for (const std::vector<std::int32_t>& bad : { std::vector<std::int32_t> { 0, 3 }, { -1, 0 } })
    {
        ggml_tensor* const rows =
            makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 2), GGML_OP_GET_ROWS, { table, indexVector(c, bad) });
        ggml_set_f32(rows, 7.0f);
        EXPECT_EQ(computeFailure(rows, 1), "row >= 0 && row < rows");
        EXPECT_EQ(elementsOf(rows), std::vector<float>(8, 7.0f));

        ggml_tensor* const back =
            makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3), GGML_OP_GET_ROWS_BACK, { grad, indexVector(c, bad) });
        // The backward kernel clears its result in the INIT pass, so intact sevens mean the
        // indices were checked before that clearing.
        ggml_set_f32(back, 7.0f);
        EXPECT_EQ(computeFailure(back, 1), "row >= 0 && row < rows");
        EXPECT_EQ(elementsOf(back), std::vector<float>(12, 7.0f));
    }
}

TEST(GatherKernelsTest, GetRelPosReadsTheRowOfEachRelativeDistance)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    // 2 * 3 - 1 distances of 8 halves; a 3 x 3 table of them.
    ggml_tensor* const table = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 5);
    for (int r = 0; r < 5; ++r)
        for (int e = 0; e < 8; ++e)
            ggml_set_f32_nd(table, e, r, 0, 0, static_cast<float>(10 * r + e));
    ggml_tensor* const y = makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F16, 8, 3, 3), GGML_OP_GET_REL_POS, { table });
    computeNode(y, 1);
    // The table row is i2 - i1 shifted by 2 to start at zero: i1 = 2, i2 = 0 reads row 0, equal
    // positions read row 2, and i1 = 0, i2 = 2 reads row 4, where element 5 is 45.
    for (int i2 = 0; i2 < 3; ++i2)
        for (int i1 = 0; i1 < 3; ++i1)
            EXPECT_EQ(ggml_get_f32_nd(y, 5, i1, i2, 0), static_cast<float>(10 * (3 - i1 - 1 + i2) + 5));
}

TEST(GatherKernelsTest, SetWritesTheWindowOverACopyOrInPlace)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const a = ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 3);
    setElements(a, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    ggml_tensor* const b = ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2);
    setElements(b, { -1, -2, -3, -4 });
    const auto nb1 = static_cast<std::int32_t>(a->nb[1]);
    const auto nb2 = static_cast<std::int32_t>(a->nb[2]);
    const auto nb3 = static_cast<std::int32_t>(a->nb[3]);
    // Window: rows 1 and 2, elements 1 and 2.
    const std::int32_t offset = nb1 + 4;

    // The parameters are the window's three strides, its byte offset and the in-place flag. With
    // the flag at 0 the result is a copy of a with the window written over it: -1, -2 in row 1 and
    // -3, -4 in row 2.
    ggml_tensor* const copy = makeNode(ggml_dup_tensor(c, a), GGML_OP_SET, { a, b }, { nb1, nb2, nb3, offset, 0 });
    computeNode(copy, 1);
    EXPECT_EQ(elementsOf(copy), (std::vector<float> { 1, 2, 3, 4, 5, -1, -2, 8, 9, -3, -4, 12 }));

    // The node is a view sharing a's memory, so the fill below reaches it too and the result is
    // read from a. Offset 0 puts the window on the first two elements of rows 0 and 1.
    ggml_tensor* const inplace = makeNode(ggml_view_tensor(c, a), GGML_OP_SET, { a, b }, { nb1, nb2, nb3, 0, 1 });
    ggml_set_f32(a, 0.5f);
    computeNode(inplace, 1);
    EXPECT_EQ(elementsOf(a), (std::vector<float> { -1, -2, 0.5f, 0.5f, -3, -4, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }));

    // The last window element would start at the end of a.
    const std::int32_t pastTheEnd = static_cast<std::int32_t>(ggml_nbytes(a)) - nb1 - 4;
    // The last element of the 2 x 2 window lies nb1 + 4 bytes after the offset, here exactly at
    // ggml_nbytes, so the strict comparison fails. Four bytes less puts it on the last float, as
    // lastFits does.
    ggml_tensor* const beyond =
        makeNode(ggml_dup_tensor(c, a), GGML_OP_SET, { a, b }, { nb1, nb2, nb3, pastTheEnd, 0 });
    EXPECT_EQ(computeFailure(beyond, 1), "offset + im0*nb0 + im1*nb1 + im2*nb2 + im3*nb3 < ggml_nbytes(dst)");
    ggml_tensor* const lastFits =
        makeNode(ggml_dup_tensor(c, a), GGML_OP_SET, { a, b }, { nb1, nb2, nb3, pastTheEnd - 4, 0 });
    EXPECT_EQ(computeFailure(lastFits, 1), "");
}

TEST(GatherKernelsTest, Pool1dAveragesAndMaximaPerWindow)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 10, 2);
    // Ten elements give two windows of 4, and the last two belong to neither. The windows of the
    // second row hold only negative numbers, so a maximum that started from zero would show.
    setElements(x, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -5, -3, -4, -9, -8, -7, -2, -6, 0, 0 });
    // The parameters are 1 for average or 0 for maximum, then window, stride and padding. In the
    // second row -5 - 3 - 4 - 9 = -21 gives -5.25.
    ggml_tensor* const avg =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2), GGML_OP_POOL_1D, { x }, { 1, 4, 4, 0 });
    ggml_tensor* const max =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2), GGML_OP_POOL_1D, { x }, { 0, 4, 4, 0 });
    computeNode(avg, 1);
    computeNode(max, 1);
    EXPECT_EQ(elementsOf(avg), (std::vector<float> { 2.5f, 6.5f, -5.25f, -5.75f }));
    EXPECT_EQ(elementsOf(max), (std::vector<float> { 4, 8, -3, -2 }));

    ggml_tensor* const padded =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2), GGML_OP_POOL_1D, { x }, { 0, 4, 4, 1 });
    EXPECT_EQ(computeFailure(padded, 1), "p0 == 0");
    ggml_tensor* const count =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2), GGML_OP_POOL_1D, { x }, { 2, 4, 4, 0 });
    EXPECT_EQ(computeFailure(count, 1), "false");
}

TEST(GatherKernelsTest, PoolingRefusesASourceThatIsNotSinglePrecision)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F16, 8, 8);
    ggml_tensor* const pool1 =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 8), GGML_OP_POOL_1D, { x }, { 0, 4, 4, 0 });
    ggml_tensor* const pool2 =
        makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 4, 4), GGML_OP_POOL_2D, { x }, { 0, 2, 2, 2, 2, 0, 0 });
    for (ggml_tensor* node : { pool1, pool2 })
    {
        ggml_set_f32(node, 3.0f);
        EXPECT_EQ(computeFailure(node, 1), "false");
        EXPECT_EQ(elementsOf(node), std::vector<float>(static_cast<std::size_t>(ggml_nelements(node)), 3.0f));
    }
}

TEST(GatherKernelsTest, Pool2dTakesEachBlockOfTwoImagePlanes)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 4, 2);
    fillRamp(x, 3);
    ggml_tensor* const max =
        makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 2, 2), GGML_OP_POOL_2D, { x }, { 0, 2, 2, 2, 2, 0, 0 });
    ggml_tensor* const avg =
        makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 2, 2), GGML_OP_POOL_2D, { x }, { 1, 2, 2, 2, 2, 0, 0 });
    computeNode(max, 1);
    computeNode(avg, 1);
    // Works out each 2 x 2 block again from x: output (1, 0) covers columns 2 and 3 of rows 0 and
    // 1 in the same plane. The average is compared with a tolerance, as the order of summing can
    // change its last bits.
    for (int p = 0; p < 2; ++p)
        for (int oy = 0; oy < 2; ++oy)
            for (int ox = 0; ox < 2; ++ox)
            {
                float m = -1e30f;
                float s = 0.0f;
                for (int ky = 0; ky < 2; ++ky)
                    for (int kx = 0; kx < 2; ++kx)
                    {
                        const float v = ggml_get_f32_nd(x, ox * 2 + kx, oy * 2 + ky, p, 0);
                        m = std::max(m, v);
                        s += v;
                    }
                EXPECT_EQ(ggml_get_f32_nd(max, ox, oy, p, 0), m);
                EXPECT_FLOAT_EQ(ggml_get_f32_nd(avg, ox, oy, p, 0), s / 4.0f);
            }
}

TEST(GatherKernelsTest, UpscaleRepeatsEachPixelForAnyTaskCount)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 2, 2, 3);
    fillRamp(x, 4);
    // With 3 planes, 2 threads cannot share them evenly and 8 outnumber them.
    for (int threads : { 1, 2, 3, 8 })
    {
        ggml_tensor* const y = makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 4, 3), GGML_OP_UPSCALE, { x }, { 2 });
        computeNode(y, threads);
        for (int p = 0; p < 3; ++p)
            for (int m = 0; m < 4; ++m)
                for (int n = 0; n < 4; ++n)
                    ASSERT_EQ(ggml_get_f32_nd(y, n, m, p, 0), ggml_get_f32_nd(x, n / 2, m / 2, p, 0)) << threads;
    }
}

TEST(GatherKernelsTest, WindowPartitionPadsTheLastWindowsAndUnpartitionRestoresTheImage)
{
    auto ctx = makeGgmlContext(8 << 20);
    ggml_context* const c = ctx.get();
    ggml_tensor* const image = ggml_new_tensor_3d(c, GGML_TYPE_F32, 3, 20, 20);
    fillRamp(image, 5);
    // A side of 20 needs two windows of 14, which cover 28, so 8 columns and 8 rows are padding.
    // The parameters are the two window counts and the window size.
    ggml_tensor* const windows =
        makeNode(ggml_new_tensor_4d(c, GGML_TYPE_F32, 3, 14, 14, 4), GGML_OP_WIN_PART, { image }, { 2, 2, 14 });
    computeNode(windows, 1);
    // Window 3 (right, bottom) holds columns and rows 14..27: those from 20 on are padding.
    EXPECT_EQ(ggml_get_f32_nd(windows, 1, 5, 5, 3), ggml_get_f32_nd(image, 1, 19, 19, 0));
    // Column 6 of window 3 is image column 14 + 6 = 20, the first one outside. In window 2, at the
    // bottom left, row 6 is image row 20 in the same way.
    EXPECT_EQ(ggml_get_f32_nd(windows, 1, 6, 0, 3), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(windows, 2, 0, 6, 2), 0.0f);
    EXPECT_EQ(ggml_get_f32_nd(windows, 2, 13, 2, 0), ggml_get_f32_nd(image, 2, 13, 2, 0));

    ggml_tensor* const back =
        makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 3, 20, 20), GGML_OP_WIN_UNPART, { windows }, { 14 });
    computeNode(back, 1);
    EXPECT_EQ(elementsOf(back), elementsOf(image));
}

TEST(GatherKernelsTest, LogSqrtMeanAndRowSums)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const x = ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 2);
    // The -1 makes both the logarithm and the square root NaN, which needs isnan because NaN is
    // unequal to itself. Both rows sum to 3, as 1 + 2 and 4 - 1.
    setElements(x, { 1, 2, 4, -1 });
    ggml_tensor* const logs = makeNode(ggml_dup_tensor(c, x), GGML_OP_LOG, { x });
    ggml_tensor* const roots = makeNode(ggml_dup_tensor(c, x), GGML_OP_SQRT, { x });
    ggml_tensor* const means = makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 1, 2), GGML_OP_MEAN, { x });
    ggml_tensor* const sums = makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 1, 2), GGML_OP_SUM_ROWS, { x });
    for (ggml_tensor* node : { logs, roots, means, sums })
        computeNode(node, 1);
    EXPECT_EQ(ggml_get_f32_1d(logs, 1), std::log(2.0f));
    EXPECT_TRUE(std::isnan(ggml_get_f32_1d(logs, 3)));
    EXPECT_EQ(ggml_get_f32_1d(roots, 2), 2.0f);
    EXPECT_TRUE(std::isnan(ggml_get_f32_1d(roots, 3)));
    EXPECT_EQ(elementsOf(means), (std::vector<float> { 1.5f, 1.5f }));
    EXPECT_EQ(elementsOf(sums), (std::vector<float> { 3.0f, 3.0f }));

    ggml_tensor* const wrongShape = makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 2, 1), GGML_OP_SUM_ROWS, { x });
    EXPECT_EQ(computeFailure(wrongShape, 1), "ne0 == 1");
}

TEST(GatherKernelsTest, SumRowsOfAHundredMillionOnesIsExact)
{
    // A single float accumulator would stick at 2^24 = 16777216, where adding 1 rounds back to the
    // same value, so the kernel must not sum that way. 1e8 is 390625 * 256 and therefore exact as
    // a float.
    constexpr std::int64_t n = 100000000;
    // Takes 400 million bytes for the ones and 64 KiB for everything else in the context.
    auto ctx = makeGgmlContext(static_cast<std::size_t>(n) * sizeof(float) + (1 << 16));
    ggml_context* const c = ctx.get();
    ggml_tensor* const ones = ggml_new_tensor_1d(c, GGML_TYPE_F32, n);
    ggml_set_f32(ones, 1.0f);
    ggml_tensor* const sum = makeNode(ggml_new_tensor_1d(c, GGML_TYPE_F32, 1), GGML_OP_SUM_ROWS, { ones });
    computeNode(sum, 1);
    EXPECT_EQ(ggml_get_f32_1d(sum, 0), 1e8f);
}
} // namespace
