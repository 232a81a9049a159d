#pragma once

#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include <cstdint>
#include <string>

// Shared by the context, the dispatch and the backend table; not part of the interface.

/** Formats and hands the message to the log hook; nothing without a hook. */
void ggml_wgpu_log(int level, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/** One buffer map in flight; the callback owns it once its wait has given up. */
struct ggml_wgpu_map_request
{
    ggml_wgpu_context* ctx;
    bool finished = false;
    bool abandoned = false;
    std::uint32_t status = 0;
    std::string message;
};

/**
    Waits, bounded by the context's time-out, for the request's map callback and consumes the map
    flag. True when the map succeeded; otherwise ctx->failure says why.
*/
bool ggml_wgpu_wait_for_map(ggml_wgpu_context* ctx, ggml_wgpu_map_request* request);

/** Throws ggml_error, with the device's message in ctx->failure, when a device error is pending. */
void ggml_wgpu_check_device(ggml_wgpu_context* ctx);
