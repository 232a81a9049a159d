/*
 * Checks what follows a failed ggml assertion under the default throwing handler, under one that
 * aborts and under one that returns, and how handlers are exchanged. The death tests install
 * theirs in the child process, so the parent keeps its own, while the exchange test puts the
 * previous handler back itself.
 */
#include "neural_tracer/training/ggml/GgmlAssert.h"

#include "neural_tracer/training/ggml/GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
using Ferrox::test::makeGgmlContext;

[[noreturn]] void abortingHandler(const char*, int, const char*)
{
    std::abort();
}

void returningHandler(const char*, int, const char*) {}

TEST(GgmlAssertTest, DefaultHandlerThrowsTheConditionAndPlace)
{
    auto ctx = makeGgmlContext(1 << 12);
    ggml_tensor* const t = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4);
    // Capture has to start before the failing call, since the assertion is printed as well as
    // thrown.
    testing::internal::CaptureStderr();
    try
    {
        // A newly created tensor has no unary operation, so the check fails.
        ggml_get_unary_op(t);
        FAIL() << "no error thrown";
    }
    catch (const ggml_error& error)
    {
        EXPECT_EQ(error.condition(), "tensor->op == GGML_OP_UNARY");
        EXPECT_NE(std::string(error.file()).find("GgmlTensor.cpp"), std::string::npos);
        EXPECT_GT(error.line(), 0);
        EXPECT_EQ(std::string(error.what()), "GGML_ASSERT: " + std::string(error.file()) + ":" +
                                                 std::to_string(error.line()) + ": tensor->op == GGML_OP_UNARY");
    }
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(": tensor->op == GGML_OP_UNARY\n"), std::string::npos) << printed;
}

TEST(GgmlAssertDeathTest, AbortingHandlerEndsTheProcessAfterTheAssertionLine)
{
    // This style runs the test program anew for the child instead of continuing from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ggml_set_assert_handler(&abortingHandler);
            auto ctx = makeGgmlContext(1 << 12);
            ggml_get_unary_op(ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4));
        },
        "GGML_ASSERT: .*GgmlTensor\\.cpp:[0-9]+: tensor->op == GGML_OP_UNARY");
}

// GGML_OP_COUNT lies one past the last valid operation. Although the handler returns, the process
// still ends, so the code after a failed check does not run.
TEST(GgmlAssertDeathTest, HandlerThatReturnsStillStopsTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ggml_set_assert_handler(&returningHandler);
            ggml_op_name(GGML_OP_COUNT);
        },
        "GGML_ASSERT: .*: op >= 0 && op < GGML_OP_COUNT");
}

TEST(GgmlAssertTest, NullHandlerRestoresTheThrowingDefault)
{
    const ggml_assert_handler_t previous = ggml_set_assert_handler(&returningHandler);
    // Each exchange returns the handler it replaced.
    EXPECT_EQ(ggml_set_assert_handler(nullptr), &returningHandler);
    EXPECT_THROW(ggml_op_name(GGML_OP_COUNT), ggml_error);
    // Holds only if the default was installed when the test began, because null put the default in
    // place.
    EXPECT_EQ(ggml_set_assert_handler(previous), previous);
}
} // namespace
