/*
 * Creates tensor records inside a context's memory pool and provides views, shape queries, element
 * access and naming for them. Creation funnels into ggml_new_tensor_impl, which decides whether
 * the data sits behind the record, in the scratch buffer, inside another tensor or nowhere yet.
 * Views, reshapes, permutes and transposes move no data: they make a second record over the same
 * bytes and change its shape or strides. The operations that record an op also keep their source
 * in src[0] and get a gradient tensor when the source has one, so ggml_set_param has to run before
 * such operations are built on a parameter. Element access goes through the byte strides in nb and
 * therefore works on rearranged views too.
 */
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "neural_tracer/training/ggml/GgmlContext.h"
#include "neural_tracer/training/ggml/GgmlHalfTables.h"
#include "neural_tracer/training/ggml/GgmlVec.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Rounds a row length up to the padding unit of its type. With a unit of 8, ne0 = 10 gives (10 +
// 7) / 8 * 8 = 16, while 16 stays 16.
std::size_t paddedElementCount(std::int64_t ne0, ggml_type type)
{
    const std::int64_t unit = ggml_row_pad_unit(type);
    return static_cast<std::size_t>((ne0 + unit - 1) / unit * unit);
}

// Each index is multiplied by its own byte stride, so permuted and transposed views resolve
// correctly. Nothing checks the indices: they must lie inside ne, and data must be set.
char* elementAddress(const ggml_tensor* tensor, int i0, int i1, int i2, int i3)
{
    return static_cast<char*>(tensor->data) + i0 * tensor->nb[0] + i1 * tensor->nb[1] + i2 * tensor->nb[2] +
           i3 * tensor->nb[3];
}

// The n-dimensional indices of logical element i (i0 fastest).
void unravelIndex(const ggml_tensor* tensor, int i, int (&index)[4])
{
    // Peels off the slowest dimension first and subtracts what it covers. For ne = {4, 3, 2, 1}
    // and i = 17: i3 = 17 / 24 = 0, i2 = 17 / 12 = 1, i1 = (17 - 12) / 4 = 1 and i0 = 17 - 12 - 4
    // = 1. Dimensions 0 to 2 must be non-zero, since their sizes are divisors.
    const std::int64_t ne0 = tensor->ne[0];
    const std::int64_t ne1 = tensor->ne[1];
    const std::int64_t ne2 = tensor->ne[2];
    const std::int64_t i3 = i / (ne2 * ne1 * ne0);
    const std::int64_t i2 = (i - i3 * ne2 * ne1 * ne0) / (ne1 * ne0);
    const std::int64_t i1 = (i - i3 * ne2 * ne1 * ne0 - i2 * ne1 * ne0) / ne0;
    const std::int64_t i0 = i - i3 * ne2 * ne1 * ne0 - i2 * ne1 * ne0 - i1 * ne0;
    index[0] = static_cast<int>(i0);
    index[1] = static_cast<int>(i1);
    index[2] = static_cast<int>(i2);
    index[3] = static_cast<int>(i3);
}

// The gradient is a new tensor with the type and shape of result, not a view, so it has its own
// storage and packed strides even where result is strided.
ggml_tensor* gradientIf(ggml_context* ctx, bool isNode, const ggml_tensor* result)
{
    return isNode ? ggml_dup_tensor(ctx, result) : nullptr;
}
} // namespace

// Creation ------------------------------------------------------------------------------------------

ggml_tensor* ggml_new_tensor_impl(ggml_context* ctx, ggml_type type, int n_dims, const std::int64_t* ne,
                                  ggml_tensor* view_src, std::size_t view_offs)
{
    // Beyond the four dimensions the record has no room; a reserved type id has no row size.
    GGML_ASSERT(n_dims >= 1 && n_dims <= GGML_MAX_DIMS);
    GGML_ASSERT(ggml_blck_size(type) > 0);

    // A view of a view is attached to the root that holds the data. Viewing at offset 64 a tensor
    // that itself starts at 128 gives offset 192 in the root. One step is enough, because every
    // record made here already names a root and not another view.
    if (view_src != NULL && view_src->view_src != NULL)
    {
        // The offset is added first, because the next statement replaces the pointer it is read
        // through.
        view_offs += view_src->view_offs;
        view_src = view_src->view_src;
    }

    // The first dimension is counted with its row padding; the others just multiply the row size.
    std::size_t data_size = ggml_padded_row_size(ne[0], ggml_type_size(type), type);
    for (int i = 1; i < n_dims; ++i)
        data_size *= static_cast<std::size_t>(ne[i]);

    // A view has to end within its root, so the combined offset is measured against the root's
    // size and not against the intermediate view's.
    GGML_ASSERT(view_src == NULL || data_size + view_offs <= ggml_nbytes(view_src));

    // A view of a tensor without data keeps a null pointer as well; its position is still known
    // from view_src and view_offs.
    void* data = nullptr;
    if (view_src != nullptr && view_src->data != nullptr)
        data = static_cast<char*>(view_src->data) + view_offs;

    // Only a tensor that is not a view, in a context that allocates, gets storage of its own. An
    // active scratch buffer then takes precedence over the pool.
    const bool ownData = view_src == nullptr && !ctx->no_alloc;
    const bool fromScratch = ownData && ctx->scratch.data != nullptr;
    // Tested before the pool is touched, so running out of scratch space leaves both the pool and
    // the scratch offset unchanged.
    if (fromScratch && ctx->scratch.offs + data_size > ctx->scratch.size)
    {
        std::printf("%s: not enough space in the scratch memory pool (needed %zu, available %zu)\n",
                    "ggml_new_tensor_impl", ctx->scratch.offs + data_size, ctx->scratch.size);
        return nullptr;
    }

    // Scratch tensors and views ask the pool for the record alone; in-pool data is requested
    // together with the record as one block.
    const std::size_t inPoolData = ownData && !fromScratch ? data_size : 0;
    ggml_object* const obj_new = ggml_new_object(ctx, GGML_OBJECT_TENSOR, sizeof(ggml_tensor) + inPoolData);
    if (obj_new == nullptr)
        return nullptr;

    // The record is built in place in the pool's memory, so the pool owns it and it must not be
    // deleted. The empty braces give the fields not assigned below, such as grad and src, their
    // initial values.
    auto* const tensor = new (static_cast<char*>(ctx->mem_buffer) + obj_new->offs) ggml_tensor {};
    if (fromScratch)
    {
        // The scratch offset moves only now, after the pool object was obtained; a failed
        // ggml_new_object therefore uses up no scratch space.
        data = static_cast<char*>(ctx->scratch.data) + ctx->scratch.offs;
        ctx->scratch.offs += data_size;
    }
    else if (inPoolData > 0 || (ownData && data_size == 0))
    {
        // Data starts directly behind the record. An empty tensor gets this address too, although
        // no bytes belong to it, so its pointer is non-null, unlike that of a tensor made under
        // no_alloc.
        data = tensor + 1;
    }

    tensor->type = type;
    tensor->backend = GGML_BACKEND_CPU;
    tensor->n_dims = n_dims;
    // Unused dimensions are 1, not 0, so products over all four sizes and loops over them work for
    // any n_dims.
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        tensor->ne[i] = i < n_dims ? ne[i] : 1;
    tensor->op = GGML_OP_NONE;
    tensor->view_src = view_src;
    tensor->view_offs = view_offs;
    tensor->data = data;

    // For block types nb[0] is the size of a whole block, not of an element. These are the packed
    // strides; view functions that need others overwrite them after creation.
    tensor->nb[0] = ggml_type_size(type);
    tensor->nb[1] = ggml_padded_row_size(tensor->ne[0], tensor->nb[0], type);
    tensor->nb[2] = tensor->nb[1] * static_cast<std::size_t>(tensor->ne[1]);
    tensor->nb[3] = tensor->nb[2] * static_cast<std::size_t>(tensor->ne[2]);

    ctx->n_objects++;
    return tensor;
}

ggml_tensor* ggml_new_tensor(ggml_context* ctx, ggml_type type, int n_dims, const std::int64_t* ne)
{
    return ggml_new_tensor_impl(ctx, type, n_dims, ne, nullptr, 0);
}

ggml_tensor* ggml_new_tensor_1d(ggml_context* ctx, ggml_type type, std::int64_t ne0)
{
    return ggml_new_tensor(ctx, type, 1, &ne0);
}

ggml_tensor* ggml_new_tensor_2d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1)
{
    const std::int64_t ne[2] = { ne0, ne1 };
    return ggml_new_tensor(ctx, type, 2, ne);
}

ggml_tensor* ggml_new_tensor_3d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2)
{
    const std::int64_t ne[3] = { ne0, ne1, ne2 };
    return ggml_new_tensor(ctx, type, 3, ne);
}

ggml_tensor* ggml_new_tensor_4d(ggml_context* ctx, ggml_type type, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                                std::int64_t ne3)
{
    const std::int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    return ggml_new_tensor(ctx, type, 4, ne);
}

ggml_tensor* ggml_new_f32(ggml_context* ctx, float value)
{
    // The value is written right away, so this tensor needs real storage in the pool even when the
    // context is set to no_alloc or is using scratch. The context has a single save slot for each
    // setting, so the saved section must not be nested.
    ctx->no_alloc_save = ctx->no_alloc;
    ctx->no_alloc = false;
    ctx->scratch_save = ctx->scratch;
    // A null data pointer is what turns the scratch path off in ggml_new_tensor_impl.
    ctx->scratch.data = nullptr;

    ggml_tensor* const tensor = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 1);

    // Restored before the result is checked, so a failed allocation does not leave the context in
    // the temporary mode.
    ctx->no_alloc = ctx->no_alloc_save;
    ctx->scratch = ctx->scratch_save;

    GGML_REQUIRE_TENSOR(tensor);
    ggml_set_f32(tensor, value);
    return tensor;
}

// Copies type and shape only; contents, strides, name and op of src are not carried over.
ggml_tensor* ggml_dup_tensor(ggml_context* ctx, const ggml_tensor* src)
{
    return GGML_REQUIRE_TENSOR(ggml_new_tensor(ctx, src->type, src->n_dims, src->ne));
}

// Views ---------------------------------------------------------------------------------------------

ggml_tensor* ggml_view_tensor(ggml_context* ctx, ggml_tensor* src)
{
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor_impl(ctx, src->type, src->n_dims, src->ne, src, 0));
    ggml_format_name(result, "%s (view)", src->name);
    // Creation filled in packed strides, which would address the wrong elements if src is itself
    // strided or permuted. No op, source or gradient is recorded here; ggml_permute and
    // ggml_transpose add those themselves.
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        result->nb[i] = src->nb[i];
    return result;
}

ggml_tensor* ggml_view_impl(ggml_context* ctx, ggml_tensor* a, int n_dims, const std::int64_t* ne, std::size_t offset)
{
    const bool isNode = a->grad != nullptr;
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor_impl(ctx, a->type, n_dims, ne, a, offset));
    ggml_format_name(result, "%s (view)", a->name);

    // Stored as 64 bits across two parameter slots, whatever the width of size_t. This is the
    // offset relative to a, while view_offs is relative to the root: for a starting at 128 and an
    // offset of 64, the parameters hold 64 and view_offs holds 192.
    const std::uint64_t offset64 = offset;
    static_assert(sizeof(offset64) == 2 * sizeof(result->op_params[0]));
    std::memcpy(result->op_params, &offset64, sizeof(offset64));

    result->op = GGML_OP_VIEW;
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = a;
    return result;
}

ggml_tensor* ggml_view_1d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::size_t offset)
{
    return ggml_view_impl(ctx, a, 1, &ne0, offset);
}

ggml_tensor* ggml_view_2d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::size_t nb1,
                          std::size_t offset)
{
    const std::int64_t ne[2] = { ne0, ne1 };
    ggml_tensor* const result = ggml_view_impl(ctx, a, 2, ne, offset);
    // Replaces the packed row stride, so a view can cut a window out of a wider matrix. For F32
    // rows 40 bytes apart, ne0 = 4, ne1 = 3, nb1 = 40 and offset = 8 select elements 2 to 5 of
    // three rows, and nb[2] becomes 120.
    result->nb[1] = nb1;
    result->nb[2] = result->nb[1] * static_cast<std::size_t>(ne1);
    result->nb[3] = result->nb[2];
    return result;
}

ggml_tensor* ggml_view_3d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                          std::size_t nb1, std::size_t nb2, std::size_t offset)
{
    const std::int64_t ne[3] = { ne0, ne1, ne2 };
    ggml_tensor* const result = ggml_view_impl(ctx, a, 3, ne, offset);
    // The caller supplies row and plane strides in bytes; nb[0] stays the type size, so elements
    // within a row remain adjacent.
    result->nb[1] = nb1;
    result->nb[2] = nb2;
    result->nb[3] = result->nb[2] * static_cast<std::size_t>(ne2);
    return result;
}

ggml_tensor* ggml_view_4d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                          std::int64_t ne3, std::size_t nb1, std::size_t nb2, std::size_t nb3, std::size_t offset)
{
    const std::int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    ggml_tensor* const result = ggml_view_impl(ctx, a, 4, ne, offset);
    result->nb[1] = nb1;
    result->nb[2] = nb2;
    result->nb[3] = nb3;
    return result;
}

namespace
{
// Lays new packed strides over the same bytes, which is why the callers first require a contiguous
// source and an equal element count. The size check in ggml_new_tensor_impl still applies: a shape
// whose row padding needs more bytes than the root has is refused.
ggml_tensor* reshapeView(ggml_context* ctx, ggml_tensor* a, int n_dims, const std::int64_t* ne)
{
    const bool isNode = a->grad != nullptr;
    ggml_tensor* const result = GGML_REQUIRE_TENSOR(ggml_new_tensor_impl(ctx, a->type, n_dims, ne, a, 0));
    ggml_format_name(result, "%s (reshaped)", a->name);
    result->op = GGML_OP_RESHAPE;
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = a;
    return result;
}
} // namespace

ggml_tensor* ggml_reshape(ggml_context* ctx, ggml_tensor* a, const ggml_tensor* b)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(ggml_nelements(a) == ggml_nelements(b));
    return reshapeView(ctx, a, b->n_dims, b->ne);
}

ggml_tensor* ggml_reshape_1d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    GGML_ASSERT(ggml_nelements(a) == ne0);
    return reshapeView(ctx, a, 1, &ne0);
}

ggml_tensor* ggml_reshape_2d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    // The check's text is reported as written.
    // clang-format off
    GGML_ASSERT(ggml_nelements(a) == ne0*ne1);
    // clang-format on
    const std::int64_t ne[2] = { ne0, ne1 };
    return reshapeView(ctx, a, 2, ne);
}

ggml_tensor* ggml_reshape_3d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    // The check's text is reported as written.
    // clang-format off
    GGML_ASSERT(ggml_nelements(a) == ne0*ne1*ne2);
    // clang-format on
    const std::int64_t ne[3] = { ne0, ne1, ne2 };
    return reshapeView(ctx, a, 3, ne);
}

ggml_tensor* ggml_reshape_4d(ggml_context* ctx, ggml_tensor* a, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2,
                             std::int64_t ne3)
{
    GGML_ASSERT(ggml_is_contiguous(a));
    // The check's text is reported as written.
    // clang-format off
    GGML_ASSERT(ggml_nelements(a) == ne0*ne1*ne2*ne3);
    // clang-format on
    const std::int64_t ne[4] = { ne0, ne1, ne2, ne3 };
    return reshapeView(ctx, a, 4, ne);
}

ggml_tensor* ggml_permute(ggml_context* ctx, ggml_tensor* a, int axis0, int axis1, int axis2, int axis3)
{
    GGML_ASSERT(axis0 >= 0 && axis0 < GGML_MAX_DIMS);
    GGML_ASSERT(axis1 >= 0 && axis1 < GGML_MAX_DIMS);
    GGML_ASSERT(axis2 >= 0 && axis2 < GGML_MAX_DIMS);
    GGML_ASSERT(axis3 >= 0 && axis3 < GGML_MAX_DIMS);

    // Together with the range checks, these six comparisons make the axes a rearrangement of 0 to
    // 3, so the loop below writes every slot of ne and nb exactly once.
    GGML_ASSERT(axis0 != axis1);
    GGML_ASSERT(axis0 != axis2);
    GGML_ASSERT(axis0 != axis3);
    GGML_ASSERT(axis1 != axis2);
    GGML_ASSERT(axis1 != axis3);
    GGML_ASSERT(axis2 != axis3);

    const bool isNode = a->grad != nullptr;
    ggml_tensor* const result = ggml_view_tensor(ctx, a);
    // Overwrites the "(view)" name set by ggml_view_tensor, starting from a's name so that the
    // suffixes do not pile up.
    ggml_format_name(result, "%s (permuted)", a->name);

    const int axes[GGML_MAX_DIMS] = { axis0, axis1, axis2, axis3 };
    // Axis k tells where dimension k of a goes, not where the result's dimension k comes from.
    // With ne = {4, 3, 2, 1} and axes 1, 2, 0, 3 the result has ne = {2, 4, 3, 1}. Size and stride
    // move together, so each element keeps its address.
    for (int k = 0; k < GGML_MAX_DIMS; ++k)
    {
        result->ne[axes[k]] = a->ne[k];
        result->nb[axes[k]] = a->nb[k];
    }

    result->op = GGML_OP_PERMUTE;
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = a;
    for (int k = 0; k < GGML_MAX_DIMS; ++k)
        result->op_params[k] = axes[k];
    return result;
}

ggml_tensor* ggml_transpose(ggml_context* ctx, ggml_tensor* a)
{
    const bool isNode = a->grad != nullptr;
    ggml_tensor* const result = ggml_view_tensor(ctx, a);
    ggml_format_name(result, "%s (transposed)", a->name);

    // Swaps the sizes and strides of the first two dimensions only. From ne {4, 3} and nb {4, 16}
    // the result has ne {3, 4} and nb {16, 4}; nb[0] > nb[1] is the sign ggml_is_transposed looks
    // for.
    result->ne[0] = a->ne[1];
    result->ne[1] = a->ne[0];
    result->nb[0] = a->nb[1];
    result->nb[1] = a->nb[0];

    result->op = GGML_OP_TRANSPOSE;
    // ggml_dup_tensor reads the sizes from result, so this has to come after the swap.
    result->grad = gradientIf(ctx, isNode, result);
    result->src[0] = a;
    return result;
}

// Queries -------------------------------------------------------------------------------------------

std::int64_t ggml_nelements(const ggml_tensor* tensor)
{
    return tensor->ne[0] * tensor->ne[1] * tensor->ne[2] * tensor->ne[3];
}

std::int64_t ggml_nelements_padded(const ggml_tensor* tensor)
{
    return static_cast<std::int64_t>(paddedElementCount(tensor->ne[0], tensor->type)) * tensor->ne[1] * tensor->ne[2] *
           tensor->ne[3];
}

std::int64_t ggml_nrows(const ggml_tensor* tensor)
{
    return tensor->ne[1] * tensor->ne[2] * tensor->ne[3];
}

std::size_t ggml_nbytes(const ggml_tensor* tensor)
{
    // Measures the span from the first byte to the end of the last row, gaps between rows
    // included. Block types divide because nb[0] covers a whole block: 64 q4_0 elements take 64 *
    // 18 / 32 = 36 bytes, and three such rows 36 bytes apart take 36 + 2 * 36 = 108.
    const int blck_size = ggml_blck_size(tensor->type);
    std::size_t nbytes = 0;
    if (blck_size == 1)
        nbytes = ggml_type_size(tensor->type) + (paddedElementCount(tensor->ne[0], tensor->type) - 1) * tensor->nb[0];
    else
        nbytes = static_cast<std::size_t>(tensor->ne[0]) * tensor->nb[0] / static_cast<std::size_t>(blck_size);
    for (int k = 1; k < GGML_MAX_DIMS; ++k)
        nbytes += static_cast<std::size_t>(tensor->ne[k] - 1) * tensor->nb[k];
    return nbytes;
}

std::size_t ggml_element_size(const ggml_tensor* tensor)
{
    return ggml_type_size(tensor->type);
}

bool ggml_is_contiguous(const ggml_tensor* tensor)
{
    // Compares with the strides creation would assign, so row padding counts as contiguous. The
    // strides are compared even for dimensions of size 1.
    return tensor->nb[0] == ggml_type_size(tensor->type) &&
           tensor->nb[1] == ggml_padded_row_size(tensor->ne[0], tensor->nb[0], tensor->type) &&
           tensor->nb[2] == tensor->nb[1] * static_cast<std::size_t>(tensor->ne[1]) &&
           tensor->nb[3] == tensor->nb[2] * static_cast<std::size_t>(tensor->ne[2]);
}

bool ggml_is_transposed(const ggml_tensor* tensor)
{
    return tensor->nb[0] > tensor->nb[1];
}

bool ggml_are_same_shape(const ggml_tensor* t0, const ggml_tensor* t1)
{
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        if (t0->ne[i] != t1->ne[i])
            return false;
    return true;
}

// True when whole copies of t0 tile t1 in every dimension: {2, 1, 1, 1} fits {4, 3, 1, 1}, but {3,
// 1, 1, 1} does not. A zero size in t0 is refused before it could become the divisor; a zero size
// in t1 passes.
bool ggml_can_repeat(const ggml_tensor* t0, const ggml_tensor* t1)
{
    for (int i = 0; i < GGML_MAX_DIMS; ++i)
        if (t0->ne[i] == 0 || t1->ne[i] % t0->ne[i] != 0)
            return false;
    return true;
}

bool ggml_can_repeat_rows(const ggml_tensor* t0, const ggml_tensor* t1)
{
    return t0->ne[0] == t1->ne[0] && ggml_can_repeat(t0, t1);
}

bool ggml_is_scalar(const ggml_tensor* tensor)
{
    return tensor->ne[0] == 1 && tensor->ne[1] == 1 && tensor->ne[2] == 1 && tensor->ne[3] == 1;
}

// The shape tests are inclusive: a scalar also counts as a vector, and a vector as a matrix.
bool ggml_is_vector(const ggml_tensor* tensor)
{
    return tensor->ne[1] == 1 && tensor->ne[2] == 1 && tensor->ne[3] == 1;
}

bool ggml_is_matrix(const ggml_tensor* tensor)
{
    return tensor->ne[2] == 1 && tensor->ne[3] == 1;
}

// Like ggml_is_contiguous but without the test of nb[1]: rows may be any distance apart, as long
// as elements are packed and planes follow one another.
bool ggml_is_padded_1d(const ggml_tensor* tensor)
{
    return tensor->nb[0] == ggml_type_size(tensor->type) &&
           tensor->nb[2] == tensor->nb[1] * static_cast<std::size_t>(tensor->ne[1]) &&
           tensor->nb[3] == tensor->nb[2] * static_cast<std::size_t>(tensor->ne[2]);
}

ggml_unary_op ggml_get_unary_op(const ggml_tensor* tensor)
{
    // The first parameter slot holds the function's id only for this op; other ops keep different
    // values there, such as a view's offset.
    GGML_ASSERT(tensor->op == GGML_OP_UNARY);
    return static_cast<ggml_unary_op>(tensor->op_params[0]);
}

// Element access ------------------------------------------------------------------------------------

float ggml_get_f32_nd(const ggml_tensor* tensor, int i0, int i1, int i2, int i3)
{
    const char* const p = elementAddress(tensor, i0, i1, i2, i3);
    switch (tensor->type)
    {
        case GGML_TYPE_F32:
        {
            float v = 0.0f;
            // Copying the bytes avoids reading through a pointer that may not be aligned for the
            // type.
            std::memcpy(&v, p, sizeof(v));
            return v;
        }
        case GGML_TYPE_F16:
        {
            ggml_fp16_t h = 0;
            std::memcpy(&h, p, sizeof(h));
            return ggml_lookup_fp16_to_fp32(h);
        }
        case GGML_TYPE_I8:
            return static_cast<float>(*reinterpret_cast<const std::int8_t*>(p));
        case GGML_TYPE_I16:
        {
            std::int16_t v = 0;
            std::memcpy(&v, p, sizeof(v));
            return static_cast<float>(v);
        }
        case GGML_TYPE_I32:
        {
            std::int32_t v = 0;
            std::memcpy(&v, p, sizeof(v));
            // A float holds integers exactly only up to 2^24, so 16777217 is read back as
            // 16777216.
            return static_cast<float>(v);
        }
        // Quantized types end here: their elements share a block and have no address of their own.
        default:
            GGML_ASSERT(false);
    }
}

void ggml_set_f32_nd(const ggml_tensor* tensor, int i0, int i1, int i2, int i3, float value)
{
    char* const p = elementAddress(tensor, i0, i1, i2, i3);
    switch (tensor->type)
    {
        case GGML_TYPE_F32:
            std::memcpy(p, &value, sizeof(value));
            break;
        case GGML_TYPE_F16:
        {
            const ggml_fp16_t h = ggml_fp32_to_fp16(value);
            std::memcpy(p, &h, sizeof(h));
            break;
        }
        // The integer cases drop the fraction, so 2.9 is stored as 2 and -2.9 as -2. The value
        // must fit the target type.
        case GGML_TYPE_I8:
            *reinterpret_cast<std::int8_t*>(p) = static_cast<std::int8_t>(value);
            break;
        case GGML_TYPE_I16:
        {
            const auto v = static_cast<std::int16_t>(value);
            std::memcpy(p, &v, sizeof(v));
            break;
        }
        case GGML_TYPE_I32:
        {
            const auto v = static_cast<std::int32_t>(value);
            std::memcpy(p, &v, sizeof(v));
            break;
        }
        default:
            GGML_ASSERT(false);
    }
}

// Takes i as a logical position, counted without row padding, so it gives the right element for
// strided and permuted tensors as well.
float ggml_get_f32_1d(const ggml_tensor* tensor, int i)
{
    int index[4];
    unravelIndex(tensor, i, index);
    return ggml_get_f32_nd(tensor, index[0], index[1], index[2], index[3]);
}

void ggml_set_f32_1d(const ggml_tensor* tensor, int i, float value)
{
    int index[4];
    unravelIndex(tensor, i, index);
    ggml_set_f32_nd(tensor, index[0], index[1], index[2], index[3], value);
}

namespace
{
// T must have the size of the tensor's element type. Rows are found through nb[1] alone, also
// across planes, so the tensor needs the layout that ggml_is_padded_1d describes. Padding at the
// end of a row is not written.
template <typename T>
void fillRows(ggml_tensor* tensor, T value)
{
    const auto n = static_cast<std::size_t>(tensor->ne[0]);
    for (std::int64_t r = 0; r < ggml_nrows(tensor); ++r)
    {
        char* const row = static_cast<char*>(tensor->data) + static_cast<std::size_t>(r) * tensor->nb[1];
        for (std::size_t i = 0; i < n; ++i)
            std::memcpy(row + i * sizeof(T), &value, sizeof(T));
    }
}
} // namespace

ggml_tensor* ggml_set_f32(ggml_tensor* tensor, float value)
{
    switch (tensor->type)
    {
        case GGML_TYPE_F32:
            for (std::int64_t r = 0; r < ggml_nrows(tensor); ++r)
                ggml_vec_set_f32(static_cast<int>(tensor->ne[0]),
                                 reinterpret_cast<float*>(static_cast<char*>(tensor->data) +
                                                          static_cast<std::size_t>(r) * tensor->nb[1]),
                                 value);
            break;
        case GGML_TYPE_F16:
            // The value is converted once here, and its bit pattern is then copied to each
            // element.
            fillRows(tensor, ggml_fp32_to_fp16(value));
            break;
        case GGML_TYPE_I8:
            fillRows(tensor, static_cast<std::int8_t>(value));
            break;
        case GGML_TYPE_I16:
            fillRows(tensor, static_cast<std::int16_t>(value));
            break;
        case GGML_TYPE_I32:
            fillRows(tensor, static_cast<std::int32_t>(value));
            break;
        default:
            GGML_ASSERT(false);
    }
    return tensor;
}

ggml_tensor* ggml_set_zero(ggml_tensor* tensor)
{
    // Clears the whole span given by ggml_nbytes, including the padding between rows. All-zero
    // bytes mean 0 for the float and integer types alike.
    std::memset(tensor->data, 0, ggml_nbytes(tensor));
    return tensor;
}

// Names and parameters ------------------------------------------------------------------------------

ggml_tensor* ggml_set_name(ggml_tensor* tensor, const char* name)
{
    std::strncpy(tensor->name, name, sizeof(tensor->name));
    // strncpy writes no terminator when the name fills the buffer, so the last byte is set by
    // hand; a longer name is cut off.
    tensor->name[sizeof(tensor->name) - 1] = '\0';
    return tensor;
}

const char* ggml_get_name(const ggml_tensor* tensor)
{
    return tensor->name;
}

ggml_tensor* ggml_format_name(ggml_tensor* tensor, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // Cuts off text that does not fit and still terminates it, so repeated suffixes cannot run
    // past the name field.
    std::vsnprintf(tensor->name, sizeof(tensor->name), fmt, args);
    va_end(args);
    return tensor;
}

void ggml_set_param(ggml_context* ctx, ggml_tensor* tensor)
{
    // Checked before anything changes, so a refused call leaves the tensor as it was.
    GGML_ASSERT(tensor->grad == NULL);
    // A non-null grad is what the view, reshape, permute and transpose functions test to decide
    // whether their result needs a gradient too. Results built before this call do not get one
    // afterwards.
    tensor->grad = ggml_dup_tensor(ctx, tensor);
    tensor->is_param = true;
}
