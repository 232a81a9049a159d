#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlCompute.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace
{
using namespace Ferrox::test;

struct Progress
{
    std::atomic<int> calls { 0 };
    int failingTask = -1;
};

// A task function that fails the library's check on one task.
void failOnOneTask(ggml_tensor*, const ggml_tensor*, int ith, int, void* userdata)
{
    auto* const progress = static_cast<Progress*>(userdata);
    progress->calls.fetch_add(1);
    GGML_ASSERT(ith != progress->failingTask);
}

// A chain of multi-task and single-task nodes: every node reads the one before, so a missing
// barrier between nodes shows up as a wrong value (and as a race under ThreadSanitizer).
struct Chain
{
    GgmlContextPtr ctx = makeGgmlContext(16 << 20);
    std::unique_ptr<ggml_cgraph> graph;
    ggml_tensor* x = nullptr;
    ggml_tensor* last = nullptr;
    ggml_tensor* check = nullptr;
    Progress progress;

    explicit Chain(bool withFailure)
    {
        ggml_context* const c = ctx.get();
        x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 67, 4, 8);
        fillRamp(x, 3);
        ggml_tensor* t = x;
        for (int layer = 0; layer < 6; ++layer)
        {
            ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 4, 2);
            fillRamp(filter, 10 + static_cast<std::uint32_t>(layer));
            ggml_tensor* const y =
                ggml_conv_1d_small_kern(c, filter, t, nullptr, nullptr, true, 1, 0, 1 << layer % 3, 0);
            t = ggml_add_and_trim(c, y, ggml_cont(c, y), y->ne[0] - 1); // CONT runs as one task
            if (withFailure && layer == 3)
            {
                check = ggml_dup_tensor(c, t);
                check->op = GGML_OP_MAP_CUSTOM1;
                check->src[0] = t;
                progress.failingTask = 5;
                ggml_set_map_function(check, reinterpret_cast<void (*)()>(&failOnOneTask), -1, &progress);
                t = ggml_add_and_trim(c, check, t, t->ne[0]);
            }
        }
        last = ggml_unary(c, t, GGML_UNARY_OP_TANH);
        graph = makeGraph({ last });
    }
};

TEST(GgmlComputeThreadTest, EightThreadsGiveTheOneThreadResult)
{
    Chain one(false);
    ASSERT_EQ(computeGraph(one.graph.get(), 1).status, GGML_EXIT_SUCCESS);
    Chain eight(false);
    for (int round = 0; round < 3; ++round)
    {
        const ComputeOutcome outcome = computeGraph(eight.graph.get(), 8);
        ASSERT_EQ(outcome.status, GGML_EXIT_SUCCESS) << outcome.failure;
        ASSERT_EQ(std::memcmp(one.last->data, eight.last->data, ggml_nbytes(one.last)), 0);
    }
}

// A convolution filter (OC, IC, K) computed in the graph, with as many taps as the batch has items: the ADD that
// makes it computes tap by tap, but the convolution reads it whole, so the two must not run item by item
// together. The filter's memory is spoilt before every computation, so a read before it is written shows.
TEST(GgmlComputeThreadTest, AFilterComputedInTheGraphIsWholeBeforeTheConvolutionReadsIt)
{
    constexpr std::int64_t taps = 3;
    for (const std::int64_t batch : { taps, taps + 1 })
    {
        GgmlContextPtr ctx = makeGgmlContext(16 << 20);
        ggml_context* const c = ctx.get();
        ggml_tensor* const a = ggml_new_tensor_3d(c, GGML_TYPE_F32, 32, 32, taps);
        ggml_tensor* const b = ggml_new_tensor_3d(c, GGML_TYPE_F32, 32, 32, taps);
        ggml_tensor* const x = ggml_new_tensor_3d(c, GGML_TYPE_F32, 400, 32, batch);
        fillRamp(a, 1);
        fillRamp(b, 2);
        fillRamp(x, 3);
        ggml_tensor* const filter = ggml_add(c, a, b);
        ggml_tensor* const y = ggml_conv_1d_small_kern(c, filter, x, nullptr, nullptr, true, 1, 0, 2, 0);
        const auto graph = makeGraph({ y });

        ASSERT_EQ(computeGraph(graph.get(), 1).status, GGML_EXIT_SUCCESS);
        const std::vector<std::uint8_t> expected(static_cast<const std::uint8_t*>(y->data),
                                                 static_cast<const std::uint8_t*>(y->data) + ggml_nbytes(y));
        for (int round = 0; round < 50; ++round)
        {
            std::memset(filter->data, 0x7F, ggml_nbytes(filter)); // NaNs
            const ComputeOutcome outcome = computeGraph(graph.get(), 4);
            ASSERT_EQ(outcome.status, GGML_EXIT_SUCCESS) << outcome.failure;
            ASSERT_EQ(std::memcmp(expected.data(), y->data, expected.size()), 0)
                << "batch " << batch << ", round " << round;
        }
    }
}

TEST(GgmlComputeThreadTest, AWorkerThatFailsMidGraphEndsTheComputationWithItsCondition)
{
    Chain chain(true);
    std::memset(chain.last->data, 0x5A, ggml_nbytes(chain.last));
    const ComputeOutcome outcome = computeGraph(chain.graph.get(), 8);
    EXPECT_EQ(outcome.status, GGML_EXIT_FAILED);
    EXPECT_EQ(outcome.failure, "ith != progress->failingTask");
    // Every task of the failing node ran; no later node was started.
    EXPECT_EQ(chain.progress.calls.load(), 8);
    const auto* const bytes = static_cast<const std::uint8_t*>(chain.last->data);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(chain.last->perf_runs, 0);

    // The same graph computes again, and fails again the same way.
    EXPECT_EQ(computeGraph(chain.graph.get(), 8).status, GGML_EXIT_FAILED);
    chain.progress.failingTask = -1;
    EXPECT_EQ(computeGraph(chain.graph.get(), 8).status, GGML_EXIT_SUCCESS);
}
} // namespace
