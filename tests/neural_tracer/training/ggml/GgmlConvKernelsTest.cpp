/*
 * Checks the small-kernel 1D convolution of ggml, its gradients and its fused variants against
 * plain loops, and checks the builders' and kernels' operand checks. A ConvCase describes one
 * shape; build turns it into a Graph whose nodes all hang off the same ramp-filled operands, and
 * checkKernels runs that graph on one thread, compares it with double-precision sums, then reruns
 * it on more threads. The parameterized suites differ in their case lists and in how they scale
 * the tolerance. The remaining tests drive builders or single kernels directly, without going
 * through checkKernels.
 */
#include "neural_tracer/training/ggml/GgmlBuilders.h"
#include "neural_tracer/training/ggml/GgmlCompute.h"
#include "neural_tracer/training/ggml/GgmlForward.h"

#include "GgmlTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace Ferrox::test;

// The fourth index is fixed at 0, so this reads tensors of up to three dimensions. Indices are in
// ggml order, fastest first: time, channel, batch for signals, and output channel, input channel,
// tap for filters.
float at(const ggml_tensor* t, std::int64_t i0, std::int64_t i1, std::int64_t i2)
{
    return ggml_get_f32_nd(t, static_cast<int>(i0), static_cast<int>(i1), static_cast<int>(i2), 0);
}

// Every element (padding excluded) of a tensor, in logical order.
std::vector<float> elementsOf(const ggml_tensor* t)
{
    // Callers compare these lists with ==, which is exact, so there is no tolerance and a NaN in
    // either list makes them unequal.
    std::vector<float> values;
    for (int i = 0; i < ggml_nelements(t); ++i)
        values.push_back(ggml_get_f32_1d(t, i));
    return values;
}

// The case lists fill this struct by position, so a field added or moved anywhere but at the end
// silently shifts the values of the existing cases. No case may set both inject and mixed: mixed
// gives the injected tensor a single channel, while the inject check indexes it by output channel.
struct ConvCase
{
    int dilation;
    int taps;
    bool bias;
    bool inject;
    bool tanh;
    int outputLen; // <= 0: full length
    int inputLen = 37;
    // Odd lengths and channel counts, so that every row is padded.
    int inputChannels = 3;
    int outputChannels = 5;
    // The injected signal is a mixer's product with a one-channel condition, inside the node.
    bool mixed = false;
};

// gtest wants parameter names that are unique and free of signs, which is why a length of -1 is
// spelled FullMinus and 0 FullZero. For example, { 9000, 2, false, true, false, -1, 17000, 4, 9 }
// becomes D9000K2InjectFullMinusIn17000Ch4To9. The output channel count appears only if the input
// channel count differs from its default, so two cases that differ in outputChannels alone would
// collide.
std::string caseName(const testing::TestParamInfo<ConvCase>& info)
{
    const ConvCase& c = info.param;
    return "D" + std::to_string(c.dilation) + "K" + std::to_string(c.taps) + (c.bias ? "Bias" : "") +
           (c.inject ? "Inject" : "") + (c.mixed ? "Mixed" : "") + (c.tanh ? "Tanh" : "") +
           (c.outputLen <= 0 ? std::string("Full") + (c.outputLen < 0 ? "Minus" : "Zero")
                             : "Len" + std::to_string(c.outputLen)) +
           (c.inputLen != ConvCase {}.inputLen ? "In" + std::to_string(c.inputLen) : "") +
           (c.inputChannels != ConvCase {}.inputChannels
                ? "Ch" + std::to_string(c.inputChannels) + "To" + std::to_string(c.outputChannels)
                : "");
}

std::vector<ConvCase> convCases()
{
    std::vector<ConvCase> cases;
    // Four dilations, three tap counts and seven option sets give 84 cases. With one tap the
    // dilation drops out of every length, since it is multiplied by taps - 1.
    for (int d : { 1, 2, 4, 7 })
        for (int k : { 1, 2, 3 })
        {
            cases.push_back({ d, k, false, false, false, 0 });
            cases.push_back({ d, k, true, false, false, -1 });
            cases.push_back({ d, k, false, true, false, 5 });
            cases.push_back({ d, k, true, true, true, 0 });
            cases.push_back({ d, k, false, false, true, 1 });
            cases.push_back({ d, k, true, false, true, 0, 37, 3, 5, true });
            cases.push_back({ d, k, false, false, false, 5, 37, 3, 5, true });
        }
    return cases;
}

// This is the third dimension of the signal, the injected signal and the gradients. The filter and
// bias gradients sum over it.
constexpr int batches = 3;
// The convolution must use the last samples of the injected signal. With equal lengths, a kernel
// that aligned the two at their first sample would pass unnoticed.
constexpr int injectExtra = 6; // the injected signal is longer than the output

// Long rows, so that the kernels' time chunks split rows (and the taps of the input gradient
// cross chunk boundaries), and a range of channel counts for the filter gradient's partial filters.
std::vector<ConvCase> splitCases()
{
    // In the fourth case the dilation of 9000 exceeds the output length of 17000 - 9000 = 8000, so
    // the two taps' windows leave a gap: samples 8000 to 8999 of the input gradient receive no
    // term and must come out as zero.
    return { { 700, 3, true, true, true, 0, 17790 },
             { 1, 2, false, false, true, 0, 16386, 7, 6 },
             { 3, 3, true, false, false, 16385, 16500 },
             { 9000, 2, false, true, false, -1, 17000, 4, 9 },
             { 2, 3, true, true, true, 0, 300, 5, 7 },
             { 1, 1, true, false, false, 0, 300, 16, 16 },
             { 512, 3, true, false, true, 0, 17790, 16, 16, true } };
}

class ConvKernelsTest : public testing::TestWithParam<ConvCase>
{
protected:
    // The tensors live in ctx and are plain pointers into it, so they are valid only as long as
    // the Graph is. The members bias, inject, mixer and unfused are null when the case does not
    // use them.
    struct Graph
    {
        GgmlContextPtr ctx;
        ggml_tensor* filter;
        ggml_tensor* signal;
        ggml_tensor* bias;
        ggml_tensor* inject;
        ggml_tensor* mixer;
        ggml_tensor* y;
        ggml_tensor* unfused; // the mixed case as a mixer node and a convolution that injects it
        ggml_tensor* gradient;
        ggml_tensor* accumulator;
        ggml_tensor* backInput;
        ggml_tensor* backInputAccumulated;
        // The input gradient with an addend at the rows' ends, and the nodes it stands for.
        ggml_tensor* addend;
        ggml_tensor* backInputPlus;
        ggml_tensor* backInputPlusZeroLead;
        ggml_tensor* accumulatedAtEnd;
        ggml_tensor* addedToZeros;
        // Both through the gradient of a tanh, in the node and as ADD_AND_TANH_BACK.
        ggml_tensor* tanhOutput;
        ggml_tensor* plusTanhBack;
        ggml_tensor* plainTanhBack;
        ggml_tensor* plusThenTanhBack;
        ggml_tensor* plainThenTanhBack;
        ggml_tensor* backFilter;
        ggml_tensor* backBias;
        std::unique_ptr<ggml_cgraph> graph;
    };

    // Creates the operands, fills them, then builds each fused node next to the separate nodes it
    // has to match, and collects everything in one graph. Nothing is computed here. The nodes must
    // leave their operands unchanged, because checkKernels reads both the operands and
    // intermediate results such as backInput after the run.
    static Graph build(const ConvCase& c)
    {
        Graph g;
        // All tensors of a case come out of this one context, whose memory does not grow, so the
        // long-row cases ask for far more.
        g.ctx = makeGgmlContext(c.inputLen > 1000 ? 128 << 20 : 8 << 20);
        ggml_context* const ctx = g.ctx.get();
        const int inputLen = c.inputLen;
        const int inputChannels = c.inputChannels;
        const int outputChannels = c.outputChannels;
        // The length is needed before y exists, to size the injected signal and the gradient. With
        // 37 samples, dilation 4 and 3 taps the full length is 37 - 4 * 2 = 29. checkKernels
        // asserts that the builder arrives at the same number.
        const int L = c.outputLen >= 1 ? c.outputLen : inputLen - c.dilation * (c.taps - 1);
        g.filter = ggml_new_tensor_3d(ctx, GGML_TYPE_F32, outputChannels, inputChannels, c.taps);
        g.signal = ggml_new_tensor_3d(ctx, GGML_TYPE_F32, inputLen, inputChannels, batches);
        g.bias = c.bias ? ggml_new_tensor_4d(ctx, GGML_TYPE_F32, 1, outputChannels, 1, 1) : nullptr;
        g.inject = c.inject || c.mixed
                       ? ggml_new_tensor_3d(ctx, GGML_TYPE_F32, L + injectExtra, c.mixed ? 1 : outputChannels, batches)
                       : nullptr;
        // Shaped as a filter with one input channel and one tap, so that the same tensor can serve
        // as the filter of the separate mixing convolution.
        g.mixer = c.mixed ? ggml_new_tensor_3d(ctx, GGML_TYPE_F32, outputChannels, 1, 1) : nullptr;
        fillRamp(g.filter, 1);
        fillRamp(g.signal, 2);
        if (g.bias != nullptr)
            fillRamp(g.bias, 3);
        if (g.inject != nullptr)
            fillRamp(g.inject, 4);
        g.unfused = nullptr;
        if (c.mixed)
        {
            fillRamp(g.mixer, 7);
            g.y = ggml_conv_1d_small_kern_mixed(ctx, g.filter, g.signal, g.bias, g.mixer, g.inject, c.tanh, c.dilation,
                                                c.outputLen);
            // Asking for an output length of L makes this one-tap convolution keep the last L of
            // the L + injectExtra condition samples, the same ones the fused node has to use.
            ggml_tensor* const mix =
                ggml_conv_1d_small_kern(ctx, g.mixer, g.inject, nullptr, nullptr, false, 1, 0, 1, L);
            g.unfused =
                ggml_conv_1d_small_kern(ctx, g.filter, g.signal, g.bias, mix, c.tanh, 1, 0, c.dilation, c.outputLen);
        }
        else
            g.y = ggml_conv_1d_small_kern(ctx, g.filter, g.signal, g.bias, g.inject, c.tanh, 1, 0, c.dilation,
                                          c.outputLen);

        g.gradient = ggml_new_tensor_3d(ctx, GGML_TYPE_F32, L, outputChannels, batches);
        fillRamp(g.gradient, 5);
        // The input gradient covers just the samples that the output depends on. For output length
        // 5, dilation 4 and 3 taps that is 8 + 5 = 13 samples rather than all 37; for a
        // full-length output it equals inputLen. The accumulator must have exactly this length.
        const int backLen = c.dilation * (c.taps - 1) + L;
        g.accumulator = ggml_new_tensor_3d(ctx, GGML_TYPE_F32, backLen, inputChannels, batches);
        fillRamp(g.accumulator, 6);
        g.backInput = ggml_conv_1d_small_kern_back_input(ctx, g.filter, g.gradient, nullptr, 1, 0, c.dilation);
        g.backInputAccumulated =
            ggml_conv_1d_small_kern_back_input(ctx, g.filter, g.gradient, g.accumulator, 1, 0, c.dilation);
        // A full-length window where the dilation is a multiple of 3, else one that starts 2 samples in.
        g.addend =
            ggml_new_tensor_3d(ctx, GGML_TYPE_F32, backLen - (c.dilation % 3 == 0 ? 0 : 2), inputChannels, batches);
        fillRamp(g.addend, 8);
        // ACC takes its offset in bytes, so a window that starts 2 samples in has a lead of 8.
        const std::size_t lead = static_cast<std::size_t>(backLen - g.addend->ne[0]) * sizeof(float);
        g.backInputPlus =
            ggml_conv_1d_small_kern_back_input_plus(ctx, g.filter, g.gradient, g.addend, false, c.dilation);
        g.backInputPlusZeroLead =
            ggml_conv_1d_small_kern_back_input_plus(ctx, g.filter, g.gradient, g.addend, true, c.dilation);
        g.accumulatedAtEnd = ggml_acc_impl(ctx, g.backInput, g.addend, g.backInput->nb[1], g.backInput->nb[2],
                                           g.backInput->nb[3], lead, false, false);
        // ACC starts from zeros here, so the accumulator lends its shape and strides but not its
        // values.
        g.addedToZeros = ggml_add(ctx,
                                  ggml_acc_impl(ctx, g.accumulator, g.addend, g.accumulator->nb[1],
                                                g.accumulator->nb[2], g.accumulator->nb[3], lead, false, true),
                                  g.backInput);
        g.tanhOutput = ggml_new_tensor_3d(ctx, GGML_TYPE_F32, backLen, inputChannels, batches);
        fillRamp(g.tanhOutput, 9);
        g.plusTanhBack = ggml_conv_1d_small_kern_back_input_tanh_back(ctx, g.backInputPlusZeroLead, g.tanhOutput);
        g.plainTanhBack = ggml_conv_1d_small_kern_back_input_tanh_back(ctx, g.backInput, g.tanhOutput);
        // The operand order is reversed compared with the fused node: the tanh output comes first
        // here and the gradient second.
        g.plusThenTanhBack = ggml_add_and_tanh_back(ctx, g.tanhOutput, g.addedToZeros);
        g.plainThenTanhBack = ggml_add_and_tanh_back(ctx, g.tanhOutput, g.backInput);
        g.backFilter = ggml_conv_1d_small_kern_back_filter(ctx, g.signal, g.gradient, c.taps, c.dilation);
        g.backBias = ggml_conv_1d_small_kern_back_bias(ctx, g.gradient);
        // Expanding the graph adds a node only once, so backInput, which several later nodes take
        // as an operand, is computed a single time per run.
        g.graph = makeGraph({ g.y, g.backInput, g.backInputAccumulated, g.backFilter, g.backBias });
        if (g.unfused != nullptr)
            ggml_build_forward_expand(g.graph.get(), g.unfused);
        for (ggml_tensor* t : { g.backInputPlus, g.backInputPlusZeroLead, g.accumulatedAtEnd, g.addedToZeros,
                                g.plusTanhBack, g.plainTanhBack, g.plusThenTanhBack, g.plainThenTanhBack })
            ggml_build_forward_expand(g.graph.get(), t);
        return g;
    }

    // Compares every output with naive loops in double precision, within the tolerances (when
    // relative, scaled by the expected magnitude or by the root of the number of summed terms,
    // whichever is larger), then with itself on 2 to 8 threads.
    static void checkKernels(const ConvCase& c, bool relative);
};

// gtest ties a parameter list to a fixture, so the long-row cases need a type of their own to run
// with the scaled tolerance.
class ConvKernelsSplitTest : public ConvKernelsTest
{
};

// Returns void because the ASSERT macros leave the function at the first mismatch. The one-thread
// run has to come first: its values are checked against the loops and then serve as the reference
// for the other thread counts.
void ConvKernelsTest::checkKernels(const ConvCase& c, bool relative)
{
    Graph g = build(c);
    ASSERT_EQ(computeGraph(g.graph.get(), 1).status, GGML_EXIT_SUCCESS);

    const int inputLen = c.inputLen;
    const int inputChannels = c.inputChannels;
    const int outputChannels = c.outputChannels;
    const int L = static_cast<int>(g.y->ne[0]);
    ASSERT_EQ(L, c.outputLen >= 1 ? c.outputLen : inputLen - c.dilation * (c.taps - 1));
    // Index of the signal sample that tap 0 reads for output 0. A shortened output keeps the end
    // of the full one: with 37 samples, output length 5, dilation 4 and 3 taps this is 37 - 5 - 8
    // = 24, and the last tap of the last output reads 24 + 8 + 4 = 36, the final sample. For a
    // full-length output it is 0.
    const int offset = inputLen - L - c.dilation * (c.taps - 1);
    const auto within = [relative](double tolerance, double expected, int terms = 1)
    {
        // Terms of opposite sign can cancel, leaving a small sum that still carries the rounding
        // error of many additions, so scaling by the expected value alone would be too strict. For
        // 3 * 16390 terms the root is about 222, which widens 1e-4 to about 0.022. The 1.0 keeps
        // the bound from falling below the plain tolerance.
        return relative ? tolerance * std::max({ 1.0, std::fabs(expected), std::sqrt(static_cast<double>(terms)) })
                        : tolerance;
    };
    constexpr float tolerance = 2e-5f;

    for (int n = 0; n < batches; ++n)
        for (int oc = 0; oc < outputChannels; ++oc)
            for (int j = 0; j < L; ++j)
            {
                // Products are widened to double before multiplying, so that the reference does
                // not pick up float rounding of its own.
                double sum = 0.0;
                if (c.bias)
                    sum += at(g.bias, 0, oc, 0);
                // Index ne[0] - L + j skips the leading injectExtra samples: output 0 takes sample
                // 6.
                if (c.inject)
                    sum += at(g.inject, g.inject->ne[0] - L + j, oc, n);
                if (c.mixed)
                    sum += static_cast<double>(at(g.mixer, oc, 0, 0)) * at(g.inject, g.inject->ne[0] - L + j, 0, n);
                for (int k = 0; k < c.taps; ++k)
                    for (int ic = 0; ic < inputChannels; ++ic)
                        sum += static_cast<double>(at(g.filter, oc, ic, k)) *
                               at(g.signal, offset + k * c.dilation + j, ic, n);
                const double expected = c.tanh ? std::tanh(sum) : sum;
                ASSERT_NEAR(at(g.y, j, oc, n), expected, within(tolerance, expected))
                    << "n " << n << " oc " << oc << " j " << j;
            }

    for (int n = 0; n < batches; ++n)
        for (int ic = 0; ic < inputChannels; ++ic)
            for (int s = 0; s < g.backInput->ne[0]; ++s)
            {
                double sum = 0.0;
                for (int k = 0; k < c.taps; ++k)
                {
                    // Output j reads sample s through tap k when s = j + k * dilation, so the
                    // gradient collects the outputs found by solving for j. With dilation 2, 3
                    // taps and 5 outputs, sample 4 collects outputs 4, 2 and 0, while sample 0
                    // collects only output 0 and sample 8 only output 4.
                    const int j = s - k * c.dilation;
                    if (j < 0 || j >= L)
                        continue;
                    for (int oc = 0; oc < outputChannels; ++oc)
                        sum += static_cast<double>(at(g.gradient, j, oc, n)) * at(g.filter, oc, ic, k);
                }
                ASSERT_NEAR(at(g.backInput, s, ic, n), sum, within(tolerance, sum)) << "n " << n << " s " << s;
                const double accumulated = sum + at(g.accumulator, s, ic, n);
                ASSERT_NEAR(at(g.backInputAccumulated, s, ic, n), accumulated, within(tolerance, accumulated));
                // Position inside the addend, which is aligned with the end of the row. It is
                // negative for the leading samples, where the addend contributes nothing.
                const std::int64_t window = s - (g.backInput->ne[0] - g.addend->ne[0]);
                const double plus = sum + (window >= 0 ? at(g.addend, window, ic, n) : 0.0);
                ASSERT_NEAR(at(g.backInputPlus, s, ic, n), plus, within(tolerance, plus));
            }

    for (int k = 0; k < c.taps; ++k)
        for (int ic = 0; ic < inputChannels; ++ic)
            for (int oc = 0; oc < outputChannels; ++oc)
            {
                // Each weight sums one product per output sample and batch item, batches * L in
                // all, hence the looser 1e-4 and the term count passed to within.
                double sum = 0.0;
                for (int n = 0; n < batches; ++n)
                    for (int j = 0; j < L; ++j)
                        sum += static_cast<double>(at(g.gradient, j, oc, n)) *
                               at(g.signal, offset + k * c.dilation + j, ic, n);
                ASSERT_NEAR(at(g.backFilter, oc, ic, k), sum, within(1e-4, sum, batches * L));
            }

    // Checked even for cases without a bias, since this gradient depends on the output gradient
    // alone.
    for (int oc = 0; oc < outputChannels; ++oc)
    {
        double sum = 0.0;
        for (int n = 0; n < batches; ++n)
            for (int j = 0; j < L; ++j)
                sum += at(g.gradient, j, oc, n);
        ASSERT_NEAR(at(g.backBias, 0, oc, 0), sum, within(1e-4, sum, batches * L));
    }

    // Mixing inside the node gives the bits of the mixer node and the convolution that injects it.
    if (c.mixed)
    {
        ASSERT_EQ(elementsOf(g.y), elementsOf(g.unfused));
    }

    // The addend gives the bits of the ACC (or ACC into zeros and ADD) that it replaces.
    ASSERT_EQ(elementsOf(g.backInputPlus), elementsOf(g.accumulatedAtEnd));
    ASSERT_EQ(elementsOf(g.backInputPlusZeroLead), elementsOf(g.addedToZeros));
    ASSERT_EQ(elementsOf(g.plusTanhBack), elementsOf(g.plusThenTanhBack));
    ASSERT_EQ(elementsOf(g.plainTanhBack), elementsOf(g.plainThenTanhBack));

    // The split over batch items, taps and channels never changes a result bit.
    const std::vector<ggml_tensor*> outputs { g.y,          g.backInput, g.backInputAccumulated,  g.backInputPlus,
                                              g.backFilter, g.backBias,  g.backInputPlusZeroLead, g.plusTanhBack };
    // The values are copied out because every later run of the graph writes into the same tensors.
    std::vector<std::vector<float>> reference;
    for (ggml_tensor* t : outputs)
        reference.push_back(elementsOf(t));
    // Up to 8 threads for 3 batch items covers thread counts below, equal to and above the number
    // of items.
    for (int threads = 2; threads <= 8; ++threads)
    {
        ASSERT_EQ(computeGraph(g.graph.get(), threads).status, GGML_EXIT_SUCCESS);
        for (std::size_t i = 0; i < outputs.size(); ++i)
            ASSERT_EQ(elementsOf(outputs[i]), reference[i]) << "threads " << threads << " output " << i;
    }
}

TEST_P(ConvKernelsTest, EqualsNaiveLoopsAndIsIdenticalOnAnyThreadCount)
{
    checkKernels(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConvKernelsTest, testing::ValuesIn(convCases()), caseName);

TEST_P(ConvKernelsSplitTest, EqualsNaiveLoopsAndIsIdenticalOnAnyThreadCount)
{
    checkKernels(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ConvKernelsSplitTest, testing::ValuesIn(splitCases()), caseName);

// Most calls break several rules at once, and the expected text names the one that must be
// reported first. Reordering the builders' assertions therefore fails this test even if every bad
// operand is still refused.
TEST(ConvKernelsBuilderTest, RefusesInTheDocumentedOrder)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 2, 3);
    ggml_tensor* const signal = ggml_new_tensor_3d(c, GGML_TYPE_F32, 20, 2, 2);
    ggml_tensor* const wrongSignal = ggml_new_tensor_3d(c, GGML_TYPE_F32, 20, 3, 2);
    ggml_tensor* const bias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 1, 4, 1, 1);
    ggml_tensor* const wideBias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 2, 4, 1, 1);
    ggml_tensor* const shortBias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 1, 3, 1, 1);
    ggml_tensor* const inject = ggml_new_tensor_3d(c, GGML_TYPE_F32, 16, 4, 2);
    ggml_tensor* const shortInject = ggml_new_tensor_3d(c, GGML_TYPE_F32, 10, 4, 2);
    ggml_tensor* const halfInject = ggml_new_tensor_3d(c, GGML_TYPE_F16, 16, 4, 2);
    ggml_tensor* const oneBatchInject = ggml_new_tensor_3d(c, GGML_TYPE_F32, 16, 4, 1);

    // Dilation is fixed at 2 and tanh is off. The result is the text of the failed condition, or
    // an empty string if the builder accepts the operands.
    const auto conv = [&](ggml_tensor* s, ggml_tensor* b, ggml_tensor* i, int s0, int p0, int len)
    { return failedCondition([&] { ggml_conv_1d_small_kern(c, filter, s, b, i, false, s0, p0, 2, len); }); };

    // The full length is 20 - 2 * 2 = 16.
    EXPECT_EQ(conv(wrongSignal, wideBias, nullptr, 2, 1, 99), "filter->ne[1] == signal->ne[1]");
    EXPECT_EQ(conv(signal, wideBias, nullptr, 2, 1, 99), "bias->ne[0] == 1");
    EXPECT_EQ(conv(signal, shortBias, nullptr, 2, 1, 99), "bias->ne[1] == filter->ne[0]");
    // Stride 1 and padding 0 give the full length of 16, so 17 is one sample too many. The last
    // call of this group asks for exactly 16 and must pass.
    EXPECT_EQ(conv(signal, bias, inject, 1, 0, 17), "output_len <= OL");
    EXPECT_EQ(conv(signal, bias, oneBatchInject, 2, 1, 0), "inject_signal->ne[2] == signal->ne[2]");
    EXPECT_EQ(conv(signal, bias, halfInject, 2, 1, 0), "inject_signal->type == signal->type");
    // The same 10-sample injected signal appears in two calls: here 16 samples are needed and it
    // is too short, while in the next call 9 suffice, so the check moves on to the stride.
    EXPECT_EQ(conv(signal, bias, shortInject, 1, 0, 0), "inject_signal->ne[0] >= realOL");
    EXPECT_EQ(conv(signal, bias, shortInject, 2, 1, 0), "s0==1"); // full length 9 with s0 2, p0 1
    // The explicit length of 5 matters: with padding 1 the full length would be 18, and the
    // 16-sample injected signal would be refused before the padding is looked at.
    EXPECT_EQ(conv(signal, bias, inject, 1, 1, 5), "p0==0");
    EXPECT_EQ(conv(signal, bias, inject, 1, 0, 16), "");

    ggml_tensor* const y = ggml_conv_1d_small_kern(c, filter, signal, bias, inject, true, 1, 0, 2, -1);
    EXPECT_EQ(y->ne[0], 16);
    EXPECT_EQ(y->ne[1], 4);
    EXPECT_EQ(y->ne[2], 2);
    EXPECT_EQ(y->op, GGML_OP_CONV_1D_SMALL_KERN);
    // No operand is a parameter, so the node gets no gradient tensor.
    EXPECT_EQ(y->grad, nullptr);
    // Stride, padding and dilation come first, then three flags that are all 1 because tanh, bias
    // and injected signal are all in use. Slot 4 is the bias flag that the run-time test below
    // changes.
    const std::int32_t params[] = { 1, 0, 2, 1, 1, 1 };
    EXPECT_EQ(std::memcmp(y->op_params, params, sizeof(params)), 0);
    EXPECT_EQ(y->src[2], bias);
    EXPECT_EQ(y->src[3], inject);

    ggml_tensor* const gradient = ggml_new_tensor_3d(c, GGML_TYPE_F32, 16, 4, 2);
    ggml_tensor* const wrongAccumulator = ggml_new_tensor_3d(c, GGML_TYPE_F32, 19, 2, 2);
    // The signal stands in as a gradient with 2 channels where the filter has 4 outputs. The
    // stride and padding are wrong as well, so this also fixes the order.
    EXPECT_EQ(failedCondition([&] { ggml_conv_1d_small_kern_back_input(c, filter, signal, nullptr, 2, 1, 2); }),
              "filter->ne[0] == gradient->ne[1]");
    EXPECT_EQ(failedCondition([&] { ggml_conv_1d_small_kern_back_input(c, filter, gradient, nullptr, 2, 1, 2); }),
              "s0==1");
    EXPECT_EQ(failedCondition([&] { ggml_conv_1d_small_kern_back_input(c, filter, gradient, nullptr, 1, 1, 2); }),
              "p0==0");
    EXPECT_EQ(
        failedCondition([&] { ggml_conv_1d_small_kern_back_input(c, filter, gradient, wrongAccumulator, 1, 0, 2); }),
        "accumulator->ne[0] == ne[0]");
    // The signal can act as the accumulator because its 20 samples equal 16 + 2 * 2, and its
    // channels and batch items match too. Slot 3 of this operation records that there is an
    // accumulator.
    ggml_tensor* const back = ggml_conv_1d_small_kern_back_input(c, filter, gradient, signal, 1, 0, 2);
    EXPECT_EQ(back->ne[0], 20);
    EXPECT_EQ(back->op_params[3], 1);
}

TEST(ConvKernelsBuilderTest, AGradientOnAnyOperandMakesANode)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 2, 3);
    ggml_tensor* const signal = ggml_new_tensor_3d(c, GGML_TYPE_F32, 20, 2, 2);
    ggml_tensor* const bias = ggml_new_tensor_4d(c, GGML_TYPE_F32, 1, 4, 1, 1);
    // Only the bias is marked as a parameter. If the builder looked at the filter and signal
    // alone, y would have no gradient.
    ggml_set_param(c, bias);
    ggml_tensor* const y = ggml_conv_1d_small_kern(c, filter, signal, bias, nullptr, false, 1, 0, 1, 0);
    ASSERT_NE(y->grad, nullptr);
    EXPECT_TRUE(ggml_are_same_shape(y->grad, y));
}

// With the round's piece counter a task claims pieces until none is left, so one task whose three
// partners never come computes the whole node, with the bits of a one-thread run. (The filter
// gradient is left out: its partials are summed by the last task to fail a claim, which a lone
// task alone never reaches.)
class ConvKernelsPiecesTest : public ConvKernelsTest
{
};

TEST_F(ConvKernelsPiecesTest, OneTaskClaimsEveryPieceItsPartnersLeave)
{
    Graph g = build({ 2, 3, true, true, true, 0, 20000, 4, 6 });
    // None of these nodes reads another's output, so each can be overwritten and recomputed on its
    // own.
    const std::vector<ggml_tensor*> outputs { g.y, g.backInput, g.backInputAccumulated, g.backBias };
    ASSERT_EQ(computeGraph(g.graph.get(), 1).status, GGML_EXIT_SUCCESS);
    std::vector<std::vector<float>> reference;
    for (ggml_tensor* t : outputs)
        reference.push_back(elementsOf(t));

    std::atomic<std::int64_t> pieces { 0 };
    for (ggml_tensor* t : outputs)
    {
        // Overwrites the results of the reference run, so that a piece nobody claims shows up as
        // -1 instead of passing with the old values.
        std::fill_n(static_cast<float*>(t->data), ggml_nbytes(t) / sizeof(float), -1.0f);
        // The counter must restart for each node. Left at the previous node's end, it would tell
        // the task that no pieces remain.
        pieces.store(0);
        // Presents the caller as task 0 of 4; the other three are never started.
        const ggml_compute_params alone { GGML_TASK_COMPUTE, 0, 4, 0, nullptr, &pieces };
        ggml_compute_forward(&alone, t);
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
        EXPECT_EQ(elementsOf(outputs[i]), reference[i]) << "output " << i;
}

// The kernels check their operands again at run time, before writing anything.
TEST(ConvKernelsTest, KernelsRefuseTransposedAndMismatchedOperands)
{
    auto ctx = makeGgmlContext();
    ggml_context* const c = ctx.get();
    ggml_tensor* const filter = ggml_new_tensor_3d(c, GGML_TYPE_F32, 4, 2, 3);
    ggml_tensor* const signal = ggml_new_tensor_3d(c, GGML_TYPE_F32, 20, 2, 2);
    ggml_tensor* const y = ggml_conv_1d_small_kern(c, filter, signal, nullptr, nullptr, false, 1, 0, 1, 0);
    ggml_tensor* const gradient = ggml_new_tensor_3d(c, GGML_TYPE_F32, 18, 4, 2);
    ggml_tensor* const back = ggml_conv_1d_small_kern_back_input(c, filter, gradient, nullptr, 1, 0, 1);
    const ggml_compute_params params { GGML_TASK_COMPUTE, 0, 1, 0, nullptr };

    // Operands are swapped after the node is built, since the builder would refuse them earlier.
    // Transposing exchanges the strides, so neighbouring elements along the first dimension are
    // now a whole row apart.
    y->src[1] = ggml_transpose(c, signal);
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, y); }), "nb10 == sizeof(float)");
    // Half-precision elements also have the wrong stride, so the expected text shows that the type
    // is checked before the stride.
    y->src[1] = ggml_new_tensor_3d(c, GGML_TYPE_F16, 20, 2, 2);
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, y); }), "src1->type == GGML_TYPE_F32");

    // The valid signal has to be put back first, or the type check would fire again and hide the
    // flag check.
    y->src[1] = signal;
    y->op_params[4] = 1; // a bias flag without a bias
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, y); }),
              "hasBias == (src2 != NULL) && hasInject == (src3 != NULL)");

    back->op_params[3] = 1; // accumulate without an accumulator
    EXPECT_EQ(failedCondition([&] { ggml_compute_forward(&params, back); }), "(accumulate == (src2 != NULL))");
}
} // namespace
