#include "GgmlWgpuTestSupport.h"

#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "platform/webgpu/WebGpuLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// The convolution kernels on the device against the CPU kernels, their choice and refusals, and
// whole training steps of a small WaveNet stack.

namespace
{
using namespace Ferrox::test::wgpu;

constexpr int inChannels = 3;
constexpr int outChannels = 5; // odd: filter rows and half pairs have pad lanes

/** One row of the convolution tables. */
struct ConvCase
{
    int dilation;
    int taps;
    bool bias;
    bool inject;
    bool tanh;
    int batches;
    bool shorter; // output shorter than the full length (input and injected signal longer than needed)
    int length;   // output length L
};

std::string caseName(const ConvCase& c)
{
    std::string name = "d" + std::to_string(c.dilation) + "K" + std::to_string(c.taps) + "L" +
                       std::to_string(c.length) + "B" + std::to_string(c.batches);
    if (c.bias)
        name += "Bias";
    if (c.inject)
        name += "Inject";
    if (c.tanh)
        name += "Tanh";
    if (c.shorter)
        name += "Shorter";
    return name;
}

std::vector<ConvCase> convCases()
{
    std::vector<ConvCase> cases;
    int variant = 0;
    for (const int d : { 1, 2, 3, 4, 5, 6, 8 })
        for (const int k : { 1, 2, 3 })
            for (int flags = 0; flags < 4; ++flags, ++variant)
            {
                // Flags rotate through none, bias, bias + inject + tanh, inject; batch 1 and 3 alternate.
                const bool bias = flags == 1 || flags == 2;
                const bool inject = flags >= 2;
                const bool tanh = flags == 2 && k > 1;
                const int batches = variant % 2 == 0 ? 1 : 3;
                const int length = variant % 3 == 0 ? 13 : (variant % 3 == 1 ? 16 : 9);
                cases.push_back({ d, k, bias, inject, tanh, batches, false, length });
                if (flags == 3)
                    cases.push_back({ d, k, true, true, false, batches, true, length });
            }
    // Longer rows cover several workgroups and vec4 groups.
    cases.push_back({ 8, 3, true, true, true, 3, false, 600 });
    cases.push_back({ 2, 2, true, true, true, 1, false, 1100 });
    return cases;
}

void PrintTo(const ConvCase& c, std::ostream* out)
{
    *out << caseName(c);
}

int fullInput(const ConvCase& c)
{
    return c.length + c.dilation * (c.taps - 1) + (c.shorter ? 3 : 0);
}

ggml_tensor* forward(Inputs& in, const ConvCase& c)
{
    ggml_tensor* w = in.input(outChannels, inChannels, c.taps);
    ggml_tensor* x = in.input(fullInput(c), inChannels, c.batches);
    ggml_tensor* bias = c.bias ? in.input(1, outChannels) : nullptr;
    ggml_tensor* inject = c.inject ? in.input(c.length + (c.shorter ? 5 : 0), outChannels, c.batches) : nullptr;
    return in.result(ggml_conv_1d_small_kern(in.ctx, w, x, bias, inject, c.tanh, 1, 0, c.dilation, c.length));
}

ggml_tensor* backInput(Inputs& in, const ConvCase& c)
{
    ggml_tensor* w = in.input(outChannels, inChannels, c.taps);
    ggml_tensor* g = in.input(c.length, outChannels, c.batches);
    ggml_tensor* acc =
        c.bias ? in.input(c.length + c.dilation * (c.taps - 1), inChannels, c.batches) : nullptr; // bias: accumulate
    return in.result(ggml_conv_1d_small_kern_back_input(in.ctx, w, g, acc, 1, 0, c.dilation));
}

ggml_tensor* backFilter(Inputs& in, const ConvCase& c)
{
    ggml_tensor* x = in.input(fullInput(c), inChannels, c.batches);
    ggml_tensor* g = in.input(c.length, outChannels, c.batches);
    return in.result(ggml_conv_1d_small_kern_back_filter(in.ctx, x, g, c.taps, c.dilation));
}

ggml_tensor* backBias(Inputs& in, const ConvCase& c)
{
    return in.result(ggml_conv_1d_small_kern_back_bias(in.ctx, in.input(c.length, outChannels, c.batches)));
}

/** The kernel the dispatch must choose for the case (the vec4 kernels only for dilations 4, 8, ...). */
const char* forwardKernel(const ConvCase& c, ggml_type type)
{
    if (type == GGML_TYPE_F16)
        return !c.shorter && c.dilation % 2 == 0 ? "conv_1d_small_kern_div_no_offs_pf16" : "conv_1d_small_kern_pf16";
    if (c.taps == 1)
        return "conv_1d_small_kern_simpl";
    return c.dilation % 4 == 0 ? "conv_1d_small_kern_no_offsets" : "conv_1d_small_kern_no_offset_small_dil";
}

const char* backInputKernel(const ConvCase& c, ggml_type type)
{
    if (type == GGML_TYPE_F16)
        return "conv_1d_small_kern_back_input_pf16";
    return c.dilation % 4 == 0 ? "conv_1d_small_kern_back_input_large_dil" : "conv_1d_small_kern_back_input";
}

const char* backFilterKernel(const ConvCase& c, ggml_type type)
{
    if (type == GGML_TYPE_F16)
        return "conv_1d_small_kern_back_filter_pf16";
    // 5 x 3 channel pairs of one tap (at most 32) take the staged passes.
    return c.taps > 1 ? "conv_1d_small_kern_back_filter" : "conv_1d_small_kern_back_filter_stage1";
}

/**
    Long reductions (back filter and bias) add their terms in another order than the CPU's matrix
    product: they are compared against the largest element, so that cancellation in one element does
    not demand more than single precision can hold.
*/
void expectNormwiseNear(const std::vector<float>& actual, const std::vector<float>& expected, float relative)
{
    ASSERT_EQ(actual.size(), expected.size());
    float largest = 0.0f;
    for (const float v : expected)
        largest = std::max(largest, std::fabs(v));
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], relative * largest + 1e-6f) << "element " << i;
}

class WgpuConvTest : public ::testing::TestWithParam<ConvCase>
{
protected:
    /** Runs the case's node in both precisions and checks the kernel and the values. */
    static void check(const std::function<ggml_tensor*(Inputs&, const ConvCase&)>& make, const char* f32Kernel,
                      const char* f16Kernel, bool reduction = false)
    {
        const ConvCase c = GetParam();
        const Build build = [&](Inputs& in) { return make(in, c); };
        std::vector<const char*> kernels;
        if (f32Kernel != nullptr)
        {
            const auto gpu = runOnDevice(build, GGML_TYPE_F32, &kernels);
            ASSERT_FALSE(kernels.empty());
            EXPECT_STREQ(kernels.back(), f32Kernel);
            if (reduction)
                expectNormwiseNear(gpu, runOnCpu(build, false), 1e-5f);
            else
                expectNear(gpu, runOnCpu(build, false), 1e-5f);
        }
        kernels.clear();
        const auto gpu = runOnDevice(build, GGML_TYPE_F16, &kernels);
        ASSERT_FALSE(kernels.empty());
        EXPECT_STREQ(kernels.back(), f16Kernel);
        expectNear(gpu, runOnCpu(build, true), 2e-3f);
    }
};

// One test per row for all four operations: every device test process pays for building the pipelines.
TEST_P(WgpuConvTest, EveryOperationMatchesTheCpuKernel)
{
    REQUIRE_DEVICE();
    const ConvCase c = GetParam();
    {
        SCOPED_TRACE("forward");
        // An F32 convolution with several taps refuses a longer input (tested with the refusals).
        const bool f32Runs = c.taps == 1 || !c.shorter;
        check(forward, f32Runs ? forwardKernel(c, GGML_TYPE_F32) : nullptr, forwardKernel(c, GGML_TYPE_F16));
    }
    {
        SCOPED_TRACE("back input");
        check(backInput, backInputKernel(c, GGML_TYPE_F32), backInputKernel(c, GGML_TYPE_F16));
    }
    {
        SCOPED_TRACE("back filter");
        check(backFilter, backFilterKernel(c, GGML_TYPE_F32), backFilterKernel(c, GGML_TYPE_F16), true);
    }
    {
        SCOPED_TRACE("back bias");
        check(backBias, "conv_1d_small_kern_back_bias_stage1", "conv_1d_small_kern_back_bias_pf16", true);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WgpuConvTest, ::testing::ValuesIn(convCases()),
                         [](const auto& row) { return caseName(row.param); });

/** Runs build's graph on the device expecting a refusal; returns the failed condition. */
std::string refusal(const Build& build, ggml_type type, const std::function<void(ggml_tensor*)>& edit = {})
{
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ContextHolder holder;
    Arena arena(1 << 20);
    Inputs inputs { holder.ctx, arena, type, false };
    ggml_tensor* out = build(inputs);
    if (edit)
        edit(out);
    auto graph = makeGraph({ out });
    EXPECT_TRUE(ggml_wgpu_add_buffer(ctx, "arena", arena.base, arena.size, arena.size));
    const ggml_status status = ggml_wgpu_graph_compute(ctx, graph.get());
    clearRegistry(ctx);
    return status == GGML_EXIT_FAILED ? std::string(ctx->failure) : std::string("ran");
}

TEST(WgpuConvChoice, RefusalsComeBeforeAnyKernelIsChosen)
{
    REQUIRE_DEVICE();
    const ConvCase exact { 2, 3, true, false, false, 1, false, 5 };
    const Build build = [&](Inputs& in) { return forward(in, exact); };
    // The builder refuses stride and padding itself: a node edited afterwards reaches the dispatch.
    EXPECT_EQ(refusal(build, GGML_TYPE_F32, [](ggml_tensor* t) { t->op_params[0] = 2; }), "1 == dst->op_params[0]");
    EXPECT_EQ(refusal(build, GGML_TYPE_F16, [](ggml_tensor* t) { t->op_params[1] = 1; }), "0 == dst->op_params[1]");

    const ConvCase longer { 2, 3, false, false, false, 1, true, 5 };
    const Build longerBuild = [&](Inputs& in) { return forward(in, longer); };
    EXPECT_EQ(refusal(longerBuild, GGML_TYPE_F32), "real_input_len == dst->src[1]->ne[0]");
    EXPECT_EQ(refusal(longerBuild, GGML_TYPE_F16), "ran");

    // An injected signal longer than the output, with an input of exactly the needed length.
    const Build longInject = [](Inputs& in)
    {
        ggml_tensor* w = in.input(outChannels, inChannels, 2);
        ggml_tensor* x = in.input(7, inChannels, 1);
        ggml_tensor* j = in.input(9, outChannels, 1);
        return in.result(ggml_conv_1d_small_kern(in.ctx, w, x, nullptr, j, false, 1, 0, 1, 6));
    };
    EXPECT_EQ(refusal(longInject, GGML_TYPE_F32), "output_len == dst->src[3]->ne[0]");

    // One tap with the tanh flag has no single-precision kernel.
    const ConvCase oneTap { 1, 1, false, false, true, 1, false, 5 };
    EXPECT_EQ(refusal([&](Inputs& in) { return forward(in, oneTap); }, GGML_TYPE_F32), "0 == dst->op_params[3]");
}

TEST(WgpuConvChoice, HalfPrecisionTakesTheWordKernelOnlyForEvenDilationsAndExactLengths)
{
    REQUIRE_DEVICE();
    // d = 2, K = 3, L = 5: an input of exactly 9 samples; both half kernels give the CPU's result.
    const ConvCase even { 2, 3, true, true, false, 1, false, 5 };
    const ConvCase longer { 2, 3, true, true, false, 1, true, 5 };
    const ConvCase odd { 3, 3, true, true, false, 1, false, 5 };
    for (const auto& [c, kernel] :
         { std::pair { even, "conv_1d_small_kern_div_no_offs_pf16" }, std::pair { longer, "conv_1d_small_kern_pf16" },
           std::pair { odd, "conv_1d_small_kern_pf16" } })
    {
        const Build build = [&](Inputs& in) { return forward(in, c); };
        std::vector<const char*> kernels;
        const auto gpu = runOnDevice(build, GGML_TYPE_F16, &kernels);
        EXPECT_STREQ(kernels.back(), kernel) << caseName(c);
        expectNear(gpu, runOnCpu(build, true), 2e-3f);
    }
}

TEST(WgpuConvChoice, SmallOneTapFiltersTakeTheStagedPasses)
{
    REQUIRE_DEVICE();
    // 8 x 4 = 32 channel pairs: staged; 11 x 3 = 33: one workgroup per pair. 4 x 4 with 3 batches
    // leaves 3 x 16 partial sums in the scratch.
    const struct
    {
        int oc, ic, batches;
        const char* kernel;
    } rows[] = {
        { 8, 4, 2, "conv_1d_small_kern_back_filter_stage1" },
        { 11, 3, 2, "conv_1d_small_kern_back_filter_nk1" },
        { 4, 4, 3, "conv_1d_small_kern_back_filter_stage1" },
    };
    for (const auto& row : rows)
    {
        const Build build = [&](Inputs& in)
        {
            ggml_tensor* x = in.input(300, row.ic, row.batches);
            ggml_tensor* g = in.input(290, row.oc, row.batches);
            return in.result(ggml_conv_1d_small_kern_back_filter(in.ctx, x, g, 1, 1));
        };
        std::vector<const char*> kernels;
        const auto gpu = runOnDevice(build, GGML_TYPE_F32, &kernels);
        EXPECT_STREQ(kernels.back(), row.kernel) << row.oc << " x " << row.ic;
        expectNormwiseNear(gpu, runOnCpu(build, false), 1e-5f);
    }
}

TEST(WgpuConvEdges, TanhClampsLargePreActivations)
{
    REQUIRE_DEVICE();
    // Pre-activations of +-50 and +-1000 give tanh(+-20), not a NaN from an overflowing formula.
    for (const int d : { 1, 4 })
        for (const ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
        {
            const auto out = runOnDevice(
                [&](Inputs& in)
                {
                    ggml_tensor* w = in.arena.place(ggml_new_tensor_3d(in.ctx, type, 1, 1, 2));
                    ggml_set_f32_nd(w, 0, 0, 0, 0, 1.0f);
                    ggml_set_f32_nd(w, 0, 0, 1, 0, 0.0f);
                    ggml_tensor* x = in.arena.place(ggml_new_tensor_3d(in.ctx, type, 4 + d, 1, 1));
                    const float values[] = { 50.0f, -50.0f, 1000.0f, -1000.0f };
                    for (int t = 0; t < 4 + d; ++t)
                        ggml_set_f32_nd(x, t, 0, 0, 0, values[t % 4]);
                    return in.result(ggml_conv_1d_small_kern(in.ctx, w, x, nullptr, nullptr, true, 1, 0, d, 4));
                },
                type);
            const float top = std::tanh(20.0f);
            EXPECT_EQ(out, (std::vector<float> { top, -top, top, -top })) << d << " " << type;
        }
}

TEST(WgpuConvEdges, OneTapKernelIgnoresTheDilationAndUsesTheLastSamples)
{
    REQUIRE_DEVICE();
    const auto out = runOnDevice(
        [](Inputs& in)
        {
            ggml_tensor* w = in.values(1, 1, { 2.0f });
            ggml_tensor* x = in.input(20);
            for (int t = 0; t < 20; ++t)
                ggml_set_f32_1d(x, t, static_cast<float>(t));
            ggml_tensor* y = in.result(ggml_conv_1d_small_kern(in.ctx, w, x, nullptr, nullptr, false, 1, 0, 1, 8));
            y->op_params[2] = 7; // a dilation word the one-tap kernel must not read
            return y;
        },
        GGML_TYPE_F32);
    EXPECT_EQ(out, (std::vector<float> { 24, 26, 28, 30, 32, 34, 36, 38 }));
}

TEST(WgpuConvEdges, TwoTapBackInputTermRanges)
{
    REQUIRE_DEVICE();
    // Filter taps 1 and 10, gradient of ones, L = 8: positions below d get the first tap only,
    // positions from L on the second only, and those between both. d = 3 takes the general kernel,
    // d = 4 the vec4 kernel, for both precisions.
    for (const int d : { 3, 4 })
        for (const ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
        {
            std::vector<const char*> kernels;
            const auto out = runOnDevice(
                [&](Inputs& in)
                {
                    ggml_tensor* w = in.arena.place(ggml_new_tensor_3d(in.ctx, type, 1, 1, 2));
                    ggml_set_f32_nd(w, 0, 0, 0, 0, 1.0f);
                    ggml_set_f32_nd(w, 0, 0, 1, 0, 10.0f);
                    ggml_tensor* g = in.input(8);
                    ggml_set_f32(g, 1.0f);
                    return in.result(ggml_conv_1d_small_kern_back_input(in.ctx, w, g, nullptr, 1, 0, d));
                },
                type, &kernels);
            ASSERT_EQ(out.size(), static_cast<std::size_t>(8 + d));
            for (int u = 0; u < 8 + d; ++u)
                EXPECT_EQ(out[u], (u < 8 ? 1.0f : 0.0f) + (u >= d ? 10.0f : 0.0f)) << "d " << d << " u " << u;
        }
}

TEST(WgpuConvEdges, BackBiasPadLanesCountOnlyInHalfPrecision)
{
    REQUIRE_DEVICE();
    for (const ggml_type type : { GGML_TYPE_F32, GGML_TYPE_F16 })
    {
        const auto out = runOnDevice(
            [&](Inputs& in)
            {
                ggml_tensor* g = in.input(5, 2, 3);
                ggml_set_f32(g, 1.0f);
                // Garbage in the pad lanes 5 ... 7 of every row.
                for (int r = 0; r < 6; ++r)
                    for (int x = 5; x < 8; ++x)
                    {
                        char* const row = static_cast<char*>(g->data) + r * g->nb[1];
                        if (type == GGML_TYPE_F32)
                            reinterpret_cast<float*>(row)[x] = 100.0f;
                        else
                            reinterpret_cast<ggml_fp16_t*>(row)[x] = ggml_fp32_to_fp16(100.0f);
                    }
                return in.result(ggml_conv_1d_small_kern_back_bias(in.ctx, g));
            },
            type);
        // Three batches of five ones; the half kernel adds the three pad lanes of each row as well.
        const float expected = type == GGML_TYPE_F32 ? 15.0f : 15.0f + 3 * 3 * 100.0f;
        EXPECT_EQ(out, (std::vector<float> { expected, expected })) << type;
    }
}

// Training ---------------------------------------------------------------------------------------------

/**
    A small WaveNet stack (kernel 3, dilations 1, 2, 4, bias, injected signal and tanh in every
    layer) with a squared-error loss, its gradients and one Adam step per parameter, all placed in
    one host range as the trainer's "mBuffNet".
*/
struct WaveNetStep
{
    static constexpr int channels = 4;
    static constexpr int outputLen = 40;
    static constexpr int batches = 2;

    ContextHolder holder;
    Arena arena { 1 << 20 };
    std::vector<ggml_tensor*> params;
    ggml_tensor* loss = nullptr;
    std::unique_ptr<ggml_cgraph> gb;

    WaveNetStep()
    {
        Inputs in { holder.ctx, arena, GGML_TYPE_F32, false };
        const int dilations[] = { 1, 2, 4 };
        int length = outputLen;
        for (const int d : dilations)
            length += 2 * d;
        ggml_tensor* x = in.input(length, channels, batches);
        for (const int d : dilations)
        {
            length -= 2 * d;
            ggml_tensor* filter = in.input(channels, channels, 3, -0.5f, 0.5f);
            ggml_tensor* bias = in.input(1, channels, 1, -0.1f, 0.1f);
            ggml_set_param(holder.ctx, filter);
            ggml_set_param(holder.ctx, bias);
            params.push_back(filter);
            params.push_back(bias);
            // The device needs an injected signal exactly as long as the layer's output.
            ggml_tensor* inject = in.input(length, channels, batches, -0.2f, 0.2f);
            x = ggml_conv_1d_small_kern(holder.ctx, filter, x, bias, inject, true, 1, 0, d, 0);
        }
        ggml_tensor* target = in.input(outputLen, channels, batches, -0.5f, 0.5f);
        loss = ggml_sum(holder.ctx, ggml_sqr(holder.ctx, ggml_sub(holder.ctx, x, target)));
        auto gf = makeGraph({ loss });
        gb = makeGraph();
        std::memcpy(gb.get(), gf.get(), sizeof(ggml_cgraph));
        ggml_build_backward_expand(holder.ctx, gf.get(), gb.get(), false);
        ggml_graph_add_adam_steps(holder.ctx, gb.get());
        for (int i = 0; i < gb->n_nodes; ++i)
            placeWithSources(gb->nodes[i]);
        for (int i = 0; i < gb->n_leafs; ++i)
            placeWithSources(gb->leafs[i]);
        ggml_set_f32(loss->grad, 1.0f);
    }

    void placeWithSources(ggml_tensor* t)
    {
        for (ggml_tensor* s : t->src)
            if (s != nullptr)
                place(s);
        place(t);
    }

    void place(ggml_tensor* t)
    {
        if (t->data >= arena.base && t->data < arena.base + arena.size)
            return;
        if (t->view_src != nullptr)
        {
            place(t->view_src);
            t->data = static_cast<char*>(t->view_src->data) + t->view_offs;
            return;
        }
        void* const old = t->data;
        arena.place(t);
        if (old != nullptr)
            std::memcpy(t->data, old, ggml_nbytes(t));
        else
            ggml_set_zero(t);
    }

    void setStep(int step) { ggml_graph_set_adam_params(gb.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, step, 1.0f); }

    std::vector<float> parameters() const
    {
        std::vector<float> out;
        for (const ggml_tensor* p : params)
            for (const float v : logical(p))
                out.push_back(v);
        return out;
    }

    int convolutionNodes() const
    {
        int count = 0;
        for (int i = 0; i < gb->n_nodes; ++i)
            count += gb->nodes[i]->op >= GGML_OP_CONV_1D_SMALL_KERN &&
                     gb->nodes[i]->op <= GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS;
        return count;
    }
};

/** Runs steps on the device and on the CPU side by side; returns the losses before each step. */
void trainSideBySide(int steps, std::vector<float>& gpuLosses, std::vector<float>& cpuLosses, WaveNetStep& onGpu,
                     WaveNetStep& onHost)
{
    ggml_wgpu_context* ctx = device();
    clearRegistry(ctx);
    ASSERT_TRUE(ggml_wgpu_add_buffer(ctx, "mBuffNet", onGpu.arena.base, onGpu.arena.size, onGpu.arena.size));
    ggml_cplan plan = ggml_graph_plan(onHost.gb.get(), 1);
    std::vector<std::uint8_t> work(plan.work_size);
    plan.work_data = work.data();
    for (int step = 1; step <= steps; ++step)
    {
        onGpu.setStep(step);
        onHost.setStep(step);
        ASSERT_EQ(ggml_wgpu_graph_compute(ctx, onGpu.gb.get()), GGML_EXIT_SUCCESS) << ctx->failure;
        ASSERT_EQ(ggml_graph_compute(onHost.gb.get(), &plan), GGML_EXIT_SUCCESS) << plan.failure;
        ggml_wgpu_read_back_buffer(ctx, "mBuffNet");
        gpuLosses.push_back(ggml_get_f32_1d(onGpu.loss, 0));
        cpuLosses.push_back(ggml_get_f32_1d(onHost.loss, 0));
    }
    clearRegistry(ctx);
}

TEST(WgpuTraining, OneWaveNetStepGivesTheCpuParameters)
{
    REQUIRE_DEVICE();
    WaveNetStep onGpu;
    WaveNetStep onHost;
    EXPECT_EQ(onGpu.convolutionNodes(), 3 + 3 + 2 + 3); // forward, back filter and bias, back input of layers 2 and 3
    const std::vector<float> start = onGpu.parameters();
    std::vector<float> gpuLosses, cpuLosses;
    trainSideBySide(1, gpuLosses, cpuLosses, onGpu, onHost);
    expectNear(gpuLosses, cpuLosses, 1e-5f);
    const std::vector<float> updated = onGpu.parameters();
    expectNear(updated, onHost.parameters(), 1e-5f);
    EXPECT_NE(updated, start);
}

TEST(WgpuTraining, FiftyStepsLowerTheLossLikeTheCpu)
{
    REQUIRE_DEVICE();
    WaveNetStep onGpu;
    WaveNetStep onHost;
    std::vector<float> gpuLosses, cpuLosses;
    trainSideBySide(50, gpuLosses, cpuLosses, onGpu, onHost);
    ASSERT_EQ(gpuLosses.size(), 50u);
    EXPECT_LT(gpuLosses.back(), 0.5f * gpuLosses.front());
    expectNear(gpuLosses, cpuLosses, 1e-2f);
}

/** Every release the backend makes while freeing, in order, through a copy of the call table. */
struct ReleaseLog
{
    static inline const Ferrox::webgpu::Functions* real = nullptr;
    static inline std::vector<std::pair<std::string, const void*>> calls;

    static Ferrox::webgpu::Functions wrap(const Ferrox::webgpu::Functions& api)
    {
        real = &api;
        calls.clear();
        Ferrox::webgpu::Functions counted = api;
        counted.computePipelineRelease = [](WGPUComputePipeline p)
        {
            calls.emplace_back("pipeline", p);
            real->computePipelineRelease(p);
        };
        counted.shaderModuleRelease = [](WGPUShaderModule m)
        {
            calls.emplace_back("module", m);
            real->shaderModuleRelease(m);
        };
        counted.bufferRelease = [](WGPUBuffer b)
        {
            calls.emplace_back("buffer", b);
            real->bufferRelease(b);
        };
        counted.pipelineLayoutRelease = [](WGPUPipelineLayout l)
        {
            calls.emplace_back("pipeline layout", l);
            real->pipelineLayoutRelease(l);
        };
        counted.bindGroupLayoutRelease = [](WGPUBindGroupLayout l)
        {
            calls.emplace_back("bind group layout", l);
            real->bindGroupLayoutRelease(l);
        };
        counted.queueRelease = [](WGPUQueue q)
        {
            calls.emplace_back("queue", q);
            real->queueRelease(q);
        };
        counted.deviceRelease = [](WGPUDevice d)
        {
            calls.emplace_back("device", d);
            real->deviceRelease(d);
        };
        counted.adapterRelease = [](WGPUAdapter a)
        {
            calls.emplace_back("adapter", a);
            real->adapterRelease(a);
        };
        counted.instanceRelease = [](WGPUInstance i)
        {
            calls.emplace_back("instance", i);
            real->instanceRelease(i);
        };
        return counted;
    }
};

TEST(WgpuLifecycle, RepeatedCreateAndFreeReleasesEveryObjectInTableOrder)
{
    REQUIRE_DEVICE();
    for (int round = 0; round < 3; ++round)
    {
        ggml_backend* backend = ggml_backend_wgpu_init();
        ASSERT_NE(backend, nullptr) << ggml_wgpu_last_init_error();
        ggml_wgpu_context* ctx = ggml_backend_wgpu_get_context(backend);
        WaveNetStep net;
        ASSERT_TRUE(ggml_backend_add_buffer(backend, "mBuffNet", net.arena.base, net.arena.size, net.arena.size));
        net.setStep(1);
        EXPECT_EQ(ggml_backend_graph_compute(backend, net.gb.get()), GGML_EXIT_SUCCESS);

        // What must be released, in order: registry buffers, each kernel's pipeline then module, the
        // layouts, placeholders 0 to 5, the parameter buffer, queue, device, adapter, instance.
        std::vector<std::pair<std::string, const void*>> expected;
        for (int i = 0; i < ctx->n_buffers; ++i)
            expected.emplace_back("buffer", ctx->buffers[i].buffer);
        for (int k = 0; k < GGML_WGPU_KERNEL_COUNT; ++k)
        {
            ASSERT_NE(ctx->pipelines[k], nullptr) << ggml_wgpu_kernel_name(k);
            expected.emplace_back("pipeline", ctx->pipelines[k]);
            expected.emplace_back("module", ctx->shader_modules[k]);
        }
        expected.emplace_back("pipeline layout", ctx->pipeline_layout);
        expected.emplace_back("bind group layout", ctx->bind_group_layout);
        for (int k = 0; k < 6; ++k)
            expected.emplace_back("buffer", ctx->placeholder_buffer[k]);
        expected.emplace_back("buffer", ctx->tensor_dimension_operation_params);
        expected.emplace_back("queue", ctx->queue);
        expected.emplace_back("device", ctx->device);
        expected.emplace_back("adapter", ctx->adapter);
        expected.emplace_back("instance", ctx->instance);

        const Ferrox::webgpu::Functions counted = ReleaseLog::wrap(*ctx->api);
        ctx->api = &counted;
        ggml_backend_free(backend);
        EXPECT_EQ(ReleaseLog::calls, expected) << "round " << round;
    }
}
} // namespace
