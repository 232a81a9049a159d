/*
 * Pins the flag, code and message of a Result for success, failure, copies, self-assignment and
 * the system's last error. The last-error tests clear the thread's error state first, so that an
 * earlier call cannot influence them.
 */
#include "core/FerroxResult.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#endif

using Ferrox::Result;
using Ferrox::String;

namespace
{
void clearLastError()
{
#if JUCE_WINDOWS
    SetLastError(0);
#else
    errno = 0;
#endif
}

TEST(ResultTest, SuccessReadsOkAndCopiesShareTheMessage)
{
    const Result success = Result::success();
    EXPECT_TRUE(success.ok);
    EXPECT_EQ(success.code, 0);
    EXPECT_EQ(success.message, String("OK"));

    const Result copy = success;
    EXPECT_TRUE(copy.ok);
    // Equal pointers show that the copy shares the text block instead of duplicating it.
    EXPECT_EQ(copy.message.getCharPointer(), success.message.getCharPointer());

    const Result failure = Result::failure();
    EXPECT_FALSE(failure.ok);
    EXPECT_EQ(failure.code, 0);
    EXPECT_EQ(failure.message, String("KO"));
}

TEST(ResultTest, SelfAssignmentLeavesItUnchanged)
{
    Result result(false, String("disk full"), 0);
    const auto* block = result.message.getCharPointer();

    result = *&result;
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, String("disk full"));
    EXPECT_EQ(result.message.getCharPointer(), block);
    // A count of 1 means the self-assignment neither leaked a reference nor dropped the last one.
    EXPECT_EQ(block->getReferenceCount(), 1);
}

TEST(ResultTest, NoLastErrorIsSuccess)
{
    clearLastError();
    const Result result = Result::fromLastError();
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.message, String("OK"));
}

TEST(ResultTest, FailedSystemCallGivesTheSystemText)
{
    clearLastError();
#if JUCE_WINDOWS
    ASSERT_EQ(CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    const Result result = Result::fromLastError();
    EXPECT_FALSE(result.message.isEmpty());
#else
    ASSERT_EQ(open("/no/such/folder/file", O_RDONLY), -1);
    // Read straight after the failed open, since another library call could overwrite errno.
    const Result result = Result::fromLastError();
    EXPECT_EQ(result.message, String(std::strerror(ENOENT)));
#endif
    EXPECT_FALSE(result.ok);
    // The code stays 0 even for a failed system call; the flag and message carry the error.
    EXPECT_EQ(result.code, 0);
}

} // namespace
