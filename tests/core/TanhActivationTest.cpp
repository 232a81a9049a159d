/*
 * Drives TanhActivation::apply through modes 0 to 5 and checks the samples it overwrites in place.
 * A three-channel sine signal is cut into consecutive blocks and sent through one object, so the
 * history kept between calls is tested along with the arithmetic. Each object is prepared with a
 * channel count and a longest block length before its first apply. Expected values come from
 * std::tanh, from ln cosh quotients or from a second run that must match exactly.
 */
#include "core/TanhActivation.h"

#include "core/FastMathTables.h"
#include "core/TanhFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

namespace
{
using Ferrox::TanhActivation;
using Ferrox::Tensor;

constexpr std::size_t channels = 3;

// A channels x n block of a slow, different sine per channel (column-major).
std::vector<float> slowSines(std::size_t numSamples)
{
    std::vector<float> z(channels * numSamples);
    for (std::size_t t = 0; t < numSamples; ++t)
        for (std::size_t c = 0; c < channels; ++c)
            z[t * channels + c] = 2.5f * std::sin(0.005f * static_cast<float>(t) * static_cast<float>(c + 1) + 0.3f);
    return z;
}

// Takes z by value because apply overwrites its buffer, which leaves the caller's signal intact
// for the next run. blockLengths is reused cyclically and must be non-empty with a positive entry,
// or the loop could not advance.
std::vector<float> applyInBlocks(int mode, std::vector<float> z, const std::vector<std::size_t>& blockLengths)
{
    const auto numSamples = z.size() / channels;
    TanhActivation activation;
    activation.prepare(channels, 512);
    std::size_t t = 0;
    for (std::size_t block = 0; t < numSamples; ++block)
    {
        // The last block is cut to what remains: with 1500 samples and lengths 1, 7, 64, 512, 3,
        // two full rounds cover 1174, and in the third round the 512 entry shrinks to 254.
        const auto n = std::min(blockLengths[block % blockLengths.size()], numSamples - t);
        activation.apply(mode, z.data() + t * channels, n);
        t += n;
    }
    return z;
}

class TanhActivationModes : public testing::TestWithParam<int>
{
};

TEST_P(TanhActivationModes, GiveTheSameOutputForAnySplitIntoBlocks)
{
    const auto input = slowSines(1500);
    // The reference itself runs as three blocks of 500, since 1500 samples would exceed the
    // prepared 512. Comparison is exact, so a split may not change even the last bit.
    const auto whole = applyInBlocks(GetParam(), input, { 500 });
    for (const auto& split : std::vector<std::vector<std::size_t>> { { 64 }, { 128 }, { 1, 7, 64, 512, 3 } })
        EXPECT_EQ(applyInBlocks(GetParam(), input, split), whole);
}

TEST_P(TanhActivationModes, ApproximateTanhOnSlowSignals)
{
    // The anti-aliased modes average tanh over the last step (first order, centred half a sample
    // back) or the last two steps (second order, centred one sample back).
    const int mode = GetParam();
    const auto input = slowSines(800);
    const auto output = applyInBlocks(mode, input, { 100 });
    // The margins cover the averaging (second order in the step) and, for the single-precision
    // first order, antiderivatives rounded to 2.4e-7 divided by steps of a few 1e-5 near the peaks.
    const double tolerances[] = { 6.0e-7, 1.0e-4, 3.0e-4, 1.0e-7, 1.0e-2, 3.0e-4 };
    // The number of earlier samples a mode averages over, which picks the formula for the expected
    // value.
    const std::size_t delay = (mode == 1 || mode == 4) ? 1 : (mode == 2 || mode == 5) ? 2 : 0;
    // Starts at the fourth sample of each channel, past the outputs that still mix in the zero
    // history.
    for (std::size_t i = 3 * channels; i < input.size(); ++i)
    {
        const double x = input[i];
        // One sample back in the same channel lies `channels` elements earlier; for the modes
        // without delay the offset is 0 and previous equals x.
        const double previous = input[i - (delay > 0 ? channels : 0)];
        const double expected = delay == 1   ? std::tanh(0.5 * (x + previous))
                                : delay == 2 ? std::tanh(previous)
                                             : std::tanh(x);
        ASSERT_NEAR(output[i], expected, tolerances[mode]) << "mode " << mode << ", element " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, TanhActivationModes, testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& row) { return "Mode" + std::to_string(row.param); });

TEST(TanhActivationTest, ConstantInputSettlesOnTanhOnceTheHistoryHoldsIt)
{
    const float c = 0.8f;
    // settledFrom is the first index whose whole averaging window holds c: one earlier sample for
    // modes 1 and 4, two for modes 2 and 5.
    for (const auto& [mode, settledFrom] : { std::pair { 1, 1 }, { 4, 1 }, { 2, 2 }, { 5, 2 } })
    {
        TanhActivation activation;
        activation.prepare(1, 8);
        std::vector<float> z(6, c);
        activation.apply(mode, z.data(), z.size());
        for (std::size_t t = static_cast<std::size_t>(settledFrom); t < z.size(); ++t)
            EXPECT_NEAR(z[t], std::tanh(c), 2.0e-6) << "mode " << mode << ", sample " << t;
        // In mode 1, for example, the first output is ln cosh(0.8) / 0.8, about 0.363, against
        // tanh(0.8) = 0.664.
        EXPECT_GT(std::abs(z[0] - std::tanh(c)), 1.0e-3) << "mode " << mode << " starts from a zero history";
    }
}

TEST(TanhActivationTest, FirstOrderStartsFromAZeroHistory)
{
    TanhActivation activation;
    activation.prepare(1, 4);
    float z = 0.5f;
    activation.apply(1, &z, 1);
    // The mean of tanh between the zero history and 0.5 is the difference of ln cosh over the
    // step: 0.1201 / 0.5 = 0.2402, well below tanh(0.5) = 0.4621.
    EXPECT_NEAR(z, std::log(std::cosh(0.5)) / 0.5, 1.0e-7);
}

TEST(TanhActivationTest, PerSampleFirstOrderSwitchesToTheMidpointBelowTheStepThreshold)
{
    // From the history (x1 = 0.3), a step of exactly 1e-5 divides; one of 0.99e-5 takes tanh of the midpoint.
    const float base = 0.3f;
    for (const auto& [step, divides] : { std::pair { 1.0e-5f, true }, { 0.99e-5f, false } })
    {
        TanhActivation activation;
        activation.prepare(1, 4);
        float z[2] = { base, base };
        activation.apply(4, z, 2); // history: x1 = base
        float next = base + step;
        // Must be taken before apply overwrites next. Floats near 0.3 are 2^-25 apart, so the
        // steps become about 1.0014e-5 and 0.9894e-5, still on either side of the threshold.
        const float actualStep = next - base;
        activation.apply(4, &next, 1);
        if (divides)
            EXPECT_EQ(next, (Ferrox::logCoshApprox(base + step) - Ferrox::logCoshApprox(base)) / actualStep);
        else
            EXPECT_EQ(next, std::tanh(0.5f * ((base + step) + base)));
    }
}

// Mode 1 sees samples 0 to 99 and then 200 to 299 in both runs. Its first step after the gap
// therefore starts from sample 99, and the mode 0 block between must leave that history alone.
TEST(TanhActivationTest, SwitchingModesResumesEachModesOwnHistory)
{
    const auto input = slowSines(300);
    auto straight = input;
    TanhActivation reference;
    reference.prepare(channels, 512);
    reference.apply(1, straight.data(), 100);
    reference.apply(1, straight.data() + 200 * channels, 100); // mode 1 skips the middle block

    auto switched = input;
    TanhActivation activation;
    activation.prepare(channels, 512);
    activation.apply(1, switched.data(), 100);
    activation.apply(0, switched.data() + 100 * channels, 100);
    activation.apply(1, switched.data() + 200 * channels, 100);
    // Only the last block is comparable, because the middle one stays untouched in straight.
    for (std::size_t i = 200 * channels; i < input.size(); ++i)
        ASSERT_EQ(switched[i], straight[i]);
}

TEST(TanhActivationTest, OutOfRangeModesActAsExactTanh)
{
    auto seven = slowSines(50);
    auto three = seven;
    TanhActivation activation;
    activation.prepare(channels, 64);
    // One object serves both calls, so equality also requires that the first leaves nothing behind
    // that alters the second.
    activation.apply(7, seven.data(), 50);
    activation.apply(3, three.data(), 50);
    EXPECT_EQ(seven, three);
}

TEST(TanhActivationTest, NonContiguousBlocksFailInTheWholeBlockModes)
{
    Tensor<float> wide(6, 10);
    // Each column of the view holds three values and then skips three, so its data cannot be
    // handled as one run of floats.
    auto rows = wide.view(0, 3); // 3 of 6 rows: strided
    TanhActivation activation;
    activation.prepare(3, 10);
    for (const auto& [mode, message] : { std::pair { 1, "XTanhDealiaser1: input is not contiguous" },
                                         { 2, "XTanhDealiaser2: input is not contiguous" },
                                         { 3, "XTanhDealiaser0: input is not contiguous" } })
    {
        try
        {
            activation.apply(mode, rows);
            ADD_FAILURE() << "mode " << mode << " accepted a strided block";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), message);
        }
    }
    // This block is contiguous, so what it violates is the prepared length: 11 samples against 10.
    Tensor<float> tooLong(3, 11);
    EXPECT_THROW(activation.apply(0, tooLong), std::runtime_error);

    wide(0, 0) = 1.0f;
    // Row 3 sits directly after the view's last row in memory; a walk that ignored the stride
    // would turn this 1 into tanh(1).
    wide(3, 0) = 1.0f;
    activation.apply(0, rows); // per-column modes walk the strides
    EXPECT_NEAR(wide(0, 0), std::tanh(1.0f), 1.0e-6f);
    EXPECT_EQ(wide(3, 0), 1.0f);
}
} // namespace
