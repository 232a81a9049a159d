#pragma once

#include "neural_tracer/training/ggml/GgmlAssert.h"
#include "neural_tracer/training/ggml/GgmlOps.h"
#include "neural_tracer/training/ggml/GgmlTypes.h"

#include <cstddef>
#include <cstdint>

/**
    Contexts, tensors and views of the tensor library.

    A context owns a memory pool sized up front; every tensor record (and, unless the context was
    made with no_alloc, its data) is carved from it by a bump of the pool's end, so building a
    graph allocates nothing else. A context and its tensors belong to one thread at a time; only
    ggml_init and ggml_free synchronise (a process-wide spin lock).

    Shapes are ne[] (elements per dimension, dimension 0 fastest) and nb[] (byte strides). Rows
    are padded: nb[1] of a fresh tensor is ggml_padded_row_size(ne[0]), so every F32, F16 and I32
    row starts on a 16-byte boundary, and "contiguous" means packed with padded rows.

    Checks throw ggml_error through the failure handler (see GgmlAssert.h); every function below
    that names a checked condition throws when it fails.
*/

inline constexpr int GGML_MAX_DIMS = 4;
inline constexpr int GGML_MAX_SRC = 6;
inline constexpr int GGML_MAX_OP_PARAMS = 32;
inline constexpr int GGML_MAX_NAME = 64;
inline constexpr int GGML_MAX_CONTEXTS = 64;
inline constexpr std::size_t GGML_MEM_ALIGN = 16;

/** Where a tensor's data lives. */
enum ggml_backend_type : std::int32_t
{
    GGML_BACKEND_CPU = 0,
};

struct ggml_backend_buffer;
struct ggml_context;

/** Kinds of objects in a context's pool. */
enum ggml_object_type : std::int32_t
{
    GGML_OBJECT_TENSOR = 0,
    GGML_OBJECT_GRAPH = 1,
    GGML_OBJECT_WORK_BUFFER = 2,
};

/** The 32-byte header in front of each object's payload in a pool. */
struct ggml_object
{
    std::size_t offs; // payload offset from the pool start
    std::size_t size; // payload bytes, a multiple of GGML_MEM_ALIGN
    ggml_object* next;
    ggml_object_type type;
};

inline constexpr std::size_t GGML_OBJECT_SIZE = sizeof(ggml_object);
static_assert(GGML_OBJECT_SIZE == 32);

/** The tensor record. Its size is a multiple of 16, so data placed right after it is aligned. */
struct alignas(GGML_MEM_ALIGN) ggml_tensor
{
    ggml_type type;
    ggml_backend_type backend;
    ggml_backend_buffer* buffer;
    int n_dims;
    std::int64_t ne[GGML_MAX_DIMS];
    std::size_t nb[GGML_MAX_DIMS];
    ggml_op op;
    std::int32_t op_params[GGML_MAX_OP_PARAMS / sizeof(std::int32_t)];
    bool is_param;
    ggml_tensor* grad;
    ggml_tensor* src[GGML_MAX_SRC];
    int perf_runs;
    std::int64_t perf_cycles;
    std::int64_t perf_time_us;
    ggml_tensor* view_src; // never itself a view
    std::size_t view_offs;
    void* data;
    char name[GGML_MAX_NAME];
    void* extra;
};

/** A scratch buffer for tensor data: offs bytes of size used; data none means no buffer. */
struct ggml_scratch
{
    std::size_t offs;
    std::size_t size;
    void* data;
};

/** Parameters of ggml_init. */
struct ggml_init_params
{
    std::size_t mem_size; // pool bytes; 0 gives a 16-byte pool
    void* mem_buffer;     // caller's pool (16-byte aligned, not freed), or none to allocate one
    bool no_alloc;        // tensors get no data (a graph allocator places them later)
};

// Contexts --------------------------------------------------------------------------------------

/**
    Creates a context in the lowest free of the 64 process-wide slots, or returns none when all
    are used. The first call of the process fills the half-precision tables. A caller buffer keeps
    its given size; an allocated pool is rounded up to a multiple of 16 bytes. @anyThread
*/
ggml_context* ggml_init(ggml_init_params params);

/** Releases the context's slot and its pool when owned; all its tensors die. Unknown pointers are ignored. @anyThread
 */
void ggml_free(ggml_context* ctx);

/** Pool bytes. */
std::size_t ggml_get_mem_size(const ggml_context* ctx);
/** Pool bytes used by the objects so far (headers included). */
std::size_t ggml_used_mem(const ggml_context* ctx);
/** The pool's first byte. */
void* ggml_get_mem_buffer(const ggml_context* ctx);
/** Whether new tensors get no data. */
bool ggml_get_no_alloc(const ggml_context* ctx);
void ggml_set_no_alloc(ggml_context* ctx, bool no_alloc);
/** Sets the scratch buffer for tensor data (data none to stop); returns the previous one's used bytes. */
std::size_t ggml_set_scratch(ggml_context* ctx, ggml_scratch scratch);

/**
    A new object whose payload has at least size bytes (rounded up to 16), or none when the pool
    cannot hold it (after printing "ggml_new_object: not enough space in the context's memory
    pool (needed N, available M)" to standard output).
*/
ggml_object* ggml_new_object(ggml_context* ctx, ggml_object_type type, std::size_t size);

// Tensor creation ---------------------------------------------------------------------------------

/**
    The one creator: a tensor of n_dims (1 to 4) dimensions, op NONE, no sources, no gradient and
    an empty name. With view_src it views that tensor's memory at view_offs (a view of a view
    refers to the owner, the offsets added; checks "view_src == NULL || data_size + view_offs <=
    ggml_nbytes(view_src)"). Otherwise its data follows the record in the pool, comes from the
    scratch buffer, or is none in a no_alloc context. Returns none when the pool or the scratch
    buffer is full (after printing why); the builders turn that into the check "tensor != NULL".
*/
ggml_tensor* ggml_new_tensor_impl(ggml_context* ctx, ggml_type type, int n_dims, const std::int64_t* ne,
                                  ggml_tensor* view_src, std::size_t view_offs);
ggml_tensor* ggml_new_tensor(ggml_context* ctx, ggml_type type, int n_dims, const std::int64_t* ne);
ggml_tensor* ggml_new_tensor_1d(ggml_context* ctx, ggml_type type, std::int64_t ne0);
ggml_tensor* ggml_new_tensor_2d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1);
ggml_tensor* ggml_new_tensor_3d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1,
                                std::int64_t ne2);
ggml_tensor* ggml_new_tensor_4d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                                std::int64_t ne3);

/** A one-element F32 tensor holding value, with data in the pool even in a no_alloc or scratch context. */
ggml_tensor* ggml_new_f32(ggml_context* ctx, float value);

/** A new tensor of a's type, n_dims and ne with its own data. Checks "tensor != NULL". */
ggml_tensor* ggml_dup_tensor(ggml_context* ctx, const ggml_tensor* src);

/** A view of all of a with a's shape and strides, named "<a> (view)", op NONE. Checks "tensor != NULL". */
ggml_tensor* ggml_view_tensor(ggml_context* ctx, ggml_tensor* src);

/**
    VIEW of part of a at a byte offset (op_params words 0 and 1 hold the 64-bit offset), with the
    strides of a fresh tensor of ne (the 2d to 4d forms then set nb[1..]). Named "<a> (view)";
    a gradient when a has one.
*/
ggml_tensor* ggml_view_impl(ggml_context* ctx, ggml_tensor* a, int n_dims, const std::int64_t* ne, std::size_t offset);
ggml_tensor* ggml_view_1d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::size_t offset);
ggml_tensor* ggml_view_2d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::size_t nb1,
                          std::size_t offset);
ggml_tensor* ggml_view_3d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                          std::size_t nb1, std::size_t nb2, std::size_t offset);
ggml_tensor* ggml_view_4d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                          std::int64_t ne3, std::size_t nb1, std::size_t nb2, std::size_t nb3, std::size_t offset);

/**
    RESHAPE: a view of a contiguous a with b's shape (or the given one), named "<a> (reshaped)";
    data never moves, so padding may become elements. Checks "ggml_is_contiguous(a)" and that the
    element counts agree.
*/
ggml_tensor* ggml_reshape(ggml_context* ctx, ggml_tensor* a, const ggml_tensor* b);
ggml_tensor* ggml_reshape_1d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0);
ggml_tensor* ggml_reshape_2d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1);
ggml_tensor* ggml_reshape_3d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2);
ggml_tensor* ggml_reshape_4d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                             std::int64_t ne3);

/**
    PERMUTE: a view whose dimension axis_k is a's dimension k, named "<a> (permuted)", op_params
    the four axes. Checks each axis in [0, GGML_MAX_DIMS) and that all four differ.
*/
ggml_tensor* ggml_permute(ggml_context* ctx, ggml_tensor* a, int axis0, int axis1, int axis2, int axis3);

/** TRANSPOSE: a view with dimensions 0 and 1 swapped, named "<a> (transposed)". */
ggml_tensor* ggml_transpose(ggml_context* ctx, ggml_tensor* a);

// Queries -----------------------------------------------------------------------------------------

std::int64_t ggml_nelements(const ggml_tensor* tensor);
/** Elements with ne[0] rounded up to the padding unit (8 for F16, 4 for every other type). */
std::int64_t ggml_nelements_padded(const ggml_tensor* tensor);
/** Rows: ne[1] * ne[2] * ne[3]. */
std::int64_t ggml_nrows(const ggml_tensor* tensor);
/** Bytes from the first element to the end of the last padded row. */
std::size_t ggml_nbytes(const ggml_tensor* tensor);
/** Bytes of one element (of one block for the block types). */
std::size_t ggml_element_size(const ggml_tensor* tensor);

/** Packed with padded rows: nb[0] the type size, nb[1] the padded row size, nb[2], nb[3] dense. */
bool ggml_is_contiguous(const ggml_tensor* tensor);
bool ggml_is_transposed(const ggml_tensor* tensor);
bool ggml_are_same_shape(const ggml_tensor* t0, const ggml_tensor* t1);
/** Every t1->ne[i] is a multiple of t0->ne[i]: t0 tiles t1. */
bool ggml_can_repeat(const ggml_tensor* t0, const ggml_tensor* t1);
/** Equal ne[0] and ggml_can_repeat. */
bool ggml_can_repeat_rows(const ggml_tensor* t0, const ggml_tensor* t1);
bool ggml_is_scalar(const ggml_tensor* tensor);
bool ggml_is_vector(const ggml_tensor* tensor);
bool ggml_is_matrix(const ggml_tensor* tensor);
/** nb[0] the type size and dense planes; rows may have any stride. */
bool ggml_is_padded_1d(const ggml_tensor* tensor);

/** The sub-operation of a GGML_OP_UNARY tensor. Checks "tensor->op == GGML_OP_UNARY". */
ggml_unary_op ggml_get_unary_op(const ggml_tensor* tensor);

// Element access (F32, F16, I8, I16 and I32; any other type fails the check "false") ------------

float ggml_get_f32_nd(const ggml_tensor* tensor, int i0, int i1, int i2, int i3);
void ggml_set_f32_nd(const ggml_tensor* tensor, int i0, int i1, int i2, int i3, float value);
/** Element i in logical order, i0 fastest (padding is skipped). */
float ggml_get_f32_1d(const ggml_tensor* tensor, int i);
void ggml_set_f32_1d(const ggml_tensor* tensor, int i, float value);
/** Sets the first ne[0] elements of each of the ne[1] * ne[2] * ne[3] rows (stride nb[1]); padding keeps its bytes. */
ggml_tensor* ggml_set_f32(ggml_tensor* tensor, float value);
/** Zeroes ggml_nbytes bytes from data, padding included. */
ggml_tensor* ggml_set_zero(ggml_tensor* tensor);

// Names and parameters ----------------------------------------------------------------------------

/** Keeps at most 63 characters of name. */
ggml_tensor* ggml_set_name(ggml_tensor* tensor, const char* name);
const char* ggml_get_name(const ggml_tensor* tensor);
/** printf-style name, cut to 63 characters. */
ggml_tensor* ggml_format_name(ggml_tensor* tensor, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/** Marks tensor trainable and gives it a gradient of its type and shape. Checks "tensor->grad == NULL". */
void ggml_set_param(ggml_context* ctx, ggml_tensor* tensor);
