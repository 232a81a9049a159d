#pragma once

#include "neural_tracer/training/ggml/GgmlBackend.h"

/**
    The backend a training run computes on: the WebGPU backend when preferGpu is set and a WebGPU
    library, adapter and device are there, otherwise the CPU backend. A fallback prints one line
    to standard error naming the reason. Never none. @worker
*/
ggml_backend* chooseTrainingBackend(bool preferGpu);
