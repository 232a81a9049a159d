/*
 * Checks the backward expansion in two ways: by the shape of the gradient nodes it makes for
 * single operations, and by comparing computed gradients with finite differences of the loss. A
 * forward graph is copied, the copy is extended with gradient nodes, the gradient of the loss is
 * set by hand and the extended graph is run. The forward graph stays on its own, so the loss can
 * be computed again without touching the gradients. The last tests cover the Adam step nodes that
 * are appended after the expansion.
 */
#include "neural_tracer/training/ggml/GgmlBackward.h"

#include "neural_tracer/training/ggml/GgmlAdam.h"
#include "neural_tracer/training/ggml/GgmlBuilders.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using namespace Ferrox::test;

struct Graphs
{
    // Forward nodes only. Both graphs point to tensors owned by the context, which therefore has
    // to outlive them.
    std::unique_ptr<ggml_cgraph> gf = makeGraph();
    // Forward nodes followed by the gradient nodes.
    std::unique_ptr<ggml_cgraph> gb = makeGraph();
};

// The trainer's sequence: forward graph, a copy, the backward expansion into the copy.
Graphs buildBackward(ggml_context* ctx, ggml_tensor* loss, bool fuseInputGradients = false)
{
    Graphs g;
    ggml_build_forward_impl(g.gf.get(), loss);
    // A copy of the bytes, so both graphs share the same tensors and the expansion continues after
    // the forward nodes.
    std::memcpy(g.gb.get(), g.gf.get(), sizeof(ggml_cgraph));
    ggml_build_backward_expand(ctx, g.gf.get(), g.gb.get(), false, fuseInputGradients);
    return g;
}

// Marking a tensor as a parameter also gives it a gradient. That has to happen before it is used,
// because an operation's result gets a gradient only if an operand has one.
ggml_tensor* param1d(ggml_context* ctx, std::int64_t n, std::int64_t rows = 1)
{
    ggml_tensor* const t = ggml_new_tensor_2d(ctx, GGML_TYPE_F32, n, rows);
    ggml_set_param(ctx, t);
    return t;
}

TEST(GgmlBackwardTest, OnePathThroughAddPassesTheLossGradientUnchanged)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4);
    ggml_tensor* const b = param1d(ctx.get(), 4);
    ggml_tensor* const sum = ggml_add(ctx.get(), a, b);
    buildBackward(ctx.get(), sum);
    // Compared as pointers: a single contribution takes the place of the initial zero gradient, so
    // no addition node is made.
    EXPECT_EQ(a->grad, sum->grad);
    EXPECT_EQ(b->grad, sum->grad);
}

TEST(GgmlBackwardTest, ATensorUsedTwiceGetsTheSumOfBothContributions)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 4, 1);
    ggml_tensor* const product = ggml_mul(ctx.get(), a, b);
    // a reaches the loss directly and through the product. b is no parameter and gets no gradient.
    ggml_tensor* const loss = ggml_add(ctx.get(), product, a);
    buildBackward(ctx.get(), loss);
    ASSERT_EQ(a->grad->op, GGML_OP_ADD);
    // Nodes run last to first: ADD's contribution arrives first, then MUL's.
    EXPECT_EQ(a->grad->src[0], loss->grad);
    EXPECT_EQ(a->grad->src[1]->op, GGML_OP_MUL);
}

TEST(GgmlBackwardTest, AddAndTrimAccumulatesAtTheEndOfLongerRows)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 10, 2);
    ggml_tensor* const b = param1d(ctx.get(), 8, 2);
    // Adds the last 6 elements of each row: a skips its first 4 and b its first 2.
    ggml_tensor* const t = ggml_add_and_trim(ctx.get(), a, b, 6);
    auto graphs = buildBackward(ctx.get(), t);

    ASSERT_EQ(a->grad->op, GGML_OP_ACC);
    // Byte offset of the window in a: (10 - 6) * 4 = 16.
    EXPECT_EQ(a->grad->op_params[3], 16);
    EXPECT_EQ(a->grad->op_params[5], 1); // a_is_zero
    ASSERT_EQ(b->grad->op, GGML_OP_ACC);
    // Byte offset of the window in b: (8 - 6) * 4 = 8.
    EXPECT_EQ(b->grad->op_params[3], 8);

    // The gradient counts from 1 to 12 over two rows of 6, so a misplaced element shows by its
    // value.
    for (int i = 0; i < 12; ++i)
        ggml_set_f32_1d(t->grad, i, static_cast<float>(i + 1));
    // Since the base is flagged as zero, its contents must not matter. NaN would spread into the
    // result if they were used.
    ggml_set_f32(a->grad->src[0], NAN); // never read
    ASSERT_EQ(computeGraph(graphs.gb.get(), 2).status, GGML_EXIT_SUCCESS);
    // The first 4 elements of a row are zero, then the row's six values follow. Element 4 of row 1
    // gets 6 + 4 - 3 = 7, the first gradient of the second row.
    for (int r = 0; r < 2; ++r)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(ggml_get_f32_nd(a->grad, i, r, 0, 0), i < 4 ? 0.0f : static_cast<float>(r * 6 + i - 3));
}

TEST(GgmlBackwardTest, AddAndTrimOfEqualLengthsPassesTheGradientThrough)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 6);
    ggml_tensor* const b = param1d(ctx.get(), 6);
    ggml_tensor* const t = ggml_add_and_trim(ctx.get(), a, b, 6);
    buildBackward(ctx.get(), t);
    // Nothing is trimmed, so no window is needed and the gradient tensor itself is handed on, as
    // for a plain addition.
    EXPECT_EQ(a->grad, t->grad);
    EXPECT_EQ(b->grad, t->grad);
}

TEST(GgmlBackwardTest, SmallKernelConvolutionSignalGradientLandsAfterTheReceptiveField)
{
    auto ctx = makeGgmlContext(8 << 20);
    ggml_tensor* const signal = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 100, 2, 1);
    ggml_set_param(ctx.get(), signal);
    ggml_tensor* const filter = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 3, 2, 3);
    ggml_set_param(ctx.get(), filter);
    ggml_tensor* const bias = ggml_new_tensor_4d(ctx.get(), GGML_TYPE_F32, 1, 3, 1, 1);
    ggml_set_param(ctx.get(), bias);
    ggml_tensor* const inject = ggml_new_tensor_3d(ctx.get(), GGML_TYPE_F32, 60, 3, 1);
    ggml_set_param(ctx.get(), inject);
    // Three taps at dilation 4 reach back 2 * 4 = 8 samples. An output of 50 samples thus depends
    // on 58 samples of the signal.
    ggml_tensor* const y = ggml_conv_1d_small_kern(ctx.get(), filter, signal, bias, inject, true, 1, 0, 4, 50);
    buildBackward(ctx.get(), y);

    ASSERT_EQ(signal->grad->op, GGML_OP_ACC);
    // The 58 samples are the last of the 100, so their gradient begins at sample 42, counted in
    // bytes.
    EXPECT_EQ(signal->grad->op_params[3], 42 * 4);
    ggml_tensor* const backInput = signal->grad->src[1];
    ASSERT_EQ(backInput->op, GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT);
    EXPECT_EQ(backInput->ne[0], 58);
    // With tanh, every contribution starts from (1 - y^2) g.
    ggml_tensor* const g = backInput->src[1];
    ASSERT_EQ(g->op, GGML_OP_ADD_AND_TANH_BACK);
    EXPECT_EQ(filter->grad->op, GGML_OP_CONV_1D_SMALL_KERN_BACK_FILTER);
    // The filter, the bias, the injected signal and the input all take this one node, so the
    // factor from tanh is applied once for all four.
    EXPECT_EQ(filter->grad->src[1], g);
    EXPECT_EQ(bias->grad->op, GGML_OP_CONV_1D_SMALL_KERN_BACK_BIAS);
    EXPECT_EQ(bias->grad->src[0], g);
    ASSERT_EQ(inject->grad->op, GGML_OP_ACC);
    EXPECT_EQ(inject->grad->src[1], g);
    // The injected signal has 60 samples and only its last 50 are used, so the gradient begins at
    // sample 10.
    EXPECT_EQ(inject->grad->op_params[3], 10 * 4);
}

TEST(GgmlBackwardTest, HalfViewOfASingleGradientRescalesTheOffset)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const p = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F16, 16);
    // The gradient is set up by hand in single precision beside a half-precision tensor, so byte
    // offsets into the two differ.
    p->grad = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 16);
    p->is_param = true;
    ggml_tensor* const view = ggml_view_1d(ctx.get(), p, 8, 6);
    // The view takes the parent's outer strides, 32 bytes for 16 halves, in place of its own 16
    // bytes for 8.
    view->nb[1] = p->nb[1];
    view->nb[2] = p->nb[2];
    view->nb[3] = p->nb[3];
    // The view's gradient gets the element type and the strides of the parent's gradient, so both
    // describe the same layout.
    view->grad->type = GGML_TYPE_F32;
    for (int k = 0; k < 4; ++k)
        view->grad->nb[k] = k == 0 ? 4 : p->grad->nb[k];
    buildBackward(ctx.get(), view);
    ASSERT_EQ(p->grad->op, GGML_OP_ACC);
    // Byte 6 is the fourth half, index 3, which lies at byte 3 * 4 = 12 among floats.
    EXPECT_EQ(p->grad->op_params[3], 12);
}

TEST(GgmlBackwardTest, OperationsWithoutARuleStop)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4, 3);
    ggml_tensor* const b = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 5, 3);
    ggml_tensor* const outer = ggml_out_prod(ctx.get(), a, b);
    // The outer product has a gradient because a is a parameter, so the expansion reaches it and
    // stops for lack of a rule.
    EXPECT_EQ(failedCondition([&] { buildBackward(ctx.get(), outer); }), "false");
}

TEST(GgmlBackwardTest, AttentionGradientsAreViewsOfOneResult)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const q = param1d(ctx.get(), 4, 3);
    // Row lengths that are multiples of 4: the packed gradients are then also padded rows.
    ggml_tensor* const k = param1d(ctx.get(), 4, 8);
    ggml_tensor* const v = param1d(ctx.get(), 8, 4);
    ggml_tensor* const attn = ggml_new_tensor_2d(ctx.get(), GGML_TYPE_F32, 4, 3);
    // The attention node is filled in by hand, including the gradient without which it would be
    // passed over.
    attn->op = GGML_OP_FLASH_ATTN;
    attn->src[0] = q;
    attn->src[1] = k;
    attn->src[2] = v;
    attn->grad = ggml_dup_tensor(ctx.get(), attn);
    buildBackward(ctx.get(), attn);

    // The three gradients lie one after another: q takes 4 * 3 floats or 48 bytes, and k takes 4 *
    // 8 floats or 128 bytes, so v starts at 176.
    const std::size_t offsets[] = { 0, 48, 48 + 128 };
    ggml_tensor* const sources[] = { q, k, v };
    for (int i = 0; i < 3; ++i)
    {
        ggml_tensor* const grad = sources[i]->grad;
        ASSERT_EQ(grad->op, GGML_OP_RESHAPE);
        ggml_tensor* const view = grad->src[0];
        ASSERT_EQ(view->op, GGML_OP_VIEW);
        EXPECT_EQ(view->view_offs, offsets[i]);
        EXPECT_EQ(view->src[0]->op, GGML_OP_FLASH_ATTN_BACK);
        // The views share one source, so the backward attention is computed once for q, k and v.
        EXPECT_EQ(view->src[0], q->grad->src[0]->src[0]);
    }
}

TEST(GgmlBackwardTest, KeepGivesTheForwardGraphFreshGradients)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4);
    ggml_tensor* const s = ggml_sum(ctx.get(), ggml_sqr(ctx.get(), a));
    ggml_tensor* const before = s->grad;
    // Written out here because buildBackward passes false for the flag under test.
    Graphs g;
    ggml_build_forward_impl(g.gf.get(), s);
    std::memcpy(g.gb.get(), g.gf.get(), sizeof(ggml_cgraph));
    ggml_build_backward_expand(ctx.get(), g.gf.get(), g.gb.get(), true);
    // With the flag set, the loss has a new gradient tensor, and the forward graph's own table
    // must name it too.
    EXPECT_NE(s->grad, before);
    EXPECT_EQ(g.gf->grads[g.gf->n_nodes - 1], s->grad);
    EXPECT_EQ(failedCondition(
                  [&]
                  {
                      auto empty = makeGraph();
                      ggml_build_backward_expand(ctx.get(), empty.get(), g.gb.get(), false);
                  }),
              "gf->n_nodes > 0");
}

TEST(GgmlBackwardTest, AnExhaustedHeapFailsTheZeroTableCheck)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4);
    ggml_tensor* const s = ggml_sum(ctx.get(), a);
    // The expansion gets its table of zero gradients through this function, so returning null
    // stands for a failed allocation.
    const auto previous = ggml_set_zero_table_calloc([](std::size_t, std::size_t) -> void* { return nullptr; });
    EXPECT_EQ(failedCondition([&] { buildBackward(ctx.get(), s); }), "zero_table != NULL");
    // Put back before the next expansion, which must then run without a failed check.
    ggml_set_zero_table_calloc(previous);
    EXPECT_EQ(failedCondition([&] { buildBackward(ctx.get(), ggml_sum(ctx.get(), ggml_sqr(ctx.get(), a))); }), "");
}

// Finite differences: the backward graph's gradient of every parameter element against central
// differences of the forward loss (h = 1e-3, evaluated in double from single-precision losses,
// whose rounding bounds the agreement to about 1e-3 here). Tolerance: 5e-3 + 1e-2 * |gradient|.
struct GradientCase
{
    // Tells the rows apart in the test's name.
    const char* name;
    // Builds the forward part, appends its parameters to the vector and returns a loss of one
    // element.
    std::function<ggml_tensor*(ggml_context*, std::vector<ggml_tensor*>&)> build;
    // The expansion gives input gradients the contributions they join as addends.
    bool fuseInputGradients = false;
};

class GgmlGradientCheckTest : public testing::TestWithParam<GradientCase>
{
};

ggml_tensor* newParam(ggml_context* ctx, std::vector<ggml_tensor*>& params, int n_dims, std::int64_t ne0,
                      std::int64_t ne1 = 1, std::int64_t ne2 = 1, std::int64_t ne3 = 1)
{
    const std::int64_t ne[] = { ne0, ne1, ne2, ne3 };
    ggml_tensor* const t = ggml_new_tensor(ctx, GGML_TYPE_F32, n_dims, ne);
    // The seed depends on how many parameters exist, 11 for the first and 12 for the second, so
    // operands of equal shape do not hold equal values.
    fillRamp(t, static_cast<std::uint32_t>(params.size() + 11));
    ggml_set_param(ctx, t);
    params.push_back(t);
    return t;
}

// A filled tensor that is no parameter, so it gets no gradient and is not varied by the check.
ggml_tensor* constant(ggml_context* ctx, int n_dims, std::int64_t ne0, std::int64_t ne1 = 1, std::int64_t ne2 = 1)
{
    const std::int64_t ne[] = { ne0, ne1, ne2, 1 };
    ggml_tensor* const t = ggml_new_tensor(ctx, GGML_TYPE_F32, n_dims, ne);
    fillRamp(t, 99);
    return t;
}

// ADD_AND_TANH has no builder of its own: a node made by hand, with a gradient as a builder would.
ggml_tensor* addAndTanh(ggml_context* ctx, ggml_tensor* x, ggml_tensor* y)
{
    // Takes type and shape from x. The operation and its sources are set afterwards.
    ggml_tensor* const result = ggml_dup_tensor(ctx, x);
    result->op = GGML_OP_ADD_AND_TANH;
    result->src[0] = x;
    result->src[1] = y;
    if (x->grad != nullptr || y->grad != nullptr)
        result->grad = ggml_dup_tensor(ctx, result);
    return result;
}

// Turns a result into a loss whose gradient is 2x per element. A plain sum would give 1
// everywhere, and a gradient that landed in the wrong place could go unnoticed.
ggml_tensor* sumOfSquares(ggml_context* ctx, ggml_tensor* x)
{
    return ggml_sum(ctx, ggml_sqr(ctx, x));
}

TEST_P(GgmlGradientCheckTest, BackwardGraphMatchesFiniteDifferences)
{
    auto ctx = makeGgmlContext(32 << 20);
    std::vector<ggml_tensor*> params;
    ggml_tensor* const loss = GetParam().build(ctx.get(), params);
    // The expansion must come before the loss gradient is set, since it may change which tensor a
    // gradient pointer names.
    auto graphs = buildBackward(ctx.get(), loss, GetParam().fuseInputGradients);
    if (GetParam().fuseInputGradients)
    {
        // Both kinds of addend are in the graph (after zeros, and joining an input gradient), and a
        // tanh's gradient inside an input gradient.
        int zeroLead = 0;
        int joined = 0;
        int tanhBack = 0;
        for (int i = 0; i < graphs.gb->n_nodes; ++i)
        {
            const ggml_tensor* const node = graphs.gb->nodes[i];
            // Word 4 marks an addend. Word 5 then separates an addend that follows zeros from one
            // that joins an input gradient, and word 6 marks a tanh gradient computed inside the
            // node.
            if (node->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT && node->op_params[4] != 0)
                ++(node->op_params[5] != 0 ? zeroLead : joined);
            if (node->op == GGML_OP_CONV_1D_SMALL_KERN_BACK_INPUT && node->op_params[6] != 0)
                ++tanhBack;
        }
        EXPECT_GE(zeroLead, 1);
        EXPECT_GE(joined, 1);
        EXPECT_GE(tanhBack, 1);
    }
    // The starting value of the backward pass. With 1, the parameter gradients are the derivatives
    // of the loss itself.
    ggml_set_f32(loss->grad, 1.0f);
    // One run is enough: the loop below runs only the forward graph, so the gradients stay as
    // computed here for the unshifted parameters.
    ASSERT_EQ(computeGraph(graphs.gb.get(), 3).status, GGML_EXIT_SUCCESS);

    const double h = 1e-3;
    for (ggml_tensor* p : params)
        for (int i = 0; i < ggml_nelements(p); ++i)
        {
            const float analytic = ggml_get_f32_1d(p->grad, i);
            const float x = ggml_get_f32_1d(p, i);
            // The parameter is changed in place and the forward graph run again, which writes the
            // new loss into the same tensor.
            ggml_set_f32_1d(p, i, static_cast<float>(x + h));
            ASSERT_EQ(computeGraph(graphs.gf.get(), 2).status, GGML_EXIT_SUCCESS);
            const double up = ggml_get_f32_1d(loss, 0);
            ggml_set_f32_1d(p, i, static_cast<float>(x - h));
            ASSERT_EQ(computeGraph(graphs.gf.get(), 2).status, GGML_EXIT_SUCCESS);
            const double down = ggml_get_f32_1d(loss, 0);
            // Restored exactly from the saved value, or later elements would be checked at a
            // shifted point.
            ggml_set_f32_1d(p, i, x);
            // For a loss of p * p at p = 0.5 this gives (0.251001 - 0.249001) / 0.002 = 1, which
            // is 2p.
            const double numeric = (up - down) / (2.0 * h);
            // The relative part of the tolerance follows the numeric gradient. For a gradient of 2
            // the allowed distance is 0.005 + 0.02 = 0.025.
            ASSERT_NEAR(analytic, numeric, 5e-3 + 1e-2 * std::fabs(numeric)) << p->name << " element " << i;
        }
}

// The rows use tiny tensors, since the forward graph runs twice for each parameter element.
INSTANTIATE_TEST_SUITE_P(
    Rules, GgmlGradientCheckTest,
    testing::Values(GradientCase { "ConvolutionWithBiasInjectAndTanh",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       // Three taps at dilation 2 reach back 4 samples, so 6
                                       // outputs use the last 10 of the 14 signal samples. The
                                       // first 4 must come out with a zero gradient, as must the
                                       // first 2 of the 8 injected ones.
                                       ggml_tensor* const filter = newParam(ctx, p, 3, 3, 2, 3);
                                       ggml_tensor* const signal = newParam(ctx, p, 3, 14, 2, 2);
                                       ggml_tensor* const bias = newParam(ctx, p, 4, 1, 3, 1, 1);
                                       ggml_tensor* const inject = newParam(ctx, p, 3, 8, 3, 2);
                                       ggml_tensor* const y =
                                           ggml_conv_1d_small_kern(ctx, filter, signal, bias, inject, true, 1, 0, 2, 6);
                                       return sumOfSquares(ctx, y);
                                   } },
                    GradientCase { "ConvolutionWithMixedInjectAndTanh",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const filter = newParam(ctx, p, 3, 3, 2, 3);
                                       ggml_tensor* const signal = newParam(ctx, p, 3, 14, 2, 2);
                                       ggml_tensor* const bias = newParam(ctx, p, 4, 1, 3, 1, 1);
                                       // The injected signal is itself the product of a mixer and
                                       // a one-channel condition, so gradients have to pass
                                       // through to both. The condition's 9 samples are more than
                                       // the 6 of the output.
                                       ggml_tensor* const mixer = newParam(ctx, p, 3, 3, 1, 1);
                                       ggml_tensor* const condition = newParam(ctx, p, 3, 9, 1, 2);
                                       ggml_tensor* const y = ggml_conv_1d_small_kern_mixed(
                                           ctx, filter, signal, bias, mixer, condition, true, 2, 6);
                                       return sumOfSquares(ctx, y);
                                   } },
                    // A layer's chain. The residual's input gradient joins the window that the 1x1
                    // convolution injected into zeros; z's input gradient from the 1x1 convolution comes
                    // first and the trimmed sum's window joins it: both as addends.
                    GradientCase { "LayerChainWithFusedInputGradients",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       // The residual is used twice, as the input of the first
                                       // convolution and as the injected signal of the second, so
                                       // its gradient has two contributions.
                                       ggml_tensor* const residual = newParam(ctx, p, 3, 12, 2, 2);
                                       ggml_tensor* const filter = newParam(ctx, p, 3, 2, 2, 3);
                                       ggml_tensor* const bias = newParam(ctx, p, 4, 1, 2, 1, 1);
                                       ggml_tensor* const mix = newParam(ctx, p, 3, 2, 2, 1);
                                       ggml_tensor* const head = newParam(ctx, p, 3, 5, 2, 2);
                                       // z too has two consumers, the 1x1 convolution and the
                                       // trimmed sum.
                                       ggml_tensor* const z = ggml_conv_1d_small_kern(ctx, filter, residual, bias,
                                                                                      nullptr, true, 1, 0, 2, 0);
                                       ggml_tensor* const next =
                                           ggml_conv_1d_small_kern(ctx, mix, z, nullptr, residual, false, 1, 0, 1, 0);
                                       ggml_tensor* const trimmed = ggml_add_and_trim(ctx, z, head, 5);
                                       // Both branches end in one loss. If one were left out, its
                                       // contribution would be missing and there would be nothing
                                       // to join.
                                       return sumOfSquares(ctx, ggml_add_and_trim(ctx, trimmed, next, 5));
                                   },
                                   true },
                    GradientCase { "ConvolutionPlain",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       // Without bias, injected signal and tanh, only the filter
                                       // and signal rules are at work, which helps to place a
                                       // failure of the fuller rows.
                                       ggml_tensor* const filter = newParam(ctx, p, 3, 2, 3, 2);
                                       ggml_tensor* const signal = newParam(ctx, p, 3, 9, 3, 1);
                                       ggml_tensor* const y = ggml_conv_1d_small_kern(ctx, filter, signal, nullptr,
                                                                                      nullptr, false, 1, 0, 3, 0);
                                       return sumOfSquares(ctx, y);
                                   } },
                    GradientCase { "AddAndTrimAndAddAndTanh",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const a = newParam(ctx, p, 2, 10, 2);
                                       ggml_tensor* const b = newParam(ctx, p, 2, 7, 2);
                                       ggml_tensor* const c = newParam(ctx, p, 2, 5, 2);
                                       // Keeps 5 samples, so the gradient starts at index 5 in a
                                       // and at index 2 in b, with zeros before.
                                       ggml_tensor* const trimmed = ggml_add_and_trim(ctx, a, b, 5);
                                       // The sum and its tanh are one node here, followed by a
                                       // separate tanh, so both forms of the derivative are
                                       // checked in one chain.
                                       ggml_tensor* const squashed = addAndTanh(ctx, trimmed, c);
                                       return sumOfSquares(ctx, ggml_unary(ctx, squashed, GGML_UNARY_OP_TANH));
                                   } },
                    GradientCase { "AddMulSubScale",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const a = newParam(ctx, p, 2, 6, 3);
                                       ggml_tensor* const b = newParam(ctx, p, 2, 6, 3);
                                       ggml_tensor* const s = newParam(ctx, p, 1, 1);
                                       ggml_tensor* const target = constant(ctx, 2, 6, 3);
                                       // a enters through the product and through the scaling, and
                                       // the second part is subtracted: this covers accumulation
                                       // and the change of sign together. s is a factor of one
                                       // element that gathers contributions from all 18 elements
                                       // of a.
                                       ggml_tensor* const d = ggml_sub(ctx, ggml_mul(ctx, a, b),
                                                                       ggml_add(ctx, ggml_scale(ctx, a, s), target));
                                       return ggml_scale(ctx, sumOfSquares(ctx, d), ggml_new_f32(ctx, 0.5f));
                                   } },
                    GradientCase { "MatMulThroughOuterProducts",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const a = newParam(ctx, p, 2, 6, 4);
                                       ggml_tensor* const b = newParam(ctx, p, 2, 6, 5);
                                       // The product of rows of length 6 has 4 by 5 elements, one
                                       // for each pair of a row of a and a row of b.
                                       ggml_tensor* const d = ggml_new_tensor_2d(ctx, GGML_TYPE_F32, 4, 5);
                                       d->op = GGML_OP_MUL_MAT;
                                       d->src[0] = a;
                                       d->src[1] = b;
                                       // Needed on a node made by hand: without it the nodes built
                                       // on top would get no gradient either.
                                       d->grad = ggml_dup_tensor(ctx, d);
                                       return sumOfSquares(ctx, d);
                                   } },
                    GradientCase { "CrossEntropy",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const logits = newParam(ctx, p, 2, 5, 3);
                                       ggml_tensor* const labels = ggml_new_tensor_2d(ctx, GGML_TYPE_F32, 5, 3);
                                       // A row of labels adds up to 0.6 + 4 * 0.1 = 1, with the
                                       // peak at a different place in each row.
                                       for (int r = 0; r < 3; ++r)
                                           for (int i = 0; i < 5; ++i)
                                               ggml_set_f32_nd(labels, i, r, 0, 0, i == r ? 0.6f : 0.1f);
                                       // The loss already has a single element, so it is returned
                                       // without a sum of squares.
                                       ggml_tensor* const loss = ggml_new_tensor_1d(ctx, GGML_TYPE_F32, 1);
                                       loss->op = GGML_OP_CROSS_ENTROPY_LOSS;
                                       loss->src[0] = logits;
                                       loss->src[1] = labels;
                                       loss->grad = ggml_dup_tensor(ctx, loss);
                                       return loss;
                                   } },
                    GradientCase { "Repeat",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const a = newParam(ctx, p, 2, 1, 3);
                                       // Serves as the target shape and as a weight. Each of the 3
                                       // values of a is repeated 4 * 2 * 2 = 16 times, and its
                                       // gradient has to gather all 16 differently weighted
                                       // copies.
                                       ggml_tensor* const shape = constant(ctx, 3, 4, 6, 2);
                                       return sumOfSquares(ctx, ggml_mul(ctx, ggml_repeat(ctx, a, shape), shape));
                                   } },
                    GradientCase { "ViewReshapePermuteTranspose",
                                   [](ggml_context* ctx, std::vector<ggml_tensor*>& p)
                                   {
                                       ggml_tensor* const a = newParam(ctx, p, 2, 8, 3);
                                       ggml_tensor* const b = newParam(ctx, p, 2, 4, 3);
                                       ggml_tensor* const w = constant(ctx, 2, 3, 4);
                                       // A view that cuts dimension 0 (the only kind that can be differentiated).
                                       ggml_tensor* const cut = ggml_view_2d(ctx, a, 4, 3, a->nb[1], 3 * sizeof(float));
                                       // The view has gaps between its rows, and a reshape needs
                                       // contiguous data.
                                       ggml_tensor* const packed = ggml_cont(ctx, cut);
                                       ggml_tensor* const flat = ggml_reshape_1d(ctx, packed, 12);
                                       ggml_tensor* const square = ggml_reshape_2d(ctx, flat, 4, 3);
                                       // Swapping the first two dimensions turns 4 by 3 into 3 by
                                       // 4, the shape of the transposed b it is added to.
                                       ggml_tensor* const permuted =
                                           ggml_cont(ctx, ggml_permute(ctx, square, 1, 0, 2, 3));
                                       ggml_tensor* const flipped = ggml_cont(ctx, ggml_transpose(ctx, b));
                                       // The weights differ between positions, so a gradient
                                       // returned in the wrong order would not match.
                                       return sumOfSquares(ctx, ggml_mul(ctx, ggml_add(ctx, permuted, flipped), w));
                                   } }),
    NamedRow {});

// Adam step nodes ---------------------------------------------------------------------------------

float paramFloat(const ggml_tensor* node, int word)
{
    float v;
    // The parameter words are integers that hold the bit patterns of floats. Copying the bytes
    // reads the value, where a cast would convert the integer.
    std::memcpy(&v, &node->op_params[word], sizeof(v));
    return v;
}

TEST(GgmlAdamTest, OneStepNodePerParameterInNodeOrder)
{
    auto ctx = makeGgmlContext(4 << 20);
    ggml_tensor* const a = param1d(ctx.get(), 4);
    ggml_tensor* const b = param1d(ctx.get(), 4);
    ggml_tensor* const c = ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F16, 8);
    ggml_set_param(ctx.get(), c);
    // a is used twice and c, in half precision, comes in through its own sum, so the three
    // parameters differ in their gradient nodes and in type.
    ggml_tensor* const loss = ggml_sum(ctx.get(), ggml_add(ctx.get(), ggml_mul(ctx.get(), a, b), a));
    ggml_tensor* const loss2 = ggml_add(ctx.get(), loss, ggml_sum(ctx.get(), c));
    auto graphs = buildBackward(ctx.get(), loss2);
    const int before = graphs.gb->n_nodes;
    ggml_graph_add_adam_steps(ctx.get(), graphs.gb.get());
    ASSERT_EQ(graphs.gb->n_nodes, before + 3);

    // The order is read from the graph before the steps rather than assumed from the order in
    // which the parameters were created.
    std::vector<ggml_tensor*> order;
    for (int i = 0; i < before; ++i)
        if (graphs.gb->nodes[i]->is_param)
            order.push_back(graphs.gb->nodes[i]);
    for (int k = 0; k < 3; ++k)
    {
        ggml_tensor* const step = graphs.gb->nodes[before + k];
        ggml_tensor* const p = order[static_cast<std::size_t>(k)];
        EXPECT_EQ(step->op, GGML_OP_SPECIAL_ADAM_STEP);
        EXPECT_EQ(step->src[0], p);
        EXPECT_EQ(step->src[1], p->grad);
        // A view of the parameter, so the update changes it in place.
        EXPECT_EQ(step->view_src, p);
        EXPECT_EQ(step->src[2]->type, GGML_TYPE_F32);
        // Only a half-precision parameter has a fifth source, its working copy.
        EXPECT_EQ(step->src[4] != nullptr, p->type == GGML_TYPE_F16);
        EXPECT_EQ(step->grad, nullptr);
        // Created with data, the moments start at zero.
        for (int i = 0; i < ggml_nelements(p); ++i)
        {
            EXPECT_EQ(ggml_get_f32_1d(step->src[2], i), 0.0f);
            EXPECT_EQ(ggml_get_f32_1d(step->src[3], i), 0.0f);
        }
        // The values a new step node starts with are those of step 1: 0.004 / (1 - 0.9) = 0.04
        // here, and 1 / (1 - 0.999) = 1000 in the next word.
        EXPECT_NEAR(paramFloat(step, 2), 0.04f, 1e-7f);
        EXPECT_NEAR(paramFloat(step, 3), 1000.0f, 0.02f);
        EXPECT_EQ(paramFloat(step, 5), 1.0f);
    }

    // A second call adds a second set: step nodes are not parameters.
    ggml_graph_add_adam_steps(ctx.get(), graphs.gb.get());
    EXPECT_EQ(graphs.gb->n_nodes, before + 6);

    // A graph without parameters stays as it was.
    auto plain = makeGraph({ ggml_sum(ctx.get(), ggml_new_tensor_1d(ctx.get(), GGML_TYPE_F32, 3)) });
    const int plainNodes = plain->n_nodes;
    ggml_graph_add_adam_steps(ctx.get(), plain.get());
    EXPECT_EQ(plain->n_nodes, plainNodes);
}

TEST(GgmlAdamTest, SetParamsWritesTheBiasCorrectionsOfStepT)
{
    auto ctx = makeGgmlContext();
    ggml_tensor* const a = param1d(ctx.get(), 4);
    auto graphs = buildBackward(ctx.get(), ggml_sum(ctx.get(), a));
    ggml_graph_add_adam_steps(ctx.get(), graphs.gb.get());
    ggml_tensor* const step = graphs.gb->nodes[graphs.gb->n_nodes - 1];
    // Node 0 is not a step node, so its words must survive the calls below.
    const std::int32_t untouched = graphs.gb->nodes[0]->op_params[2];

    ggml_graph_set_adam_params(graphs.gb.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, 1, 1.0f);
    EXPECT_NEAR(paramFloat(step, 2), 0.04f, 1e-7f);
    EXPECT_NEAR(paramFloat(step, 3), 1000.0f, 0.02f);
    ggml_graph_set_adam_params(graphs.gb.get(), 1.0f, 0.004f, 0.9f, 0.999f, 1e-8f, 2, 0.25f);
    // At step 2 the powers are 0.81 and 0.998001, which leaves 0.19 and 0.001999 as divisors:
    // about 0.02105 here and 500.25 in the next word.
    EXPECT_NEAR(paramFloat(step, 2), 0.004f / 0.19f, 1e-7f);
    EXPECT_NEAR(paramFloat(step, 3), 1.0f / 0.001999f, 0.05f);
    EXPECT_EQ(paramFloat(step, 0), 0.9f);
    EXPECT_EQ(paramFloat(step, 4), 1e-8f);
    // The last argument is stored as given in word 5, apart from the bias corrections.
    EXPECT_EQ(paramFloat(step, 5), 0.25f);
    EXPECT_EQ(graphs.gb->nodes[0]->op_params[2], untouched);
}
} // namespace
