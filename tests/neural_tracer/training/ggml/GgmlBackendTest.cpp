/*
 * Checks the CPU backend from its buffers up to running graphs: alignment and size of memory,
 * bounds of tensor copies, reuse of work memory and the reporting of kernel failures. Tests hold
 * the backend and its buffers in owning pointers and declare the backend first, so that buffers
 * are released before it. Misuse of the interface stops with an assertion, whereas a failure
 * inside a kernel comes back as a status and a text.
 */
#include "neural_tracer/training/ggml/GgmlBackend.h"

#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace Ferrox::test;

struct BackendDeleter
{
    void operator()(ggml_backend* b) const noexcept { ggml_backend_free(b); }
};
struct BufferDeleter
{
    void operator()(ggml_backend_buffer* b) const noexcept { ggml_backend_buffer_free(b); }
};
using BackendPtr = std::unique_ptr<ggml_backend, BackendDeleter>;
using BufferPtr = std::unique_ptr<ggml_backend_buffer, BufferDeleter>;

TEST(GgmlBackendTest, CpuBackendNameAlignmentAndBuffers)
{
    BackendPtr cpu(ggml_backend_cpu_init());
    EXPECT_STREQ(ggml_backend_name(cpu.get()), "CPU");
    EXPECT_EQ(ggml_backend_get_alignment(cpu.get()), 256u);
    EXPECT_TRUE(ggml_backend_supports_op(cpu.get(), nullptr));
    EXPECT_TRUE(ggml_backend_add_buffer(cpu.get(), "weights", nullptr, 0, 0));

    BufferPtr buffer(ggml_backend_alloc_buffer(cpu.get(), 1000));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ggml_backend_buffer_get_base(buffer.get())) % 256, 0u);
    // The size is reported as requested and not rounded up to a multiple of 256.
    EXPECT_EQ(ggml_backend_buffer_get_size(buffer.get()), 1000u);
    EXPECT_EQ(ggml_backend_buffer_get_alignment(buffer.get()), 256u);
    std::memset(ggml_backend_buffer_get_base(buffer.get()), 1, 1000); // all of it is usable

    // Caller memory: untouched by the buffer's release, never overrun by the moved base.
    std::vector<std::uint8_t> memory(600, 0xab);
    // The start is shifted by one byte so that it may be misaligned. The base then moves up and
    // the usable size shrinks: one byte past a multiple of 256, the base moves by 255 and at most
    // 257 of the 512 bytes remain.
    ggml_backend_buffer* const over = ggml_backend_cpu_buffer_from_ptr(nullptr, memory.data() + 1, 512);
    const auto* const base = static_cast<std::uint8_t*>(ggml_backend_buffer_get_base(over));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) % 256, 0u);
    EXPECT_LE(base + ggml_backend_buffer_get_size(over), memory.data() + 1 + 512);
    ggml_backend_buffer_free(over);
    // This is the first byte that was handed over. It still holds its fill value, so freeing the
    // buffer released only the wrapper.
    EXPECT_EQ(memory[1], 0xab);

    EXPECT_EQ(failedCondition([] { ggml_backend_buffer_init(nullptr, {}, nullptr, 0); }), "iface.get_base != NULL");
}

TEST(GgmlBackendTest, TensorCopiesAreBoundsChecked)
{
    BackendPtr cpu(ggml_backend_cpu_init());
    auto ctx = makeGgmlContext(1 << 16, true);
    BufferPtr buffer(ggml_backend_alloc_buffer(cpu.get(), 1024));
    ggml_tensor* const t = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_I8, 100);
    ASSERT_EQ(ggml_nbytes(t), 100u);
    const std::uint8_t bytes[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // The tensor has no data yet, so the copy is refused before the null destination matters.
    EXPECT_EQ(failedCondition([&] { cpu->iface.get_tensor_async(cpu.get(), t, nullptr, 0, 8); }),
              "tensor->data != NULL && \"tensor not allocated\"");

    // Placed by hand at the start of the buffer.
    t->buffer = buffer.get();
    t->data = ggml_backend_buffer_get_base(buffer.get());
    // 96 + 8 = 104 passes the end of the 100 bytes. The next write, 92 + 8 = 100, ends exactly on
    // the last byte and is accepted.
    EXPECT_EQ(failedCondition([&] { ggml_backend_tensor_set(t, bytes, 96, 8); }),
              "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"");
    ggml_backend_tensor_set(t, bytes, 92, 8);
    std::uint8_t back[8] {};
    ggml_backend_tensor_get(t, back, 92, 8);
    EXPECT_EQ(std::memcmp(back, bytes, 8), 0);
}

TEST(GgmlBackendTest, WorkBufferGrowsOnlyWhenNeeded)
{
    BackendPtr cpu(ggml_backend_cpu_init());
    auto* const state = static_cast<ggml_backend_cpu_context*>(cpu->context);
    EXPECT_EQ(state->n_threads, 4);
    // Work memory is not reserved until a graph needs it.
    EXPECT_EQ(state->work_data, nullptr);

    auto ctx = makeGgmlContext(4 << 20);
    // Matrix products whose F32 src1 becomes halves need work memory proportional to src1.
    auto product = [&](std::int64_t rows)
    {
        // For 4, 20 and 10 rows src1 holds 32, 160 and 80 values to convert, so the three graphs
        // differ in the work memory they need.
        ggml_tensor* const a = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F16, 8, 4);
        ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 8, rows);
        ggml_set_zero(a);
        ggml_set_zero(b);
        ggml_tensor* const d = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 4, rows);
        // The node is filled in by hand, which fixes the operand types the test depends on.
        d->op = GGML_OP_MUL_MAT;
        d->src[0] = a;
        d->src[1] = b;
        return makeGraph({ d });
    };
    auto small = product(4);
    auto large = product(20);
    auto medium = product(10);
    ASSERT_EQ(ggml_backend_graph_compute(cpu.get(), small.get()), GGML_EXIT_SUCCESS);
    const std::size_t first = state->work_size;
    EXPECT_GT(first, 0u);
    ASSERT_EQ(ggml_backend_graph_compute(cpu.get(), large.get()), GGML_EXIT_SUCCESS);
    const std::size_t grown = state->work_size;
    void* const grownData = state->work_data;
    EXPECT_GT(grown, first);
    ASSERT_EQ(ggml_backend_graph_compute(cpu.get(), medium.get()), GGML_EXIT_SUCCESS);
    // The medium graph needs less than the large one left behind, so both the size and the address
    // stay.
    EXPECT_EQ(state->work_size, grown);
    EXPECT_EQ(state->work_data, grownData);
}

TEST(GgmlBackendTest, GraphComputeReportsAKernelFailure)
{
    BackendPtr cpu(ggml_backend_cpu_init());
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 4);
    ggml_tensor* const scale = ggml_scale(ctx.get(), a, ggml_new_f32(ctx.get(), 1.0f));
    // Exchanged after the builder has run, so that the three-element factor is met by the kernel
    // and not by the builder.
    scale->src[1] = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 3);
    auto graph = makeGraph({ scale });
    EXPECT_EQ(ggml_backend_graph_compute(cpu.get(), graph.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(ggml_backend_cpu_get_failure(cpu.get()), "ggml_is_scalar(src1)");

    // The same graph is repaired and run again. Success must also clear the failure text of the
    // run before.
    scale->src[1] = ggml_new_f32(ctx.get(), 2.0f);
    ggml_set_f32(a, 1.0f);
    EXPECT_EQ(ggml_backend_graph_compute(cpu.get(), graph.get()), GGML_EXIT_SUCCESS);
    EXPECT_STREQ(ggml_backend_cpu_get_failure(cpu.get()), "");

    // The same through a plan of its own.
    const ggml_backend_graph_plan_t plan = cpu->iface.graph_plan_create(cpu.get(), graph.get());
    EXPECT_EQ(cpu->iface.graph_plan_compute(cpu.get(), plan), GGML_EXIT_SUCCESS);
    cpu->iface.graph_plan_free(cpu.get(), plan);
    // The last of the four elements: 1 times the factor 2.
    EXPECT_EQ(ggml_get_f32_1d(scale, 3), 2.0f);
}
} // namespace
