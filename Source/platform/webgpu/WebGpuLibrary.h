#pragma once

#include "platform/webgpu/WebGpuTypes.h"

#include <string>

namespace Ferrox::webgpu
{

/** The webgpu.h calls we use, resolved from the loaded library. */
struct Functions
{
    // clang-format off
    WGPUInstance (*createInstance)(const WGPUInstanceDescriptor*);
    WGPUFuture (*instanceRequestAdapter)(WGPUInstance, const WGPURequestAdapterOptions*, WGPURequestAdapterCallbackInfo);
    WGPUWaitStatus (*instanceWaitAny)(WGPUInstance, std::size_t, WGPUFutureWaitInfo*, std::uint64_t timeoutNs);
    void (*instanceProcessEvents)(WGPUInstance);
    void (*instanceRelease)(WGPUInstance);
    WGPUFuture (*adapterRequestDevice)(WGPUAdapter, const WGPUDeviceDescriptor*, WGPURequestDeviceCallbackInfo);
    void (*adapterRelease)(WGPUAdapter);
    // Optional: none when the library lacks them (the adapter then counts as a hardware one).
    WGPUStatus (*adapterGetInfo)(WGPUAdapter, WGPUAdapterInfo*);
    void (*adapterInfoFreeMembers)(WGPUAdapterInfo);
    WGPUStatus (*deviceGetLimits)(WGPUDevice, WGPULimits*);
    WGPUQueue (*deviceGetQueue)(WGPUDevice);
    void (*deviceSetLoggingCallback)(WGPUDevice, WGPULoggingCallbackInfo);
    WGPUBuffer (*deviceCreateBuffer)(WGPUDevice, const WGPUBufferDescriptor*);
    WGPUBindGroupLayout (*deviceCreateBindGroupLayout)(WGPUDevice, const WGPUBindGroupLayoutDescriptor*);
    WGPUPipelineLayout (*deviceCreatePipelineLayout)(WGPUDevice, const WGPUPipelineLayoutDescriptor*);
    WGPUShaderModule (*deviceCreateShaderModule)(WGPUDevice, const WGPUShaderModuleDescriptor*);
    WGPUComputePipeline (*deviceCreateComputePipeline)(WGPUDevice, const WGPUComputePipelineDescriptor*);
    WGPUBindGroup (*deviceCreateBindGroup)(WGPUDevice, const WGPUBindGroupDescriptor*);
    WGPUCommandEncoder (*deviceCreateCommandEncoder)(WGPUDevice, const WGPUCommandEncoderDescriptor*);
    void (*deviceRelease)(WGPUDevice);
    WGPUComputePassEncoder (*commandEncoderBeginComputePass)(WGPUCommandEncoder, const WGPUComputePassDescriptor*);
    void (*commandEncoderCopyBufferToBuffer)(WGPUCommandEncoder, WGPUBuffer, std::uint64_t, WGPUBuffer, std::uint64_t, std::uint64_t);
    WGPUCommandBuffer (*commandEncoderFinish)(WGPUCommandEncoder, const WGPUCommandBufferDescriptor*);
    void (*commandEncoderRelease)(WGPUCommandEncoder);
    void (*computePassEncoderSetPipeline)(WGPUComputePassEncoder, WGPUComputePipeline);
    void (*computePassEncoderSetBindGroup)(WGPUComputePassEncoder, std::uint32_t, WGPUBindGroup, std::size_t, const std::uint32_t*);
    void (*computePassEncoderDispatchWorkgroups)(WGPUComputePassEncoder, std::uint32_t, std::uint32_t, std::uint32_t);
    void (*computePassEncoderEnd)(WGPUComputePassEncoder);
    void (*computePassEncoderRelease)(WGPUComputePassEncoder);
    void (*commandBufferRelease)(WGPUCommandBuffer);
    void (*queueSubmit)(WGPUQueue, std::size_t, const WGPUCommandBuffer*);
    void (*queueWriteBuffer)(WGPUQueue, WGPUBuffer, std::uint64_t, const void*, std::size_t);
    WGPUFuture (*queueOnSubmittedWorkDone)(WGPUQueue, WGPUQueueWorkDoneCallbackInfo);
    void (*queueRelease)(WGPUQueue);
    WGPUFuture (*bufferMapAsync)(WGPUBuffer, WGPUMapMode, std::size_t, std::size_t, WGPUBufferMapCallbackInfo);
    const void* (*bufferGetConstMappedRange)(WGPUBuffer, std::size_t, std::size_t);
    void (*bufferUnmap)(WGPUBuffer);
    void (*bufferDestroy)(WGPUBuffer);
    void (*bufferRelease)(WGPUBuffer);
    void (*bindGroupRelease)(WGPUBindGroup);
    void (*bindGroupLayoutRelease)(WGPUBindGroupLayout);
    void (*pipelineLayoutRelease)(WGPUPipelineLayout);
    void (*shaderModuleRelease)(WGPUShaderModule);
    void (*computePipelineRelease)(WGPUComputePipeline);
    // clang-format on
};

/** Name of the environment variable that overrides the library path. */
inline constexpr const char* libraryPathVariable = "BREVANT_WEBGPU_LIBRARY";
/** File name of the library. */
inline constexpr const char* libraryFileName = "libwebgpu_wrapper.so";

/**
    Sets the library path used by the next load(). An empty path restores the search order of an installed
    product: the environment variable; the folder of the binary that holds this code (beside the plug-in inside
    its bundle, or beside the application); the folder of the executable; the shared data folder (see
    setSharedDataFolder); then the system's own library search. No path of the build machine is looked in.
    @anyThread
*/
void setLibraryPath(const std::string& path);

/** The product's shared data folder where the library is installed (in its "WebGPU" sub-folder); empty: none.
    @anyThread */
void setSharedDataFolder(const std::string& folder);

/**
    The calls of the WebGPU library, loaded once per path and kept for the whole process; none when
    the library or one of its calls cannot be found, with the reason in error. @anyThread
*/
[[nodiscard]] const Functions* load(std::string& error);

/** Converts a text to a string view (zero-terminated texts; none gives the empty view). */
[[nodiscard]] inline WGPUStringView view(const char* text) noexcept
{
    return { text, text != nullptr ? static_cast<std::size_t>(-1) : 0 };
}

/** The text of a string view returned by the library. */
[[nodiscard]] std::string toString(WGPUStringView text);

} // namespace Ferrox::webgpu
