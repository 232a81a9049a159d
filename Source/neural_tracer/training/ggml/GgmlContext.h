#pragma once

#include "neural_tracer/training/ggml/GgmlTensor.h"

// Private to the tensor library: the context record. Callers hold it only by pointer.
struct ggml_context
{
    std::size_t mem_size;
    void* mem_buffer;
    bool mem_buffer_owned;
    bool no_alloc;
    bool no_alloc_save; // no_alloc while ggml_new_f32 forces data
    int n_objects;
    ggml_object* objects_begin;
    ggml_object* objects_end;
    ggml_scratch scratch;
    ggml_scratch scratch_save; // the scratch buffer while ggml_new_f32 bypasses it
};

/**
    The builders' check that a result could be created: fails "tensor != NULL" (reported at the
    caller's line, through GGML_REQUIRE_TENSOR) when the pool was full, and passes the tensor through otherwise.
*/
inline ggml_tensor* ggml_require_tensor(ggml_tensor* tensor, const char* file, int line)
{
    if (tensor == nullptr)
        ggml_assert_failed(file, line, "tensor != NULL");
    return tensor;
}

#define GGML_REQUIRE_TENSOR(tensor) ggml_require_tensor((tensor), GGML_SOURCE_FILE, __LINE__)
