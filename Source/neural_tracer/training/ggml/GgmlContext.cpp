/*
 * Hands out tensor contexts from a fixed array of slots and carves objects out of the memory pool
 * of each. ggml_init takes the first unused slot and records a pool that it allocates or the
 * caller supplies; ggml_free empties the slot again, and both run inside one process-wide critical
 * section. ggml_new_object appends a header and its payload behind the last object, so the pool
 * grows in one direction and the object list follows address order. The functions that work on a
 * given context take no lock.
 */
#include "neural_tracer/training/ggml/GgmlContext.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include <atomic>
#include <cstdio>
#include <new>
#include <thread>

namespace
{
struct ContextSlot
{
    // Protected by the critical section; a context pointer stays valid while this is true.
    bool used;
    ggml_context context;
};

ContextSlot contextSlots[GGML_MAX_CONTEXTS];
bool isFirstCall = true;
std::atomic<int> criticalSectionCounter { 0 };

// The process-wide critical section of ggml_init and ggml_free. A scope, so that a failed check
// inside it (which throws) still leaves it.
class CriticalSection
{
public:
    CriticalSection() noexcept
    {
        // fetch_add returns the old count, so the thread that saw 0 is in. With one holder, a
        // second thread raises 1 to 2, sees 1, takes its own increment back and yields before it
        // tries again.
        while (criticalSectionCounter.fetch_add(1) > 0)
        {
            criticalSectionCounter.fetch_sub(1);
            std::this_thread::yield();
        }
    }

    ~CriticalSection() { criticalSectionCounter.fetch_sub(1); }

    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

std::size_t padToAlignment(std::size_t size)
{
    // Rounds up by integer division: were the alignment 16, 20 would give 35 / 16 * 16 = 32, while
    // 32 would stay 32.
    return (size + GGML_MEM_ALIGN - 1) / GGML_MEM_ALIGN * GGML_MEM_ALIGN;
}

void* allocatePool(std::size_t size)
{
    return ::operator new (size, std::align_val_t { GGML_MEM_ALIGN }, std::nothrow);
}

void freePool(void* pool)
{
    ::operator delete (pool, std::align_val_t { GGML_MEM_ALIGN });
}
} // namespace

ggml_context* ggml_init(ggml_init_params params)
{
    const CriticalSection section;

    if (isFirstCall)
    {
        ggml_fill_half_tables();
        for (auto& slot : contextSlots)
            slot.used = false;
        isFirstCall = false;
    }

    ContextSlot* slot = nullptr;
    for (auto& candidate : contextSlots)
        if (!candidate.used)
        {
            slot = &candidate;
            break;
        }
    if (slot == nullptr)
        return nullptr;

    if (params.mem_size == 0)
        params.mem_size = GGML_MEM_ALIGN;
    // A caller's buffer keeps its exact size, since rounding up would claim bytes beyond its end.
    const std::size_t mem_size = params.mem_buffer != nullptr ? params.mem_size : padToAlignment(params.mem_size);

    ggml_context* ctx = &slot->context;
    *ctx = ggml_context {};
    ctx->mem_size = mem_size;
    ctx->mem_buffer = params.mem_buffer != nullptr ? params.mem_buffer : allocatePool(mem_size);
    ctx->mem_buffer_owned = params.mem_buffer == nullptr;
    ctx->no_alloc = params.no_alloc;
    ctx->no_alloc_save = params.no_alloc;

    // The slot is taken only after the checks, so a failed check (which throws) leaves it free.
    // The checks' texts are reported as written.
    // clang-format off
    GGML_ASSERT(ctx->mem_buffer != NULL);
    GGML_ASSERT(((uintptr_t) (ctx->mem_buffer))%GGML_MEM_ALIGN == 0);
    // clang-format on

    slot->used = true;
    return ctx;
}

void ggml_free(ggml_context* ctx)
{
    if (ctx == nullptr)
        return;
    const CriticalSection section;
    // A pointer that matches no used slot falls through without effect, so freeing one context
    // twice in a row does nothing the second time.
    for (auto& slot : contextSlots)
        if (slot.used && &slot.context == ctx)
        {
            if (ctx->mem_buffer_owned)
                freePool(ctx->mem_buffer);
            slot.context = ggml_context {};
            slot.used = false;
            return;
        }
}

std::size_t ggml_get_mem_size(const ggml_context* ctx)
{
    return ctx->mem_size;
}

std::size_t ggml_used_mem(const ggml_context* ctx)
{
    // An object's offs already lies behind its header, so offs + size is where the next header
    // goes.
    return ctx->objects_end != nullptr ? ctx->objects_end->offs + ctx->objects_end->size : 0;
}

void* ggml_get_mem_buffer(const ggml_context* ctx)
{
    return ctx->mem_buffer;
}

bool ggml_get_no_alloc(const ggml_context* ctx)
{
    return ctx->no_alloc;
}

void ggml_set_no_alloc(ggml_context* ctx, bool no_alloc)
{
    ctx->no_alloc = no_alloc;
}

std::size_t ggml_set_scratch(ggml_context* ctx, ggml_scratch scratch)
{
    const std::size_t previousOffs = ctx->scratch.offs;
    ctx->scratch = scratch;
    return previousOffs;
}

ggml_object* ggml_new_object(ggml_context* ctx, ggml_object_type type, std::size_t size)
{
    const std::size_t cur_end = ggml_used_mem(ctx);
    const std::size_t size_needed = padToAlignment(size);
    char* const mem_buffer = static_cast<char*>(ctx->mem_buffer);

    // Counts header and padded payload before anything is written; on a full pool the list stays
    // unchanged and the caller gets null.
    if (cur_end + size_needed + GGML_OBJECT_SIZE > ctx->mem_size)
    {
        std::printf("%s: not enough space in the context's memory pool (needed %zu, available %zu)\n",
                    "ggml_new_object", cur_end + size_needed, ctx->mem_size);
        return nullptr;
    }

    auto* obj_new = new (mem_buffer + cur_end) ggml_object {};
    obj_new->offs = cur_end + GGML_OBJECT_SIZE;
    obj_new->size = size_needed;
    obj_new->next = nullptr;
    obj_new->type = type;

    // The check's text is reported as written.
    // clang-format off
    GGML_ASSERT(((uintptr_t) (mem_buffer + obj_new->offs))%GGML_MEM_ALIGN == 0);
    // clang-format on

    if (ctx->objects_end != nullptr)
        ctx->objects_end->next = obj_new;
    else
        ctx->objects_begin = obj_new;
    ctx->objects_end = obj_new;
    return obj_new;
}
