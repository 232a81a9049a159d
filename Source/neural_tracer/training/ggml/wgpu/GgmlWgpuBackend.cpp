/*
 * Fills the ggml_backend function table with thin adapters over the context functions, so that
 * callers reach the device through a plain ggml_backend pointer. Data moves in two steps: the
 * async entries copy between caller memory and a tensor's host bytes, while set_tensor and
 * get_tensor move those bytes to and from the device. An input therefore has to be written to the
 * host and then uploaded before a graph run, and an output downloaded before it is read. Transfers
 * and read-backs report failure by throwing, graph runs by status, and both leave their text in
 * the context.
 */
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "neural_tracer/training/ggml/wgpu/GgmlWgpuInternal.h"
#include "platform/webgpu/WebGpuLibrary.h"

#include <cstdio>
#include <cstring>

// The WebGPU backend's operation table over its context.

namespace
{
// Unchecked cast: the backend must come from ggml_backend_wgpu_init. The public accessor tests
// that first.
ggml_wgpu_context* wgpuContext(const ggml_backend* backend)
{
    return static_cast<ggml_wgpu_context*>(backend->context);
}

const char* ggml_backend_wgpu_name(ggml_backend*)
{
    return "WebGPU";
}

void ggml_backend_wgpu_free(ggml_backend* backend)
{
    // The context goes first because its pointer is read from the backend deleted next.
    ggml_wgpu_free(wgpuContext(backend));
    delete backend;
}

ggml_backend_buffer* ggml_backend_wgpu_alloc_buffer(ggml_backend*, std::size_t)
{
    // Tensor memory stays in the CPU-side allocators' host buffers.
    GGML_ASSERT(false);
    return nullptr;
}

std::size_t ggml_backend_wgpu_get_alignment(ggml_backend*)
{
    return 32;
}

// Despite the name, the copy is finished on return. It changes host bytes only, so kernels see the
// new values after ggml_backend_wgpu_set_tensor.
void ggml_backend_wgpu_set_tensor_async(ggml_backend* backend, ggml_tensor* tensor, const void* data,
                                        std::size_t offset, std::size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor write out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_ASSERT(ggml_get_backend(tensor) == backend && "tensor not allocated on this backend");
    std::memcpy(static_cast<char*>(tensor->data) + offset, data, size);
}

// Reads the host bytes as they stand; results of a graph run appear here only after a download
// from the device.
void ggml_backend_wgpu_get_tensor_async(ggml_backend* backend, const ggml_tensor* tensor, void* data,
                                        std::size_t offset, std::size_t size)
{
    GGML_ASSERT(offset + size <= ggml_nbytes(tensor) && "tensor read out of bounds");
    GGML_ASSERT(tensor->data != NULL && "tensor not allocated");
    GGML_ASSERT(ggml_get_backend(tensor) == backend && "tensor not allocated on this backend");
    std::memcpy(data, static_cast<const char*>(tensor->data) + offset, size);
}

// Nothing can be pending: the async entries are plain memory copies and a graph run waits for the
// device itself.
void ggml_backend_wgpu_synchronize(ggml_backend*) {}

ggml_status ggml_backend_wgpu_graph_compute(ggml_backend* backend, ggml_cgraph* graph)
{
    return ggml_wgpu_graph_compute(wgpuContext(backend), graph);
}

bool ggml_backend_wgpu_supports_op(ggml_backend*, const ggml_tensor*)
{
    // An operation without a kernel is found only when the graph runs, and fails that run.
    return true;
}

// Transfers fail by throwing ggml_error (the table's slots return nothing); the text is also kept.
template <typename Call>
void keepFailure(ggml_wgpu_context* ctx, Call&& call)
{
    try
    {
        ctx->failure[0] = '\0';
        call();
    }
    catch (const ggml_error& error)
    {
        // A more specific text written by the call itself wins over the bare condition.
        if (ctx->failure[0] == '\0')
            std::snprintf(ctx->failure, sizeof(ctx->failure), "%s", error.condition().c_str());
        throw;
    }
}

void ggml_backend_wgpu_set_tensor(ggml_backend* backend, ggml_tensor* t)
{
    ggml_wgpu_context* const ctx = wgpuContext(backend);
    keepFailure(ctx,
                [&]
                {
                    std::size_t offset = 0;
                    WGPUBuffer id_dst = ggml_wgpu_get_buffer(ctx, t, &offset);
                    GGML_ASSERT(id_dst);
                    // The upload is one run of ggml_nbytes bytes, so gaps between rows would
                    // overwrite whatever lies there on the device.
                    GGML_ASSERT(ggml_is_contiguous(t));
                    ctx->api->queueWriteBuffer(ctx->queue, id_dst, offset, t->data, ggml_nbytes(t));
                });
}

void ggml_backend_wgpu_get_tensor(ggml_backend* backend, ggml_tensor* t)
{
    ggml_wgpu_context* const ctx = wgpuContext(backend);
    keepFailure(ctx, [&] { ggml_wgpu_get_tensor(ctx, t); });
}

bool ggml_backend_wgpu_add_buffer(ggml_backend* backend, const char* name, void* data, std::size_t size,
                                  std::size_t max_tensor_size)
{
    // Not wrapped in keepFailure: failure is the return value, and the context's text stays as it
    // was.
    return ggml_wgpu_add_buffer(wgpuContext(backend), name, data, size, max_tensor_size);
}

void ggml_backend_wgpu_read_back_buffer(ggml_backend* backend, const char* name)
{
    ggml_wgpu_context* const ctx = wgpuContext(backend);
    keepFailure(ctx, [&] { ggml_wgpu_read_back_buffer(ctx, name); });
}

// Positional initialisation: the order must follow the members of ggml_backend_i, and a null marks
// an entry this backend does not offer.
constexpr ggml_backend_i wgpuTable {
    &ggml_backend_wgpu_name,
    &ggml_backend_wgpu_free,
    &ggml_backend_wgpu_alloc_buffer,
    &ggml_backend_wgpu_get_alignment,
    &ggml_backend_wgpu_set_tensor_async,
    &ggml_backend_wgpu_get_tensor_async,
    &ggml_backend_wgpu_synchronize,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    &ggml_backend_wgpu_graph_compute,
    &ggml_backend_wgpu_supports_op,
    &ggml_backend_wgpu_set_tensor,
    &ggml_backend_wgpu_get_tensor,
    &ggml_backend_wgpu_add_buffer,
    &ggml_backend_wgpu_read_back_buffer,
};
} // namespace

ggml_backend* ggml_backend_wgpu_init()
{
    ggml_wgpu_context* const ctx = ggml_wgpu_init();
    if (ctx == nullptr)
        return nullptr;
    return new ggml_backend { wgpuTable, ctx };
}

bool ggml_backend_is_wgpu(const ggml_backend* backend)
{
    // The address of the name function identifies the backend, so another backend returning the
    // same text does not match.
    return backend != nullptr && backend->iface.get_name == &ggml_backend_wgpu_name;
}

ggml_wgpu_context* ggml_backend_wgpu_get_context(const ggml_backend* backend)
{
    GGML_ASSERT(ggml_backend_is_wgpu(backend));
    return wgpuContext(backend);
}

const char* ggml_backend_wgpu_get_failure(const ggml_backend* backend)
{
    // Points into the context: the next run or transfer overwrites the text, and freeing the
    // backend ends its life.
    return ggml_backend_wgpu_get_context(backend)->failure;
}
