/*
 * Checks the WebGPU backend of ggml against the CPU kernels and against hand-computed values, then
 * its registry, transfers, failure texts and the choice between GPU and CPU. A Build callback
 * makes a small graph from Inputs; the same callback runs on both sides, so differences come from
 * the kernels. Device tests share one context through device() and sharedBackend(), so limits,
 * timeouts and registered ranges changed by one test must be put back. Data takes a fixed path:
 * tensors are placed in an Arena, the arena is registered, the graph runs, and results are read
 * back before host memory is examined.
 */
#include "neural_tracer/training/ggml/wgpu/GgmlWgpu.h"

#include "GgmlTestSupport.h"
#include "GgmlWgpuTestSupport.h"
#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/wgpu/GgmlBackendChooser.h"
#include "platform/webgpu/WebGpuNative.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The software Vulkan driver keeps a few allocations until the process ends.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its exact C name. Each line of the string is one pattern,
    // and a leak is dropped when a frame of its allocation stack matches.
    return "leak:libvulkan_lvp.so\nleak:libwebgpu_wrapper.so\n";
}

using Ferrox::test::failedCondition;
using Ferrox::test::makeGraph;

namespace
{
using namespace Ferrox::test::wgpu;

// One row of the parameterised kernel tests. The callback is run once for the device and once for
// the CPU, so it must build the same graph each time it is called.
struct KernelCase
{
    // Becomes the suffix of the test name, so it must be unique and use only letters, digits and
    // underscores. "Sum" is also compared as text to pick a tolerance, so renaming that row
    // changes its check.
    const char* name;
    Build build;
};

// Widths such as 13 are deliberate edge cases: single precision rows are padded to 8 floats, so a
// row of 13 occupies 16 and leaves three pad lanes that a kernel must not mix into its result.
std::vector<KernelCase> kernelCases()
{
    return {
        { "AddSameShape",
          [](Inputs& in) { return in.result(ggml_add(in.ctx, in.input(13, 3, 2), in.input(13, 3, 2))); } },
        { "AddColumnBroadcast",
          [](Inputs& in) { return in.result(ggml_add(in.ctx, in.input(8, 2), in.input(1, 2))); } },
        { "AddRowBroadcast", [](Inputs& in) { return in.result(ggml_add(in.ctx, in.input(8, 2), in.input(8, 1))); } },
        { "AddAndTrim",
          [](Inputs& in) { return in.result(ggml_add_and_trim(in.ctx, in.input(10, 3), in.input(7, 3), 5)); } },
        { "AccOffset8",
          [](Inputs& in)
          {
              ggml_tensor* a = in.input(12, 2);
              // Counted in elements so that both precisions hit column 4: the byte offset is 16
              // for single precision and 8 for half.
              const std::size_t offset = 4 * ggml_element_size(a);
              // Passing the strides of a makes the 3 x 2 source land on columns 4 to 6 of both
              // rows. The two flags are in-place and zero-out; with both off, the other columns
              // keep the values of a.
              return in.result(ggml_acc(in.ctx, a, in.input(3, 2), a->nb[1], a->nb[2], a->nb[3], offset, false, false));
          } },
        { "AccOffset8ZeroOut",
          [](Inputs& in)
          {
              ggml_tensor* a = in.input(12, 2);
              const std::size_t offset = 4 * ggml_element_size(a);
              // With zero-out on, the columns outside the window become 0 instead of keeping the
              // values of a.
              return in.result(ggml_acc(in.ctx, a, in.input(3, 2), a->nb[1], a->nb[2], a->nb[3], offset, false, true));
          } },
        { "MulSameSourceTwice",
          [](Inputs& in)
          {
              // Held in a variable so that both sources are the very same tensor and the kernel
              // reads one memory range through two sources.
              ggml_tensor* a = in.input(13, 3);
              return in.result(ggml_mul(in.ctx, a, a));
          } },
        { "Sub", [](Inputs& in) { return in.result(ggml_sub(in.ctx, in.input(13, 3), in.input(13, 3))); } },
        { "Mul", [](Inputs& in) { return in.result(ggml_mul(in.ctx, in.input(13, 3), in.input(13, 3))); } },
        { "MulRowBroadcast", [](Inputs& in) { return in.result(ggml_mul(in.ctx, in.input(13, 3), in.input(13, 1))); } },
        { "Sqr", [](Inputs& in) { return in.result(ggml_sqr(in.ctx, in.input(13, 3))); } },
        { "Sum", [](Inputs& in) { return in.result(ggml_sum(in.ctx, in.input(13, 37, 3))); } },
        { "RepeatColumn", [](Inputs& in) { return in.result(ggml_repeat(in.ctx, in.input(1, 3), in.input(9, 3))); } },
        { "Scale", [](Inputs& in) { return in.result(ggml_scale(in.ctx, in.input(13, 3), in.input(1))); } },
        { "ScaleInPlace",
          [](Inputs& in) { return in.result(ggml_scale_impl(in.ctx, in.input(13, 3), in.input(1), true)); } },
        { "LossChain",
          [](Inputs& in)
          {
              // The trainer's loss: newest samples of two signals, error against a target, scaled sum of squares.
              ggml_tensor* y = ggml_add_and_trim(in.ctx, in.input(40, 2), in.input(33, 2), 29);
              // Intermediate nodes go through in.result as well as the last one. Here y holds
              // elements 11 to 39 of the first signal plus elements 4 to 32 of the second, 29 per
              // row.
              in.result(y);
              ggml_tensor* d = in.result(ggml_sub(in.ctx, y, in.input(29, 2)));
              ggml_tensor* total = in.result(ggml_sum(in.ctx, in.result(ggml_sqr(in.ctx, d))));
              return in.result(ggml_scale(in.ctx, total, in.input(1)));
          } },
        { "AddAndTanhBack",
          [](Inputs& in) { return in.result(ggml_add_and_tanh_back(in.ctx, in.input(13, 3), in.input(13, 3))); } },
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// KernelCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const KernelCase& row, std::ostream* out)
{
    *out << row.name;
}

// Carries no state of its own; it only binds the row type to the two TEST_P bodies, and each row
// runs through both.
class WgpuKernelTest : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P(WgpuKernelTest, SinglePrecisionMatchesTheCpuKernel)
{
    REQUIRE_DEVICE();
    // The reduction to one value is held to a tolerance ten times tighter than the element-wise
    // kernels.
    const bool isSum = std::string(GetParam().name) == "Sum";
    const auto gpu = runOnDevice(GetParam().build, GGML_TYPE_F32);
    const auto cpu = runOnCpu(GetParam().build, false);
    expectNear(gpu, cpu, isSum ? 1e-6f : 1e-5f);
}

TEST_P(WgpuKernelTest, HalfPrecisionMatchesTheCpuKernelOnRoundedInputs)
{
    REQUIRE_DEVICE();
    const auto gpu = runOnDevice(GetParam().build, GGML_TYPE_F16);
    // The device reads binary16 inputs, so the CPU gets the same values rounded to half. Otherwise
    // input rounding would count as a kernel error.
    const auto cpu = runOnCpu(GetParam().build, true);
    // Binary16 keeps 11 significant bits, a relative rounding error of up to about 0.0005 per
    // stored value, so the single precision tolerance could not hold here.
    expectNear(gpu, cpu, 2e-3f);
}

// The generator replaces the default numeric suffix, giving names such as
// Kernels/WgpuKernelTest.SinglePrecisionMatchesTheCpuKernel/Sum that can be used in a test filter.
INSTANTIATE_TEST_SUITE_P(Kernels, WgpuKernelTest, ::testing::ValuesIn(kernelCases()),
                         [](const auto& row) { return std::string(row.param.name); });

// Matching numbers cannot show which kernel ran, so this test looks at the recorded kernel names.
// Type and in-place use each select a different variant.
TEST(WgpuKernels, ChoosesTheKernelByTypeAndPlacement)
{
    REQUIRE_DEVICE();
    const Build scale = [](Inputs& in) { return in.result(ggml_scale(in.ctx, in.input(13, 3), in.input(1))); };
    const Build inPlace = [](Inputs& in)
    { return in.result(ggml_scale_impl(in.ctx, in.input(13, 3), in.input(1), true)); };
    const Build add = [](Inputs& in) { return in.result(ggml_add(in.ctx, in.input(13, 3), in.input(13, 3))); };
    const struct
    {
        const Build* build;
        ggml_type type;
        const char* kernel;
    } rows[] = {
        { &scale, GGML_TYPE_F32, "scale" },
        { &scale, GGML_TYPE_F16, "scale_pf16" },
        { &inPlace, GGML_TYPE_F32, "scale_inplace" },
        { &inPlace, GGML_TYPE_F16, "scale_inplace_pf16" },
        { &add, GGML_TYPE_F32, "add" },
        { &add, GGML_TYPE_F16, "add_pf16" },
    };
    for (const auto& row : rows)
    {
        std::vector<const char*> kernels;
        runOnDevice(*row.build, row.type, &kernels);
        // Calling back() on an empty vector is undefined, so this has to be an ASSERT that leaves
        // the test.
        ASSERT_FALSE(kernels.empty());
        // The operation under test is the last node, so its kernel is the last name. The
        // comparison is by text, not by pointer.
        EXPECT_STREQ(kernels.back(), row.kernel);
    }
}

// SiLU stays out of the shared table because that table also runs with half precision tensors, and
// the device refuses SiLU on those, as FailuresEndTheRunWithTheirReason checks.
TEST(WgpuKernels, SiluMatchesTheCpuTableOnRoundedInputs)
{
    REQUIRE_DEVICE();
    const Build build = [](Inputs& in)
    { return in.result(ggml_unary(in.ctx, in.input(13, 5, 1, -6.0f, 6.0f), GGML_UNARY_OP_SILU)); };
    // The CPU goes through a binary16 table; the device computes in single precision.
    expectNear(runOnDevice(
                   [&](Inputs& in)
                   {
                       // Must be set before build runs, since the inputs are created inside it.
                       // The tensors stay single precision and only their values are rounded, to
                       // match what the CPU table is indexed with.
                       in.halfValues = true;
                       return build(in);
                   },
                   GGML_TYPE_F32),
               runOnCpu(build, true), 2e-3f);
}

// Small integers are exact in single precision, so these results are compared for equality without
// a tolerance.
TEST(WgpuKernels, EdgeValuesOfTheBroadcastsAndWindows)
{
    REQUIRE_DEVICE();
    // A source row of 2 under a node row of 4 reads a, a, b, b.
    const auto repeated = runOnDevice(
        [](Inputs& in)
        {
            ggml_tensor* a = in.values(2, 1, { 1.0f, 2.0f });
            return in.result(ggml_repeat(in.ctx, a, in.input(4, 1)));
        },
        GGML_TYPE_F32);
    // Node columns 0 to 3 read source columns 0, 0, 1, 1. Plain tiling would give 1, 2, 1, 2
    // instead.
    EXPECT_EQ(repeated, (std::vector<float> { 1, 1, 2, 2 }));

    // Elements 5 ... 9 of the first row plus elements 2 ... 6 of the second.
    const auto trimmed = runOnDevice(
        [](Inputs& in)
        {
            ggml_tensor* a = in.values(10, 1, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 });
            ggml_tensor* b = in.values(7, 1, { 0, 10, 20, 30, 40, 50, 60 });
            return in.result(ggml_add_and_trim(in.ctx, a, b, 5));
        },
        GGML_TYPE_F32);
    // Trimming drops 10 - 5 = 5 leading elements of a and 7 - 5 = 2 of b, so the first result is 5
    // + 20 = 25 and the last is 9 + 60 = 69.
    EXPECT_EQ(trimmed, (std::vector<float> { 25, 36, 47, 58, 69 }));

    // Byte offset 8 starts at column 2; with zero-out the rest of the row is 0.
    const auto accumulated = runOnDevice(
        [](Inputs& in)
        {
            ggml_tensor* a = in.values(6, 1, { 1, 1, 1, 1, 1, 1 });
            ggml_tensor* b = in.values(2, 1, { 5, 7 });
            return in.result(ggml_acc(in.ctx, a, b, a->nb[1], a->nb[2], a->nb[3], 8, false, true));
        },
        GGML_TYPE_F32);
    EXPECT_EQ(accumulated, (std::vector<float> { 0, 0, 5, 7, 0, 0 }));
}

// Rows of 5 occupy 8 floats, so three lanes per row hold no element. A flat kernel runs over them
// too, and what it leaves there must not reach a later sum.
TEST(WgpuKernels, SubZeroesThePadLanesAndSumSkipsThem)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    // The context is shared between tests, so ranges left by an earlier one are removed before a
    // new arena is registered. A leftover range could overlap it or use up a slot.
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 16);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    ggml_tensor* a = in.input(5, 2);
    ggml_tensor* b = in.input(5, 2);
    // Garbage in the pad lanes of the sources.
    for (int y = 0; y < 2; ++y)
        for (int x = 5; x < 8; ++x)
        {
            // Unmasked, a pad lane would give 100 - (-3) = 103 and a square of 10609, which would
            // be plain to see in the total.
            static_cast<float*>(a->data)[y * 8 + x] = 100.0f;
            static_cast<float*>(b->data)[y * 8 + x] = -3.0f;
        }
    ggml_tensor* diff = in.result(ggml_sub(in.ctx, a, b));
    ggml_tensor* sq = in.result(ggml_sqr(in.ctx, diff));
    ggml_tensor* total = in.result(ggml_sum(in.ctx, sq));
    auto graph = makeGraph({ total });
    // Registration also carries the current host bytes to the device, so the inputs and the
    // garbage have to be written before this call.
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));
    ASSERT_EQ(ggml_wgpu_graph_compute(ctx, graph.get()), GGML_EXIT_SUCCESS) << ctx->failure;
    // The device works on its own copy. The raw reads of diff and sq below see results only after
    // this download.
    ggml_wgpu_read_back_buffer(ctx, "arena");
    // Built from the squares the device itself wrote, so the check isolates the summing kernel.
    // Double precision keeps the reference's own rounding error small.
    double expected = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const float d = static_cast<float*>(diff->data)[y * 8 + x];
            const float s = static_cast<float*>(sq->data)[y * 8 + x];
            if (x >= 5)
            {
                EXPECT_EQ(d, 0.0f);
                EXPECT_EQ(s, 0.0f);
            }
            else
                expected += static_cast<double>(s);
        }
    EXPECT_NEAR(ggml_get_f32_1d(total, 0), expected, 1e-6 * expected);
}

// Adam ------------------------------------------------------------------------------------------------

struct AdamGraph
{
    ContextHolder holder;
    Arena arena { 1 << 16 };
    ggml_tensor* p = nullptr;
    // The Adam node. Its sources 2 and 3 are the moments; source 4 is the single precision master
    // copy and may be absent, so it is tested for null before use.
    ggml_tensor* step = nullptr;
    std::unique_ptr<ggml_cgraph> graph;

    AdamGraph(ggml_type type, float gradient, float multiplier)
    {
        Inputs in { holder.ctx, arena, type, false };
        p = in.input(13, 3);
        // Creates p->grad, so it must come before the gradient is placed and filled.
        ggml_set_param(holder.ctx, p);
        arena.place(p->grad);
        // Covers all 13 * 3 = 39 elements with the sign pattern minus, plus, plus, so both
        // directions of the step are exercised.
        for (int i = 0; i < 39; ++i)
            ggml_set_f32_1d(p->grad, i, gradient * (i % 3 == 0 ? -1.0f : 1.0f));
        graph = makeGraph({ p });
        ggml_graph_add_adam_steps(holder.ctx, graph.get());
        // The Adam steps are appended after the existing nodes, and with one parameter the last
        // node is its step.
        step = graph->nodes[graph->n_nodes - 1];
        // Step sources that have no memory yet get arena space and start at zero, which gives Adam
        // its initial moments.
        for (int s = 2; s < GGML_MAX_SRC; ++s)
            if (step->src[s] != nullptr && step->src[s]->data == nullptr)
                ggml_set_zero(arena.place(step->src[s]));
        // Must follow the loop above, which gives the master its memory and clears it. The master
        // then starts from the same values as the parameter.
        if (step->src[4] != nullptr)
            for (int i = 0; i < 39; ++i)
                ggml_set_f32_1d(step->src[4], i, ggml_get_f32_1d(p, i));
        // The learning rate is 0.01 and the step number is 1, so the bias corrections divide by 1
        // - 0.9 and 1 - 0.999.
        ggml_graph_set_adam_params(graph.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, 1, multiplier);
    }

    // Returns the parameter followed by both moments, in the same order as onCpu, so that the two
    // vectors compare element by element. The kernel name of the last node goes out through the
    // pointer, which must not be null.
    std::vector<float> onDevice(const char** kernel)
    {
        ggml_wgpu_context* ctx = device();
        clearRegistry(ctx);
        // EXPECT is used because ASSERT returns without a value, which does not compile in a
        // function that returns a vector.
        EXPECT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));
        EXPECT_EQ(ggml_wgpu_graph_compute(ctx, graph.get()), GGML_EXIT_SUCCESS) << ctx->failure;
        ggml_wgpu_read_back_buffer(ctx, "arena");
        *kernel = ctx->last_kernels[graph->n_nodes - 1];
        std::vector<float> out = logical(p);
        for (const float v : logical(step->src[2]))
            out.push_back(v);
        for (const float v : logical(step->src[3]))
            out.push_back(v);
        return out;
    }

    // Runs the same graph on the host memory of this object. It steps from whatever state that
    // memory holds, so it should not follow onDevice on one object when starting values are to be
    // compared.
    std::vector<float> onCpu()
    {
        ggml_cplan plan = ggml_graph_plan(graph.get(), 1);
        // The plan only states how much scratch memory it needs. The caller supplies it and must
        // keep it alive until the compute call returns.
        std::vector<std::uint8_t> work(plan.work_size);
        plan.work_data = work.data();
        EXPECT_EQ(ggml_graph_compute(graph.get(), &plan), GGML_EXIT_SUCCESS) << plan.failure;
        std::vector<float> out = logical(p);
        for (const float v : logical(step->src[2]))
            out.push_back(v);
        for (const float v : logical(step->src[3]))
            out.push_back(v);
        return out;
    }
};

TEST(WgpuAdam, InPlaceStepMatchesTheCpuKernel)
{
    REQUIRE_DEVICE();
    AdamGraph onGpu(GGML_TYPE_F32, 0.3f, 1.0f);
    const char* kernel = nullptr;
    const auto gpu = onGpu.onDevice(&kernel);
    EXPECT_STREQ(kernel, "special_adam_step_inplace");
    // A second object with the same arguments, since the device run has already changed the
    // parameter of the first.
    AdamGraph onHost(GGML_TYPE_F32, 0.3f, 1.0f);
    expectNear(gpu, onHost.onCpu(), 1e-6f);
}

// On the first step Adam moves a parameter by about the learning rate whatever the size of the
// gradient, so the parameter alone would hardly show a lost multiplier. The moments do: both sides
// must use 2.0 * 0.5 = 1.0, a first moment of 0.1, where an unscaled gradient would give 0.2.
TEST(WgpuAdam, GradientMultiplierScalesTheGradient)
{
    REQUIRE_DEVICE();
    const char* kernel = nullptr;
    AdamGraph halved(GGML_TYPE_F32, 2.0f, 0.5f);
    AdamGraph plain(GGML_TYPE_F32, 1.0f, 1.0f);
    // The two calls may run in either order. Each clears the registry and registers its own arena,
    // so neither depends on the other.
    expectNear(halved.onDevice(&kernel), plain.onDevice(&kernel), 1e-6f);
}

TEST(WgpuAdam, HalfStepKeepsMasterAndMomentsInSinglePrecision)
{
    REQUIRE_DEVICE();
    AdamGraph half(GGML_TYPE_F16, 0.3f, 1.0f);
    // Copied before the run, because the step overwrites the master in place.
    std::vector<float> start = logical(half.step->src[4]);
    const char* kernel = nullptr;
    half.onDevice(&kernel);
    EXPECT_STREQ(kernel, "special_adam_step_pf16");
    const std::vector<float> master = logical(half.step->src[4]);
    const std::vector<float> node = logical(half.p);
    // The bias corrections of step 1 as factors: alpha is 0.01 / 0.1 = 0.1 and vhat is 1 / 0.001 =
    // 1000.
    const float alpha = 0.01f / (1.0f - 0.9f);
    const float vhat = 1.0f / (1.0f - 0.999f);
    for (std::size_t i = 0; i < master.size(); ++i)
    {
        // The gradient is stored as binary16, where 0.3 becomes about 0.30005, so the expected
        // moments must start from that rounded value.
        const float g = roundToHalf(ggml_get_f32_1d(half.p->grad, static_cast<int>(i)));
        const float m = 0.1f * g;
        const float v = 0.001f * g * g;
        // For g = 0.30005, m is 0.030005 and the root of v * 1000 is 0.30005, so the master moves
        // by 0.0030005 / 0.30005 = 0.01 against the sign of g.
        EXPECT_NEAR(master[i], start[i] - m * alpha / (std::sqrt(v * vhat) + 1e-8f), 1e-6f) << i;
        // The parameter is exactly the rounded master. Steps add up in the master, so those
        // smaller than the binary16 spacing are not lost.
        EXPECT_EQ(node[i], roundToHalf(master[i])) << i;
    }
}

/** A training step of the trainer's loss without convolutions: forward, gradients and Adam in one graph. */
struct TrainingGraph
{
    ContextHolder holder;
    Arena arena { 1 << 20 };
    ggml_tensor* weights = nullptr;
    std::unique_ptr<ggml_cgraph> gb;

    TrainingGraph()
    {
        Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
        weights = in.input(40, 2);
        // Marked before the operations are built, because ggml gives a result a gradient only when
        // one of its sources already has one.
        ggml_set_param(holder.ctx, weights);
        ggml_tensor* signal = in.input(33, 2);
        ggml_tensor* target = in.input(29, 2);
        ggml_tensor* k = in.values(1, 1, { 0.5f });
        ggml_tensor* y = in.result(ggml_add_and_trim(holder.ctx, weights, signal, 29));
        ggml_tensor* d = in.result(ggml_sub(holder.ctx, y, target));
        ggml_tensor* total = in.result(ggml_sum(holder.ctx, in.result(ggml_sqr(holder.ctx, d))));
        ggml_tensor* loss = in.result(ggml_scale(holder.ctx, total, k));
        auto gf = makeGraph({ loss });
        gb = makeGraph();
        // ggml_build_backward_expand appends to gb, which must already hold the forward nodes. The
        // copy is shallow: both graphs point at the same tensors.
        std::memcpy(gb.get(), gf.get(), sizeof(ggml_cgraph));
        ggml_build_backward_expand(holder.ctx, gf.get(), gb.get(), false);
        // Comes after the backward pass, since each step reads a gradient that the pass has just
        // added to the graph.
        ggml_graph_add_adam_steps(holder.ctx, gb.get());
        // Every tensor of the graph in the one host range; constants leave the context's pool for it.
        const auto placeAll = [&](ggml_tensor* t)
        {
            // Sources are visited along with the node itself. A tensor reached several times keeps
            // its first address, because placeTensor returns at once for one already in the arena.
            for (ggml_tensor* s : t->src)
                if (s != nullptr)
                    placeTensor(s);
            placeTensor(t);
        };
        for (int i = 0; i < gb->n_nodes; ++i)
            placeAll(gb->nodes[i]);
        for (int i = 0; i < gb->n_leafs; ++i)
            placeAll(gb->leafs[i]);
        // Seeds the backward pass with the derivative of the loss by itself. It has to follow the
        // placement, which gives this tensor its memory.
        ggml_set_f32(loss->grad, 1.0f);
        ggml_graph_set_adam_params(gb.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, 1, 1.0f);
    }

    // Moves one tensor into the arena and keeps its contents, so that a single registered range
    // covers the graph. Calling it again on the same tensor changes nothing.
    void placeTensor(ggml_tensor* t)
    {
        // The range is half-open, and a null pointer falls outside it, so tensors without memory
        // go on to be placed.
        const bool inArena = t->data >= arena.base && t->data < arena.base + arena.size;
        if (inArena)
            return;
        if (t->view_src != nullptr)
        {
            // The source moves first, then the view is pointed at the same byte offset inside it.
            // Giving the view its own space would cut it off from writes to the source.
            placeTensor(t->view_src);
            t->data = static_cast<char*>(t->view_src->data) + t->view_offs;
            return;
        }
        // Saved because placing the tensor replaces its data pointer, and the old contents are
        // still to be copied.
        void* const old = t->data;
        arena.place(t);
        // Constants already have values and bring them along. The others start at zero, among them
        // the Adam moments.
        if (old != nullptr)
            std::memcpy(t->data, old, ggml_nbytes(t));
        else
            ggml_set_zero(t);
    }
};

TEST(WgpuTraining, ThreeStepsOfTheLossGraphMatchTheCpu)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    TrainingGraph onGpu;
    TrainingGraph onHost;
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "mBuffGraph", onGpu.arena.base, onGpu.arena.size, onGpu.arena.size));
    // One plan serves all three runs, because only the Adam settings change between them and not
    // the graph.
    ggml_cplan plan = ggml_graph_plan(onHost.gb.get(), 1);
    std::vector<std::uint8_t> work(plan.work_size);
    plan.work_data = work.data();
    // Counting starts at 1: at step 0 the bias correction 1 - 0.9^0 would be a division by zero.
    for (int step = 1; step <= 3; ++step)
    {
        ggml_graph_set_adam_params(onGpu.gb.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, step, 1.0f);
        ggml_graph_set_adam_params(onHost.gb.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, step, 1.0f);
        // The step words live in the node records: the parameter record carries them on each run.
        ASSERT_EQ(ggml_wgpu_graph_compute(ctx, onGpu.gb.get()), GGML_EXIT_SUCCESS) << ctx->failure;
        ASSERT_EQ(ggml_graph_compute(onHost.gb.get(), &plan), GGML_EXIT_SUCCESS) << plan.failure;
    }
    // The weights of all three steps exist only on the device until this download, which fetches
    // this one tensor and not the whole arena.
    ggml_wgpu_get_tensor(ctx, onGpu.weights);
    expectNear(logical(onGpu.weights), logical(onHost.weights), 1e-5f);
    // The shared context outlives the arena, so the range is removed while its memory still
    // exists.
    clearRegistry(ctx);
}

// Parameter record, registry and transfers ------------------------------------------------------------

TEST(WgpuParams, RecordBytesSitAtTheirPositions)
{
    ContextHolder holder;
    ggml_tensor* a = ggml_new_tensor_3d(holder.ctx, GGML_TYPE_F32, 5, 3, 2);
    ggml_tensor* b = ggml_new_tensor_3d(holder.ctx, GGML_TYPE_F32, 5, 3, 2);
    ggml_tensor* node = ggml_acc(holder.ctx, a, b, a->nb[1], a->nb[2], a->nb[3], 8, false, true);
    auto ctx = std::make_unique<ggml_wgpu_context>();
    // Slot 3 rather than 0, so that writing the record to the wrong slot would show.
    ggml_wgpu_fill_params(ctx.get(), 3, node);
    // Each tensor takes 48 bytes: four lengths, four strides and four more words. Source 1 is at
    // 48, source 2 at 96, and after six sources dst begins at 6 * 48 = 288, with the operation
    // words from 336.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&ctx->tensor_dimension_operation_params_host[3]);
    // Reads through memcpy at a byte offset, which avoids reinterpreting the record as an integer
    // array.
    const auto word = [&](std::size_t offset)
    {
        std::int32_t v;
        std::memcpy(&v, bytes + offset, 4);
        return v;
    };
    // dst: ne (5, 3, 2, 1) and element strides (1, 8, 24, 48).
    EXPECT_EQ(word(288), 5);
    EXPECT_EQ(word(292), 3);
    EXPECT_EQ(word(296), 2);
    EXPECT_EQ(word(300), 1);
    EXPECT_EQ(word(304), 1);
    // Five floats are 20 bytes and pad to 32, which is 8 elements. Three such rows make 24, and
    // two planes make 48.
    EXPECT_EQ(word(308), 8);
    EXPECT_EQ(word(312), 24);
    EXPECT_EQ(word(316), 48);
    EXPECT_EQ(word(320), 0);
    // Operation words: nb1, nb2, nb3, offset; in-place, zero-out; then the reserved row.
    EXPECT_EQ(word(336), 32);
    // The operation words keep strides in bytes, unlike the tensor blocks: 32, then 32 * 3 = 96,
    // then 96 * 2 = 192.
    EXPECT_EQ(word(340), 96);
    EXPECT_EQ(word(344), 192);
    EXPECT_EQ(word(348), 8);
    EXPECT_EQ(word(352), 0);
    EXPECT_EQ(word(356), 1);
    for (std::size_t o = 368; o < 384; o += 4)
        EXPECT_EQ(word(o), 0);
    // Absent sources 2 to 5: all ones.
    for (std::size_t o = 96; o < 96 + 32; o += 4)
        EXPECT_EQ(word(o), 1);
    // Source 1 at 48.
    EXPECT_EQ(word(48), 5);
    // Four lengths take 16 bytes, so offset 20 within a tensor block is its second stride, the row
    // stride.
    EXPECT_EQ(word(48 + 20), 8);
}

TEST(WgpuRegistry, LargeRangesSplitIntoOverlappingViews)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    const std::uint64_t saved = ctx->limits.maxBufferSize;
    // Lowers only the context's own copy of the limit, so that a range of 10000 bytes has to
    // split. It is restored right after the registration.
    ctx->limits.maxBufferSize = 4096;
    Arena arena(10000);
    // Views of 4096 bytes cannot hold tensors of 4000 bytes with their overlap of 4352.
    EXPECT_FALSE(ggml_wgpu_add_buffer(ctx, "huge", arena.base, 10000, 4000));
    // A refused range leaves nothing behind, not even its first view.
    EXPECT_EQ(ctx->n_buffers, 0);
    // With tensors of at most 1000 bytes the overlap is 1280, so consecutive views start 4096 -
    // 1280 = 2816 bytes apart. The third ends at 5632 + 4096 = 9728, short of the end, hence a
    // fourth.
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "big", arena.base, 10000, 1000));
    ctx->limits.maxBufferSize = saved;
    // overlap (4 + 1) * 256 = 1280, step 2816: views at 0, 2816, 5632, 8448.
    ASSERT_EQ(ctx->n_buffers, 4);
    EXPECT_EQ(ctx->buffers[1].data, arena.base + 2816);
    EXPECT_EQ(ctx->buffers[0].size, 4096u);
    // The size is rounded up from 10000 to 10240, so the last view is 1792 bytes long.
    EXPECT_EQ(ctx->buffers[3].size, 10240u - 8448u);
    // Every tensor of at most 1000 bytes lies wholly in one view.
    ContextHolder holder;
    // Steps of 112 bytes put tensors across the view ends. One at 4032 runs past the end of the
    // first view at 4096 but fits in the second, which spans 2816 to 6912.
    for (std::size_t offset = 0; offset + 1000 <= 10000; offset += 16 * 7)
    {
        ggml_tensor* t = ggml_new_tensor_1d(holder.ctx, GGML_TYPE_F32, 250);
        t->data = arena.base + offset;
        std::size_t inside = 0;
        EXPECT_NE(ggml_wgpu_get_buffer(ctx, t, &inside), nullptr) << offset;
    }
    // A name registered as several views cannot be read back by name.
    EXPECT_EQ(failedCondition([&] { ggml_wgpu_read_back_buffer(ctx, "big"); }), "buffer == NULL");
    clearRegistry(ctx);
}

TEST(WgpuRegistry, RefusalsAndLookups)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    Arena arena(17 * 1024);
    // A null range counts as success but takes no slot.
    EXPECT_TRUE(ggml_wgpu_add_buffer(ctx, "none", nullptr, 1024, 1024));
    EXPECT_EQ(ctx->n_buffers, 0);
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "b1", arena.base + 1024, 1024, 1024));
    // Starting inside, and starting before but ending inside: both overlap.
    std::vector<std::string> log;
    // The hook is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the user pointer.
    ggml_wgpu_set_log_hook(
        [](int, const char* text, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(text); }, &log);
    EXPECT_FALSE(ggml_wgpu_add_buffer(ctx, "in", arena.base + 1536, 1024, 1024));
    EXPECT_FALSE(ggml_wgpu_add_buffer(ctx, "across", arena.base + 512, 1024, 1024));
    EXPECT_EQ(ctx->n_buffers, 1);
    // An ASSERT, because the next lines index both messages.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "ggml_wgpu_add_buffer: error: buffer 'in' overlaps with 'b1'\n");
    EXPECT_EQ(log[1], "ggml_wgpu_add_buffer: error: buffer 'across' overlaps with 'b1'\n");

    ContextHolder holder;
    ggml_tensor* t = ggml_new_tensor_1d(holder.ctx, GGML_TYPE_F32, 64); // 256 bytes
    // The tensor ends at 768 + 256 = 1024, exactly the end of b1, which still counts as inside.
    t->data = arena.base + 1024 + 768;
    std::size_t offset = 0;
    EXPECT_NE(ggml_wgpu_get_buffer(ctx, t, &offset), nullptr);
    EXPECT_EQ(offset, 768u);
    // Here the end is 832 + 256 = 1088, past the 1024 bytes of b1, although the start is inside.
    t->data = arena.base + 1024 + 832; // across the range's end
    EXPECT_EQ(ggml_wgpu_get_buffer(ctx, t, &offset), nullptr);

    // Fifteen more ranges join b1 to fill 16 slots. They touch end to start, which is not an
    // overlap.
    for (int i = 2; i <= 16; ++i)
        ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "more", arena.base + static_cast<std::size_t>(i) * 1024, 1024, 1024))
            << i;
    EXPECT_EQ(ctx->n_buffers, 16);
    // The first 1024 bytes of the arena are still free, so this refusal can only come from the
    // count.
    EXPECT_FALSE(ggml_wgpu_add_buffer(ctx, "17th", arena.base, 1024, 1024));
    EXPECT_EQ(log.back(), "ggml_wgpu_add_buffer: error: too many buffers\n");
    // The hook points at the local log vector, so it must be removed before the test ends.
    ggml_wgpu_set_log_hook(nullptr, nullptr);
    clearRegistry(ctx);
}

TEST(WgpuTransfers, UploadComputeDownloadRoundTrip)
{
    REQUIRE_DEVICE();
    ggml_backend* backend = sharedBackend();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 14);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    ggml_tensor* a = in.input(6, 2);
    ggml_tensor* s = in.input(1);
    ggml_tensor* out = in.result(ggml_scale(holder.ctx, a, s));
    ASSERT_TRUE(ggml_backend_add_buffer(backend, "arena", arena.base, arena.size, arena.size));
    // Written after registration, so the device does not have these values until the two
    // set_tensor calls below.
    ggml_set_f32(s, 3.0f);
    ggml_set_f32(a, 2.0f);
    ggml_backend_set_tensor(backend, s);
    ggml_backend_set_tensor(backend, a);
    auto graph = makeGraph({ out });
    ASSERT_EQ(ggml_backend_graph_compute(backend, graph.get()), GGML_EXIT_SUCCESS);
    // Clears the host copy, so the expected 2 * 3 = 6 can come only from the download.
    ggml_set_f32(out, 0.0f);
    ggml_backend_get_tensor(backend, out);
    EXPECT_EQ(logical(out), std::vector<float>(12, 6.0f));
    clearRegistry(ctx);
}

TEST(WgpuBackend, TableConstantsAndHostCopyChecks)
{
    REQUIRE_DEVICE();
    ggml_backend* backend = sharedBackend();
    EXPECT_STREQ(ggml_backend_name(backend), "WebGPU");
    EXPECT_EQ(ggml_backend_get_alignment(backend), 32u);
    EXPECT_EQ(failedCondition([&] { ggml_backend_alloc_buffer(backend, 16); }), "false");
    ContextHolder holder;
    ggml_tensor* t = ggml_new_tensor_1d(holder.ctx, GGML_TYPE_F32, 4);
    EXPECT_TRUE(ggml_backend_supports_op(backend, t));
    // The tensor holds 16 bytes, so 8 + 16 = 24 and 16 + 4 = 20 both pass its end, while 0 + 16
    // just fits and goes on to the next check.
    float bytes[8] {};
    // The bounds are checked before the data pointer.
    EXPECT_EQ(failedCondition([&] { backend->iface.set_tensor_async(backend, t, bytes, 8, 16); }),
              "offset + size <= ggml_nbytes(tensor) && \"tensor write out of bounds\"");
    EXPECT_EQ(failedCondition([&] { backend->iface.get_tensor_async(backend, t, bytes, 16, 4); }),
              "offset + size <= ggml_nbytes(tensor) && \"tensor read out of bounds\"");
    EXPECT_EQ(failedCondition([&] { backend->iface.set_tensor_async(backend, t, bytes, 0, 16); }),
              "tensor->data != NULL && \"tensor not allocated\"");
    // With bounds and data pointer now valid, the remaining obstacle is that the tensor belongs to
    // no backend. The checks run in that order.
    t->data = bytes;
    EXPECT_EQ(failedCondition([&] { backend->iface.set_tensor_async(backend, t, bytes, 0, 16); }),
              "ggml_get_backend(tensor) == backend && \"tensor not allocated on this backend\"");
}

// Graph runs and their failures ------------------------------------------------------------------------

TEST(WgpuGraph, EmptyGraphSubmitsAndReturns)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    ContextHolder holder;
    ggml_tensor* a = ggml_new_tensor_2d(holder.ctx, GGML_TYPE_F32, 8, 2);
    // A view and a reshape compute nothing, and the tensor beneath them has no memory, so the run
    // can succeed only by passing over such nodes without binding a buffer.
    ggml_tensor* r = ggml_reshape_2d(holder.ctx, ggml_view_1d(holder.ctx, a, 16, 0), 4, 4);
    auto empty = makeGraph();
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, empty.get()), GGML_EXIT_SUCCESS);
    auto views = makeGraph({ r });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, views.get()), GGML_EXIT_SUCCESS) << ctx->failure;
}

TEST(WgpuGraph, FailuresEndTheRunWithTheirReason)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 14);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    ggml_tensor* a = in.input(8, 2);
    ggml_tensor* b = in.input(8, 2);
    ggml_set_name(b, "outsider");
    ggml_tensor* sum = in.result(ggml_add(holder.ctx, a, b));
    ggml_tensor* tanh = in.result(ggml_unary(holder.ctx, a, GGML_UNARY_OP_TANH));
    // Not passed to in.result like the others, since its result is meant to share the memory of a.
    ggml_tensor* inplace = ggml_add_inplace(holder.ctx, a, b);
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));

    // A source outside every registered range names the tensor.
    Arena elsewhere(1 << 12);
    // The pointer is put back after the check, because b is used again by the later graphs.
    void* const registered = b->data;
    b->data = elsewhere.base;
    auto missing = makeGraph({ sum });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, missing.get()), GGML_EXIT_FAILED);
    EXPECT_NE(std::string(ctx->failure).find("outsider"), std::string::npos) << ctx->failure;
    b->data = registered;

    auto unsupported = makeGraph({ tanh });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, unsupported.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(ctx->failure, "false");

    // SiLU on a half precision tensor fails like an unknown operation, which is why the SiLU
    // comparison uses single precision tensors.
    ggml_tensor* h = in.result(ggml_new_tensor_1d(holder.ctx, GGML_TYPE_F16, 8));
    ggml_tensor* halfSilu = in.result(ggml_unary(holder.ctx, h, GGML_UNARY_OP_SILU));
    auto halfUnary = makeGraph({ halfSilu });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, halfUnary.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(ctx->failure, "false");

    // Only the scale and Adam nodes may write over their first source. An in-place add ends with
    // the condition that states this rule.
    auto sharing = makeGraph({ inplace });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, sharing.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(ctx->failure, "src_idx == 0 && is_op_inplace_which_src == -1 && (dst->op == GGML_OP_SCALE || "
                               "dst->op == GGML_OP_SPECIAL_ADAM_STEP)");

    // A device error (a binding off the storage offset alignment) fails the run with its message.
    ggml_tensor* c = ggml_new_tensor_2d(holder.ctx, GGML_TYPE_F32, 8, 2);
    arena.place(c, 16);
    ggml_tensor* misaligned = in.result(ggml_add(holder.ctx, a, c));
    auto invalid = makeGraph({ misaligned });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, invalid.get()), GGML_EXIT_FAILED);
    EXPECT_NE(std::string(ctx->failure).find("device error"), std::string::npos) << ctx->failure;

    // The device is still usable afterwards.
    auto good = makeGraph({ sum });
    // The same node failed in the first check; with b restored it now succeeds, so a failed run
    // leaves nothing behind that blocks later ones.
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, good.get()), GGML_EXIT_SUCCESS) << ctx->failure;
    clearRegistry(ctx);
}

TEST(WgpuGraph, WorkgroupCountsAboveTheLimitFoldOrFail)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    const std::uint32_t saved = ctx->limits.maxComputeWorkgroupsPerDimension;
    // Lowering the context's copy of the limit brings small graphs into the folding path.
    ctx->limits.maxComputeWorkgroupsPerDimension = 4;
    // 19 workgroups of a flat kernel fold into (4, 5, 1), 24 into (4, 4, 2), and still cover every element.
    const Build sub = [](Inputs& in) { return in.result(ggml_sub(in.ctx, in.input(13, 300), in.input(13, 300))); };
    const Build silu = [](Inputs& in)
    {
        in.halfValues = true;
        return in.result(ggml_unary(in.ctx, in.input(5, 3), GGML_UNARY_OP_SILU));
    };
    // Folding may start more groups than needed, as 4 * 5 = 20 for 19. The surplus must not
    // disturb the result, which the comparison with the CPU checks.
    expectNear(runOnDevice(sub, GGML_TYPE_F32), runOnCpu(sub, false), 1e-5f);
    expectNear(runOnDevice(silu, GGML_TYPE_F32), runOnCpu(silu, true), 2e-3f);

    // Rows index y and z directly: eight rows above a limit of 4 fail with the count.
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 14);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    ggml_tensor* sum = in.result(ggml_add(holder.ctx, in.input(8, 8), in.input(8, 8)));
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));
    auto graph = makeGraph({ sum });
    EXPECT_EQ(ggml_wgpu_graph_compute(ctx, graph.get()), GGML_EXIT_FAILED);
    EXPECT_STREQ(ctx->failure, "false && \"workgroup count above the device limit\"");
    // The context is shared, so the limit is put back for the tests that follow.
    ctx->limits.maxComputeWorkgroupsPerDimension = saved;
    clearRegistry(ctx);
}

TEST(WgpuTransfers, TimedOutMapsLeaveTheBackendUsable)
{
    REQUIRE_DEVICE();
    ggml_backend* backend = sharedBackend();
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 20);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    // 800,000 bytes make it likely that a copy is still running at the first poll, and they fit
    // the arena of 1,048,576.
    ggml_tensor* a = in.input(1000, 200);
    const std::vector<float> expected = logical(a);
    ASSERT_TRUE(ggml_backend_add_buffer(backend, "arena", arena.base, arena.size, arena.size));
    // No time at all: a map that has not finished after one poll fails instead of waiting.
    const double saved = ctx->wait_timeout_seconds;
    ctx->wait_timeout_seconds = 0.0;
    int timedOut = 0;
    // Whether one poll is enough depends on the driver, so the number of timeouts is only counted
    // and reported. An attempt that succeeds is fine too.
    for (int attempt = 0; attempt < 5; ++attempt)
    {
        const std::string condition = failedCondition([&] { ggml_backend_get_tensor(backend, a); });
        if (!condition.empty())
        {
            ++timedOut;
            EXPECT_EQ(condition, "mapped && \"buffer map failed or timed out\"");
            EXPECT_STREQ(ggml_backend_wgpu_get_failure(backend), "buffer map timed out after 0 s");
        }
    }
    // Restored before the final read, which has to be allowed to wait.
    ctx->wait_timeout_seconds = saved;
    // Zeroed on the host, so the expected values can come only from the device, where registration
    // put them.
    ggml_set_zero(a);
    ggml_backend_get_tensor(backend, a);
    EXPECT_EQ(logical(a), expected) << timedOut << " of 5 maps timed out";
    // A successful transfer also clears the text left by an earlier timeout.
    EXPECT_STREQ(ggml_backend_wgpu_get_failure(backend), "");
    clearRegistry(ctx);
}

TEST(WgpuNative, DeviceLogPassesWarningsAndErrorsOnly)
{
    REQUIRE_DEVICE();
    testing::internal::CaptureStderr();
    Ferrox::webgpu::deliverDeviceLog(WGPULoggingType_Info, "chatter");
    Ferrox::webgpu::deliverDeviceLog(WGPULoggingType_Verbose, "more chatter");
    Ferrox::webgpu::deliverDeviceLog(WGPULoggingType_Warning, "careful");
    Ferrox::webgpu::deliverDeviceLog(WGPULoggingType_Error, "broken");
    // Comparing the whole capture shows both that the info and verbose lines are dropped and how
    // the other two are written.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[wgpu] [warn] careful\n[wgpu] [error] broken\n");
}

TEST(WgpuNative, PollsAreBounded)
{
    REQUIRE_DEVICE();
    ggml_wgpu_context* ctx = device();
    // The condition never becomes true, so the call can return only by reaching its limit of 0.05
    // seconds.
    EXPECT_FALSE(Ferrox::webgpu::pollUntil(
        *ctx->api, ctx->instance, [] { return false; }, 0.05));
    EXPECT_TRUE(Ferrox::webgpu::pollQueueEmpty(*ctx->api, ctx->instance, ctx->queue, 10.0));
}

// Backend choice ---------------------------------------------------------------------------------------

TEST(WgpuChooser, MissingLibraryFallsBackToTheCpuWithOneLine)
{
    Ferrox::webgpu::setLibraryPath("/nonexistent/libwebgpu_wrapper.so");
    EXPECT_EQ(ggml_backend_wgpu_init(), nullptr);
    testing::internal::CaptureStderr();
    ggml_backend* backend = chooseTrainingBackend(true);
    const std::string line = testing::internal::GetCapturedStderr();
    // Done before the ASSERT below, which can leave the test early and would let the nonexistent
    // path reach later tests.
    Ferrox::webgpu::setLibraryPath("");
    ASSERT_TRUE(ggml_backend_is_cpu(backend));
    ggml_backend_free(backend);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(line.rfind("chooseTrainingBackend: WebGPU unavailable (no WebGPU library", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

TEST(WgpuChooser, NoAdapterFallsBackToTheCpu)
{
    REQUIRE_DEVICE();
    const char* saved = std::getenv("VK_ICD_FILENAMES");
    // Copied because the pointer from getenv may become invalid once setenv changes the variable.
    const std::string previous = saved != nullptr ? saved : "";
    ::setenv("VK_ICD_FILENAMES", "/nonexistent/icd.json", 1);
    testing::internal::CaptureStderr();
    ggml_backend* backend = chooseTrainingBackend(true);
    const std::string line = testing::internal::GetCapturedStderr();
    // A variable that was not set is removed again and not left empty, since the Vulkan loader can
    // tell the two apart.
    if (saved != nullptr)
        ::setenv("VK_ICD_FILENAMES", previous.c_str(), 1);
    else
        ::unsetenv("VK_ICD_FILENAMES");
    ASSERT_TRUE(ggml_backend_is_cpu(backend));
    ggml_backend_free(backend);
    EXPECT_NE(line.find("chooseTrainingBackend: WebGPU unavailable (ctx->adapter)"), std::string::npos) << line;
}

TEST(WgpuChooser, ASoftwareAdapterTrainsOnTheCpuUnlessAskedFor)
{
    REQUIRE_DEVICE();
    // On a hardware adapter the GPU would be chosen at once, so there is no refusal to check.
    if (!device()->software_adapter)
        GTEST_SKIP() << "the adapter here is a hardware one";
    testing::internal::CaptureStderr();
    ggml_backend* backend = chooseTrainingBackend(true);
    const std::string line = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ggml_backend_is_cpu(backend));
    ggml_backend_free(backend);
    EXPECT_NE(line.find("WebGPU unavailable (the adapter is a software one)"), std::string::npos) << line;

    setTrainingOnSoftwareAdapters(true);
    backend = chooseTrainingBackend(true);
    // The setting is process-wide, so it is switched off as soon as the backend has been chosen.
    setTrainingOnSoftwareAdapters(false);
    EXPECT_TRUE(ggml_backend_is_wgpu(backend));
    ggml_backend_free(backend);
}

TEST(WgpuChooser, ChosenGpuBackendRunsAndReleasesEverything)
{
    REQUIRE_DEVICE();
    // Lets the test run on software and hardware adapters alike.
    setTrainingOnSoftwareAdapters(true);
    ggml_backend* backend = chooseTrainingBackend(true);
    setTrainingOnSoftwareAdapters(false);
    ASSERT_TRUE(ggml_backend_is_wgpu(backend));
    ggml_wgpu_context* ctx = ggml_backend_wgpu_get_context(backend);
    // The pipelines exist before any graph runs, so a kernel that does not build shows here by
    // name.
    for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
        EXPECT_NE(ctx->pipelines[k], nullptr) << ggml_wgpu_kernel_name(k);
    ContextHolder holder;
    Arena arena(1 << 14);
    Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
    ggml_tensor* out = in.result(ggml_sqr(holder.ctx, in.input(8, 4)));
    ASSERT_TRUE(ggml_backend_add_buffer(backend, "mBuffNet", arena.base, arena.size, arena.size));
    auto graph = makeGraph({ out });
    EXPECT_EQ(ggml_backend_graph_compute(backend, graph.get()), GGML_EXIT_SUCCESS);
    // The range is still registered at this point, so freeing the backend must release it too. It
    // happens while the arena is still alive.
    ggml_backend_free(backend);
}

// Needs no device, because the GPU path is turned down by the argument.
TEST(WgpuChooser, CpuWhenTheGpuIsNotWanted)
{
    ggml_backend* backend = chooseTrainingBackend(false);
    EXPECT_TRUE(ggml_backend_is_cpu(backend));
    ggml_backend_free(backend);
}
} // namespace
