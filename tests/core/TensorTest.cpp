/*
 * Checks how a tensor lays out its elements and how views share them. Storage is filled with 1, 2,
 * 3 and so on, so the expected value of an element follows from its position. Views are taken from
 * such an owner and written through, and the owner is then read back inside and just outside the
 * viewed range. Failures are matched by message text.
 */
#include "core/Tensor.h"

#include <gtest/gtest.h>

#include <numeric>
#include <stdexcept>

namespace
{
using Ferrox::Tensor;
constexpr auto end = Tensor<float>::end;

// Element (i, j, k) holds i + rows x j + rows x columns x k + 1. With 4 rows, (3, 4) holds 3 + 4 x
// 4 + 1 = 20. The sizes used here stay well below 2^24, up to which float counts exactly.
Tensor<float> counting(std::uint64_t rows, std::uint64_t columns, std::uint64_t depth = 1)
{
    Tensor<float> tensor(rows, columns, depth);
    std::iota(tensor.getData(), tensor.getData() + tensor.getNumElements(), 1.0f);
    return tensor;
}

// ADD_FAILURE does not throw, so it can stand inside the try block. An exception that is not a
// std::runtime_error passes on to GoogleTest, which fails the test.
void expectThrowsMessage(const std::function<void()>& operation, const std::string& message)
{
    try
    {
        operation();
        ADD_FAILURE() << "no exception, expected \"" << message << "\"";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_EQ(e.what(), message);
    }
}

TEST(TensorTest, ColumnRangeViewKeepsTheOwnersStridesAndWalksThem)
{
    auto owner = counting(16, 1024);
    auto columns = owner.view(0, end, 100, 164);
    EXPECT_EQ(columns.getShape(0), 16u);
    EXPECT_EQ(columns.getShape(1), 64u);
    EXPECT_EQ(columns.getStride(1), 16);
    // The step to the next depth stays the owner's 16 x 1024 = 16384, not the 16 x 64 = 1024 of a
    // dense tensor of this shape.
    EXPECT_EQ(columns.getStride(2), 16384);
    EXPECT_FALSE(columns.isContiguous());
    EXPECT_TRUE(owner.view(0, end, 0, end).isContiguous());

    auto source = counting(16, 64);
    columns.copyFrom(source);
    for (std::uint64_t j = 0; j < 64; ++j)
        for (std::uint64_t i = 0; i < 16; ++i)
            ASSERT_EQ(owner(i, 100 + j), source(i, j));
    // The columns on either side of the range must keep their old values, 1585 and 2625.
    EXPECT_EQ(owner(0, 99), 99.0f * 16 + 1);
    EXPECT_EQ(owner(0, 164), 164.0f * 16 + 1);
}

TEST(TensorTest, NegativeIndicesCountFromTheEnd)
{
    auto owner = counting(4, 5);
    auto lastColumn = owner.view(0, end, -1, end);
    EXPECT_EQ(lastColumn.getShape(1), 1u);
    EXPECT_EQ(lastColumn(3, 0), 20.0f);
    EXPECT_EQ(owner.view(-9, end, 0, 1)(0, 0), 4.0f); // -9 + 3 x 4 = 3: the last row
}

TEST(TensorTest, InvalidViewRangesNameTheFirstFailingDimension)
{
    auto owner = counting(4, 5, 2);
    // The upper bound is exclusive and may be at most the size, 4 here. An empty range such as 2
    // to 2 is refused as well.
    expectThrowsMessage([&] { (void)owner.view(2, 2); }, "Invalid view range 0");
    expectThrowsMessage([&] { (void)owner.view(0, 5); }, "Invalid view range 0");
    expectThrowsMessage([&] { (void)owner.view(0, end, 5, end); }, "Invalid view range 1");
    // Dimensions 1 and 2 are both invalid here; the lower one is named.
    expectThrowsMessage([&] { (void)owner.view(0, end, 3, 2, 2, end); }, "Invalid view range 1");
    expectThrowsMessage([&] { (void)owner.view(0, end, 0, end, 1, 1); }, "Invalid view range 2");
}

TEST(TensorTest, ShapeMismatchesThrowAndChangeNothing)
{
    auto target = counting(16, 8, 2);
    const auto source = counting(16, 8, 1);
    expectThrowsMessage([&] { target.copyFrom(source); }, "Cannot copy from tensor with different shape");
    expectThrowsMessage([&] { target.add(source); }, "Cannot add tensor with different shape");
    Tensor<float> out(16, 8, 2);
    expectThrowsMessage([&] { target.subtract(source, out); }, "Cannot subtract tensors with different shapes");
    // Both operands match here, so only the shape of the output can cause the throw.
    expectThrowsMessage([&] { source.subtract(source, out); }, "Cannot subtract tensors with different shapes");
    for (std::uint64_t i = 0; i < target.getNumElements(); ++i)
        ASSERT_EQ(target.getData()[i], static_cast<float>(i + 1));

    auto view = target.view(0, 8);
    expectThrowsMessage([&] { view.resize(2, 2); }, "Cannot resize a view");
}

TEST(TensorTest, ResizeKeepsStoredValuesAndZeroesNewOnes)
{
    auto tensor = counting(4, 2);
    // The row count stays 4, so old elements keep their index and their place in storage; the new
    // column follows them.
    tensor.resize(4, 3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(tensor.getData()[i], static_cast<float>(i + 1));
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(tensor.getData()[i], 0.0f);
    EXPECT_EQ(tensor.getStride(1), 4);
    EXPECT_EQ(tensor.getStride(2), 12);
}

TEST(TensorTest, StridedOperationsMatchContiguousOnes)
{
    auto wide = counting(16, 6);
    auto rows = wide.view(0, 8); // stride1 16 for 8 rows: not contiguous
    EXPECT_FALSE(rows.isContiguous());

    Tensor<float> copy(8, 6);
    copy.copyFrom(rows);
    EXPECT_TRUE(copy.isContiguous());

    auto viaView = counting(8, 6);
    auto viaCopy = counting(8, 6);
    viaView.add(rows);
    viaCopy.add(copy);
    Tensor<float> difference(8, 6);
    viaView.subtract(viaCopy, difference);
    for (std::uint64_t i = 0; i < difference.getNumElements(); ++i)
        ASSERT_EQ(difference.getData()[i], 0.0f);

    // Both calls must skip the 8 rows outside the view in each column: an overrun would leave 0 in
    // wide(8, 5) instead of 89.
    rows.scale(-1.0f);
    rows.setZero();
    EXPECT_EQ(wide(7, 5), 0.0f);
    EXPECT_EQ(wide(8, 5), 5.0f * 16 + 9);
}

TEST(TensorTest, DoubleConversionUsesTheTensorsOwnOffsets)
{
    auto owner = counting(3, 4);
    std::vector<double> doubles(12, -1.0);
    owner.copyToDoubles(doubles.data());
    EXPECT_EQ(doubles[11], 12.0);

    auto view = owner.view(0, 2, 1, 3); // offsets relative to (0, 1): 0, 1, 3, 4
    // Index 2 falls in the gap between the two viewed columns, so its -1 must not reach owner(2,
    // 1), which keeps 1 x 3 + 2 + 1 = 6.
    std::vector<double> source { 10.0, 11.0, -1.0, 13.0, 14.0 };
    view.copyFromDoubles(source.data());
    EXPECT_EQ(owner(0, 1), 10.0f);
    EXPECT_EQ(owner(1, 1), 11.0f);
    EXPECT_EQ(owner(2, 1), 6.0f);
    EXPECT_EQ(owner(0, 2), 13.0f);
    EXPECT_EQ(owner(1, 2), 14.0f);
}

TEST(TensorTest, EmptyTensorsDoNothing)
{
    Tensor<double> empty(0, 5);
    Tensor<double> other(0, 5);
    empty.copyFrom(other);
    empty.add(other);
    empty.setZero();
    EXPECT_EQ(empty.getNumElements(), 0u);
}
} // namespace
