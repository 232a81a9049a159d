#pragma once

/** The WGSL text shared by every kernel (bindings, parameter record, accessors). */
const char* ggml_wgpu_shader_prelude();
/** The named kernel's own WGSL text (entry point "kernel_" + name), or none when not built. */
const char* ggml_wgpu_kernel_source(const char* name);
