/*
 * Tries the WebGPU backend when asked and keeps it if its adapter is a hardware one or software
 * adapters have been accepted beforehand. Otherwise it releases that backend, reports the reason
 * and hands out the CPU backend.
 */
#include "neural_tracer/training/ggml/wgpu/GgmlBackendChooser.h"

#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<bool> softwareAdaptersAccepted { false };
} // namespace

void setTrainingOnSoftwareAdapters(bool accepted)
{
    softwareAdaptersAccepted = accepted;
}

ggml_backend* chooseTrainingBackend(bool preferGpu)
{
    if (preferGpu)
    {
        ggml_backend* const gpu = ggml_backend_wgpu_init();
        // The null test comes first because the adapter flag is read through the backend's
        // context.
        if (gpu != nullptr && (softwareAdaptersAccepted || !ggml_backend_wgpu_get_context(gpu)->software_adapter))
            return gpu;
        // A software adapter (a CPU Vulkan driver) trains many times slower than the CPU backend.
        const char* const reason = gpu != nullptr ? "the adapter is a software one" : ggml_wgpu_last_init_error();
        if (gpu != nullptr)
            ggml_backend_free(gpu);
        std::fprintf(stderr, "chooseTrainingBackend: WebGPU unavailable (%s), training on the CPU backend\n", reason);
        std::fflush(stderr);
    }
    return ggml_backend_cpu_init();
}
