#pragma once

#include "neural_tracer/training/ggml/GgmlBackend.h"

#include <cstddef>
#include <cstdint>

/**
    The graph allocator: places the data of a graph's tensors in one backend buffer, each just
    before its first use, and returns a tensor's range to the free list after its last consumer.

    @code
    ggml_allocr* measure = ggml_allocr_new_measure(256);
    const std::size_t needed = ggml_allocr_alloc_graph(measure, &gb, 1, nullptr, nullptr);
    ggml_allocr_free(measure);
    // build the graphs again in a fresh no_alloc context, then:
    ggml_backend_buffer* buffer = ggml_backend_alloc_buffer(cpu, needed);
    ggml_allocr* alloc = ggml_allocr_new_from_buffer(buffer);
    ggml_allocr_alloc_graph(alloc, &gb, 1, nullptr, nullptr);
    @endcode

    Measure mode places on a fictitious range from address 0x1000 and writes nothing; its peak
    is the size the same placement needs in a real buffer. An allocator belongs to one thread at a
    time. Failed checks throw ggml_error.
*/

inline constexpr int GGML_ALLOCR_MAX_FREE_BLOCKS = 256;

struct ggml_allocr_free_block
{
    void* addr;
    std::size_t size;
};

struct ggml_allocr_hash_node
{
    ggml_tensor* t;
    int n_children; // consumers that have not run yet
    int n_views;    // views of the tensor still alive
};

struct ggml_allocr
{
    ggml_backend_buffer* buffer;
    bool buffer_owned;
    void* data;
    std::size_t alignment;
    int n_free_blocks;
    ggml_allocr_free_block free_blocks[GGML_ALLOCR_MAX_FREE_BLOCKS]; // sorted by address
    ggml_allocr_hash_node hash_table[GGML_GRAPH_HASHTABLE_SIZE];
    std::size_t max_size;        // the largest end offset from data of any placement
    std::size_t max_tensor_size; // the largest single placement (aligned)
    bool measure;
};

/** An allocator over caller memory (wrapped in a CPU buffer the allocator owns; the memory is not freed). */
ggml_allocr* ggml_allocr_new(void* data, std::size_t size, std::size_t alignment);
/** A measuring allocator over the fictitious range [0x1000, 2^64 - 1). */
ggml_allocr* ggml_allocr_new_measure(std::size_t alignment);
/** An allocator over a backend buffer (not owned), with its backend's alignment. */
ggml_allocr* ggml_allocr_new_from_buffer(ggml_backend_buffer* buffer);
/** Frees the buffer when owned, then the allocator. */
void ggml_allocr_free(ggml_allocr* alloc);

bool ggml_allocr_is_measure(const ggml_allocr* alloc);
std::size_t ggml_allocr_max_size(const ggml_allocr* alloc);
std::size_t ggml_allocr_max_tensor_size(const ggml_allocr* alloc);

/**
    Places one tensor (best fit, the higher address among equal blocks). Checks
    "!ggml_is_view(tensor)" and "tensor->data == NULL"; when nothing fits prints the needed size
    and the largest block and fails "!\"not enough space in the buffer\"".
*/
void ggml_allocr_alloc(ggml_allocr* alloc, ggml_tensor* tensor);

/** Returns the tensor's range to the free list (merging with neighbours); tensors of other buffers are left alone. */
void ggml_allocr_free_tensor(ggml_allocr* alloc, ggml_tensor* tensor);

/**
    Places every tensor of n_graphs graphs in order and returns max_size. inputs and outputs are
    none or one list per graph, each none or ended by none: inputs are placed first, outputs freed
    at the end of their graph. The Adam state of every SPECIAL_ADAM_STEP node is placed first (and,
    unless measuring, the moments zeroed and the working copy filled from the parameter).
*/
std::size_t ggml_allocr_alloc_graph(ggml_allocr* alloc, ggml_cgraph** graphs, int n_graphs, ggml_tensor*** inputs,
                                    ggml_tensor*** outputs);
