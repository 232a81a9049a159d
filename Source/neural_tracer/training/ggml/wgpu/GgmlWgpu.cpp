/*
 * Brings up a WebGPU compute device, mirrors host memory ranges in device buffers and copies
 * results back to the host. Set-up fills one zeroed context step by step, so the same release
 * function serves a failed start and a normal end. Tensors are known by their host address: a
 * lookup turns it into a mirror buffer and an offset, which a download then copies through a
 * staging buffer. Adapter, device and map requests complete while the instance is polled. Device
 * errors are stored in the context until a check turns them into a failed assertion.
 */
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "neural_tracer/training/ggml/wgpu/GgmlWgpuInternal.h"
#include "neural_tracer/training/ggml/wgpu/GgmlWgpuShaders.h"
#include "platform/webgpu/WebGpuNative.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The context of the WebGPU backend: creation, the registry of mirrored host buffers, the
// explicit transfers and the release.

namespace
{
// A name's position is its index in shader_modules and pipelines, and the name also selects the
// shader text and forms the entry point: "silu" is index 0 and runs kernel_silu. The list must
// have as many names as GGML_WGPU_KERNEL_COUNT, since a missing one would be a null pointer passed
// to strcmp.
const char* const kernelNames[GGML_WGPU_KERNEL_COUNT] = {
    "silu",
    "conv_1d_small_kern_pf16",
    "conv_1d_small_kern_simpl",
    "conv_1d_small_kern_no_offsets",
    "conv_1d_small_kern_no_offset_small_dil",
    "conv_1d_small_kern_div_no_offs_pf16",
    "add_and_trim",
    "add_and_trim_pf16",
    "scale",
    "scale_pf16",
    "scale_inplace",
    "scale_inplace_pf16",
    "sub",
    "sub_pf16",
    "sqr",
    "sqr_pf16",
    "sum",
    "sum_pf16",
    "repeat",
    "repeat_pf16",
    "mul",
    "mul_pf16",
    "conv_1d_small_kern_back_filter",
    "conv_1d_small_kern_back_filter_pf16",
    "conv_1d_small_kern_back_input",
    "conv_1d_small_kern_back_input_pf16",
    "conv_1d_small_kern_back_input_large_dil",
    "acc",
    "acc_pf16",
    "add_and_tanh_back",
    "add_and_tanh_back_pf16",
    "add",
    "add_pf16",
    "conv_1d_small_kern_back_bias_pf16",
    "special_adam_step",
    "special_adam_step_pf16",
    "special_adam_step_inplace",
    "conv_1d_small_kern_back_bias_stage1",
    "conv_1d_small_kern_back_bias_stage2",
    "conv_1d_small_kern_back_filter_stage1",
    "conv_1d_small_kern_back_filter_stage2",
    "conv_1d_small_kern_back_filter_nk1",
};

// The hook and its user pointer serve all contexts and are read without a lock, so set them before
// other threads start logging.
ggml_wgpu_log_hook logHook = nullptr;
void* logHookUser = nullptr;
// Held per thread, so the reason must be asked for on the thread whose ggml_wgpu_init failed.
thread_local std::string lastInitError;

// The first limit is the starting value of wait_timeout_seconds in each context and bounds buffer
// maps; the second bounds the adapter and the device request separately.
constexpr double defaultWaitTimeoutSeconds = 120.0;
constexpr double requestTimeoutSeconds = 30.0;

const char* levelName(int level)
{
    switch (level)
    {
        case 1:
            return "error";
        case 2:
            return "warn";
        case 3:
            return "info";
        case 4:
            return "debug";
        case 5:
            return "trace";
        default:
            return "unknown_level";
    }
}

// The device's messages at warning level and above reach standard error.
void ggml_wgpu_log_callback(int level, const char* message)
{
    std::fprintf(stderr, "[wgpu] [%s] %s\n", levelName(level), message);
}

/** The outcome of an adapter or device request. */
struct RequestResult
{
    // Stays null when the request fails or the poll times out, so callers test this and need not
    // look at finished.
    void* handle = nullptr;
    bool finished = false;
};

// Both requests store the handed-out handle (none on a failure) and mark the request finished.
void ggml_wgpu_request_adapter_callback(WGPURequestAdapterStatus, WGPUAdapter adapter, WGPUStringView, void* user,
                                        void*)
{
    auto* const result = static_cast<RequestResult*>(user);
    result->handle = adapter;
    result->finished = true;
}

void ggml_wgpu_request_device_callback(WGPURequestDeviceStatus, WGPUDevice device, WGPUStringView, void* user, void*)
{
    auto* const result = static_cast<RequestResult*>(user);
    result->handle = device;
    result->finished = true;
}

// An uncaptured device error never ends the process: it is kept, and the run or transfer that
// waits next fails with its text.
void new_er_log(const WGPUDevice*, WGPUErrorType type, WGPUStringView message, void* user, void*)
{
    const std::string text = Ferrox::webgpu::toString(message);
    std::printf("[new_er_log] Error type %u: %s\n", static_cast<unsigned>(type), text.c_str());
    std::fflush(stdout);
    auto* const ctx = static_cast<ggml_wgpu_context*>(user);
    // The first error stands until ggml_wgpu_check_device clears it. Later ones are printed but do
    // not replace its text, and a null context gets the printout alone.
    if (ctx == nullptr || ctx->device_error)
        return;
    ctx->device_error = true;
    std::snprintf(ctx->device_error_text, sizeof(ctx->device_error_text), "device error %u: %s",
                  static_cast<unsigned>(type), text.c_str());
}

// Ends a map request. The request object is freed by whichever side is last to need it: normally
// the waiting function, or this callback once the wait has given up. A success is signalled
// through the context's map_done; a failure leaves that flag false and keeps the status and
// message for the waiting function.
void ggml_wgpu_map_callback(WGPUMapAsyncStatus status, WGPUStringView message, void* user, void*)
{
    auto* const request = static_cast<ggml_wgpu_map_request*>(user);
    if (request->abandoned)
    {
        // Its wait timed out long ago: nobody reads the outcome.
        delete request;
        return;
    }
    request->status = status;
    request->finished = true;
    if (status == WGPUMapAsyncStatus_Success)
    {
        request->ctx->map_done = true;
        return;
    }
    std::printf("[compute] buffer_map status=%#.8x\n", static_cast<unsigned>(status));
    std::fflush(stdout);
    request->message = Ferrox::webgpu::toString(message);
}

// Formats in up to two passes. vsnprintf returns the length without the terminator, so 127
// characters still fit the small buffer, while 128 need a second pass into 129 bytes. The first
// pass runs on a copy because it uses up the argument list, which the second pass needs intact.
std::string formatted(const char* format, va_list args)
{
    char small[128];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof(small), format, copy);
    va_end(copy);
    if (length < 0)
        return {};
    if (static_cast<std::size_t>(length) < sizeof(small))
        return small;
    std::vector<char> large(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(large.data(), large.size(), format, args);
    return large.data();
}

// Common exit for a failed set-up step: records the reason, releases whatever the context holds so
// far and returns null, so that callers can return its result directly. The context's api must
// already be set, because the release calls through it.
ggml_wgpu_context* initFailed(ggml_wgpu_context* ctx, const char* what)
{
    ggml_wgpu_log(2, "%s: error: assertion failed: %s\n", "ggml_wgpu_init", what);
    lastInitError = what;
    ggml_wgpu_free(ctx);
    return nullptr;
}

// Returns null when the device hands out no buffer; each caller does its own test. The caller owns
// the result.
WGPUBuffer createBuffer(ggml_wgpu_context* ctx, const char* label, WGPUBufferUsage usage, std::uint64_t size)
{
    WGPUBufferDescriptor descriptor {};
    descriptor.label = Ferrox::webgpu::view(label);
    descriptor.usage = usage;
    descriptor.size = size;
    return ctx->api->deviceCreateBuffer(ctx->device, &descriptor);
}

// Rounds up to a multiple of unit, which must not be zero: 10 with unit 4 gives 13 / 4 * 4 = 12,
// while 12 stays 12.
std::size_t roundUp(std::size_t value, std::size_t unit)
{
    return (value + unit - 1) / unit * unit;
}

// Copies size bytes from (source, offset) into host through a staging buffer. Throws on failure.
void download(ggml_wgpu_context* ctx, WGPUBuffer source, std::size_t offset, std::size_t size, void* host,
              const char* encoderLabel, const char* commandLabel)
{
    const Ferrox::webgpu::Functions& api = *ctx->api;
    // WebGPU copies between buffers in multiples of 4 bytes, from offsets that are multiples of 4
    // as well. A 10-byte request therefore moves 12 bytes into staging, but the final memcpy takes
    // only 10, so host bytes after the range are left alone.
    const std::size_t stagingSize = roundUp(size, 4);
    WGPUBuffer staging = createBuffer(ctx, "ph", WGPUBufferUsage_MapRead | WGPUBufferUsage_CopyDst, stagingSize);
    WGPUCommandEncoderDescriptor encoderDescriptor {};
    encoderDescriptor.label = Ferrox::webgpu::view(encoderLabel);
    WGPUCommandEncoder command_encoder = api.deviceCreateCommandEncoder(ctx->device, &encoderDescriptor);
    WGPUCommandBuffer command_buffer = nullptr;
    // Captures by reference, so it sees the command buffer created later on, and its null tests
    // let it run after a failure at any step. Destroying the staging buffer also ends a map that
    // is still pending on it.
    const auto release = [&]
    {
        if (command_buffer != nullptr)
            api.commandBufferRelease(command_buffer);
        if (command_encoder != nullptr)
            api.commandEncoderRelease(command_encoder);
        if (staging != nullptr)
        {
            api.bufferDestroy(staging);
            api.bufferRelease(staging);
        }
    };
    // A failed assertion arrives here as a ggml_error. It is caught only to release the objects,
    // then passed on to the caller.
    try
    {
        GGML_ASSERT(staging);
        GGML_ASSERT(command_encoder);
        api.commandEncoderCopyBufferToBuffer(command_encoder, source, offset, staging, 0, stagingSize);
        WGPUCommandBufferDescriptor commandDescriptor {};
        commandDescriptor.label = Ferrox::webgpu::view(commandLabel);
        command_buffer = api.commandEncoderFinish(command_encoder, &commandDescriptor);
        GGML_ASSERT(command_buffer);
        api.queueSubmit(ctx->queue, 1, &command_buffer);

        // The flag belongs to the context, not to the request, so it must be cleared before the
        // map starts, and a context can carry only one transfer at a time.
        ctx->map_done = false;
        // Lives on the heap because after a timeout the callback may still run when this function
        // has already returned.
        auto* const request = new ggml_wgpu_map_request { ctx };
        WGPUBufferMapCallbackInfo info {};
        info.mode = WGPUCallbackMode_AllowProcessEvents;
        info.callback = &ggml_wgpu_map_callback;
        info.userdata1 = request;
        (void)api.bufferMapAsync(staging, WGPUMapMode_Read, 0, stagingSize, info);
        const bool mapped = ggml_wgpu_wait_for_map(ctx, request);
        GGML_ASSERT(mapped && "buffer map failed or timed out");
        const void* const buf = api.bufferGetConstMappedRange(staging, 0, stagingSize);
        GGML_ASSERT(buf);
        // The copy must come before the unmap, which makes the mapped pointer invalid.
        std::memcpy(host, buf, size);
        api.bufferUnmap(staging);
    }
    catch (const ggml_error&)
    {
        release();
        throw;
    }
    release();
}
} // namespace

void ggml_wgpu_log(int level, const char* format, ...)
{
    // Without a hook the message is dropped before any formatting work is done.
    if (logHook == nullptr)
        return;
    va_list args;
    va_start(args, format);
    const std::string text = formatted(format, args);
    va_end(args);
    logHook(level, text.c_str(), logHookUser);
}

// Takes over the request: when this returns, it has been deleted or left to the callback, so the
// caller must not touch it again. On false, the context's failure text says whether the map timed
// out or was refused.
bool ggml_wgpu_wait_for_map(ggml_wgpu_context* ctx, ggml_wgpu_map_request* request)
{
    // Bounded: a map that reports a failure, or never reports, ends the wait with a failure text.
    const bool finished = Ferrox::webgpu::pollUntil(
        *ctx->api, ctx->instance, [request] { return request->finished; }, ctx->wait_timeout_seconds);
    if (!finished)
    {
        request->abandoned = true; // the callback still owns it and frees it when it runs
        std::snprintf(ctx->failure, sizeof(ctx->failure), "buffer map timed out after %g s", ctx->wait_timeout_seconds);
        ctx->map_done = false;
        return false;
    }
    // A finished request without map_done means the callback saw a status other than success. The
    // failure text has to be built before the request that holds the message is deleted.
    const bool mapped = ctx->map_done;
    if (!mapped)
        std::snprintf(ctx->failure, sizeof(ctx->failure), "buffer map failed (status %u): %s",
                      static_cast<unsigned>(request->status), request->message.c_str());
    ctx->map_done = false;
    delete request;
    return mapped;
}

const char* ggml_wgpu_kernel_name(int k)
{
    return k >= 0 && k < GGML_WGPU_KERNEL_COUNT ? kernelNames[k] : nullptr;
}

// Looks for an exact match and returns -1 if there is none: "sub" gives 12 and "sub_pf16" gives
// 13.
int ggml_wgpu_kernel_index(const char* name)
{
    for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
        if (std::strcmp(kernelNames[k], name) == 0)
            return k;
    return -1;
}

// A null hook turns logging off. The user pointer is handed back on each message, so whatever it
// refers to must live as long as the hook is set.
void ggml_wgpu_set_log_hook(ggml_wgpu_log_hook hook, void* user)
{
    logHook = hook;
    logHookUser = user;
}

// The pointer refers to the calling thread's string, so copy the text if it is needed after
// another ggml_wgpu_init on that thread.
const char* ggml_wgpu_last_init_error()
{
    return lastInitError.c_str();
}

// Builds the context in order of dependency: instance, adapter, device, queue, fixed buffers,
// layouts, then one pipeline per kernel. Returns null on failure with the reason kept for
// ggml_wgpu_last_init_error. The caller owns the context and gives it back through ggml_wgpu_free.
ggml_wgpu_context* ggml_wgpu_init()
{
    lastInitError.clear();
    ggml_wgpu_log(4, "%s: allocating\n", "ggml_wgpu_init");

    std::string loadError;
    const Ferrox::webgpu::Functions* const api = Ferrox::webgpu::load(loadError);
    if (api == nullptr)
    {
        ggml_wgpu_log(2, "%s: error: %s\n", "ggml_wgpu_init", loadError.c_str());
        lastInitError = "no WebGPU library (" + loadError + ")";
        return nullptr;
    }
    Ferrox::webgpu::setLogCallback(&ggml_wgpu_log_callback);
    Ferrox::webgpu::setLogLevel(Ferrox::webgpu::logWarn);

    // Zeroed memory gives null handles and false flags, which ggml_wgpu_free relies on to skip
    // what was never created. No constructors run, so the context must not gain members that need
    // one.
    auto* const ctx = static_cast<ggml_wgpu_context*>(std::calloc(1, sizeof(ggml_wgpu_context)));
    if (ctx == nullptr)
    {
        lastInitError = "out of memory";
        return nullptr;
    }
    // Set before the first step that can end in initFailed, since the release reads it.
    ctx->api = api;
    ctx->wait_timeout_seconds = defaultWaitTimeoutSeconds;

    WGPUInstanceDescriptor instanceDescriptor {};
    ctx->instance = api->createInstance(&instanceDescriptor);
    if (ctx->instance == nullptr)
        return initFailed(ctx, "ctx->instance");

    // Asks for a Vulkan adapter and prefers the high-performance one. If none is offered, set-up
    // fails here and does not try another graphics interface.
    WGPURequestAdapterOptions options {};
    options.powerPreference = WGPUPowerPreference_HighPerformance;
    options.backendType = WGPUBackendType_Vulkan;
    // Callbacks run only inside our polls of this instance, so the results may live on the stack: a
    // request still pending when the instance is released is cancelled within initFailed.
    RequestResult adapterResult;
    WGPURequestAdapterCallbackInfo adapterCallback {};
    adapterCallback.mode = WGPUCallbackMode_AllowProcessEvents;
    adapterCallback.callback = &ggml_wgpu_request_adapter_callback;
    adapterCallback.userdata1 = &adapterResult;
    (void)api->instanceRequestAdapter(ctx->instance, &options, adapterCallback);
    (void)Ferrox::webgpu::pollUntil(
        *api, ctx->instance, [&] { return adapterResult.finished; }, requestTimeoutSeconds);
    ctx->adapter = static_cast<WGPUAdapter>(adapterResult.handle);
    if (ctx->adapter == nullptr)
        return initFailed(ctx, "ctx->adapter");
    // This query may be absent from the loaded library. In that case, or when it fails,
    // software_adapter stays false and the adapter counts as a hardware one. The strings inside
    // the info belong to the library and go back through adapterInfoFreeMembers.
    if (api->adapterGetInfo != nullptr)
    {
        WGPUAdapterInfo info {};
        if (api->adapterGetInfo(ctx->adapter, &info) == WGPUStatus_Success)
        {
            ctx->software_adapter = info.adapterType == WGPUAdapterType_CPU;
            if (api->adapterInfoFreeMembers != nullptr)
                api->adapterInfoFreeMembers(info);
        }
    }

    WGPUDeviceDescriptor deviceDescriptor {};
    // The error callback can only be given while the device is being created. It holds the
    // context's address, so the context's memory has to outlive the device, an order that
    // ggml_wgpu_free keeps.
    deviceDescriptor.uncapturedErrorCallbackInfo.callback = &new_er_log;
    deviceDescriptor.uncapturedErrorCallbackInfo.userdata1 = ctx;
    RequestResult deviceResult;
    WGPURequestDeviceCallbackInfo deviceCallback {};
    deviceCallback.mode = WGPUCallbackMode_AllowProcessEvents;
    deviceCallback.callback = &ggml_wgpu_request_device_callback;
    deviceCallback.userdata1 = &deviceResult;
    (void)api->adapterRequestDevice(ctx->adapter, &deviceDescriptor, deviceCallback);
    (void)Ferrox::webgpu::pollUntil(
        *api, ctx->instance, [&] { return deviceResult.finished; }, requestTimeoutSeconds);
    ctx->device = static_cast<WGPUDevice>(deviceResult.handle);
    if (ctx->device == nullptr)
        return initFailed(ctx, "ctx->device");
    Ferrox::webgpu::attachLogging(*api, ctx->device);

    if (api->deviceGetLimits(ctx->device, &ctx->limits) != WGPUStatus_Success)
        return initFailed(ctx, "wgpuDeviceGetLimits(ctx->device, &(ctx->limits))");

    ctx->queue = api->deviceGetQueue(ctx->device);
    if (ctx->queue == nullptr)
        return initFailed(ctx, "ctx->queue");

    // One uniform buffer with room for a parameter slot for each of up to GGML_WGPU_MAX_NODES
    // nodes.
    ctx->tensor_dimension_operation_params =
        createBuffer(ctx, "tensor_dimension_operation_params", WGPUBufferUsage_Uniform | WGPUBufferUsage_CopyDst,
                     GGML_WGPU_MAX_NODES * GGML_WGPU_PARAMS_SLOT_BYTES);
    if (ctx->tensor_dimension_operation_params == nullptr)
        return initFailed(ctx, "ctx->tensor_dimension_operation_params");
    for (int i = 0; i < 6; ++i)
    {
        char label[32];
        std::snprintf(label, sizeof(label), "placeholder_buffer_%d", i);
        // Copy destination too: a source that overlaps another binding is copied into its placeholder.
        ctx->placeholder_buffer[i] =
            createBuffer(ctx, label, WGPUBufferUsage_Storage | WGPUBufferUsage_CopyDst, PLACEHOLDER_BUFFER_SIZE);
        if (ctx->placeholder_buffer[i] == nullptr)
            return initFailed(ctx, "ctx->placeholder_buffer[i]");
    }

    // Binding 7 is the parameter block, and its entry covers a single slot, not the whole buffer.
    // Its number and size must agree with the layout built below.
    ctx->bind_group_entries[7].binding = 7;
    ctx->bind_group_entries[7].buffer = ctx->tensor_dimension_operation_params;
    ctx->bind_group_entries[7].offset = 0;
    ctx->bind_group_entries[7].size = GGML_WGPU_PARAMS_SLOT_BYTES;
    ctx->n_buffers = 0;

    // All kernels share this layout, with storage buffers at bindings 0 to 6 and the uniform
    // parameters at 7, so a single pipeline layout serves every pipeline. A minimum size of 0
    // leaves the storage sizes to be checked at dispatch, while the uniform binding must hold at
    // least one slot.
    WGPUBindGroupLayoutEntry entries[8] {};
    for (int b = 0; b < 8; ++b)
    {
        entries[b].binding = static_cast<std::uint32_t>(b);
        entries[b].visibility = WGPUShaderStage_Compute;
        entries[b].buffer.type = b < 7 ? WGPUBufferBindingType_Storage : WGPUBufferBindingType_Uniform;
        entries[b].buffer.minBindingSize = b < 7 ? 0 : GGML_WGPU_PARAMS_SLOT_BYTES;
    }
    WGPUBindGroupLayoutDescriptor layoutDescriptor {};
    layoutDescriptor.label = Ferrox::webgpu::view("ggml-wgpu-bind-group-layout");
    layoutDescriptor.entryCount = 8;
    layoutDescriptor.entries = entries;
    ctx->bind_group_layout = api->deviceCreateBindGroupLayout(ctx->device, &layoutDescriptor);
    if (ctx->bind_group_layout == nullptr)
        return initFailed(ctx, "ctx->bind_group_layout");
    WGPUPipelineLayoutDescriptor pipelineLayoutDescriptor {};
    pipelineLayoutDescriptor.label = Ferrox::webgpu::view("ggml-wgpu-pipeline-layout");
    pipelineLayoutDescriptor.bindGroupLayoutCount = 1;
    pipelineLayoutDescriptor.bindGroupLayouts = &ctx->bind_group_layout;
    ctx->pipeline_layout = api->deviceCreatePipelineLayout(ctx->device, &pipelineLayoutDescriptor);
    if (ctx->pipeline_layout == nullptr)
        return initFailed(ctx, "ctx->pipeline_layout");

    // Kernels this build does not provide keep empty slots; a node that needs one fails its run.
    std::string source;
    for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
    {
        const char* const kernelText = ggml_wgpu_kernel_source(kernelNames[k]);
        if (kernelText == nullptr)
            continue;
        // The descriptors below store only pointers to this text and to the label and entry point
        // strings, so all of them must stay alive until the create calls return.
        source = std::string(ggml_wgpu_shader_prelude()) + "\n" + kernelText;
        const std::string moduleLabel = std::string("ggml_shader_module_") + kernelNames[k];
        const std::string pipelineLabel = std::string("compute_pipeline_") + kernelNames[k];
        const std::string entryPoint = std::string("kernel_") + kernelNames[k];

        WGPUShaderSourceWGSL wgsl {};
        wgsl.chain.sType = WGPUSType_ShaderSourceWGSL;
        wgsl.code = { source.data(), source.size() };
        WGPUShaderModuleDescriptor moduleDescriptor {};
        moduleDescriptor.nextInChain = &wgsl.chain;
        moduleDescriptor.label = Ferrox::webgpu::view(moduleLabel.c_str());
        // A faulty shader can still yield a non-null handle, with the error reported through
        // new_er_log. Comparing the flag from before and after pins a new error on this kernel. If
        // the flag was already set, only the null tests can fail the kernel.
        const bool hadError = ctx->device_error;
        ctx->shader_modules[k] = api->deviceCreateShaderModule(ctx->device, &moduleDescriptor);
        if (ctx->shader_modules[k] == nullptr)
            return initFailed(ctx, ("ctx->shader_module_" + std::string(kernelNames[k])).c_str());

        WGPUComputePipelineDescriptor pipelineDescriptor {};
        pipelineDescriptor.label = Ferrox::webgpu::view(pipelineLabel.c_str());
        pipelineDescriptor.layout = ctx->pipeline_layout;
        pipelineDescriptor.compute.module = ctx->shader_modules[k];
        pipelineDescriptor.compute.entryPoint = Ferrox::webgpu::view(entryPoint.c_str());
        ctx->pipelines[k] = api->deviceCreateComputePipeline(ctx->device, &pipelineDescriptor);
        if (ctx->pipelines[k] == nullptr || (!hadError && ctx->device_error))
            return initFailed(ctx, ("ctx->pipeline_" + std::string(kernelNames[k])).c_str());
    }
    return ctx;
}

// Accepts null and a partly built context, since each handle is tested before its release. Objects
// made from the device go before it, and the instance goes last. The memory is freed only after
// that, because callbacks may hold its address.
void ggml_wgpu_free(ggml_wgpu_context* ctx)
{
    if (ctx == nullptr)
        return;
    ggml_wgpu_log(4, "%s: deallocating\n", "ggml_wgpu_free");
    const Ferrox::webgpu::Functions& api = *ctx->api;
    // Walks only the counted entries. The count rises after a buffer has been created, so an entry
    // whose creation failed is not among them.
    for (int i = 0; i < ctx->n_buffers; ++i)
        if (ctx->buffers[i].buffer != nullptr)
            api.bufferRelease(ctx->buffers[i].buffer);
    for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
    {
        if (ctx->pipelines[k] != nullptr)
            api.computePipelineRelease(ctx->pipelines[k]);
        if (ctx->shader_modules[k] != nullptr)
            api.shaderModuleRelease(ctx->shader_modules[k]);
    }
    if (ctx->pipeline_layout != nullptr)
        api.pipelineLayoutRelease(ctx->pipeline_layout);
    if (ctx->bind_group_layout != nullptr)
        api.bindGroupLayoutRelease(ctx->bind_group_layout);
    for (WGPUBuffer placeholder : ctx->placeholder_buffer)
        if (placeholder != nullptr)
            api.bufferRelease(placeholder);
    if (ctx->tensor_dimension_operation_params != nullptr)
        api.bufferRelease(ctx->tensor_dimension_operation_params);
    if (ctx->queue != nullptr)
        api.queueRelease(ctx->queue);
    if (ctx->device != nullptr)
        api.deviceRelease(ctx->device);
    if (ctx->adapter != nullptr)
        api.adapterRelease(ctx->adapter);
    if (ctx->instance != nullptr)
        api.instanceRelease(ctx->instance);
    std::free(ctx);
}

bool ggml_wgpu_add_buffer(ggml_wgpu_context* ctx, const char* name, void* data, std::size_t size,
                          std::size_t max_tensor_size)
{
    // Tested before the null check, so a full registry refuses even a call that would add nothing.
    if (ctx->n_buffers == GGML_WGPU_MAX_BUFFERS)
    {
        ggml_wgpu_log(2, "%s: error: too many buffers\n", "ggml_wgpu_add_buffer");
        return false;
    }
    // A null range counts as success but gets no entry, so a later lookup by its name or address
    // finds nothing.
    if (data == nullptr)
        return true;

    // Any overlap of the whole new range is refused, not only a start inside another range.
    const auto* const begin = static_cast<const char*>(data);
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        const auto* const entryBegin = static_cast<const char*>(ctx->buffers[i].data);
        // Both ranges exclude their end, so neighbours are allowed: with an entry at 100 to 200, a
        // range starting at 200 passes and one starting at 199 is refused. The test runs before
        // this call adds anything, so the overlapping views made below do not trip it.
        if (begin < entryBegin + ctx->buffers[i].size && entryBegin < begin + size)
        {
            ggml_wgpu_log(2, "%s: error: buffer '%s' overlaps with '%s'\n", "ggml_wgpu_add_buffer", name,
                          ctx->buffers[i].name);
            return false;
        }
    }

    // Only the device buffer is rounded up to whole pages; the entry below keeps the true size.
    // The spare room also gives a padded last word space to land in.
    const std::size_t alignedSize = roundUp(size, GGML_WGPU_PAGE_SIZE);
    const std::size_t maxBufferSize = static_cast<std::size_t>(ctx->limits.maxBufferSize);
    const WGPUBufferUsage usage = WGPUBufferUsage_Storage | WGPUBufferUsage_CopySrc | WGPUBufferUsage_CopyDst;

    if (alignedSize <= maxBufferSize)
    {
        ggml_wgpu_buffer& entry = ctx->buffers[ctx->n_buffers];
        // Fills the next free slot but does not count it yet, so a failed allocation leaves the
        // registry unchanged. The entry keeps the pointers to the name and the host data, and both
        // must stay valid while the context uses them.
        entry = { name, data, size, createBuffer(ctx, "storage_buffer", usage, alignedSize) };
        if (entry.buffer == nullptr)
        {
            ggml_wgpu_log(2, "%s: error: failed to allocate '%-16s' buffer, size = %8.2f MB\n", "ggml_wgpu_add_buffer",
                          name, static_cast<double>(alignedSize) / 1024.0 / 1024.0);
            return false;
        }
        // Clearing the two low bits rounds down to whole words: for 10 bytes this writes 8, and
        // the tail then writes the last 2 bytes plus 2 zero bytes at offset 8.
        ctx->api->queueWriteBuffer(ctx->queue, entry.buffer, 0, data, size & ~std::size_t(3));
        if (size % 4 != 0)
        {
            // Queue writes move whole 4-byte words: the last partial word goes through a copy.
            std::uint8_t tail[4] {};
            std::memcpy(tail, begin + (size & ~std::size_t(3)), size % 4);
            ctx->api->queueWriteBuffer(ctx->queue, entry.buffer, size & ~std::size_t(3), tail, 4);
        }
        ggml_wgpu_log(4, "%s: allocated '%-16s' buffer, size = %8.2f MB\n", "ggml_wgpu_add_buffer", name,
                      static_cast<double>(alignedSize) / 1024.0 / 1024.0);
        ++ctx->n_buffers;
        return true;
    }

    // Overlapping views: any tensor of at most max_tensor_size bytes lies wholly inside one view.
    const std::size_t overlap =
        ((max_tensor_size + GGML_WGPU_PAGE_SIZE - 1) / GGML_WGPU_PAGE_SIZE + 1) * GGML_WGPU_PAGE_SIZE;
    // With an overlap as large as a view the step would be zero or wrap around, and the loop could
    // not move forward.
    if (overlap >= maxBufferSize)
    {
        ggml_wgpu_log(2, "%s: error: buffer '%s': tensors of %zu bytes do not fit the device's views of %zu bytes\n",
                      "ggml_wgpu_add_buffer", name, max_tensor_size, maxBufferSize);
        return false;
    }
    // Worked in pages: a tensor of 1.5 pages gives an overlap of 2 + 1 = 3, and views of 10 pages
    // then start every 7. A tensor at page 6.5 ends at 8, inside the first view; one at page 7 or
    // later starts inside the second.
    const std::size_t step = maxBufferSize - overlap;
    for (std::size_t i = 0; i < size; i += step)
    {
        // Each view takes a registry slot of its own. When this or a later step fails, the views
        // already added stay registered and are released with the context.
        if (ctx->n_buffers == GGML_WGPU_MAX_BUFFERS)
        {
            ggml_wgpu_log(2, "%s: error: too many buffers\n", "ggml_wgpu_add_buffer");
            return false;
        }
        // Continuing that example with 15.5 pages of data, rounded to 16: the view at 0 gets 10
        // pages, the one at 7 gets 16 - 7 = 9 and the one at 14 gets 2.
        const std::size_t viewBytes = i + maxBufferSize <= size ? maxBufferSize : alignedSize - i;
        ggml_wgpu_buffer& entry = ctx->buffers[ctx->n_buffers];
        entry = { name, static_cast<char*>(data) + i, viewBytes,
                  createBuffer(ctx, "storage_buffer", usage, viewBytes) };
        if (entry.buffer == nullptr)
        {
            ggml_wgpu_log(2, "%s: error: failed to allocate '%-16s' buffer, size = %8.2f MB\n", "ggml_wgpu_add_buffer",
                          name, static_cast<double>(viewBytes) / 1024.0 / 1024.0);
            return false;
        }
        // The last views may reach past the real data because of the page rounding, so the upload
        // is capped to what the host range holds: 8.5 of the 9 pages in the example.
        const std::size_t hostBytes = std::min(viewBytes, size - i);
        ctx->api->queueWriteBuffer(ctx->queue, entry.buffer, 0, begin + i, hostBytes & ~std::size_t(3));
        if (hostBytes % 4 != 0)
        {
            std::uint8_t tail[4] {};
            std::memcpy(tail, begin + i + (hostBytes & ~std::size_t(3)), hostBytes % 4);
            ctx->api->queueWriteBuffer(ctx->queue, entry.buffer, hostBytes & ~std::size_t(3), tail, 4);
        }
        ggml_wgpu_log(4, "%s: allocated '%-16s' buffer, size = %8.2f MB, offs = %12ld\n", "ggml_wgpu_add_buffer", name,
                      static_cast<double>(viewBytes) / 1024.0 / 1024.0, static_cast<long>(i));
        if (i + step < size)
            ggml_wgpu_log(4, "\n");
        ++ctx->n_buffers;
    }
    return true;
}

// Maps a tensor's host address to its mirror buffer, and to the byte offset in it if offs is
// given. Returns null, with offs untouched, if no single entry holds the whole tensor. Where views
// overlap the first match wins, so the same tensor gets the same view on each lookup.
WGPUBuffer ggml_wgpu_get_buffer(ggml_wgpu_context* ctx, const ggml_tensor* t, std::size_t* offs)
{
    const auto* const begin = static_cast<const char*>(t->data);
    const std::size_t bytes = ggml_nbytes(t);
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        const auto* const entryBegin = static_cast<const char*>(ctx->buffers[i].data);
        // The tensor may end exactly where the entry does: in an entry of 100 bytes, 40 bytes at
        // offset 60 fit, but 48 do not.
        if (begin != nullptr && begin >= entryBegin && begin + bytes <= entryBegin + ctx->buffers[i].size)
        {
            if (offs != nullptr)
                *offs = static_cast<std::size_t>(begin - entryBegin);
            return ctx->buffers[i].buffer;
        }
    }
    ggml_wgpu_log(2, "%s: error: buffer is null\n", "ggml_wgpu_get_buffer");
    return nullptr;
}

// Copies a tensor's device contents over its host data. It must be contiguous, as one unbroken run
// of ggml_nbytes bytes is copied, and must lie in a registered range.
void ggml_wgpu_get_tensor(ggml_wgpu_context* ctx, ggml_tensor* t)
{
    GGML_ASSERT(ggml_is_contiguous(t));
    std::size_t offset = 0;
    WGPUBuffer id_src = ggml_wgpu_get_buffer(ctx, t, &offset);
    GGML_ASSERT(id_src);
    // Raises an error left by earlier work before the host data is overwritten.
    ggml_wgpu_check_device(ctx);
    download(ctx, id_src, offset, ggml_nbytes(t), t->data, "ggml_command_encoder_get_tensor",
             "command_buffer_get_tensor");
    // Errors from the copy itself arrive through the callback, so a second check is needed. By now
    // the host bytes have already been written.
    ggml_wgpu_check_device(ctx);
}

// Copies one whole registered range back over its host memory, found by name.
void ggml_wgpu_read_back_buffer(ggml_wgpu_context* ctx, const char* name)
{
    const ggml_wgpu_buffer* buffer = nullptr;
    for (int i = 0; i < ctx->n_buffers; ++i)
    {
        if (std::strcmp(ctx->buffers[i].name, name) == 0)
        {
            // The name must belong to exactly one entry. A range that was split into views has
            // several entries with the same name and fails here, so its tensors have to be fetched
            // one at a time.
            GGML_ASSERT(buffer == NULL);
            buffer = &ctx->buffers[i];
        }
    }
    GGML_ASSERT(buffer);
    WGPUBuffer id_src = buffer->buffer;
    GGML_ASSERT(id_src);
    ggml_wgpu_check_device(ctx);
    download(ctx, id_src, 0, buffer->size, buffer->data, "ggml_command_encoder_read_back_buffer",
             "command_buffer_read_back_buffer");
    ggml_wgpu_check_device(ctx);
}

// Turns a stored device error into a failed assertion and does nothing if there is none. The
// callback can only record an error; this is where it reaches the caller.
void ggml_wgpu_check_device(ggml_wgpu_context* ctx)
{
    if (!ctx->device_error)
        return;
    // Reported once: the next run starts clean.
    ctx->device_error = false;
    // Moves the text to the context's failure field, where it stays readable after the assertion
    // has left this function, even if a new device error overwrites the stored text.
    std::snprintf(ctx->failure, sizeof(ctx->failure), "%s", ctx->device_error_text);
    GGML_ASSERT(false && "WebGPU device error");
}
