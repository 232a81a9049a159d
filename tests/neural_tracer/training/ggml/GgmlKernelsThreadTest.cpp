/*
 * Runs one large graph of kernel nodes on one thread, then on eight, and compares the two sets of
 * results. The constructor of KernelGraph fills the inputs and collects the nodes; compute()
 * builds a fresh graph over those same tensors, runs it and copies the values out, because the
 * next run writes into the same memory. The check is for agreement between the thread counts, not
 * against reference values.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlKernelFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Ferrox::test;

// One graph of every multi-task kernel of the general convolution, loss, normalisation,
// attention and upscale families, each reading its own inputs.
struct KernelGraph
{
    GgmlContextPtr ctx = makeGgmlContext(16 << 20);
    // The order here is the order of compute()'s result, where loss follows as one extra last
    // entry.
    std::vector<ggml_tensor*> outputs;
    ggml_tensor* loss = nullptr;

    KernelGraph()
    {
        ggml_context* const c = ctx.get();
        auto input = [&](ggml_type type, std::int64_t ne0, std::int64_t ne1, std::int64_t ne2 = 1, std::int64_t ne3 = 1)
        {
            ggml_tensor* const t = ggml_new_tensor_4d(c, GGML_TYPE_F32, ne0, ne1, ne2, ne3);
            // The fill number depends on how many outputs exist so far and on ne0: the first
            // kernel gets (0 + 1) * 7 + 3 = 10, the signal beside it 7 + 31 = 38.
            fillRamp(t, static_cast<std::uint32_t>(outputs.size() + 1) * 7u + static_cast<std::uint32_t>(ne0));
            if (type == GGML_TYPE_F32)
                return t;
            ggml_tensor* const h = denseTensor(c, type, ne0, ne1, ne2, ne3);
            // The conversion runs right here, during construction. h has no link back to the copy
            // node, so compute() does not repeat it.
            computeNode(ggml_cpy(c, t, h), 1);
            return h;
        };
        auto add = [&](ggml_tensor* node) { outputs.push_back(node); };

        // Stride 1, padding 0, dilation 1: a signal of 31 under a kernel of 3 gives 31 - 3 + 1 =
        // 29 positions. makeNode checks no shapes, so the result sizes in this constructor have to
        // be worked out by hand.
        add(makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 29, 13), GGML_OP_CONV_1D,
                     { input(GGML_TYPE_F16, 3, 4, 13), input(GGML_TYPE_F32, 31, 4) }, { 1, 0, 1 }));
        // With stride 2 the length is (10 - 1) * 2 + 3 = 21.
        add(makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 21, 11), GGML_OP_CONV_TRANSPOSE_1D,
                     { input(GGML_TYPE_F32, 3, 11, 4), input(GGML_TYPE_F32, 10, 4) }, { 2 }));
        ggml_tensor* const kernel2d = input(GGML_TYPE_F16, 3, 3, 2, 9);
        // Padding 1 around a 3 by 3 kernel keeps the 8 by 6 plane size.
        add(makeNode(denseTensor(c, GGML_TYPE_F32, 8, 6, 9, 1), GGML_OP_CONV_2D,
                     { kernel2d, input(GGML_TYPE_F32, 8, 6, 2) }, { 1, 1, 1, 1, 1, 1 }));
        // Each side grows to (3 - 1) * 2 + 3 = 7.
        add(makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 7, 7, 5), GGML_OP_CONV_TRANSPOSE_2D,
                     { input(GGML_TYPE_F16, 3, 3, 5, 2), input(GGML_TYPE_F32, 3, 3, 2) }, { 2 }));
        // A row holds one unfolded window, 3 kernel steps * 2 channels = 6 values, and there are
        // 22 - 3 + 1 = 20 windows.
        add(makeNode(denseTensor(c, GGML_TYPE_F16, 6, 20, 2), GGML_OP_CONV_1D_STAGE_0,
                     { input(GGML_TYPE_F16, 3, 2, 3), input(GGML_TYPE_F32, 22, 2, 2) }, { 1, 0, 1 }));

        ggml_tensor* const logits = input(GGML_TYPE_F32, 6, 19);
        ggml_tensor* const targets = input(GGML_TYPE_F32, 6, 19);
        loss = makeNode(ggml_new_tensor_1d(c, GGML_TYPE_F32, 1), GGML_OP_CROSS_ENTROPY_LOSS, { logits, targets });
        add(makeNode(ggml_dup_tensor(c, logits), GGML_OP_CROSS_ENTROPY_LOSS_BACK,
                     { logits, targets, ggml_new_f32(c, 1.5f) }));

        // q has 4 planes against 2 in k and v. v is stored the other way round from k: its 9
        // positions lie along dimension 0.
        ggml_tensor* const q = input(GGML_TYPE_F32, 8, 6, 4);
        ggml_tensor* const k = input(GGML_TYPE_F32, 8, 9, 2);
        ggml_tensor* const v = input(GGML_TYPE_F32, 9, 8, 2);
        add(ggml_flash_attn_back(c, q, k, v, input(GGML_TYPE_F32, 8, 6, 4), true));
        add(makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 8, 6, 4), GGML_OP_FLASH_ATTN, { q, k, v }, { 1 }));
        ggml_tensor* const a = input(GGML_TYPE_F16, 8, 11);
        // Rows of 8 are mapped to 5 values and back to 8, each time with a weight and a bias, so
        // the result has the shape of a.
        add(makeNode(ggml_new_tensor_2d(c, GGML_TYPE_F32, 8, 11), GGML_OP_FLASH_FF,
                     { a, input(GGML_TYPE_F16, 8, 5), input(GGML_TYPE_F32, 5, 1), input(GGML_TYPE_F16, 5, 8),
                       input(GGML_TYPE_F32, 8, 1) }));

        ggml_tensor* const x = input(GGML_TYPE_F32, 10, 7, 9);
        for (ggml_op op : { GGML_OP_NORM, GGML_OP_RMS_NORM, GGML_OP_SOFT_MAX })
        {
            ggml_tensor* const y = makeNode(ggml_dup_tensor(c, x), op, { x });
            // Parameter words are int32, so the float is stored by its bits; converted to an
            // integer, 1e-5 would become 0.
            setFloatParam(y, 0, 1e-5f);
            add(y);
        }
        add(makeNode(ggml_dup_tensor(c, x), GGML_OP_RMS_NORM_BACK, { x, input(GGML_TYPE_F32, 10, 7, 9) }));
        add(makeNode(ggml_dup_tensor(c, x), GGML_OP_SOFT_MAX_BACK, { x, input(GGML_TYPE_F32, 10, 7, 9) }));
        // The 9 planes do not divide evenly into 4 groups, so the groups are of unequal size.
        add(makeNode(ggml_dup_tensor(c, x), GGML_OP_GROUP_NORM, { x }, { 4 }));
        ggml_tensor* const positions = ggml_new_tensor_1d(c, GGML_TYPE_I32, 9);
        // One position per plane of x, spaced by 2 so that a position differs from its plane index
        // after the first.
        for (int i = 0; i < 9; ++i)
            static_cast<std::int32_t*>(positions->data)[i] = 2 * i;
        ggml_tensor* const rope = ggml_rope_impl(c, x, positions, 4, 2, 0, 10000.0f, 1.0f, 0.0f, false, false);
        add(rope);
        ggml_tensor* const ropeBack = ggml_rope_impl(c, rope, positions, 10, 0, 0, 10000.0f, 1.0f, 0.0f, false, false);
        // The builder has already set source and parameters, so changing the operation is enough.
        // This node reads rope, which must therefore be computed first.
        ropeBack->op = GGML_OP_ROPE_BACK;
        add(ropeBack);
        add(makeNode(ggml_new_tensor_3d(c, GGML_TYPE_F32, 20, 14, 9), GGML_OP_UPSCALE, { x }, { 2 }));
    }

    std::vector<std::vector<float>> compute(int threads)
    {
        auto graph = makeGraph();
        ggml_build_forward_impl(graph.get(), loss);
        // Outputs already reached through another one, as rope may be, are not added twice.
        for (ggml_tensor* output : outputs)
            ggml_visit_parents(graph.get(), output);
        const ComputeOutcome outcome = computeGraph(graph.get(), threads);
        EXPECT_EQ(outcome.status, GGML_EXIT_SUCCESS) << outcome.failure;
        std::vector<std::vector<float>> values;
        for (ggml_tensor* output : outputs)
            values.push_back(elementsOf(output));
        values.push_back(elementsOf(loss));
        return values;
    }
};

TEST(GgmlKernelsThreadTest, MultiTaskKernelsGiveTheOneThreadResultOnEightThreads)
{
    KernelGraph kernels;
    const std::vector<std::vector<float>> single = kernels.compute(1);
    // The same object is used again, so both runs read identical inputs.
    const std::vector<std::vector<float>> eight = kernels.compute(8);
    ASSERT_EQ(single.size(), eight.size());
    // Every output but the loss is computed by the same arithmetic whatever the split; the loss
    // adds per-thread partial sums.
    for (std::size_t i = 0; i + 1 < single.size(); ++i)
        EXPECT_EQ(single[i], eight[i]) << ggml_op_name(kernels.outputs[i]->op);
    EXPECT_NEAR(single.back()[0], eight.back()[0], 1e-6f);
}
} // namespace
