#pragma once

// Internal to the numeric kernels: the hand-written kernels of one instruction set, chosen
// once for the processor the program runs on.

#include <cstddef>

namespace Ferrox::kernels
{

/** C (M x N, ldc) = alpha * A (M x K, lda) * B (K x N, ldb) [+ beta * C when accumulate]. Column-major. */
struct GemmArguments
{
    int M, N, K;
    float alpha;
    const float* A;
    int lda;
    const float* B;
    int ldb;
    float beta;
    float* C;
    int ldc;
    bool accumulate;
};

/**
    One dilated convolution layer's pre-activation over n columns:
    z[:, t] = bias + sum over taps k of W_k x[:, t + (k - (kernelSize - 1)) * dilation] + mixin * condition[t].

    Every matrix and signal has `rows` rows per column (the channel count padded to a multiple
    of 8 with zero weights, so the padded rows stay zero); the sums run over the first `channels`
    input rows. When `activate` is set, z becomes fastTanh(z) and is also added into `head`.
*/
struct ConvolutionArguments
{
    int channels, rows, numSamples, kernelSize;
    std::ptrdiff_t dilation;
    const float* weights; // rows x channels per tap, taps one after the other
    const float* bias;    // rows
    const float* mixin;   // rows
    const float* input;   // column of the first output sample; the history lies before it
    const float* condition;
    float* z;
    float* head;
    bool activate;
};

/** The residual output of a layer: output[:, t] = input[:, t] + W z[:, t] + bias, same layout as above. */
struct ResidualArguments
{
    int channels, rows, numSamples;
    const float* weights; // rows x channels
    const float* bias;    // rows
    const float* z;
    const float* input;
    float* output;
};

using GemmFunction = void (*)(const GemmArguments&) noexcept;
using ConvolutionFunction = void (*)(const ConvolutionArguments&) noexcept;
using ResidualFunction = void (*)(const ResidualArguments&) noexcept;
using TanhFunction = void (*)(const float* input, std::size_t count, float* output) noexcept;

/** Channel counts with layer kernels of their own (the common captures); others take the general ones. */
inline constexpr int fixedChannelCounts[] = { 16, 12, 8, 6, 4 };
inline constexpr int numFixedChannelCounts = 5;

struct KernelSet
{
    GemmFunction m16k16, m8k16, m8k8, m16k1, m8k1, m1k8, gemm;
    ConvolutionFunction fixedConvolutions[numFixedChannelCounts], convolution;
    ResidualFunction fixedResiduals[numFixedChannelCounts], residual;
    TanhFunction fastTanh;
};

/** Four-float kernels: every x86-64 processor has them. */
const KernelSet& getSseKernels() noexcept;

/** Eight-float kernels with fused multiply-add; only for processors with AVX2 and FMA. */
const KernelSet& getAvx2Kernels() noexcept;

/** The set for this processor. */
const KernelSet& getActiveKernels() noexcept;

/** A set's gemm kernel for an M x K matrix A: a fixed-size one when there is one, else the general one. */
GemmFunction selectGemm(const KernelSet& set, int M, int K) noexcept;

/** A set's layer kernels for a channel count: fixed-size ones when there are some, else the general ones. */
ConvolutionFunction selectConvolution(const KernelSet& set, int channels) noexcept;
ResidualFunction selectResidual(const KernelSet& set, int channels) noexcept;

/** Channel counts are padded to this many rows in the layer kernels. */
inline constexpr int rowAlignment = 8;

[[nodiscard]] constexpr int paddedRows(int channels) noexcept
{
    return (channels + rowAlignment - 1) / rowAlignment * rowAlignment;
}

} // namespace Ferrox::kernels
