#pragma once

#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <memory>
#include <string>

namespace Ferrox::test
{
struct GgmlContextDeleter
{
    void operator()(ggml_context* ctx) const noexcept { ggml_free(ctx); }
};

/** A context freed at the end of its scope. */
using GgmlContextPtr = std::unique_ptr<ggml_context, GgmlContextDeleter>;

inline GgmlContextPtr makeGgmlContext(std::size_t memSize = 1 << 20, bool noAlloc = false)
{
    return GgmlContextPtr(ggml_init({ memSize, nullptr, noAlloc }));
}

/** Fills the half-precision tables (the first ggml_init of the process does). */
inline void ensureGgmlTables()
{
    ggml_free(ggml_init({ 0, nullptr, true }));
}

/** Pool bytes of one tensor record in a no_alloc context (header plus record). */
inline constexpr std::size_t ggmlRecordBytes = GGML_OBJECT_SIZE + sizeof(ggml_tensor);

/** Runs call and returns the condition text of the ggml_error it throws, or "" when it throws none. */
template <typename Call>
std::string failedCondition(Call&& call)
{
    try
    {
        call();
    }
    catch (const ggml_error& error)
    {
        return error.condition();
    }
    return {};
}
} // namespace Ferrox::test
