#pragma once

#include "neural_tracer/training/ggml/GgmlBackend.h"
#include "platform/webgpu/WebGpuTypes.h"

#include <cstddef>
#include <cstdint>

namespace Ferrox::webgpu
{
struct Functions;
}

/**
    The WebGPU backend: graphs computed on a WebGPU device, tensors kept in host buffers that are
    mirrored once into device storage buffers and found there by host address.

    @code
    ggml_backend* gpu = ggml_backend_wgpu_init();     // none when no library, adapter or device
    ggml_backend_add_buffer(gpu, "mBuffNet", base, size, largestTensorBytes);
    ggml_backend_set_tensor(gpu, input);              // host -> device
    if (ggml_backend_graph_compute(gpu, graph) != GGML_EXIT_SUCCESS)
        report(ggml_backend_wgpu_get_failure(gpu));
    ggml_backend_get_tensor(gpu, output);             // device -> host
    @endcode

    One thread at a time (the trainer's worker). Failed checks throw ggml_error; a graph run
    catches them and every device error, and returns GGML_EXIT_FAILED with the text kept in the
    context's failure. No wait on the device is unbounded: a time-out is a failure.
*/

inline constexpr int GGML_WGPU_MAX_BUFFERS = 16;
inline constexpr int GGML_WGPU_MAX_NODES = 4095;
inline constexpr std::size_t PLACEHOLDER_BUFFER_SIZE = 0x800000;
inline constexpr int GGML_WGPU_DST_BINDING_INDEX = 6;
inline constexpr std::size_t GGML_WGPU_PARAMS_SLOT_BYTES = 512;
inline constexpr std::size_t GGML_WGPU_PAGE_SIZE = 256;
inline constexpr int GGML_WGPU_KERNEL_COUNT = 42;

/** Shape and element strides of one bound tensor, as the kernels read it (48 bytes). */
struct TensorDimensionParam
{
    std::int32_t ne[4];
    std::uint32_t nb[4];  // byte strides divided by the element size
    std::uint32_t offset; // always 0
    std::uint32_t reserved[3];
};

/** The per-node parameter record, one 512-byte slot of the uniform buffer. */
struct TensorDimensionParams
{
    TensorDimensionParam tensor_dimension_params[7]; // sources 0 to 5, then the node
    std::int32_t params[3][4];                       // operation words 0 to 7, then a reserved row
    std::uint8_t unused[128];
};

static_assert(sizeof(TensorDimensionParam) == 48);
static_assert(sizeof(TensorDimensionParams) == GGML_WGPU_PARAMS_SLOT_BYTES);

/** One mirrored host range. */
struct ggml_wgpu_buffer
{
    const char* name; // the caller's text, not copied
    void* data;
    std::size_t size;
    WGPUBuffer buffer;
};

struct ggml_wgpu_context
{
    const Ferrox::webgpu::Functions* api;
    WGPUInstance instance;
    WGPUAdapter adapter;
    /** The adapter reports itself as a CPU (software) implementation. */
    bool software_adapter;
    WGPUDevice device;
    WGPULimits limits;
    WGPUQueue queue;
    WGPUBindGroupLayout bind_group_layout;
    WGPUPipelineLayout pipeline_layout;
    WGPUBuffer tensor_dimension_operation_params;
    WGPUBuffer placeholder_buffer[6];
    TensorDimensionParams tensor_dimension_operation_params_host[GGML_WGPU_MAX_NODES];
    WGPUBindGroupEntry bind_group_entries[8];
    int n_buffers;
    ggml_wgpu_buffer buffers[GGML_WGPU_MAX_BUFFERS];
    bool map_done; // set by a successful map callback, cleared by the wait that consumes it
    /** Kernel k of the table (ggml_wgpu_kernel_name); none for a kernel this build does not provide. */
    WGPUShaderModule shader_modules[GGML_WGPU_KERNEL_COUNT];
    WGPUComputePipeline pipelines[GGML_WGPU_KERNEL_COUNT];
    /** Seconds any wait on the device may take before it counts as failed. */
    double wait_timeout_seconds;
    /** Set by the uncaptured-error callback: the first device error since the last check. */
    bool device_error;
    char device_error_text[GGML_MAX_FAILURE_TEXT];
    /** Text of the last failed run or transfer, "" after a success. */
    char failure[GGML_MAX_FAILURE_TEXT];
    /** Name of the kernel dispatched for each node of the last run (none for skipped nodes); for tests. */
    const char* last_kernels[GGML_WGPU_MAX_NODES];
};

/** Name of kernel k of the table, in creation (and release) order. */
const char* ggml_wgpu_kernel_name(int k);
/** Index of the named kernel in the table, -1 when unknown. */
int ggml_wgpu_kernel_index(const char* name);

/** A log hook: receives the backend's formatted messages (level 2 error, 3 warning, 4 information). */
using ggml_wgpu_log_hook = void (*)(int level, const char* text, void* user);
/** Installs the process-wide log hook (none: the messages are neither formatted nor printed). */
void ggml_wgpu_set_log_hook(ggml_wgpu_log_hook hook, void* user);

/** A new context on the first high-performance Vulkan adapter, or none (see ggml_wgpu_last_init_error). */
ggml_wgpu_context* ggml_wgpu_init();
/** Why the last ggml_wgpu_init on this thread returned none, "" after a success. */
const char* ggml_wgpu_last_init_error();
/** Releases everything the context holds, then the context; registered host memory is not touched. */
void ggml_wgpu_free(ggml_wgpu_context* ctx);

/**
    Mirrors [data, data + size) into device storage; ranges larger than the device's maxBufferSize
    become overlapping views, each holding any tensor of at most max_tensor_size bytes wholly.
    False (with a log message) when the registry is full, the range overlaps a registered one
    anywhere, the views cannot be made, or a device buffer fails; earlier entries stay.
*/
bool ggml_wgpu_add_buffer(ggml_wgpu_context* ctx, const char* name, void* data, std::size_t size,
                          std::size_t max_tensor_size);
/** The first entry holding all of the tensor's bytes, its byte offset in offs; none when no entry does. */
WGPUBuffer ggml_wgpu_get_buffer(ggml_wgpu_context* ctx, const ggml_tensor* t, std::size_t* offs);
/** Copies the tensor's device bytes into its host data. Throws ggml_error on any failure. */
void ggml_wgpu_get_tensor(ggml_wgpu_context* ctx, ggml_tensor* t);
/** Copies the whole device copy of the range registered as name into host memory. Throws on failure. */
void ggml_wgpu_read_back_buffer(ggml_wgpu_context* ctx, const char* name);
/** Runs every node on the device and waits for the end; GGML_EXIT_FAILED with ctx->failure set on a failure. */
ggml_status ggml_wgpu_graph_compute(ggml_wgpu_context* ctx, ggml_cgraph* graph);
/** Fills slot i of the host parameter array from node (checks the types and element strides). */
void ggml_wgpu_fill_params(ggml_wgpu_context* ctx, int i, const ggml_tensor* node);

/** A backend over a new context ("WebGPU", alignment 32), or none when ggml_wgpu_init fails. */
ggml_backend* ggml_backend_wgpu_init();
bool ggml_backend_is_wgpu(const ggml_backend* backend);
/** The backend's context. */
ggml_wgpu_context* ggml_backend_wgpu_get_context(const ggml_backend* backend);
/** Text of the backend's last failed run or transfer, "" after a success. */
const char* ggml_backend_wgpu_get_failure(const ggml_backend* backend);
