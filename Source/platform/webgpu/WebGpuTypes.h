/*
 * Declares by hand the binary interface between the tensor backend and the WebGPU library it
 * loads: opaque handles, enum values, callback signatures and descriptor structs. Because the
 * library reads and writes these structs by offset, the order, width and padding of the members
 * are the contract, and the names matter to our side alone. Descriptors go in with nextInChain as
 * an extension list, and asynchronous results come back through callbacks that carry a status, a
 * message and two user pointers. Lists are passed as a count beside a pointer.
 */
#pragma once

#include <cstddef>
#include <cstdint>

/**
    Our declarations of the part of the standard webgpu.h C interface that the tensor backend calls
    (the string-view, callback-info and futures generation of the interface). No header ships with
    the library we load, so the layouts are written here; every descriptor is zero-initialised by its
    users, and a few trailing reserved words keep newer implementations that append members reading
    zeros rather than our stack.
*/

// clang-format off
using WGPUBool = std::uint32_t;
using WGPUFlags = std::uint64_t;

using WGPUInstance = struct WGPUInstanceImpl*;
using WGPUAdapter = struct WGPUAdapterImpl*;
using WGPUDevice = struct WGPUDeviceImpl*;
using WGPUQueue = struct WGPUQueueImpl*;
using WGPUBuffer = struct WGPUBufferImpl*;
using WGPUBindGroup = struct WGPUBindGroupImpl*;
using WGPUBindGroupLayout = struct WGPUBindGroupLayoutImpl*;
using WGPUPipelineLayout = struct WGPUPipelineLayoutImpl*;
using WGPUShaderModule = struct WGPUShaderModuleImpl*;
using WGPUComputePipeline = struct WGPUComputePipelineImpl*;
using WGPUCommandEncoder = struct WGPUCommandEncoderImpl*;
using WGPUCommandBuffer = struct WGPUCommandBufferImpl*;
using WGPUComputePassEncoder = struct WGPUComputePassEncoderImpl*;
using WGPUSurface = struct WGPUSurfaceImpl*;
using WGPUSampler = struct WGPUSamplerImpl*;
using WGPUTextureView = struct WGPUTextureViewImpl*;

/** A text that need not be zero-terminated; length SIZE_MAX means "zero-terminated". */
struct WGPUStringView
{
    const char* data;
    // A zero-initialised view has length 0 and so reads as the empty text, not as a
    // zero-terminated one.
    std::size_t length;
};

// Common head of the extension structs: the library walks next and uses sType to learn which
// struct each link really is, so a wrong sType makes it read the wrong layout.
struct WGPUChainedStruct
{
    WGPUChainedStruct* next;
    std::uint32_t sType;
};

inline constexpr std::uint32_t WGPUSType_ShaderSourceWGSL = 0x00000002;

// Says where a callback may run. WaitAnyOnly needs a wait on its future, AllowProcessEvents also
// lets wgpuInstanceProcessEvents run it, and AllowSpontaneous lets it arrive at other times,
// possibly on another thread, so its user data must be ready for that.
enum WGPUCallbackMode : std::uint32_t
{
    WGPUCallbackMode_WaitAnyOnly = 1,
    WGPUCallbackMode_AllowProcessEvents = 2,
    WGPUCallbackMode_AllowSpontaneous = 3,
};

struct WGPUFuture
{
    std::uint64_t id;
};

struct WGPUFutureWaitInfo
{
    WGPUFuture future;
    WGPUBool completed;
};

// Success is 1 here as in the status enums below, so a zeroed status variable doesn't pass for a
// success.
enum WGPUWaitStatus : std::uint32_t { WGPUWaitStatus_Success = 1, WGPUWaitStatus_TimedOut = 2, WGPUWaitStatus_Error = 3 };
enum WGPUStatus : std::uint32_t { WGPUStatus_Success = 1, WGPUStatus_Error = 2 };
enum WGPUPowerPreference : std::uint32_t { WGPUPowerPreference_Undefined = 0, WGPUPowerPreference_LowPower = 1, WGPUPowerPreference_HighPerformance = 2 };
enum WGPUBackendType : std::uint32_t { WGPUBackendType_Undefined = 0, WGPUBackendType_Null = 1, WGPUBackendType_Vulkan = 6 };
enum WGPUFeatureLevel : std::uint32_t { WGPUFeatureLevel_Undefined = 0, WGPUFeatureLevel_Compatibility = 1, WGPUFeatureLevel_Core = 2 };
// Names the success value alone. The fixed underlying type lets the enum hold whatever other
// number the library reports, so compare with Success and treat the rest as failure.
enum WGPURequestAdapterStatus : std::uint32_t { WGPURequestAdapterStatus_Success = 1 };
enum WGPURequestDeviceStatus : std::uint32_t { WGPURequestDeviceStatus_Success = 1 };
enum WGPUMapAsyncStatus : std::uint32_t { WGPUMapAsyncStatus_Success = 1 };
enum WGPUErrorType : std::uint32_t { WGPUErrorType_NoError = 1, WGPUErrorType_Validation = 2, WGPUErrorType_OutOfMemory = 3, WGPUErrorType_Internal = 4, WGPUErrorType_Unknown = 5 };
enum WGPUQueueWorkDoneStatus : std::uint32_t { WGPUQueueWorkDoneStatus_Success = 1 };
/** Levels of the implementation's own logging callback. */
enum WGPULoggingType : std::uint32_t { WGPULoggingType_Verbose = 1, WGPULoggingType_Info = 2, WGPULoggingType_Warning = 3, WGPULoggingType_Error = 4 };
// Zero means the entry isn't a buffer binding, which is what a zero-initialised layout entry says
// until a type is set.
enum WGPUBufferBindingType : std::uint32_t { WGPUBufferBindingType_BindingNotUsed = 0, WGPUBufferBindingType_Uniform = 2, WGPUBufferBindingType_Storage = 3, WGPUBufferBindingType_ReadOnlyStorage = 4 };

using WGPUBufferUsage = WGPUFlags;
// Usage flags combine by or: a storage buffer that is also copied from and to has 0x80 | 0x4 | 0x8
// = 0x8C. WebGPU allows MapRead together with CopyDst alone, so reading results back takes a
// second buffer with 0x1 | 0x8 = 0x9.
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapRead = 0x1;
inline constexpr WGPUBufferUsage WGPUBufferUsage_MapWrite = 0x2;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopySrc = 0x4;
inline constexpr WGPUBufferUsage WGPUBufferUsage_CopyDst = 0x8;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Uniform = 0x40;
inline constexpr WGPUBufferUsage WGPUBufferUsage_Storage = 0x80;
using WGPUShaderStage = WGPUFlags;
inline constexpr WGPUShaderStage WGPUShaderStage_Compute = 0x4;
using WGPUMapMode = WGPUFlags;
inline constexpr WGPUMapMode WGPUMapMode_Read = 0x1;

using WGPURequestAdapterCallback = void (*)(WGPURequestAdapterStatus, WGPUAdapter, WGPUStringView message, void* userdata1, void* userdata2);
using WGPURequestDeviceCallback = void (*)(WGPURequestDeviceStatus, WGPUDevice, WGPUStringView message, void* userdata1, void* userdata2);
using WGPUBufferMapCallback = void (*)(WGPUMapAsyncStatus, WGPUStringView message, void* userdata1, void* userdata2);
using WGPUUncapturedErrorCallback = void (*)(const WGPUDevice* device, WGPUErrorType, WGPUStringView message, void* userdata1, void* userdata2);
using WGPUDeviceLostCallback = void (*)(const WGPUDevice* device, std::uint32_t reason, WGPUStringView message, void* userdata1, void* userdata2);
using WGPULoggingCallback = void (*)(WGPULoggingType, WGPUStringView message, void* userdata1, void* userdata2);
using WGPUQueueWorkDoneCallback = void (*)(WGPUQueueWorkDoneStatus, WGPUStringView message, void* userdata1, void* userdata2);

// With a mode member, callback sits at offset 16 on a 64-bit target: 8 bytes of pointer, 4 of
// mode, 4 of padding. The user pointers come back untouched, so what they point to has to live
// until the callback has run.
struct WGPURequestAdapterCallbackInfo { WGPUChainedStruct* nextInChain; WGPUCallbackMode mode; WGPURequestAdapterCallback callback; void* userdata1; void* userdata2; };
struct WGPURequestDeviceCallbackInfo { WGPUChainedStruct* nextInChain; WGPUCallbackMode mode; WGPURequestDeviceCallback callback; void* userdata1; void* userdata2; };
struct WGPUBufferMapCallbackInfo { WGPUChainedStruct* nextInChain; WGPUCallbackMode mode; WGPUBufferMapCallback callback; void* userdata1; void* userdata2; };
struct WGPUQueueWorkDoneCallbackInfo { WGPUChainedStruct* nextInChain; WGPUCallbackMode mode; WGPUQueueWorkDoneCallback callback; void* userdata1; void* userdata2; };
struct WGPUDeviceLostCallbackInfo { WGPUChainedStruct* nextInChain; WGPUCallbackMode mode; WGPUDeviceLostCallback callback; void* userdata1; void* userdata2; };
// Has no mode member, unlike the infos above: callback follows nextInChain directly, at offset 8
// on a 64-bit target. Adding one for symmetry would shift the function pointer the library calls.
struct WGPUUncapturedErrorCallbackInfo { WGPUChainedStruct* nextInChain; WGPUUncapturedErrorCallback callback; void* userdata1; void* userdata2; };
struct WGPULoggingCallbackInfo { WGPUChainedStruct* nextInChain; WGPULoggingCallback callback; void* userdata1; void* userdata2; };

enum WGPUAdapterType : std::uint32_t { WGPUAdapterType_DiscreteGPU = 1, WGPUAdapterType_IntegratedGPU = 2, WGPUAdapterType_CPU = 3, WGPUAdapterType_Unknown = 4 };

/** What an adapter says of itself; the implementation owns the texts (freed with wgpuAdapterInfoFreeMembers). */
struct WGPUAdapterInfo
{
    WGPUChainedStruct* nextInChain;
    WGPUStringView vendor;
    WGPUStringView architecture;
    WGPUStringView device;
    WGPUStringView description;
    WGPUBackendType backendType;
    WGPUAdapterType adapterType;
    std::uint32_t vendorID;
    std::uint32_t deviceID;
    // The library fills this struct, so these 64 bytes also catch members that a newer
    // implementation writes after deviceID.
    std::uint64_t reserved[8];
};

struct WGPUInstanceDescriptor { WGPUChainedStruct* nextInChain; std::uint64_t reserved[6]; };

struct WGPURequestAdapterOptions
{
    WGPUChainedStruct* nextInChain;
    WGPUFeatureLevel featureLevel;
    WGPUPowerPreference powerPreference;
    WGPUBool forceFallbackAdapter;
    WGPUBackendType backendType;
    WGPUSurface compatibleSurface;
    std::uint64_t reserved[4];
};

/** The device's limits; only maxBufferSize and the compute limits are read. */
struct WGPULimits
{
    WGPUChainedStruct* nextInChain;
    std::uint32_t maxTextureDimension1D;
    std::uint32_t maxTextureDimension2D;
    std::uint32_t maxTextureDimension3D;
    std::uint32_t maxTextureArrayLayers;
    std::uint32_t maxBindGroups;
    std::uint32_t maxBindGroupsPlusVertexBuffers;
    std::uint32_t maxBindingsPerBindGroup;
    std::uint32_t maxDynamicUniformBuffersPerPipelineLayout;
    std::uint32_t maxDynamicStorageBuffersPerPipelineLayout;
    std::uint32_t maxSampledTexturesPerShaderStage;
    std::uint32_t maxSamplersPerShaderStage;
    std::uint32_t maxStorageBuffersPerShaderStage;
    std::uint32_t maxStorageTexturesPerShaderStage;
    std::uint32_t maxUniformBuffersPerShaderStage;
    // 64-bit limits sit between 32-bit ones. On a 64-bit target this one starts at offset 64 (8
    // for the pointer, 14 times 4 before it), and maxBufferSize further down follows 4 bytes of
    // padding at offset 96.
    std::uint64_t maxUniformBufferBindingSize;
    std::uint64_t maxStorageBufferBindingSize;
    std::uint32_t minUniformBufferOffsetAlignment;
    std::uint32_t minStorageBufferOffsetAlignment;
    std::uint32_t maxVertexBuffers;
    std::uint64_t maxBufferSize;
    std::uint32_t maxVertexAttributes;
    std::uint32_t maxVertexBufferArrayStride;
    std::uint32_t maxInterStageShaderVariables;
    std::uint32_t maxColorAttachments;
    std::uint32_t maxColorAttachmentBytesPerSample;
    std::uint32_t maxComputeWorkgroupStorageSize;
    std::uint32_t maxComputeInvocationsPerWorkgroup;
    std::uint32_t maxComputeWorkgroupSizeX;
    std::uint32_t maxComputeWorkgroupSizeY;
    std::uint32_t maxComputeWorkgroupSizeZ;
    std::uint32_t maxComputeWorkgroupsPerDimension;
    std::uint32_t reserved[16];
};

struct WGPUQueueDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; };

struct WGPUDeviceDescriptor
{
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    std::size_t requiredFeatureCount;
    const std::uint32_t* requiredFeatures;
    // Null means the default limits of WebGPU; larger buffers or workgroups have to be asked for
    // here, within what the adapter offers.
    const WGPULimits* requiredLimits;
    WGPUQueueDescriptor defaultQueue;
    WGPUDeviceLostCallbackInfo deviceLostCallbackInfo;
    WGPUUncapturedErrorCallbackInfo uncapturedErrorCallbackInfo;
    std::uint64_t reserved[4];
};

struct WGPUBufferDescriptor
{
    WGPUChainedStruct* nextInChain;
    WGPUStringView label;
    WGPUBufferUsage usage;
    std::uint64_t size;
    WGPUBool mappedAtCreation;
};

struct WGPUBufferBindingLayout { WGPUChainedStruct* nextInChain; WGPUBufferBindingType type; WGPUBool hasDynamicOffset; std::uint64_t minBindingSize; };
struct WGPUSamplerBindingLayout { WGPUChainedStruct* nextInChain; std::uint32_t type; };
struct WGPUTextureBindingLayout { WGPUChainedStruct* nextInChain; std::uint32_t sampleType; std::uint32_t viewDimension; WGPUBool multisampled; };
struct WGPUStorageTextureBindingLayout { WGPUChainedStruct* nextInChain; std::uint32_t access; std::uint32_t format; std::uint32_t viewDimension; };

// One slot of a bind group. Of the four layouts at the end just one may be in use; the others stay
// zero, which reads as not used.
struct WGPUBindGroupLayoutEntry
{
    WGPUChainedStruct* nextInChain;
    std::uint32_t binding;
    WGPUShaderStage visibility;
    std::uint32_t bindingArraySize; // 0: not an array
    WGPUBufferBindingLayout buffer;
    WGPUSamplerBindingLayout sampler;
    WGPUTextureBindingLayout texture;
    WGPUStorageTextureBindingLayout storageTexture;
};

struct WGPUBindGroupLayoutDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; std::size_t entryCount; const WGPUBindGroupLayoutEntry* entries; };
struct WGPUPipelineLayoutDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; std::size_t bindGroupLayoutCount; const WGPUBindGroupLayout* bindGroupLayouts; std::uint32_t immediateSize; std::uint32_t reserved[3]; };
// chain has to stay the first member: its address is then also the struct's address, so it can
// hang in WGPUShaderModuleDescriptor's nextInChain with sType set to WGPUSType_ShaderSourceWGSL.
struct WGPUShaderSourceWGSL { WGPUChainedStruct chain; WGPUStringView code; };
struct WGPUShaderModuleDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; };
struct WGPUComputeState { WGPUChainedStruct* nextInChain; WGPUShaderModule module; WGPUStringView entryPoint; std::size_t constantCount; const void* constants; };
struct WGPUComputePipelineDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; WGPUPipelineLayout layout; WGPUComputeState compute; };

// binding matches the layout entry of the same number. Set one of buffer, sampler and textureView
// and leave the others null.
struct WGPUBindGroupEntry
{
    WGPUChainedStruct* nextInChain;
    std::uint32_t binding;
    WGPUBuffer buffer;
    // Has to be a multiple of the device's minimum offset alignment for the binding type: with
    // 256, a second range starts at 256 and not at 100.
    std::uint64_t offset;
    std::uint64_t size;
    WGPUSampler sampler;
    WGPUTextureView textureView;
};

struct WGPUBindGroupDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; WGPUBindGroupLayout layout; std::size_t entryCount; const WGPUBindGroupEntry* entries; };
struct WGPUCommandEncoderDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; };
struct WGPUComputePassDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; const void* timestampWrites; std::uint64_t reserved[2]; };
struct WGPUCommandBufferDescriptor { WGPUChainedStruct* nextInChain; WGPUStringView label; };
// clang-format on
