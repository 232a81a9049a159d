#pragma once

#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

// Shared by the context, the dispatch and the backend table; not part of the interface.

/** Formats and hands the message to the log hook; nothing without a hook. */
void ggml_wgpu_log(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/** Waits, bounded by the context's time-out, for the map callback. True when the map succeeded. */
bool ggml_wgpu_wait_for_map(ggml_wgpu_context* ctx);

/** Throws ggml_error, with the device's message in ctx->failure, when a device error is pending. */
void ggml_wgpu_check_device(ggml_wgpu_context* ctx);
