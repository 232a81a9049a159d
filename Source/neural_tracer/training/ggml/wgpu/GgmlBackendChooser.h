#pragma once

#include "neural_tracer/training/ggml/GgmlBackend.h"

/**
    The backend a training run computes on: the WebGPU backend when preferGpu is set and a WebGPU
    library, a hardware adapter and a device are there, otherwise the CPU backend (a software
    adapter trains many times slower than it). A fallback prints one line to standard error naming
    the reason. Never none. @worker
*/
ggml_backend* chooseTrainingBackend(bool preferGpu);

/** Lets chooseTrainingBackend take a software adapter as well, for runs that test the device kernels on one. */
void setTrainingOnSoftwareAdapters(bool accepted);
