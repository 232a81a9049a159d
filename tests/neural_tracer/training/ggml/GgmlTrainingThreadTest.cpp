/*
 * Trains a small two-layer convolution model through the CPU backend and checks that the loss
 * falls and that one and four threads give matching results. Each call of train() builds the model
 * twice: the first build serves to measure the memory its graph needs, the second is placed in
 * real buffers and trained. All data comes from fixed formulas and seeds, so two compared runs
 * differ only in their thread count. Losses and final weights are copied into a plain result that
 * outlives the model and its buffers.
 */
#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlAlloc.h"
#include "neural_tracer/training/ggml/GgmlBackward.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox::test;

constexpr std::int64_t inputLength = 96;
constexpr std::int64_t channels = 4;

// The toy model's tensors, built in a context without data (the trainer's way).
struct ToyModel
{
    GgmlContextPtr ctx = makeGgmlContext(8 << 20, true);
    ggml_tensor* x = nullptr;
    ggml_tensor* target = nullptr;
    std::vector<ggml_tensor*> params;
    ggml_tensor* loss = nullptr;
    std::unique_ptr<ggml_cgraph> gf = makeGraph();
    std::unique_ptr<ggml_cgraph> gb = makeGraph();

    explicit ToyModel(std::int64_t batch)
    {
        ggml_context* const c = ctx.get();
        x = ggml_new_tensor_3d(c, GGML_TYPE_F32, inputLength, 1, batch);
        // A filter's sizes are output channels, input channels and kernel length. The four
        // parameters hold 12 + 4 + 12 + 1 = 29 weights, and their order in params decides their
        // seeds and their place in the result.
        auto param = [&](std::int64_t ne0, std::int64_t ne1, std::int64_t ne2, int n_dims)
        {
            const std::int64_t ne[] = { ne0, ne1, ne2, 1 };
            ggml_tensor* const t = ggml_new_tensor(c, GGML_TYPE_F32, n_dims, ne);
            ggml_set_param(c, t);
            params.push_back(t);
            return t;
        };
        // Two dilated layers: 1 -> 4 channels (dilation 1, tanh), 4 -> 1 channel (dilation 2).
        ggml_tensor* const filter1 = param(channels, 1, 3, 3);
        ggml_tensor* const bias1 = param(1, channels, 1, 4);
        ggml_tensor* const filter2 = param(1, channels, 3, 3);
        ggml_tensor* const bias2 = param(1, 1, 1, 4);
        ggml_tensor* const hidden = ggml_conv_1d_small_kern(c, filter1, x, bias1, nullptr, true, 1, 0, 1, 0);
        ggml_tensor* const y = ggml_conv_1d_small_kern(c, filter2, hidden, bias2, nullptr, false, 1, 0, 2, 0);
        target = ggml_new_tensor_3d(c, GGML_TYPE_F32, y->ne[0], 1, batch);
        ggml_tensor* const error = ggml_sub(c, y, target);
        // The squared error is divided by the output length but not by the batch, so for a batch
        // of 3 the loss is the sum of three per-item means.
        loss = ggml_scale(c, ggml_sum(c, ggml_sqr(c, error)), ggml_new_f32(c, 1.0f / static_cast<float>(y->ne[0])));

        // The order matters: gb starts as a copy of the finished forward graph, then gets the
        // gradients and last the Adam steps, so one pass over gb yields the loss, the gradients
        // and the updates.
        ggml_build_forward_impl(gf.get(), loss);
        std::memcpy(gb.get(), gf.get(), sizeof(ggml_cgraph));
        ggml_build_backward_expand(c, gf.get(), gb.get(), false);
        ggml_graph_add_adam_steps(c, gb.get());
    }

    // Inputs, parameters and the loss seed live in a buffer of their own, never freed by a pass.
    std::vector<ggml_tensor*> persistent() const
    {
        std::vector<ggml_tensor*> all = params;
        all.push_back(x);
        all.push_back(target);
        all.push_back(loss->grad);
        return all;
    }
};

struct TrainingRun
{
    std::vector<float> losses;
    std::vector<float> weights;
};

TrainingRun train(int threads, int steps, std::int64_t batch = 1)
{
    ggml_backend* const cpu = ggml_backend_cpu_init();
    ggml_backend_cpu_set_n_threads(cpu, threads);

    // Measure the backward graph, then place a fresh build of it for real.
    std::size_t needed = 0;
    {
        // The tensors of this build get addresses from measuring allocators, which stand for no
        // real memory, so the build is dropped once the size is known.
        ToyModel measured(batch);
        ggml_allocr* const measure = ggml_allocr_new_measure(256);
        ggml_allocr* const inputs = ggml_allocr_new_measure(256);
        // Placing these through an allocator of their own first keeps them out of the size
        // measured for the pass.
        for (ggml_tensor* t : measured.persistent())
            ggml_allocr_alloc(inputs, t);
        ggml_cgraph* graphs[] = { measured.gb.get() };
        needed = ggml_allocr_alloc_graph(measure, graphs, 1, nullptr, nullptr);
        ggml_allocr_free(inputs);
        ggml_allocr_free(measure);
    }

    ToyModel model(batch);
    ggml_backend_buffer* const computeBuffer = ggml_backend_alloc_buffer(cpu, needed);
    // A fixed 65536 bytes; x with a batch of 3 takes 96 * 3 * 4 = 1152 of them. A much larger
    // batch or model needs more room here.
    ggml_backend_buffer* const inputBuffer = ggml_backend_alloc_buffer(cpu, 64 << 10);
    ggml_allocr* const computeAlloc = ggml_allocr_new_from_buffer(computeBuffer);
    ggml_allocr* const inputAlloc = ggml_allocr_new_from_buffer(inputBuffer);
    for (ggml_tensor* t : model.persistent())
        ggml_allocr_alloc(inputAlloc, t);
    ggml_cgraph* graphs[] = { model.gb.get() };
    // The real placement has to come out at the measured size, since the compute buffer was
    // allocated with exactly that many bytes.
    EXPECT_EQ(ggml_allocr_alloc_graph(computeAlloc, graphs, 1, nullptr, nullptr), needed);

    std::uint32_t seed = 5;
    for (ggml_tensor* p : model.params)
    {
        // Seeds 5 to 8 in creation order give each run the same starting weights. Writing is
        // possible only now that the tensors have memory.
        fillRamp(p, seed++);
        for (int i = 0; i < ggml_nelements(p); ++i)
            ggml_set_f32_1d(p, i, 0.5f * ggml_get_f32_1d(p, i));
    }
    const auto targetLength = static_cast<int>(model.target->ne[0]);
    for (int item = 0; item < static_cast<int>(batch); ++item)
    {
        // Items lie one after another in the flat tensor: item 2 starts at sample 192.
        const int first = item * static_cast<int>(inputLength);
        for (int i = 0; i < inputLength; ++i)
            ggml_set_f32_1d(model.x, first + i,
                            std::sin(0.37f * static_cast<float>(i) + 0.5f * static_cast<float>(item)) * 0.8f);
        // The target: a short filter of the input's newest samples.
        const int offset = first + static_cast<int>(inputLength) - targetLength;
        // Reading two samples back stays inside the item as long as the output is at least 2
        // samples shorter than the input.
        for (int i = 0; i < targetLength; ++i)
        {
            const float now = ggml_get_f32_1d(model.x, offset + i);
            const float before = ggml_get_f32_1d(model.x, offset + i - 2);
            ggml_set_f32_1d(model.target, item * targetLength + i, 0.6f * now - 0.3f * before + 0.1f);
        }
    }

    TrainingRun run;
    for (int step = 1; step <= steps; ++step)
    {
        // The derivative of the loss with respect to itself, from which the other gradients are
        // derived.
        ggml_set_f32(model.loss->grad, 1.0f);
        // Steps count from 1 because the bias correction divides by 1 - beta^step, which would be
        // 0 at step 0.
        ggml_graph_set_adam_params(model.gb.get(), 1.0f, 0.01f, 0.9f, 0.999f, 1e-8f, step, 1.0f);
        EXPECT_EQ(ggml_backend_graph_compute(cpu, model.gb.get()), GGML_EXIT_SUCCESS)
            << ggml_backend_cpu_get_failure(cpu);
        // This loss was computed before the pass updated the weights, so the first entry belongs
        // to the starting weights and no entry belongs to the final ones.
        run.losses.push_back(ggml_get_f32_1d(model.loss, 0));
    }
    // The weights must be copied before the frees below, because their data lies in inputBuffer.
    for (ggml_tensor* p : model.params)
        for (int i = 0; i < ggml_nelements(p); ++i)
            run.weights.push_back(ggml_get_f32_1d(p, i));

    ggml_allocr_free(inputAlloc);
    ggml_allocr_free(computeAlloc);
    ggml_backend_buffer_free(inputBuffer);
    ggml_backend_buffer_free(computeBuffer);
    ggml_backend_free(cpu);
    return run;
}

TEST(GgmlTrainingThreadTest, ToyModelLearnsAndThreadCountsAgree)
{
    ensureGgmlTables();
    const TrainingRun one = train(1, 200);
    const TrainingRun four = train(4, 200);
    ASSERT_EQ(one.losses.size(), 200u);
    EXPECT_LT(one.losses.back(), 0.25f * one.losses.front());
    ASSERT_EQ(one.weights.size(), four.weights.size());
    // The tolerance has a fixed and a relative part: a loss of 0.5 may differ by 0.00015. ASSERT
    // stops at the first step that drifts, as later steps build on it.
    for (std::size_t i = 0; i < one.losses.size(); ++i)
        ASSERT_NEAR(one.losses[i], four.losses[i], 1e-4f * (1.0f + one.losses[i])) << "step " << i + 1;
    for (std::size_t i = 0; i < one.weights.size(); ++i)
        EXPECT_NEAR(one.weights[i], four.weights[i], 1e-4f);
}

// A batch the threads cannot share evenly: the dilated layers and their gradients run item by item, each
// item through several nodes on one thread, and the sums over the items still come out as on one thread.
TEST(GgmlTrainingThreadTest, BatchItemsRunThroughTheLayersWithTheBitsOfOneThread)
{
    ensureGgmlTables();
    const TrainingRun one = train(1, 20, 3);
    const TrainingRun four = train(4, 20, 3);
    ASSERT_EQ(one.losses.size(), 20u);
    EXPECT_LT(one.losses.back(), one.losses.front());
    // These comparisons have no tolerance: one differing or NaN value in any step fails the test.
    EXPECT_EQ(one.losses, four.losses);
    EXPECT_EQ(one.weights, four.weights);
}
} // namespace
