#include "neural_tracer/training/ggml/GgmlTensor.h"

#include "neural_tracer/training/ggml/GgmlHalfTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

namespace
{
// The first ggml_init of this process happens on these threads at once: the tables must be filled
// once, before any of them reads a value, and every context must get a slot of its own.
TEST(GgmlInitThreadTest, ConcurrentFirstContextsFillTheTablesOnce)
{
    constexpr int numThreads = 8;
    constexpr int rounds = 20;
    std::atomic<bool> go { false };
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back(
            [&]
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int r = 0; r < rounds; ++r)
                {
                    ggml_context* const ctx = ggml_init({ 1024, nullptr, false });
                    if (ctx == nullptr)
                    {
                        failures.fetch_add(1);
                        continue;
                    }
                    ggml_tensor* const t1 = ggml_new_tensor_1d(ctx, GGML_TYPE_F16, 4);
                    if (t1 != nullptr)
                        ggml_set_f32_1d(t1, 0, 1.5f);
                    if (t1 == nullptr || ggml_get_f32_1d(t1, 0) != 1.5f || ggml_fp16_to_fp32(0x3C00) != 1.0f)
                        failures.fetch_add(1);
                    ggml_free(ctx);
                }
            });
    go.store(true);
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);

    // All slots are free again.
    std::vector<ggml_context*> contexts;
    std::set<ggml_context*> distinct;
    for (int i = 0; i < GGML_MAX_CONTEXTS; ++i)
    {
        contexts.push_back(ggml_init({ 16, nullptr, true }));
        ASSERT_NE(contexts.back(), nullptr) << i;
        distinct.insert(contexts.back());
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(GGML_MAX_CONTEXTS));
    for (ggml_context* ctx : contexts)
        ggml_free(ctx);
}
} // namespace
