#pragma once

#include "neural_tracer/training/ggml/GgmlCompute.h"
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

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

/** Row names of a parameter table whose rows have a name field. */
struct NamedRow
{
    template <typename Row>
    std::string operator()(const Row& row) const
    {
        return row.param.name;
    }
};

/** A zero-filled graph record on the heap (it is too large for a test thread's stack). */
inline std::unique_ptr<ggml_cgraph> makeGraph()
{
    auto graph = std::make_unique<ggml_cgraph>();
    std::memset(graph.get(), 0, sizeof(ggml_cgraph));
    return graph;
}

/** A graph of the given outputs and everything they depend on, the first output's ancestors first. */
inline std::unique_ptr<ggml_cgraph> makeGraph(std::initializer_list<ggml_tensor*> outputs)
{
    auto graph = makeGraph();
    bool first = true;
    for (ggml_tensor* output : outputs)
    {
        if (first)
            ggml_build_forward_impl(graph.get(), output);
        else
            ggml_visit_parents(graph.get(), output);
        first = false;
    }
    return graph;
}

/** The outcome of computing a graph. */
struct ComputeOutcome
{
    ggml_status status;
    std::string failure;
};

/** Plans graph for numThreads threads, gives it a work buffer and computes it. */
inline ComputeOutcome computeGraph(ggml_cgraph* graph, int numThreads)
{
    auto plan = std::make_unique<ggml_cplan>(ggml_graph_plan(graph, numThreads));
    std::vector<std::uint8_t> work(plan->work_size);
    plan->work_data = work.empty() ? nullptr : work.data();
    const ggml_status status = ggml_graph_compute(graph, plan.get());
    return { status, plan->failure };
}

/** Fills every element (padding excluded) of an F32 tensor from a deterministic sequence in [-1, 1). */
inline void fillRamp(ggml_tensor* tensor, std::uint32_t seed)
{
    std::uint32_t state = seed * 2654435761u + 12345u;
    const auto n = static_cast<int>(ggml_nelements(tensor));
    for (int i = 0; i < n; ++i)
    {
        state = state * 1664525u + 1013904223u;
        ggml_set_f32_1d(tensor, i, static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f);
    }
}
} // namespace Ferrox::test
