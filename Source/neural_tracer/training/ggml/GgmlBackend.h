#pragma once

#include "neural_tracer/training/ggml/GgmlCompute.h"

#include <cstddef>

/**
    Backends and their buffers: tables of operations through which a trainer allocates tensor
    memory, moves tensor data and computes graphs without knowing the device.

    Calls come from the trainer's thread; a backend's graph_compute starts and joins its own
    worker threads inside the call. Failed checks throw ggml_error (GgmlAssert.h).
*/

struct ggml_backend;
struct ggml_backend_buffer;
using ggml_backend_graph_plan_t = void*;

/** The buffer table. Every slot but get_base may be empty. */
struct ggml_backend_buffer_i
{
    void (*free_buffer)(ggml_backend_buffer* buffer);
    void* (*get_base)(ggml_backend_buffer* buffer);
    std::size_t (*get_alloc_size)(ggml_backend_buffer* buffer, ggml_tensor* tensor);
    void (*init_tensor)(ggml_backend_buffer* buffer, ggml_tensor* tensor);
    void (*free_tensor)(ggml_backend_buffer* buffer, ggml_tensor* tensor);
};

struct ggml_backend_buffer
{
    ggml_backend_buffer_i iface;
    ggml_backend* backend; // may be none
    void* context;
    std::size_t size; // usable bytes from the base
};

/**
    The backend table; the first argument of every slot is the backend. Slots 8 to 12 may be
    empty. set_tensor, get_tensor, add_buffer and read_back_buffer serve a device that keeps its
    own copy of host buffers: the host data is the truth, the device mirrors it.
*/
struct ggml_backend_i
{
    const char* (*get_name)(ggml_backend* backend);
    void (*free)(ggml_backend* backend);
    ggml_backend_buffer* (*alloc_buffer)(ggml_backend* backend, std::size_t size);
    std::size_t (*get_alignment)(ggml_backend* backend);
    void (*set_tensor_async)(ggml_backend* backend, ggml_tensor* tensor, const void* data, std::size_t offset,
                             std::size_t size);
    void (*get_tensor_async)(ggml_backend* backend, const ggml_tensor* tensor, void* data, std::size_t offset,
                             std::size_t size);
    void (*synchronize)(ggml_backend* backend);
    void (*cpy_tensor_from)(ggml_backend* backend, ggml_tensor* src, ggml_tensor* dst);
    void (*cpy_tensor_to)(ggml_backend* backend, ggml_tensor* src, ggml_tensor* dst);
    ggml_backend_graph_plan_t (*graph_plan_create)(ggml_backend* backend, ggml_cgraph* graph);
    void (*graph_plan_free)(ggml_backend* backend, ggml_backend_graph_plan_t plan);
    ggml_status (*graph_plan_compute)(ggml_backend* backend, ggml_backend_graph_plan_t plan);
    /** Computes every node; returns the computation's status (never success after a failure). */
    ggml_status (*graph_compute)(ggml_backend* backend, ggml_cgraph* graph);
    bool (*supports_op)(ggml_backend* backend, const ggml_tensor* tensor);
    void (*set_tensor)(ggml_backend* backend, ggml_tensor* tensor);
    void (*get_tensor)(ggml_backend* backend, ggml_tensor* tensor);
    bool (*add_buffer)(ggml_backend* backend, const char* name, void* base, std::size_t size,
                       std::size_t max_tensor_size);
    void (*read_back_buffer)(ggml_backend* backend, const char* name);
};

struct ggml_backend
{
    ggml_backend_i iface;
    void* context;
};

// Buffers -------------------------------------------------------------------------------------------

/** A new buffer object over the given table and context. Checks "iface.get_base != NULL". */
ggml_backend_buffer* ggml_backend_buffer_init(ggml_backend* backend, ggml_backend_buffer_i iface, void* context,
                                              std::size_t size);
/** Calls free_buffer when present, then releases the object. */
void ggml_backend_buffer_free(ggml_backend_buffer* buffer);
void* ggml_backend_buffer_get_base(ggml_backend_buffer* buffer);
std::size_t ggml_backend_buffer_get_size(const ggml_backend_buffer* buffer);
/** The owning backend's alignment. */
std::size_t ggml_backend_buffer_get_alignment(ggml_backend_buffer* buffer);
/** get_alloc_size when present, else ggml_nbytes. */
std::size_t ggml_backend_buffer_get_alloc_size(ggml_backend_buffer* buffer, ggml_tensor* tensor);
void ggml_backend_buffer_init_tensor(ggml_backend_buffer* buffer, ggml_tensor* tensor);
void ggml_backend_buffer_free_tensor(ggml_backend_buffer* buffer, ggml_tensor* tensor);
/** The backend owning the tensor's buffer (none for a tensor without buffer). */
ggml_backend* ggml_get_backend(const ggml_tensor* tensor);

// Backends ------------------------------------------------------------------------------------------

const char* ggml_backend_name(ggml_backend* backend);
void ggml_backend_free(ggml_backend* backend);
ggml_backend_buffer* ggml_backend_alloc_buffer(ggml_backend* backend, std::size_t size);
std::size_t ggml_backend_get_alignment(ggml_backend* backend);
/** Copies size host bytes into the tensor's data at offset and waits (the tensor's own backend). */
void ggml_backend_tensor_set(ggml_tensor* tensor, const void* data, std::size_t offset, std::size_t size);
/** Copies size bytes of the tensor's data from offset into host memory and waits. */
void ggml_backend_tensor_get(const ggml_tensor* tensor, void* data, std::size_t offset, std::size_t size);
/** Computes graph; GGML_EXIT_FAILED when a check failed (the CPU backend keeps its text). */
ggml_status ggml_backend_graph_compute(ggml_backend* backend, ggml_cgraph* graph);
bool ggml_backend_supports_op(ggml_backend* backend, const ggml_tensor* tensor);
void ggml_backend_set_tensor(ggml_backend* backend, ggml_tensor* tensor);
void ggml_backend_get_tensor(ggml_backend* backend, ggml_tensor* tensor);
bool ggml_backend_add_buffer(ggml_backend* backend, const char* name, void* base, std::size_t size,
                             std::size_t max_tensor_size);
void ggml_backend_read_back_buffer(ggml_backend* backend, const char* name);

// CPU backend ---------------------------------------------------------------------------------------

inline constexpr std::size_t GGML_BACKEND_CPU_ALIGNMENT = 256;

/** The CPU backend's context. */
struct ggml_backend_cpu_context
{
    int n_threads; // 4 at creation
    void* work_data;
    std::size_t work_size;               // grows only, shared by every graph_compute
    char failure[GGML_MAX_FAILURE_TEXT]; // condition text of the last failed computation, "" otherwise
};

/** A new CPU backend ("CPU", alignment 256, 4 threads). */
ggml_backend* ggml_backend_cpu_init();
/** Whether the backend is a CPU backend. */
bool ggml_backend_is_cpu(const ggml_backend* backend);
/** Sets the thread count of graph_compute (1 or more). */
void ggml_backend_cpu_set_n_threads(ggml_backend* backend, int n_threads);
/** The condition text of the last failed graph_compute, "" after a success. */
const char* ggml_backend_cpu_get_failure(const ggml_backend* backend);
/**
    A buffer over caller memory (not freed with the buffer), base rounded up to 256 bytes, of the
    given usable size; backend may be none.
*/
ggml_backend_buffer* ggml_backend_cpu_buffer_from_ptr(ggml_backend* backend, void* ptr, std::size_t size);
