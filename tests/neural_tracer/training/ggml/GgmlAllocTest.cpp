/*
 * Checks where the graph allocator puts tensors: alignment, reuse and merging of freed blocks,
 * refused requests and the placement of whole graphs. The small tests work on a fixture of 4096
 * bytes, so a placement can be stated as a plain offset from its start. Tensors come from contexts
 * that give them no data, because the allocator accepts only tensors that are still unplaced. The
 * training test builds the same graph twice, first against a measuring allocator and then against
 * a real buffer of the measured size, and expects the two passes to agree.
 */
#include "neural_tracer/training/ggml/GgmlAlloc.h"

#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Ferrox::test;

struct AllocrDeleter
{
    void operator()(ggml_allocr* a) const noexcept { ggml_allocr_free(a); }
};
using AllocrPtr = std::unique_ptr<ggml_allocr, AllocrDeleter>;

// An allocator over 4096 bytes of aligned caller memory, alignment 256.
struct AllocFixture
{
    // Declared before the allocator, which takes its address and is therefore destroyed first. The
    // alignment makes the first placement land at offset 0.
    alignas(256) std::uint8_t memory[4096] {};
    AllocrPtr alloc { ggml_allocr_new(memory, sizeof(memory), 256) };
    GgmlContextPtr ctx = makeGgmlContext(1 << 20, true);

    // One byte per element, so n is also the size in bytes before rounding.
    ggml_tensor* bytes(std::int64_t n) { return ggml_new_tensor_1d(ctx.get(), GGML_TYPE_I8, n); }
    std::size_t offsetOf(const ggml_tensor* t) const
    {
        // Meaningful only for a tensor placed in this fixture's own memory.
        return static_cast<std::size_t>(static_cast<const std::uint8_t*>(t->data) - memory);
    }
};

TEST(GgmlAllocTest, PlacementsAreAlignedAndCounted)
{
    AllocFixture f;
    ggml_tensor* const a = f.bytes(100);
    ggml_tensor* const b = f.bytes(100);
    ggml_allocr_alloc(f.alloc.get(), a);
    ggml_allocr_alloc(f.alloc.get(), b);
    // 100 bytes are rounded up to 256, so the second tensor starts at 256, the peak is 512 and the
    // largest tensor counts as 256.
    EXPECT_EQ(f.offsetOf(a), 0u);
    EXPECT_EQ(f.offsetOf(b), 256u);
    EXPECT_EQ(ggml_allocr_max_size(f.alloc.get()), 512u);
    EXPECT_EQ(ggml_allocr_max_tensor_size(f.alloc.get()), 256u);
    EXPECT_EQ(a->buffer, f.alloc->buffer);
}

TEST(GgmlAllocTest, FreedNeighboursMergeAndEqualBlocksPreferTheHigherAddress)
{
    AllocFixture f;
    std::vector<ggml_tensor*> t;
    for (int i = 0; i < 5; ++i)
    {
        t.push_back(f.bytes(256));
        ggml_allocr_alloc(f.alloc.get(), t.back());
    }
    // Free blocks [0, 256) and [512, 768) besides the rest of the buffer.
    ggml_allocr_free_tensor(f.alloc.get(), t[0]);
    ggml_allocr_free_tensor(f.alloc.get(), t[2]);
    // The five tensors fill [0, 1280), so the third free block is the tail [1280, 4096).
    EXPECT_EQ(f.alloc->n_free_blocks, 3);
    ggml_tensor* const again = f.bytes(200);
    ggml_allocr_alloc(f.alloc.get(), again);
    // 200 bytes round to 256 and fit both small holes exactly. The tail is larger and so a worse
    // fit, and of the two equal holes the one at 512 wins over the one at 0.
    EXPECT_EQ(f.offsetOf(again), 512u);

    ggml_allocr_free_tensor(f.alloc.get(), again);
    ggml_allocr_free_tensor(f.alloc.get(), t[1]); // joins [0, 256) and [512, 768)
    // Now [0, 768) and the tail. Freeing t[3] extends the first block to 1024, and t[4] closes the
    // gap up to 1280, which leaves one block of the full 4096 bytes.
    EXPECT_EQ(f.alloc->n_free_blocks, 2);
    ggml_allocr_free_tensor(f.alloc.get(), t[3]);
    ggml_allocr_free_tensor(f.alloc.get(), t[4]);
    ASSERT_EQ(f.alloc->n_free_blocks, 1);
    EXPECT_EQ(f.alloc->free_blocks[0].size, 4096u);

    // A tensor of another allocator is left alone.
    AllocFixture other;
    ggml_tensor* const foreign = other.bytes(10);
    ggml_allocr_alloc(other.alloc.get(), foreign);
    ggml_allocr_free_tensor(f.alloc.get(), foreign);
    EXPECT_EQ(f.alloc->n_free_blocks, 1);
}

TEST(GgmlAllocTest, TooLargeARequestReportsNeededAndLargest)
{
    AllocFixture f;
    // Takes [0, 256) and leaves 3840 bytes. The next request of 4000 rounds to 4096, which is the
    // figure the message reports as needed.
    ggml_allocr_alloc(f.alloc.get(), f.bytes(256));
    testing::internal::CaptureStderr();
    EXPECT_EQ(failedCondition([&] { ggml_allocr_alloc(f.alloc.get(), f.bytes(4000)); }),
              "!\"not enough space in the buffer\"");
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "ggml_allocr_alloc: not enough space in the buffer (needed 4096, largest block available 3840)"),
              std::string::npos);
    // The refused request leaves the allocator usable: a small tensor still finds room.
    ggml_tensor* const placed = f.bytes(4);
    ggml_allocr_alloc(f.alloc.get(), placed);
    // A tensor that already has data is refused, and so is a view, whose bytes belong to its
    // source.
    EXPECT_EQ(failedCondition([&] { ggml_allocr_alloc(f.alloc.get(), placed); }), "tensor->data == NULL");
    EXPECT_EQ(failedCondition([&] { ggml_allocr_alloc(f.alloc.get(), ggml_view_tensor(f.ctx.get(), placed)); }),
              "!ggml_is_view(tensor)");
}

TEST(GgmlAllocTest, GraphPassFreesAfterTheLastConsumerAndViewsTakeNoRange)
{
    AllocFixture f;
    ggml_context* const ctx = f.ctx.get();
    ggml_tensor* const x = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 16);
    ggml_tensor* const y = ggml_sqr(ctx, x); // used twice below
    ggml_tensor* const z = ggml_sqr(ctx, y);
    ggml_tensor* const w = ggml_add(ctx, y, z); // y's second consumer
    ggml_tensor* const v = ggml_view_1d(ctx, w, 8, 0);
    // The copy is the view's consumer, and through the view it keeps w's range in use.
    ggml_tensor* const out = ggml_sqr(ctx, ggml_cont(ctx, v));
    auto graph = makeGraph({ out });
    ggml_cgraph* graphs[] = { graph.get() };
    ggml_allocr_alloc_graph(f.alloc.get(), graphs, 1, nullptr, nullptr);

    EXPECT_EQ(v->data, w->data);
    // y lives until w is placed, so z and w cannot take its range; w's range is released only
    // after the view's consumer.
    EXPECT_NE(f.offsetOf(z), f.offsetOf(y));
    EXPECT_NE(f.offsetOf(w), f.offsetOf(y));
    ggml_tensor* const cont = out->src[0];
    EXPECT_NE(f.offsetOf(cont), f.offsetOf(w));
    // The last node is never freed: a new placement does not land on it.
    ggml_tensor* const later = f.bytes(64);
    ggml_allocr_alloc(f.alloc.get(), later);
    EXPECT_NE(f.offsetOf(later), f.offsetOf(out));
}

TEST(GgmlAllocTest, MeasureThenRealPlacementOfATrainingGraph)
{
    // Both passes must create the same tensors in the same order, or the measured size would not
    // fit the real placement. The Adam steps come last because they take the parameter's gradient,
    // which the backward expansion settles.
    auto build = [](ggml_context* ctx, ggml_tensor** param)
    {
        *param = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 40);
        ggml_set_param(ctx, *param);
        ggml_tensor* const loss = ggml_sum(ctx, ggml_sqr(ctx, *param));
        auto gf = makeGraph();
        ggml_build_forward_impl(gf.get(), loss);
        auto gb = makeGraph();
        std::memcpy(gb.get(), gf.get(), sizeof(ggml_cgraph));
        ggml_build_backward_expand(ctx, gf.get(), gb.get(), false);
        ggml_graph_add_adam_steps(ctx, gb.get());
        return gb;
    };

    AllocrPtr measure(ggml_allocr_new_measure(256));
    EXPECT_TRUE(ggml_allocr_is_measure(measure.get()));
    auto measureCtx = makeGgmlContext(1 << 20, true);
    ggml_tensor* measuredParam = nullptr;
    auto measured = build(measureCtx.get(), &measuredParam);
    ggml_cgraph* mg[] = { measured.get() };
    const std::size_t needed = ggml_allocr_alloc_graph(measure.get(), mg, 1, nullptr, nullptr);
    // The measuring pass hands out addresses with no memory behind them. They are non-null, so the
    // tensors count as placed, but they must not be read or written.
    EXPECT_GE(reinterpret_cast<std::uintptr_t>(measuredParam->data), 0x1000u);
    EXPECT_GT(needed, 0u);

    ggml_backend* const cpu = ggml_backend_cpu_init();
    ggml_backend_buffer* const buffer = ggml_backend_alloc_buffer(cpu, needed);
    AllocrPtr real(ggml_allocr_new_from_buffer(buffer));
    EXPECT_EQ(real->alignment, 256u);
    auto ctx = makeGgmlContext(1 << 20, true);
    ggml_tensor* param = nullptr;
    auto gb = build(ctx.get(), &param);
    // Stale contents where the optimiser state will go.
    std::memset(ggml_backend_buffer_get_base(buffer), 0x7f, needed);
    ggml_cgraph* rg[] = { gb.get() };
    // The real pass needs exactly what was measured, so a buffer of that size is enough.
    EXPECT_EQ(ggml_allocr_alloc_graph(real.get(), rg, 1, nullptr, nullptr), needed);

    // With a single parameter there is one step node, and it is the last in the graph.
    ggml_tensor* const step = gb->nodes[gb->n_nodes - 1];
    ASSERT_EQ(step->op, GGML_OP_SPECIAL_ADAM_STEP);
    for (int i = 0; i < 40; ++i)
    {
        // Sources 2 and 3 are the moments. The buffer was filled with 0x7f, so zeros here mean
        // that placing the graph cleared them.
        EXPECT_EQ(ggml_get_f32_1d(step->src[2], i), 0.0f);
        EXPECT_EQ(ggml_get_f32_1d(step->src[3], i), 0.0f);
    }
    // The step is a view of the parameter, so the update is written in place.
    EXPECT_EQ(step->data, param->data);
    // Released from the inside out: the allocator works on the buffer, and the buffer came from
    // the backend.
    real.reset();
    ggml_backend_buffer_free(buffer);
    ggml_backend_free(cpu);
}

TEST(GgmlAllocTest, HalfParameterGetsItsWorkingCopy)
{
    AllocFixture f;
    ggml_context* const ctx = f.ctx.get();
    ggml_tensor* const p = ggml_new_tensor_1d(ctx, GGML_TYPE_F16, 8);
    ggml_set_param(ctx, p);
    // Placed and filled before the graph pass, because the working copy takes its values from the
    // parameter at that time.
    ggml_allocr_alloc(f.alloc.get(), p);
    for (int i = 0; i < 8; ++i)
        ggml_set_f32_1d(p, i, 0.5f * static_cast<float>(i));
    auto gb = makeGraph();
    // The parameter is entered by hand as node 0, so its step becomes node 1.
    gb->nodes[gb->n_nodes++] = p;
    ggml_graph_add_adam_steps(ctx, gb.get());
    ggml_cgraph* graphs[] = { gb.get() };
    ggml_allocr_alloc_graph(f.alloc.get(), graphs, 1, nullptr, nullptr);
    ggml_tensor* const work = gb->nodes[1]->src[4];
    ASSERT_NE(work, nullptr);
    // Multiples of 0.5 up to 3.5 are exact in half precision, so the comparison needs no
    // tolerance.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ggml_get_f32_1d(work, i), 0.5f * static_cast<float>(i));
}
} // namespace
