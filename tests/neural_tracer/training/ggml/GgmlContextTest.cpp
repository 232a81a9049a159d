/*
 * Checks how a context hands out memory: its slot in the fixed table of contexts, the rounding and
 * ownership of its pool, the layout of objects inside it, and the scratch buffer that can take
 * tensor data instead. The tests create tensors and compare addresses and used byte counts with
 * sums worked out from the record and header sizes. Running out of room is expected to print a
 * message and return null, while a misaligned pool fails a check, which failedCondition catches as
 * text.
 */
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using Ferrox::test::failedCondition;
using Ferrox::test::GgmlContextPtr;
using Ferrox::test::ggmlRecordBytes;
using Ferrox::test::makeGgmlContext;

TEST(GgmlContextTest, EmptySizeGivesASixteenBytePoolThatHoldsNoTensor)
{
    auto ctx = makeGgmlContext(0);
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ggml_get_mem_size(ctx.get()), 16u);

    // A full pool is reported by a printed line and a null result, so the output is captured to
    // check both.
    testing::internal::CaptureStdout();
    ggml_tensor* const tensor = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 1);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tensor, nullptr);
    EXPECT_NE(printed.find("ggml_new_object: not enough space in the context's memory pool (needed "),
              std::string::npos)
        << printed;
    // The refused request must not leave a partly counted object behind.
    EXPECT_EQ(ggml_used_mem(ctx.get()), 0u);
}

TEST(GgmlContextTest, SixtyFifthContextIsRefusedAndTheLowestFreedSlotIsReused)
{
    std::vector<GgmlContextPtr> contexts;
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
    {
        contexts.push_back(makeGgmlContext(64));
        ASSERT_NE(contexts.back(), nullptr) << i;
    }
    EXPECT_EQ(ggml_init({ 64, nullptr, false }), nullptr);

    ggml_context* const third = contexts[3].get();
    ggml_context* const tenth = contexts[10].get();
    // The higher slot is freed first, so a table that reused the first or the last freed slot
    // could be told apart: slot 3 must come back before slot 10. The saved pointers are compared
    // and never followed.
    contexts[10].reset();
    contexts[3].reset();
    auto reused = makeGgmlContext(64);
    EXPECT_EQ(reused.get(), third);
    auto next = makeGgmlContext(64);
    EXPECT_EQ(next.get(), tenth);
    EXPECT_EQ(ggml_init({ 64, nullptr, false }), nullptr);
}

TEST(GgmlContextTest, FreeIgnoresUnknownPointers)
{
    int notAContext = 0;
    ggml_free(reinterpret_cast<ggml_context*>(&notAContext));
    ggml_free(nullptr);
    // Creating a context afterwards shows that the two ignored calls left the table usable.
    auto ctx = makeGgmlContext(64);
    EXPECT_NE(ctx, nullptr);
}

TEST(GgmlContextTest, CallerPoolKeepsItsSizeAndIsNotFreed)
{
    alignas(16) static char pool[1000];
    ggml_context* const ctx = ggml_init({ sizeof(pool), pool, false });
    ASSERT_NE(ctx, nullptr);
    // A pool supplied by the caller keeps its 1000 bytes, though this is no multiple of 16. A pool
    // the context allocates itself is rounded up, 1000 to 1008, as checked at the end.
    EXPECT_EQ(ggml_get_mem_size(ctx), 1000u);
    EXPECT_EQ(ggml_get_mem_buffer(ctx), pool);
    ggml_tensor* const tensor = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 4);
    ASSERT_NE(tensor, nullptr);
    EXPECT_GE(static_cast<char*>(tensor->data), pool);
    ggml_free(ctx);
    std::memset(pool, 0, sizeof(pool)); // still ours to use

    auto owned = makeGgmlContext(1000);
    EXPECT_EQ(ggml_get_mem_size(owned.get()), 1008u);
}

TEST(GgmlContextTest, MisalignedCallerPoolIsRefusedAndLeavesTheSlotFree)
{
    alignas(16) static char pool[256];
    EXPECT_EQ(failedCondition(
                  [] {
                      ggml_init({ 128, pool + 1, false });
                  }),
              "((uintptr_t) (ctx->mem_buffer))%GGML_MEM_ALIGN == 0");

    // Filling the whole table proves that the failed call gave its slot back; had it kept one, the
    // last of these would be null.
    std::vector<GgmlContextPtr> contexts;
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
    {
        contexts.push_back(makeGgmlContext(16));
        ASSERT_NE(contexts.back(), nullptr) << i;
    }
}

TEST(GgmlContextTest, ObjectsAreHeadersFollowedByAlignedPayloads)
{
    auto ctx = makeGgmlContext(4096);
    // Five floats are 20 bytes, which the pool rounds up to 32. This is the 32 in the address and
    // the total below.
    ggml_tensor* const first = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 5);
    ggml_tensor* const second = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_I8, 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    const auto* const base = static_cast<const char*>(ggml_get_mem_buffer(ctx.get()));
    EXPECT_EQ(reinterpret_cast<const char*>(first), base + GGML_OBJECT_SIZE);
    EXPECT_EQ(first->data, reinterpret_cast<char*>(first) + sizeof(ggml_tensor));
    // The second object starts after the first payload: record plus 32 data bytes.
    EXPECT_EQ(reinterpret_cast<const char*>(second), base + 2 * GGML_OBJECT_SIZE + sizeof(ggml_tensor) + 32);
    // An I8 row of 1 element takes 4 bytes, rounded up to 16 in the pool.
    EXPECT_EQ(ggml_used_mem(ctx.get()), 2 * (GGML_OBJECT_SIZE + sizeof(ggml_tensor)) + 32 + 16);
    // The data follows the record directly, so the record size must be a multiple of the alignment
    // or the data would start off it.
    EXPECT_EQ(sizeof(ggml_tensor) % GGML_MEM_ALIGN, 0u);
}

TEST(GgmlContextTest, NoAllocContextHoldsRecordsOnly)
{
    // There is room for exactly two records: one for the 4 MiB tensor, whose data is never placed,
    // and one for the view of it.
    auto ctx = makeGgmlContext(2 * ggmlRecordBytes, true);
    ggml_tensor* const big = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 1024, 1024);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->data, nullptr);
    EXPECT_EQ(ggml_used_mem(ctx.get()), ggmlRecordBytes);

    // A view of data-less memory has no data either.
    ggml_tensor* const view = ggml_view_1d(ctx.get(), big, 16, 64);
    // The offset of 64 must not be added to the null base, or the result would look like a valid
    // address.
    EXPECT_EQ(view->data, nullptr);
}

TEST(GgmlContextTest, ScratchBufferTakesTheDataUntilFull)
{
    auto ctx = makeGgmlContext(4096);
    alignas(16) char scratch[64];
    // Setting a scratch buffer returns the bytes used in the one it replaces, here 0 because there
    // was none.
    EXPECT_EQ(ggml_set_scratch(ctx.get(), { 0, sizeof(scratch), scratch }), 0u);

    ggml_tensor* const inScratch = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 8);
    ASSERT_NE(inScratch, nullptr);
    EXPECT_EQ(inScratch->data, scratch);
    // The pool grows by the record alone; the 32 data bytes went to the scratch buffer.
    EXPECT_EQ(ggml_used_mem(ctx.get()), ggmlRecordBytes);

    testing::internal::CaptureStdout();
    // Nine floats are 36 bytes, rounded up to 48. Added to the 32 already used this makes the 80
    // in the message, more than the 64 available.
    EXPECT_EQ(ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 9), nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("ggml_new_tensor_impl: not enough space in the scratch memory pool (needed 80, "
                           "available 64)"),
              std::string::npos)
        << printed;

    // A constant bypasses the scratch buffer and lands in the pool.
    ggml_tensor* const constant = ggml_new_f32(ctx.get(), 2.5f);
    EXPECT_EQ(constant->data, reinterpret_cast<char*>(constant) + sizeof(ggml_tensor));
    EXPECT_EQ(ggml_get_f32_1d(constant, 0), 2.5f);
    // Still 32: neither the refused tensor nor the constant moved the scratch offset.
    EXPECT_EQ(ggml_set_scratch(ctx.get(), { 0, 0, nullptr }), 32u);
}

TEST(GgmlContextTest, ConstantHasDataInANoAllocContext)
{
    auto ctx = makeGgmlContext(4096, true);
    ggml_tensor* const constant = ggml_new_f32(ctx.get(), 2.0f);
    ASSERT_NE(constant->data, nullptr);
    EXPECT_EQ(ggml_get_f32_1d(constant, 0), 2.0f);
    // The constant gets its data despite the setting, and the setting must be back in force
    // afterwards, as the data-less tensor on the next line confirms.
    EXPECT_TRUE(ggml_get_no_alloc(ctx.get()));
    EXPECT_EQ(ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4)->data, nullptr);
}
} // namespace
