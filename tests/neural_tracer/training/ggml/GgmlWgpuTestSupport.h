#pragma once

#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "GgmlTestSupport.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "platform/webgpu/WebGpuNative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

// Shared by the WebGPU backend's device tests: one device per executable, placed host memory and
// runs of one graph on the device and on the CPU.

namespace Ferrox::test::wgpu
{
using Ferrox::test::makeGraph;

/** One device for the whole executable: creating it builds every pipeline. */
inline ggml_backend* sharedBackend()
{
    static ggml_backend* backend = ggml_backend_wgpu_init();
    return backend;
}

inline ggml_wgpu_context* device()
{
    return sharedBackend() != nullptr ? ggml_backend_wgpu_get_context(sharedBackend()) : nullptr;
}

/** Drops every registry entry and its device buffer, so a test starts with an empty registry. */
inline void clearRegistry(ggml_wgpu_context* ctx)
{
    for (int i = 0; i < ctx->n_buffers; ++i)
        ctx->api->bufferRelease(ctx->buffers[i].buffer);
    ctx->n_buffers = 0;
}

#define REQUIRE_DEVICE()                                                                                               \
    if (device() == nullptr)                                                                                           \
    GTEST_SKIP() << "no WebGPU device: " << ggml_wgpu_last_init_error()

/** Host memory in which tensors are placed on 256-byte boundaries, as the trainer's buffers do. */
struct Arena
{
    explicit Arena(std::size_t bytes)
        : size(bytes)
        , base(static_cast<char*>(std::aligned_alloc(256, (bytes + 255) / 256 * 256)))
    {
        std::memset(base, 0, size);
    }
    ~Arena() { std::free(base); }

    ggml_tensor* place(ggml_tensor* t, std::size_t alignment = 256)
    {
        used = (used + alignment - 1) / alignment * alignment;
        t->data = base + used;
        used += ggml_nbytes(t);
        EXPECT_LE(used, size);
        return t;
    }

    std::size_t size;
    char* base;
    std::size_t used = 0;
};

inline float roundToHalf(float v)
{
    return ggml_fp16_to_fp32(ggml_fp32_to_fp16(v));
}

/** Makes placed inputs of one type filled with the same values whatever the type. */
struct Inputs
{
    ggml_context* ctx;
    Arena& arena;
    ggml_type type;
    bool halfValues; // round the values to binary16 (the single-precision twin of a half graph)
    std::mt19937 rng { 1234 };

    ggml_tensor* input(std::int64_t ne0, std::int64_t ne1 = 1, std::int64_t ne2 = 1, float lo = -1.0f, float hi = 1.0f)
    {
        ggml_tensor* t = arena.place(ggml_new_tensor_3d(ctx, type, ne0, ne1, ne2));
        std::uniform_real_distribution<float> value(lo, hi);
        for (int z = 0; z < ne2; ++z)
            for (int y = 0; y < ne1; ++y)
                for (int x = 0; x < ne0; ++x)
                {
                    const float v = value(rng);
                    ggml_set_f32_nd(t, x, y, z, 0, halfValues ? roundToHalf(v) : v);
                }
        return t;
    }

    ggml_tensor* values(std::int64_t ne0, std::int64_t ne1, std::initializer_list<float> list)
    {
        ggml_tensor* t = arena.place(ggml_new_tensor_2d(ctx, type, ne0, ne1));
        int i = 0;
        for (const float v : list)
            ggml_set_f32_1d(t, i++, v);
        return t;
    }

    ggml_tensor* result(ggml_tensor* t) { return t->data != nullptr ? t : arena.place(t); }
};

using Build = std::function<ggml_tensor*(Inputs&)>;

inline std::vector<float> logical(const ggml_tensor* t)
{
    std::vector<float> out;
    for (int z = 0; z < t->ne[2]; ++z)
        for (int y = 0; y < t->ne[1]; ++y)
            for (int x = 0; x < t->ne[0]; ++x)
                out.push_back(ggml_get_f32_nd(t, x, y, z, 0));
    return out;
}

struct ContextHolder
{
    ggml_context* ctx = ggml_init({ 1 << 20, nullptr, true });
    ~ContextHolder() { ggml_free(ctx); }
};

/** Runs build's graph on the device and returns the result's elements (the node ends the graph). */
inline std::vector<float> runOnDevice(const Build& build, ggml_type type, std::vector<const char*>* kernels = nullptr)
{
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 20);
    Inputs inputs { holder.ctx, arena, type, false };
    ggml_tensor* out = build(inputs);
    auto graph = makeGraph({ out });
    EXPECT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, graph.get()), GGML_EXIT_SUCCESS) << ctx->failure;
    std::memset(arena.base, 0x7f, arena.size); // only what comes back from the device counts
    ggml_wgpu_read_back_buffer(ctx, "arena");
    if (kernels != nullptr)
        for (int i = 0; i < graph->n_nodes; ++i)
            kernels->push_back(ctx->last_kernels[i]);
    return logical(out);
}

/** The same graph in single precision on the CPU (inputs rounded to binary16 when halfValues). */
inline std::vector<float> runOnCpu(const Build& build, bool halfValues)
{
    ContextHolder holder;
    Arena arena(1 << 20);
    Inputs inputs { holder.ctx, arena, GGML_TYPE_F32, halfValues };
    ggml_tensor* out = build(inputs);
    auto graph = makeGraph({ out });
    ggml_cplan plan = ggml_graph_plan(graph.get(), 1);
    std::vector<std::uint8_t> work(plan.work_size);
    plan.work_data = work.data();
    EXPECT_EQ(ggml_graph_compute(graph.get(), &plan), GGML_EXIT_SUCCESS) << plan.failure;
    return logical(out);
}

inline void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float relative)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], relative * std::fabs(expected[i]) + 1e-6f) << "element " << i;
}

} // namespace Ferrox::test::wgpu
