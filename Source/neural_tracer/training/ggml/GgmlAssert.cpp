/*
 * Turns a failed check into one line on standard error followed by a call of the installed
 * handler, which is held in one process-wide atomic that starts as the throwing handler.
 */
#include "neural_tracer/training/ggml/GgmlAssert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::string formatAssertion(const char* file, int line, const char* condition)
{
    return "GGML_ASSERT: " + std::string(file) + ":" + std::to_string(line) + ": " + condition;
}

[[noreturn]] void throwError(const char* file, int line, const char* condition)
{
    throw ggml_error(file, line, condition);
}

std::atomic<ggml_assert_handler_t> assertHandler { &throwError };
} // namespace

ggml_error::ggml_error(const char* file, int line, const char* condition)
    : std::runtime_error(formatAssertion(file, line, condition))
    , fileName(file)
    , lineNumber(line)
    , conditionText(condition)
{
}

ggml_assert_handler_t ggml_set_assert_handler(ggml_assert_handler_t handler) noexcept
{
    // The swap is atomic, so two threads that install handlers at once each get back the one they
    // replaced. Null is turned into throwError first, which lets ggml_assert_failed call the
    // stored pointer untested.
    return assertHandler.exchange(handler != nullptr ? handler : &throwError);
}

void ggml_assert_failed(const char* file, int line, const char* condition)
{
    std::fprintf(stderr, "GGML_ASSERT: %s:%d: %s\n", file, line, condition);
    std::fflush(stderr);
    assertHandler.load()(file, line, condition);
    // A handler that returns would let the caller continue past a broken precondition.
    std::abort();
}
