/*
 * Places the tensors of one or more graphs in a single buffer and reuses a range once its last
 * reader has been handled. A first pass counts readers and views per tensor in a hash table; a
 * second walks the nodes in order, allocating outputs and releasing inputs whose counts reach
 * zero. The free list is kept sorted by address with touching ranges merged. Run with a measuring
 * allocator, the same walk touches no tensor memory and yields the buffer size needed, so both
 * runs must make the same placement decisions.
 */
#include "neural_tracer/training/ggml/GgmlAlloc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>

namespace
{
constexpr std::size_t hashSize = GGML_GRAPH_HASHTABLE_SIZE;
// Not zero, because a non-null data pointer is what marks a tensor as placed.
constexpr std::uintptr_t measureBase = 0x1000;

// Block ends are computed as integers: the measure range reaches the top of the address space,
// where pointer arithmetic would overflow.
std::uintptr_t addressOf(const void* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

std::uintptr_t endOf(const ggml_allocr_free_block& block)
{
    return addressOf(block.addr) + block.size;
}

bool ggml_is_view(const ggml_tensor* t)
{
    return t->view_src != nullptr;
}

// Rounds up to a multiple of the alignment: 100 bytes at alignment 32 become 128. Allocation and
// release both use it, so a range returns with exactly the size it was taken with.
std::size_t alignedSize(const ggml_allocr* alloc, ggml_tensor* tensor)
{
    const std::size_t size = ggml_backend_buffer_get_alloc_size(alloc->buffer, tensor);
    return (size + alloc->alignment - 1) / alloc->alignment * alloc->alignment;
}

void reset(ggml_allocr* alloc)
{
    const auto address = reinterpret_cast<std::uintptr_t>(alloc->data);
    // The outer modulo turns a full alignment into 0 when the base is already aligned.
    const std::size_t off = (alloc->alignment - address % alloc->alignment) % alloc->alignment;
    alloc->n_free_blocks = 1;
    alloc->free_blocks[0].addr = reinterpret_cast<void*>(address + off);
    alloc->free_blocks[0].size = alloc->buffer->size - off;
    alloc->max_size = 0;
    alloc->max_tensor_size = 0;
    std::memset(alloc->hash_table, 0, sizeof(alloc->hash_table));
}

ggml_allocr* newAllocator(ggml_backend_buffer* buffer, bool owned, std::size_t alignment, bool measure)
{
    GGML_ASSERT(alignment > 0);
    auto* const alloc = new ggml_allocr;
    alloc->buffer = buffer;
    alloc->buffer_owned = owned;
    alloc->data = ggml_backend_buffer_get_base(buffer);
    alloc->alignment = alignment;
    alloc->measure = measure;
    reset(alloc);
    return alloc;
}

// Finds the tensor's entry by linear probing, or claims the first empty slot for it. Entries are
// not removed one by one, so a probe may stop at an empty slot. New entries start with zero counts
// because the table is cleared before each graph allocation.
ggml_allocr_hash_node* hashGet(ggml_allocr* alloc, ggml_tensor* t)
{
    const std::size_t home = reinterpret_cast<std::uintptr_t>(t) % hashSize;
    std::size_t i = home;
    do
    {
        ggml_allocr_hash_node& slot = alloc->hash_table[i];
        if (slot.t == t)
            return &slot;
        if (slot.t == nullptr)
        {
            slot.t = t;
            return &slot;
        }
        i = (i + 1) % hashSize;
    } while (i != home);
    GGML_ASSERT(false);
}

// The source must have its address already, as the view's is derived from it.
void initView(ggml_allocr* alloc, ggml_tensor* view)
{
    view->backend = view->view_src->backend;
    view->buffer = view->view_src->buffer;
    view->data = static_cast<char*>(view->view_src->data) + view->view_offs;
    ggml_backend_buffer_init_tensor(alloc->buffer, view);
}

// Does nothing for a tensor that has data, so it can be called for every use of it. A view takes
// no range of its own; its source is placed first, through further views if need be.
void allocateNode(ggml_allocr* alloc, ggml_tensor* node)
{
    if (node->data != nullptr)
        return;
    if (ggml_is_view(node))
    {
        allocateNode(alloc, node->view_src);
        initView(alloc, node);
        return;
    }
    ggml_allocr_alloc(alloc, node);
}

// Goes element by element through the float accessors, which converts a parameter of another type
// to F32.
void copyParameter(ggml_tensor* dst, const ggml_tensor* src)
{
    for (int i0 = 0; i0 < src->ne[0]; ++i0)
        for (int i1 = 0; i1 < src->ne[1]; ++i1)
            for (int i2 = 0; i2 < src->ne[2]; ++i2)
                for (int i3 = 0; i3 < src->ne[3]; ++i3)
                    ggml_set_f32_nd(dst, i0, i1, i2, i3, ggml_get_f32_nd(src, i0, i1, i2, i3));
}

void countGraph(ggml_allocr* alloc, ggml_cgraph* graph)
{
    for (int i = 0; i < graph->n_nodes; ++i)
    {
        ggml_tensor* const node = graph->nodes[i];
        if (node->op == GGML_OP_SPECIAL_ADAM_STEP)
        {
            // The optimiser state takes its ranges before anything else of the pass.
            for (int k = 2; k <= 4; ++k)
                if (node->src[k] != nullptr)
                    ggml_allocr_alloc(alloc, node->src[k]);
            if (!alloc->measure)
            {
                ggml_set_zero(node->src[2]);
                ggml_set_zero(node->src[3]);
                if (node->src[4] != nullptr)
                    copyParameter(node->src[4], node->src[0]);
            }
        }
        if (ggml_is_view(node))
        {
            hashGet(alloc, node->view_src)->n_views += 1;
            if (node->buffer == nullptr && node->data != nullptr)
                initView(alloc, node);
        }
        // Source lists may have gaps (a mixed convolution without bias): every slot counts.
        for (ggml_tensor* parent : node->src)
        {
            if (parent == nullptr)
                continue;
            // A parent used in two slots of a node counts twice, and placeGraph also subtracts
            // once per slot, so the count reaches zero only at its last use.
            hashGet(alloc, parent)->n_children += 1;
            if (ggml_is_view(parent) && parent->buffer == nullptr && parent->data != nullptr)
                initView(alloc, parent);
        }
    }
}

void placeGraph(ggml_allocr* alloc, ggml_cgraph* graph, ggml_tensor** inputs, ggml_tensor** outputs)
{
    if (inputs != nullptr)
        for (ggml_tensor** in = inputs; *in != nullptr; ++in)
            allocateNode(alloc, *in);

    for (int i = 0; i < graph->n_nodes; ++i)
    {
        ggml_tensor* const node = graph->nodes[i];
        // Tensors that are not nodes themselves, such as constants, get their range here on first
        // use.
        for (ggml_tensor* parent : node->src)
        {
            if (parent == nullptr)
                continue;
            allocateNode(alloc, parent);
        }
        // The output is placed before any input is released, so a newly allocated result cannot
        // overlap what the node is reading.
        allocateNode(alloc, node);

        for (ggml_tensor* parent : node->src)
        {
            if (parent == nullptr)
                continue;
            ggml_allocr_hash_node* const p = hashGet(alloc, parent);
            p->n_children -= 1;
            if (p->n_children != 0 || p->n_views != 0)
                continue;
            if (ggml_is_view(parent))
            {
                // A view's memory belongs to its source, so the source is released once its last
                // view and last reader are done. If v views a and w reads v, a survives v because
                // one view is left, and is released after w. The address comparison keeps the
                // range when the node itself works in it.
                ggml_tensor* const owner = parent->view_src;
                ggml_allocr_hash_node* const o = hashGet(alloc, owner);
                o->n_views -= 1;
                if (o->n_views == 0 && o->n_children == 0 && owner->data != node->data)
                    ggml_allocr_free_tensor(alloc, owner);
            }
            else if (parent->data != node->data)
                ggml_allocr_free_tensor(alloc, parent);
        }
    }

    // Outputs are released after the whole graph, which lets later graphs in the same call reuse
    // their ranges.
    if (outputs != nullptr)
        for (ggml_tensor** out = outputs; *out != nullptr; ++out)
            ggml_allocr_free_tensor(alloc, *out);
}
} // namespace

ggml_allocr* ggml_allocr_new(void* data, std::size_t size, std::size_t alignment)
{
    return newAllocator(ggml_backend_cpu_buffer_from_ptr(nullptr, data, size), true, alignment, false);
}

ggml_allocr* ggml_allocr_new_measure(std::size_t alignment)
{
    // The size is chosen so that the range ends exactly at the highest address without wrapping
    // round.
    ggml_allocr* const alloc = ggml_allocr_new(reinterpret_cast<void*>(measureBase),
                                               std::numeric_limits<std::size_t>::max() - measureBase, alignment);
    alloc->measure = true;
    return alloc;
}

ggml_allocr* ggml_allocr_new_from_buffer(ggml_backend_buffer* buffer)
{
    return newAllocator(buffer, false, ggml_backend_buffer_get_alignment(buffer), false);
}

void ggml_allocr_free(ggml_allocr* alloc)
{
    if (alloc == nullptr)
        return;
    if (alloc->buffer_owned)
        ggml_backend_buffer_free(alloc->buffer);
    delete alloc;
}

bool ggml_allocr_is_measure(const ggml_allocr* alloc)
{
    return alloc->measure;
}

// The highest end offset reached since reset, not the sum of the tensor sizes; releasing a tensor
// does not lower it.
std::size_t ggml_allocr_max_size(const ggml_allocr* alloc)
{
    return alloc->max_size;
}

std::size_t ggml_allocr_max_tensor_size(const ggml_allocr* alloc)
{
    return alloc->max_tensor_size;
}

void ggml_allocr_alloc(ggml_allocr* alloc, ggml_tensor* tensor)
{
    GGML_ASSERT(!ggml_is_view(tensor));
    GGML_ASSERT(tensor->data == NULL);

    const std::size_t size = alignedSize(alloc, tensor);

    // Best fit among all blocks but the last, the later of equal sizes; the last block (the rest
    // of the buffer) only when nothing else fits.
    std::size_t largest = 0;
    int best = -1;
    for (int i = 0; i < alloc->n_free_blocks - 1; ++i)
    {
        const std::size_t blockSize = alloc->free_blocks[i].size;
        largest = std::max(largest, blockSize);
        // With free blocks of 256, 128 and 128 bytes before the last one, a request for 128 takes
        // the third.
        if (blockSize >= size && (best < 0 || blockSize <= alloc->free_blocks[best].size))
            best = i;
    }
    if (best < 0)
    {
        const int last = alloc->n_free_blocks - 1;
        const std::size_t lastSize = last >= 0 ? alloc->free_blocks[last].size : 0;
        largest = std::max(largest, lastSize);
        if (last >= 0 && lastSize >= size)
            best = last;
        else
        {
            std::fprintf(stderr, "%s: not enough space in the buffer (needed %zu, largest block available %zu)\n",
                         "ggml_allocr_alloc", size, largest);
            GGML_ASSERT(!"not enough space in the buffer");
        }
    }

    ggml_allocr_free_block& block = alloc->free_blocks[best];
    void* const addr = block.addr;
    // Taking from the front leaves the remainder at the same list position, so the address order
    // holds.
    block.addr = reinterpret_cast<void*>(addressOf(block.addr) + size);
    block.size -= size;
    // An emptied tail stays as the (zero-sized) last block, so that a real buffer of the measured
    // size keeps the measuring pass's notion of "the rest of the buffer" and places the same way.
    if (block.size == 0 && best != alloc->n_free_blocks - 1)
    {
        alloc->n_free_blocks -= 1;
        for (int j = best; j < alloc->n_free_blocks; ++j)
            alloc->free_blocks[j] = alloc->free_blocks[j + 1];
    }

    // The check's text is reported as written; the test itself runs on integers.
    if ((addressOf(addr) - addressOf(alloc->data)) % alloc->alignment != 0)
        ggml_assert_failed(GGML_SOURCE_FILE, __LINE__, "((((char *)addr) - ((char*)(alloc->data)))%(alloc->alignment))==0");

    tensor->data = addr;
    tensor->buffer = alloc->buffer;
    ggml_backend_buffer_init_tensor(alloc->buffer, tensor);

    const std::size_t end = addressOf(addr) - addressOf(alloc->data) + size;
    alloc->max_size = std::max(alloc->max_size, end);
    alloc->max_tensor_size = std::max(alloc->max_tensor_size, size);
}

void ggml_allocr_free_tensor(ggml_allocr* alloc, ggml_tensor* tensor)
{
    // Tensors living in another buffer, such as parameters allocated elsewhere, also reach this
    // function through placeGraph and are not this allocator's to release.
    if (tensor->buffer != alloc->buffer)
        return;

    const std::uintptr_t ptr = addressOf(tensor->data);
    const std::size_t size = alignedSize(alloc, tensor);
    ggml_backend_buffer_free_tensor(alloc->buffer, tensor);

    auto removeBlock = [alloc](int index)
    {
        alloc->n_free_blocks -= 1;
        for (int j = index; j < alloc->n_free_blocks; ++j)
            alloc->free_blocks[j] = alloc->free_blocks[j + 1];
    };

    // Looks for a free block that touches the range on either side. Releasing bytes 64 to 128
    // between free blocks 0 to 64 and 128 to 256 extends the first to 128, then absorbs the
    // second, leaving one block of 256. The tensor's data pointer is kept, so it still counts as
    // placed.
    for (int i = 0; i < alloc->n_free_blocks; ++i)
    {
        ggml_allocr_free_block& block = alloc->free_blocks[i];
        if (endOf(block) == ptr)
        {
            block.size += size;
            if (i + 1 < alloc->n_free_blocks && endOf(block) == addressOf(alloc->free_blocks[i + 1].addr))
            {
                block.size += alloc->free_blocks[i + 1].size;
                removeBlock(i + 1);
            }
            return;
        }
        if (ptr + size == addressOf(block.addr))
        {
            block.addr = tensor->data;
            block.size += size;
            if (i > 0 && endOf(alloc->free_blocks[i - 1]) == ptr)
            {
                alloc->free_blocks[i - 1].size += block.size;
                removeBlock(i);
            }
            return;
        }
    }

    if (alloc->n_free_blocks > 0)
        GGML_ASSERT(alloc->n_free_blocks < GGML_ALLOCR_MAX_FREE_BLOCKS && "out of free blocks");
    // No neighbour touches the range, so it becomes a block of its own, inserted in address order;
    // the merging above depends on that order.
    int insert = 0;
    while (insert < alloc->n_free_blocks && addressOf(alloc->free_blocks[insert].addr) < ptr)
        ++insert;
    for (int j = alloc->n_free_blocks; j > insert; --j)
        alloc->free_blocks[j] = alloc->free_blocks[j - 1];
    alloc->free_blocks[insert] = { tensor->data, size };
    alloc->n_free_blocks += 1;
}

std::size_t ggml_allocr_alloc_graph(ggml_allocr* alloc, ggml_cgraph** graphs, int n_graphs, ggml_tensor*** inputs,
                                    ggml_tensor*** outputs)
{
    std::memset(alloc->hash_table, 0, sizeof(alloc->hash_table));
    // All graphs are counted before any is placed, so a tensor made in one graph and read in a
    // later one is not released in between.
    for (int g = 0; g < n_graphs; ++g)
        countGraph(alloc, graphs[g]);
    for (int g = 0; g < n_graphs; ++g)
        placeGraph(alloc, graphs[g], inputs != nullptr ? inputs[g] : nullptr,
                   outputs != nullptr ? outputs[g] : nullptr);
    return alloc->max_size;
}
