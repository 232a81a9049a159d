#include "neural_tracer/training/ggml/wgpu/GgmlBackendChooser.h"

#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include <cstdio>

ggml_backend* chooseTrainingBackend(bool preferGpu)
{
    if (preferGpu)
    {
        if (ggml_backend* const gpu = ggml_backend_wgpu_init(); gpu != nullptr)
            return gpu;
        std::fprintf(stderr, "chooseTrainingBackend: WebGPU unavailable (%s), training on the CPU backend\n",
                     ggml_wgpu_last_init_error());
        std::fflush(stderr);
    }
    return ggml_backend_cpu_init();
}
