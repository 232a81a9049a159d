/*
 * Fills the backend and buffer tables with functions that work directly on host memory. A buffer's
 * context is the raw block, from which the aligned base is derived whenever it is asked for; a
 * backend's context holds the thread count, the work buffer and the last failure text. Graphs run
 * either through cpuGraphCompute, which plans anew on each call and shares that work buffer, or
 * through a CpuPlan, which owns its own.
 */
#include "neural_tracer/training/ggml/GgmlBackend.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

// The CPU backend: buffers on the heap, tensor data in host memory, graphs computed by the CPU
// graph runner with one work buffer that grows only.

namespace
{
constexpr std::size_t alignment = GGML_BACKEND_CPU_ALIGNMENT;

// Rounds up to a multiple of 256: address 1000 gives (1000 + 255) / 256 = 4, hence 1024, and 1024
// stays 1024.
void* alignUp(void* p)
{
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    return reinterpret_cast<void*>((address + alignment - 1) / alignment * alignment);
}

void* cpuBufferBase(ggml_backend_buffer* buffer)
{
    // The context keeps the address malloc returned, because std::free needs that one and not the
    // aligned base.
    return alignUp(buffer->context);
}

void cpuBufferFree(ggml_backend_buffer* buffer)
{
    std::free(buffer->context);
}

// The two tables differ only in free_buffer: the empty slot in the second leaves the caller's
// memory alone. The three empty slots at the end make the generic calls use ggml_nbytes and skip
// the per-tensor hooks.
constexpr ggml_backend_buffer_i cpuBufferTable { &cpuBufferFree, &cpuBufferBase, nullptr, nullptr, nullptr };
constexpr ggml_backend_buffer_i cpuBufferFromPtrTable { nullptr, &cpuBufferBase, nullptr, nullptr, nullptr };

ggml_backend_cpu_context* cpuContext(const ggml_backend* backend)
{
    return static_cast<ggml_backend_cpu_context*>(backend->context);
}

const char* cpuName(ggml_backend*)
{
    return "CPU";
}

void cpuFree(ggml_backend* backend)
{
    // Buffers of this backend are not tracked here; they keep their pointer to it, so asking one
    // for its alignment afterwards would read freed memory.
    ggml_backend_cpu_context* const ctx = cpuContext(backend);
    std::free(ctx->work_data);
    delete ctx;
    delete backend;
}

ggml_backend_buffer* cpuAllocBuffer(ggml_backend* backend, std::size_t size)
{
    // alignment more bytes, so that the base can move up to the next 256-byte boundary.
    void* const block = std::malloc(size + alignment);
    GGML_ASSERT(block != NULL && "failed to allocate a CPU buffer");
    return ggml_backend_buffer_init(backend, cpuBufferTable, block, size);
}

std::size_t cpuAlignment(ggml_backend*)
{
    return alignment;
}

void cpuSetTensorAsync(ggml_backend*, ggml_tensor* tensor, const void* data, std::size_t offset, std::size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor write out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy(static_cast<char*>(tensor->data) + offset, data, size);
}

void cpuGetTensorAsync(ggml_backend*, const ggml_tensor* tensor, void* data, std::size_t offset, std::size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor read out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    std::memcpy(data, static_cast<const char*>(tensor->data) + offset, size);
}

void cpuSynchronize(ggml_backend*) {}

void cpuCpyTensorFrom(ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    // The source's own backend does the reading, since only it knows where its data lies; the wait
    // makes dst complete on return.
    ggml_backend* const from = ggml_get_backend(src);
    from->iface.get_tensor_async(from, src, dst->data, 0, ggml_nbytes(src));
    from->iface.synchronize(from);
}

void cpuCpyTensorTo(ggml_backend*, ggml_tensor* src, ggml_tensor* dst)
{
    ggml_backend* const to = ggml_get_backend(dst);
    to->iface.set_tensor_async(to, dst, src->data, 0, ggml_nbytes(src));
}

struct CpuPlan
{
    ggml_cplan cplan;
    ggml_cgraph graph;
};

ggml_backend_graph_plan_t cpuPlanCreate(ggml_backend* backend, ggml_cgraph* graph)
{
    auto plan = std::make_unique<CpuPlan>();
    plan->cplan = ggml_graph_plan(graph, cpuContext(backend)->n_threads);
    // A copy of the graph structure only: later changes to the caller's structure do not reach the
    // plan, but the tensors are shared and must outlive it.
    std::memcpy(&plan->graph, graph, sizeof(ggml_cgraph));
    if (plan->cplan.work_size > 0)
        plan->cplan.work_data = static_cast<std::uint8_t*>(std::malloc(plan->cplan.work_size));
    return plan.release();
}

void cpuPlanFree(ggml_backend*, ggml_backend_graph_plan_t plan)
{
    auto* const cpuPlan = static_cast<CpuPlan*>(plan);
    std::free(cpuPlan->cplan.work_data);
    delete cpuPlan;
}

ggml_status cpuPlanCompute(ggml_backend*, ggml_backend_graph_plan_t plan)
{
    auto* const cpuPlan = static_cast<CpuPlan*>(plan);
    return ggml_graph_compute(&cpuPlan->graph, &cpuPlan->cplan);
}

ggml_status cpuGraphCompute(ggml_backend* backend, ggml_cgraph* graph)
{
    ggml_backend_cpu_context* const ctx = cpuContext(backend);
    // The thread count is read on each call, so ggml_backend_cpu_set_n_threads takes effect at the
    // next one, whereas a CpuPlan keeps the count it was created with.
    auto cplan = std::make_unique<ggml_cplan>(ggml_graph_plan(graph, ctx->n_threads));
    // After a graph that needed 4096 bytes, one that needs 1000 reuses the block and one that
    // needs 8192 replaces it. The old contents are dropped, so nothing may be kept there between
    // calls.
    if (ctx->work_size < cplan->work_size)
    {
        // A failed growth leaves no work buffer: the computation then fails "cplan->work_data".
        std::free(ctx->work_data);
        ctx->work_data = std::malloc(cplan->work_size);
        ctx->work_size = ctx->work_data != nullptr ? cplan->work_size : 0;
    }
    cplan->work_data = static_cast<std::uint8_t*>(ctx->work_data);
    const ggml_status status = ggml_graph_compute(graph, cplan.get());
    // Copied after successful runs too, so that the text of an earlier failure does not linger.
    std::memcpy(ctx->failure, cplan->failure, sizeof(ctx->failure));
    return status;
}

bool cpuSupportsOp(ggml_backend*, const ggml_tensor*)
{
    return true;
}

// Host memory is the CPU's memory: nothing to mirror.
void cpuSetTensor(ggml_backend*, ggml_tensor*) {}
void cpuGetTensor(ggml_backend*, ggml_tensor*) {}
bool cpuAddBuffer(ggml_backend*, const char*, void*, std::size_t, std::size_t)
{
    return true;
}
void cpuReadBackBuffer(ggml_backend*, const char*) {}

// The entries are matched by position and must follow the order of ggml_backend_i. Neighbours of
// the same type, such as set_tensor and get_tensor, could be swapped without a compile error.
constexpr ggml_backend_i cpuTable {
    &cpuName,         &cpuFree,          &cpuAllocBuffer, &cpuAlignment,  &cpuSetTensorAsync, &cpuGetTensorAsync,
    &cpuSynchronize,  &cpuCpyTensorFrom, &cpuCpyTensorTo, &cpuPlanCreate, &cpuPlanFree,       &cpuPlanCompute,
    &cpuGraphCompute, &cpuSupportsOp,    &cpuSetTensor,   &cpuGetTensor,  &cpuAddBuffer,      &cpuReadBackBuffer,
};
} // namespace

ggml_backend* ggml_backend_cpu_init()
{
    // The empty braces zero the context: no work buffer, size 0 and an empty failure text.
    auto* const ctx = new ggml_backend_cpu_context {};
    ctx->n_threads = GGML_DEFAULT_N_THREADS;
    return new ggml_backend { cpuTable, ctx };
}

bool ggml_backend_is_cpu(const ggml_backend* backend)
{
    // The address of cpuName serves as the type tag, which is what makes the cast in cpuContext
    // valid for the functions below.
    return backend != nullptr && backend->iface.get_name == &cpuName;
}

void ggml_backend_cpu_set_n_threads(ggml_backend* backend, int n_threads)
{
    GGML_ASSERT(ggml_backend_is_cpu(backend));
    GGML_ASSERT(n_threads > 0);
    cpuContext(backend)->n_threads = n_threads;
}

const char* ggml_backend_cpu_get_failure(const ggml_backend* backend)
{
    GGML_ASSERT(ggml_backend_is_cpu(backend));
    return cpuContext(backend)->failure;
}

ggml_backend_buffer* ggml_backend_cpu_buffer_from_ptr(ggml_backend* backend, void* ptr, std::size_t size)
{
    // The base moves up to a 256-byte boundary; the usable size shrinks by as much, so that the
    // buffer never reaches past the caller's memory.
    const std::size_t shift = static_cast<std::size_t>(static_cast<char*>(alignUp(ptr)) - static_cast<char*>(ptr));
    // With ptr at address 1000 and size 5000, the base is 1024, the shift 24 and the usable size
    // 4976. A block of 24 bytes or fewer gets size 0 instead of wrapping around.
    return ggml_backend_buffer_init(backend, cpuBufferFromPtrTable, ptr, size > shift ? size - shift : 0);
}
