/*
 * Checks the convolution, residual and tanh kernels of the instruction sets this machine can run.
 * The layer test works out the expected result with plain loops in double precision and then runs
 * each set on the same data; the tanh test compares each set with the SSE result. Buffers hold one
 * column per sample or input channel, so value r of column c sits at c * rows + r, where rows is
 * the padded channel count.
 */
#include "core/KernelSets.h"
#include "platform/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
namespace kernels = Ferrox::kernels;

std::vector<const kernels::KernelSet*> kernelSets()
{
    std::vector<const kernels::KernelSet*> sets { &kernels::getSseKernels() };
    // Calling AVX2 code on a processor without it ends the process with an illegal instruction, so
    // the set is added only after the check. Elsewhere the tests cover SSE alone.
    if (Ferrox::hasAvx2AndFma())
        sets.push_back(&kernels::getAvx2Kernels());
    return sets;
}

// Random values in the real rows, zeros in the padding rows, as the model lays them out.
std::vector<float> padded(int channels, int rows, std::size_t columns, unsigned seed)
{
    // The seed fixes the data. The layer test gives each buffer its own seed, so kernel arguments
    // that were swapped would change the result.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> distribution(-0.5f, 0.5f);
    std::vector<float> values(static_cast<std::size_t>(rows) * columns, 0.0f);
    for (std::size_t c = 0; c < columns; ++c)
        for (int r = 0; r < channels; ++r)
            values[c * static_cast<std::size_t>(rows) + static_cast<std::size_t>(r)] = distribution(random);
    return values;
}

class LayerKernels : public testing::TestWithParam<int>
{
};

TEST_P(LayerKernels, MatchAScalarLayerInEveryInstructionSet)
{
    const int channels = GetParam();
    const int rows = kernels::paddedRows(channels);
    const int kernelSize = 3;
    const int dilation = 5;
    const int numSamples = 37; // every strip width and the single-column tail
    const int history = (kernelSize - 1) * dilation;

    const auto weights = padded(channels, rows, static_cast<std::size_t>(channels * kernelSize), 1);
    const auto bias = padded(channels, rows, 1, 2);
    const auto mixin = padded(channels, rows, 1, 3);
    const auto outputWeights = padded(channels, rows, static_cast<std::size_t>(channels), 4);
    const auto outputBias = padded(channels, rows, 1, 5);
    const auto signal = padded(channels, rows, static_cast<std::size_t>(history + numSamples), 6);
    const auto condition = padded(1, 1, static_cast<std::size_t>(numSamples), 7);
    const auto headStart = padded(channels, rows, static_cast<std::size_t>(numSamples), 8);
    // Skips the 10 history columns. At t = 0 the oldest tap reads column (0 - 2) * 5 = -10, which
    // is the first column of signal; without the offset it would read ahead of the buffer.
    const float* input = signal.data() + history * rows;

    // The layer in double precision: z, tanh(z), the head sum and the residual output.
    std::vector<double> expectedZ(static_cast<std::size_t>(rows * numSamples), 0.0), expectedOutput = expectedZ;
    for (int t = 0; t < numSamples; ++t)
        for (int r = 0; r < channels; ++r)
        {
            // The weights hold one rows x channels matrix for each tap, oldest tap first. Casting
            // before each multiplication keeps the products in double, so rounding in the
            // reference stays far below the tolerances.
            double sum = bias[r] + static_cast<double>(mixin[r]) * condition[t];
            for (int k = 0; k < kernelSize; ++k)
                for (int i = 0; i < channels; ++i)
                    sum += static_cast<double>(weights[k * rows * channels + i * rows + r]) *
                           input[(t + (k - (kernelSize - 1)) * dilation) * rows + i];
            expectedZ[t * rows + r] = std::tanh(sum);
        }
    for (int t = 0; t < numSamples; ++t)
        for (int r = 0; r < channels; ++r)
        {
            double sum = static_cast<double>(input[t * rows + r]) + outputBias[r];
            for (int i = 0; i < channels; ++i)
                sum += static_cast<double>(outputWeights[i * rows + r]) * expectedZ[t * rows + i];
            expectedOutput[t * rows + r] = sum;
        }

    for (const auto* set : kernelSets())
    {
        // The -1 makes any value a kernel fails to write show up, padding rows included, as those
        // are expected to be 0. head starts from random values because the kernel adds to it.
        std::vector<float> z(static_cast<std::size_t>(rows * numSamples), -1.0f), head = headStart;
        std::vector<float> output(z.size(), -1.0f);
        const auto convolve = kernels::selectConvolution(*set, channels);
        const auto mix = kernels::selectResidual(*set, channels);
        // Has to run before mix, which reads the activated z that this call writes.
        convolve({ channels, rows, numSamples, kernelSize, dilation, weights.data(), bias.data(), mixin.data(), input,
                   condition.data(), z.data(), head.data(), true });
        mix({ channels, rows, numSamples, outputWeights.data(), outputBias.data(), z.data(), input, output.data() });

        for (int t = 0; t < numSamples; ++t)
            for (int r = 0; r < rows; ++r)
            {
                const auto i = static_cast<std::size_t>(t * rows + r);
                ASSERT_NEAR(z[i], expectedZ[i], 1.0e-6) << "z, " << (set == &kernels::getSseKernels() ? "SSE" : "AVX2");
                ASSERT_NEAR(head[i], headStart[i] + expectedZ[i], 1.0e-6) << "head";
                ASSERT_NEAR(output[i], expectedOutput[i], 1.0e-5) << "output";
                if (r >= channels)
                {
                    ASSERT_EQ(output[i], 0.0f) << "padding rows stay zero";
                }
            }

        // Without activation the kernel leaves z as the pre-activation and the head untouched.
        std::vector<float> raw(z.size()), untouched = headStart;
        convolve({ channels, rows, numSamples, kernelSize, dilation, weights.data(), bias.data(), mixin.data(), input,
                   condition.data(), raw.data(), untouched.data(), false });
        EXPECT_EQ(untouched, headStart);
        EXPECT_NEAR(std::tanh(raw[3]), expectedZ[3], 1.0e-6);
    }
}

// The kernels are selected by channel count, so each count can lead to different code; 7 is the
// only odd one.
INSTANTIATE_TEST_SUITE_P(Channels, LayerKernels, testing::Values(16, 12, 8, 6, 4, 2, 24, 7),
                         [](const auto& row) { return "Channels" + std::to_string(row.param); });

TEST(LayerKernelsTest, TanhIsTheSameInEveryInstructionSet)
{
    std::vector<float> input(1001);
    // Covers -9 to 9: the last index, 1000, gives -9 + 18. The 1001 values leave one over after
    // whole groups of 4 or 8, so the tail is tested too.
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = -9.0f + 0.018f * static_cast<float>(i);
    std::vector<float> reference(input.size());
    kernels::getSseKernels().fastTanh(input.data(), input.size(), reference.data());
    for (const auto* set : kernelSets())
    {
        std::vector<float> output(input.size());
        set->fastTanh(input.data(), input.size(), output.data());
        // Compared without a tolerance: results must not depend on which instruction set the
        // machine offers.
        EXPECT_EQ(output, reference);
    }
}
} // namespace
