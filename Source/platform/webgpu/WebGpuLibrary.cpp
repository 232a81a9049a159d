/*
 * Finds the WebGPU library at run time and hands out a table of its entry points. load() walks the
 * paths from candidates(), opens each in turn and fills a table through resolveAll(); the first
 * library with every required call wins and is kept under its path. The setters only store strings
 * that the next load() reads, so they must run before it to have an effect and never change a
 * table already handed out. One mutex guards those strings and the tables.
 */
#include "platform/webgpu/WebGpuLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#if defined(_WIN32)
#error "the WebGPU library is loaded only on Linux"
#endif
#include <dlfcn.h>
#include <unistd.h>

namespace Ferrox::webgpu
{
namespace
{
// The lock and the two strings are function-local statics, built at first use, so a setter may run
// during another file's static initialisation. Touch the strings only with this lock held.
std::mutex& loaderLock()
{
    static std::mutex lock;
    return lock;
}

std::string& configuredPath()
{
    static std::string path;
    return path;
}

std::string& sharedDataFolder()
{
    static std::string folder;
    return folder;
}

// "/opt/a/b.so" gives "/opt/a"; a bare "b.so" gives the empty string, which addFolder() then
// skips.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

/** The folder of the shared object (or executable) this code was linked into. */
std::string moduleFolder()
{
    // The address of a function in this binary makes dladdr name the plug-in itself, where
    // /proc/self/exe would name its host.
    Dl_info info {};
    if (::dladdr(reinterpret_cast<const void*>(&moduleFolder), &info) == 0 || info.dli_fname == nullptr)
        return {};
    return folderOf(info.dli_fname);
}

std::string executableFolder()
{
    std::vector<char> buffer(4096);
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0)
        return {};
    return folderOf(std::string(buffer.data(), static_cast<std::size_t>(length)));
}

// Reads both configured strings without locking, so the caller must hold loaderLock().
std::vector<std::string> candidates()
{
    // An explicit path is the only candidate: if it fails, load() fails instead of quietly picking
    // another library. The same holds for the environment variable below, which counts as unset
    // when empty.
    if (!configuredPath().empty())
        return { configuredPath() };
    if (const char* variable = std::getenv(libraryPathVariable); variable != nullptr && *variable != '\0')
        return { variable };
    std::vector<std::string> paths;
    const auto addFolder = [&paths](const std::string& folder)
    {
        if (folder.empty())
            return;
        const std::string path = folder + "/" + libraryFileName;
        // In a plain application the binary and the executable can share a folder; without this
        // test a failure there would be tried and reported twice.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    };
    addFolder(moduleFolder());
    addFolder(executableFolder());
    if (!sharedDataFolder().empty())
        addFolder(sharedDataFolder() + "/WebGPU");
    // Last, the system's search (LD_LIBRARY_PATH, the loader's cache) by the plain file name.
    paths.push_back(libraryFileName);
    return paths;
}

// Appends each absent name to missing instead of stopping, so one failed load reports the whole
// list, such as "wgpuQueueSubmit, wgpuQueueRelease".
template <typename Pointer>
bool resolve(void* handle, const char* name, Pointer& pointer, std::string& missing)
{
    pointer = reinterpret_cast<Pointer>(::dlsym(handle, name));
    if (pointer == nullptr)
        missing += missing.empty() ? name : std::string(", ") + name;
    return pointer != nullptr;
}

std::unique_ptr<Functions> resolveAll(void* handle, std::string& missing)
{
    auto f = std::make_unique<Functions>();
    resolve(handle, "wgpuCreateInstance", f->createInstance, missing);
    resolve(handle, "wgpuInstanceRequestAdapter", f->instanceRequestAdapter, missing);
    resolve(handle, "wgpuInstanceWaitAny", f->instanceWaitAny, missing);
    resolve(handle, "wgpuInstanceProcessEvents", f->instanceProcessEvents, missing);
    resolve(handle, "wgpuInstanceRelease", f->instanceRelease, missing);
    resolve(handle, "wgpuAdapterRequestDevice", f->adapterRequestDevice, missing);
    resolve(handle, "wgpuAdapterRelease", f->adapterRelease, missing);
    resolve(handle, "wgpuDeviceGetLimits", f->deviceGetLimits, missing);
    resolve(handle, "wgpuDeviceGetQueue", f->deviceGetQueue, missing);
    resolve(handle, "wgpuDeviceSetLoggingCallback", f->deviceSetLoggingCallback, missing);
    resolve(handle, "wgpuDeviceCreateBuffer", f->deviceCreateBuffer, missing);
    resolve(handle, "wgpuDeviceCreateBindGroupLayout", f->deviceCreateBindGroupLayout, missing);
    resolve(handle, "wgpuDeviceCreatePipelineLayout", f->deviceCreatePipelineLayout, missing);
    resolve(handle, "wgpuDeviceCreateShaderModule", f->deviceCreateShaderModule, missing);
    resolve(handle, "wgpuDeviceCreateComputePipeline", f->deviceCreateComputePipeline, missing);
    resolve(handle, "wgpuDeviceCreateBindGroup", f->deviceCreateBindGroup, missing);
    resolve(handle, "wgpuDeviceCreateCommandEncoder", f->deviceCreateCommandEncoder, missing);
    resolve(handle, "wgpuDeviceRelease", f->deviceRelease, missing);
    resolve(handle, "wgpuCommandEncoderBeginComputePass", f->commandEncoderBeginComputePass, missing);
    resolve(handle, "wgpuCommandEncoderCopyBufferToBuffer", f->commandEncoderCopyBufferToBuffer, missing);
    resolve(handle, "wgpuCommandEncoderFinish", f->commandEncoderFinish, missing);
    resolve(handle, "wgpuCommandEncoderRelease", f->commandEncoderRelease, missing);
    resolve(handle, "wgpuComputePassEncoderSetPipeline", f->computePassEncoderSetPipeline, missing);
    resolve(handle, "wgpuComputePassEncoderSetBindGroup", f->computePassEncoderSetBindGroup, missing);
    resolve(handle, "wgpuComputePassEncoderDispatchWorkgroups", f->computePassEncoderDispatchWorkgroups, missing);
    resolve(handle, "wgpuComputePassEncoderEnd", f->computePassEncoderEnd, missing);
    resolve(handle, "wgpuComputePassEncoderRelease", f->computePassEncoderRelease, missing);
    resolve(handle, "wgpuCommandBufferRelease", f->commandBufferRelease, missing);
    resolve(handle, "wgpuQueueSubmit", f->queueSubmit, missing);
    resolve(handle, "wgpuQueueWriteBuffer", f->queueWriteBuffer, missing);
    resolve(handle, "wgpuQueueOnSubmittedWorkDone", f->queueOnSubmittedWorkDone, missing);
    resolve(handle, "wgpuQueueRelease", f->queueRelease, missing);
    resolve(handle, "wgpuBufferMapAsync", f->bufferMapAsync, missing);
    resolve(handle, "wgpuBufferGetConstMappedRange", f->bufferGetConstMappedRange, missing);
    resolve(handle, "wgpuBufferUnmap", f->bufferUnmap, missing);
    resolve(handle, "wgpuBufferDestroy", f->bufferDestroy, missing);
    resolve(handle, "wgpuBufferRelease", f->bufferRelease, missing);
    resolve(handle, "wgpuBindGroupRelease", f->bindGroupRelease, missing);
    resolve(handle, "wgpuBindGroupLayoutRelease", f->bindGroupLayoutRelease, missing);
    resolve(handle, "wgpuPipelineLayoutRelease", f->pipelineLayoutRelease, missing);
    resolve(handle, "wgpuShaderModuleRelease", f->shaderModuleRelease, missing);
    resolve(handle, "wgpuComputePipelineRelease", f->computePipelineRelease, missing);
    // These two bypass resolve() because they are optional: they stay null without failing the
    // load, so callers must test them before use.
    f->adapterGetInfo = reinterpret_cast<decltype(f->adapterGetInfo)>(::dlsym(handle, "wgpuAdapterGetInfo"));
    f->adapterInfoFreeMembers =
        reinterpret_cast<decltype(f->adapterInfoFreeMembers)>(::dlsym(handle, "wgpuAdapterInfoFreeMembers"));
    if (!missing.empty())
        return nullptr;
    return f;
}
} // namespace

void setLibraryPath(const std::string& path)
{
    const std::lock_guard<std::mutex> guard(loaderLock());
    configuredPath() = path;
}

void setSharedDataFolder(const std::string& folder)
{
    const std::lock_guard<std::mutex> guard(loaderLock());
    sharedDataFolder() = folder;
}

const Functions* load(std::string& error)
{
    // Held through the search and the dlopen, so two threads cannot load the same path twice; a
    // setter called meanwhile waits.
    const std::lock_guard<std::mutex> guard(loaderLock());
    // Loaded libraries stay for the whole process: objects made from them may outlive any owner.
    static std::map<std::string, std::unique_ptr<Functions>> loaded;
    error.clear();
    for (const std::string& path : candidates())
    {
        // Only successes are stored. A path that failed is tried again at the next load(), so a
        // library installed later can still be found.
        if (const auto it = loaded.find(path); it != loaded.end())
            return it->second.get();
        // RTLD_NOW makes a library with unresolved dependencies fail here, not at its first call;
        // RTLD_LOCAL keeps its symbols from libraries loaded later.
        void* const handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
        {
            // dlerror describes the latest failure and clears it, so it is read once, before any
            // other dl call.
            const char* reason = ::dlerror();
            error += (error.empty() ? "" : "; ") + std::string(reason != nullptr ? reason : path.c_str());
            continue;
        }
        std::string missing;
        auto functions = resolveAll(handle, missing);
        if (functions == nullptr)
        {
            error += (error.empty() ? "" : "; ") + path + " lacks " + missing;
            ::dlclose(handle);
            continue;
        }
        // The map owns the table and its entries are never erased, so the pointer stays valid
        // across later calls. Reasons from earlier candidates remain in error, so callers must
        // judge success by the pointer.
        return (loaded[path] = std::move(functions)).get();
    }
    if (error.empty())
        error = std::string("no path to look for ") + libraryFileName;
    return nullptr;
}

std::string toString(WGPUStringView text)
{
    if (text.data == nullptr)
        return {};
    // The largest size_t marks a zero-terminated text, as view() writes it; any other length is
    // exact and the text need not end in a zero.
    if (text.length == static_cast<std::size_t>(-1))
        return std::string(text.data);
    return std::string(text.data, text.length);
}

} // namespace Ferrox::webgpu
