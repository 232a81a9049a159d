#pragma once

#include "neural_tracer/training/ggml/GgmlCompute.h"
#include "neural_tracer/training/ggml/GgmlForward.h"
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

// Small fixtures of the kernel tests: nodes made by hand (op, parameters and sources), element
// access in logical order and one-node graph runs.
namespace Ferrox::test
{
inline std::vector<float> elementsOf(const ggml_tensor* t)
{
    std::vector<float> values;
    for (int i = 0; i < ggml_nelements(t); ++i)
        values.push_back(ggml_get_f32_1d(t, i));
    return values;
}

inline void setElements(ggml_tensor* t, const std::vector<float>& values)
{
    for (std::size_t i = 0; i < values.size(); ++i)
        ggml_set_f32_1d(t, static_cast<int>(i), values[i]);
}

/** Makes t the result of op over the sources, with the given int32 parameters. */
inline ggml_tensor* makeNode(ggml_tensor* t, ggml_op op, std::initializer_list<ggml_tensor*> sources,
                             std::initializer_list<std::int32_t> opParams = {})
{
    t->op = op;
    int i = 0;
    for (ggml_tensor* s : sources)
        t->src[i++] = s;
    i = 0;
    for (std::int32_t p : opParams)
        t->op_params[i++] = p;
    return t;
}

inline void setFloatParam(ggml_tensor* t, int word, float value)
{
    std::memcpy(&t->op_params[word], &value, sizeof(value));
}

/** A tensor whose rows are packed without padding (a view of a larger vector). */
inline ggml_tensor* denseTensor(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1 = 1,
                                std::int64_t ne2 = 1, std::int64_t ne3 = 1)
{
    const std::int64_t unit = ggml_row_pad_unit(type);
    ggml_tensor* const backing = ggml_new_tensor_1d(ctx, type, (ne0 + unit) * ne1 * ne2 * ne3);
    const std::size_t size = ggml_type_size(type);
    const std::size_t nb1 = size * static_cast<std::size_t>(ne0);
    return ggml_view_4d(ctx, backing, ne0, ne1, ne2, ne3, nb1, nb1 * static_cast<std::size_t>(ne1),
                        nb1 * static_cast<std::size_t>(ne1 * ne2), 0);
}

/** Computes the graph of node on threads threads and expects success. */
inline void computeNode(ggml_tensor* node, int threads)
{
    auto graph = makeGraph({ node });
    const ComputeOutcome outcome = computeGraph(graph.get(), threads);
    ASSERT_EQ(outcome.status, GGML_EXIT_SUCCESS) << outcome.failure;
}

/** Computes the graph of node and returns the failure text ("" on success). */
inline std::string computeFailure(ggml_tensor* node, int threads)
{
    auto graph = makeGraph({ node });
    return computeGraph(graph.get(), threads).failure;
}
} // namespace Ferrox::test
