/*
 * Forwards the generic calls to the function pointers in a buffer's or backend's table, so that
 * callers need not know the device. Buffer slots that may be empty are tested here and replaced by
 * a default or by doing nothing, while backend slots are called untested and have to be filled.
 * Tensor transfers find their backend through the tensor's buffer and follow the asynchronous slot
 * with synchronize.
 */
#include "neural_tracer/training/ggml/GgmlBackend.h"

// The generic buffer and backend calls: each is one call of its table slot.

ggml_backend_buffer* ggml_backend_buffer_init(ggml_backend* backend, ggml_backend_buffer_i iface, void* context,
                                              std::size_t size)
{
    GGML_ASSERT(iface.get_base != NULL);
    // The table is copied into the buffer, but the backend is only pointed to and may be null.
    return new ggml_backend_buffer { iface, backend, context, size };
}

void ggml_backend_buffer_free(ggml_backend_buffer* buffer)
{
    if (buffer == nullptr)
        return;
    // free_buffer receives the whole object and may read its context, so the object itself is
    // deleted last. With an empty slot the memory behind the context is left to its owner.
    if (buffer->iface.free_buffer != nullptr)
        buffer->iface.free_buffer(buffer);
    delete buffer;
}

void* ggml_backend_buffer_get_base(ggml_backend_buffer* buffer)
{
    return buffer->iface.get_base(buffer);
}

std::size_t ggml_backend_buffer_get_size(const ggml_backend_buffer* buffer)
{
    return buffer->size;
}

std::size_t ggml_backend_buffer_get_alignment(ggml_backend_buffer* buffer)
{
    // A buffer made without a backend has no alignment to report and fails here.
    GGML_ASSERT(buffer->backend != NULL);
    return ggml_backend_get_alignment(buffer->backend);
}

std::size_t ggml_backend_buffer_get_alloc_size(ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    if (buffer->iface.get_alloc_size != nullptr)
        return buffer->iface.get_alloc_size(buffer, tensor);
    return ggml_nbytes(tensor);
}

void ggml_backend_buffer_init_tensor(ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    if (buffer->iface.init_tensor != nullptr)
        buffer->iface.init_tensor(buffer, tensor);
}

void ggml_backend_buffer_free_tensor(ggml_backend_buffer* buffer, ggml_tensor* tensor)
{
    if (buffer->iface.free_tensor != nullptr)
        buffer->iface.free_tensor(buffer, tensor);
}

ggml_backend* ggml_get_backend(const ggml_tensor* tensor)
{
    // A buffer without a backend also yields null, so both cases end in the "tensor buffer not
    // set" check of the transfers below.
    return tensor->buffer != nullptr ? tensor->buffer->backend : nullptr;
}

const char* ggml_backend_name(ggml_backend* backend)
{
    return backend->iface.get_name(backend);
}

void ggml_backend_free(ggml_backend* backend)
{
    if (backend != nullptr)
        backend->iface.free(backend);
}

ggml_backend_buffer* ggml_backend_alloc_buffer(ggml_backend* backend, std::size_t size)
{
    return backend->iface.alloc_buffer(backend, size);
}

std::size_t ggml_backend_get_alignment(ggml_backend* backend)
{
    return backend->iface.get_alignment(backend);
}

void ggml_backend_tensor_set(ggml_tensor* tensor, const void* data, std::size_t offset, std::size_t size)
{
    ggml_backend* const backend = ggml_get_backend(tensor);
    GGML_ASSERT(backend != NULL && "tensor buffer not set");
    backend->iface.set_tensor_async(backend, tensor, data, offset, size);
    // After this wait the caller may reuse or free data, even if the backend queued the copy.
    backend->iface.synchronize(backend);
}

void ggml_backend_tensor_get(const ggml_tensor* tensor, void* data, std::size_t offset, std::size_t size)
{
    ggml_backend* const backend = ggml_get_backend(tensor);
    GGML_ASSERT(backend != NULL && "tensor buffer not set");
    backend->iface.get_tensor_async(backend, tensor, data, offset, size);
    // The bytes in data may be read only after this wait.
    backend->iface.synchronize(backend);
}

ggml_status ggml_backend_graph_compute(ggml_backend* backend, ggml_cgraph* graph)
{
    return backend->iface.graph_compute(backend, graph);
}

bool ggml_backend_supports_op(ggml_backend* backend, const ggml_tensor* tensor)
{
    return backend->iface.supports_op(backend, tensor);
}

void ggml_backend_set_tensor(ggml_backend* backend, ggml_tensor* tensor)
{
    backend->iface.set_tensor(backend, tensor);
}

void ggml_backend_get_tensor(ggml_backend* backend, ggml_tensor* tensor)
{
    backend->iface.get_tensor(backend, tensor);
}

bool ggml_backend_add_buffer(ggml_backend* backend, const char* name, void* base, std::size_t size,
                             std::size_t max_tensor_size)
{
    return backend->iface.add_buffer(backend, name, base, size, max_tensor_size);
}

void ggml_backend_read_back_buffer(ggml_backend* backend, const char* name)
{
    backend->iface.read_back_buffer(backend, name);
}
