#pragma once

#include <stdexcept>
#include <string>

/**
    Failed checks of the tensor library.

    Every check prints "GGML_ASSERT: <file>:<line>: <condition>" to standard error and then calls
    the installed failure handler. The default handler throws a ggml_error carrying the same text,
    so a failed check never ends the process: the library runs inside a plug-in host. Builders and
    the other functions that check their inputs therefore throw ggml_error; no partial result is
    returned, and whatever the pool already holds stays in it.
*/

/** The error thrown by the default failure handler. @anyThread */
class ggml_error : public std::runtime_error
{
public:
    ggml_error(const char* file, int line, const char* condition);

    /** The source file of the failed check, as the compiler spelled it. */
    [[nodiscard]] const char* file() const noexcept { return fileName; }
    /** The line of the failed check. */
    [[nodiscard]] int line() const noexcept { return lineNumber; }
    /** The checked expression as text, for example "tensor->grad == NULL". */
    [[nodiscard]] const std::string& condition() const noexcept { return conditionText; }

private:
    const char* fileName;
    int lineNumber;
    std::string conditionText;
};

/**
    A failure handler: called after the assertion line was printed. It must not return (throw,
    or end the process); if it does return, the process is aborted as a last resort.
*/
using ggml_assert_handler_t = void (*)(const char* file, int line, const char* condition);

/**
    Installs the failure handler for the whole process and returns the previous one; nullptr
    reinstalls the default (throwing) handler. @anyThread
*/
ggml_assert_handler_t ggml_set_assert_handler(ggml_assert_handler_t handler) noexcept;

/** Prints the assertion line and calls the failure handler. Used by GGML_ASSERT. */
[[noreturn]] void ggml_assert_failed(const char* file, int line, const char* condition);

// The source file's name without its folders, so that no path of the build is compiled into the product.
#if defined(__FILE_NAME__)
#define GGML_SOURCE_FILE __FILE_NAME__
#else
#define GGML_SOURCE_FILE __FILE__
#endif

// A macro, not a function: the check's text and position are part of the report.
#define GGML_ASSERT(x)                                                                                                 \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(x))                                                                                                      \
            ggml_assert_failed(GGML_SOURCE_FILE, __LINE__, #x);                                                        \
    } while (0)
