/*
 * Runs test signals through a cabinet processor in blocks and compares the output with a chain
 * built by hand from its filters, or with a second cabinet set up more simply. The helpers supply
 * repeatable noise, impulses, the block loop and the peak search; the cabinet under test keeps its
 * filter, delay and convolver state from one block to the next. Changed settings are observed
 * after further processing, since some of them take effect at a block or through a fade. Further
 * tests cover memory allocation, the resonance prototype's gain in decibels and the balance of a
 * two-cabinet version.
 */
#include "dsp/cabinet/IRCabinetProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace
{
using namespace Ferrox;
using Cabinet = IRCabinetProcessor<float, 1>;

// The generator is reseeded on each call, so equal lengths give equal samples and two calls can
// stand for the same signal.
std::vector<float> noise(int n)
{
    std::mt19937 random(3u);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (auto& v : x)
        v = uniform(random);
    return x;
}

std::vector<float> impulse(int n, int at = 0)
{
    std::vector<float> x(static_cast<size_t>(n), 0.0f);
    x[static_cast<size_t>(at)] = 1.0f;
    return x;
}

// The signal is taken by value and overwritten in place, so the caller's copy stays intact. The
// last block is cut to what is left: 3000 samples in blocks of 256 make 11 full blocks and one of
// 184. The processor is not reset here, so a second call continues from the state of the first.
std::vector<float> processInBlocks(AudioProcessor& processor, std::vector<float> x, int blockSize)
{
    for (int done = 0; done < int(x.size()); done += blockSize)
        processor.process(x.data() + done, x.data() + done, std::min(blockSize, int(x.size()) - done));
    return x;
}

// The expected output of a cabinet with a unit impulse and no delay: resonance blend, then the limits.
std::vector<float> referenceOutput(const std::vector<float>& x, float rate, float amount)
{
    // The resonance runs in double and its result is narrowed to float before the blend. The
    // tolerance of the comparison has to cover the rounding of this path.
    SpeakerResonanceFilter<double> resonance(rate);
    VicanekFilter<float> highPass(1, 10.0f, Cabinet::defaultQ, 0.0f, 0.0f, rate);
    VicanekFilter<float> lowPass(0, 22000.0f, Cabinet::defaultQ, 0.0f, 0.0f, rate);
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = amount * float(resonance.processSample(double(x[i]))) + (1.0f - amount) * x[i];
    // Both limits work in place on the blended signal, high-pass first.
    highPass.process(y.data(), y.data(), int(y.size()));
    lowPass.process(y.data(), y.data(), int(y.size()));
    return y;
}

int peakIndex(const std::vector<float>& y)
{
    // Comparing magnitudes lets a negative peak win. On a tie the earliest index is returned, and
    // an empty vector gives 0.
    return int(std::max_element(y.begin(), y.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }) -
               y.begin());
}

TEST(IRCabinetProcessorTest, NewProcessorOnlyAppliesTheBandLimitsAndTheResonanceBlend)
{
    const auto x = noise(3000);
    for (float amount : { 0.0f, 0.5f, 1.0f })
    {
        // A new cabinet for each amount starts with cleared filters, as the filters in
        // referenceOutput do; carried-over state would spoil the first samples.
        Cabinet cabinet(44100.0f);
        cabinet.setMaximumBlockSize(256);
        cabinet.setResonanceAmount(amount);
        const auto y = processInBlocks(cabinet, x, 256);
        const auto expected = referenceOutput(x, 44100.0f, amount);
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR(y[i], expected[i], 1e-5f) << "amount " << amount << " sample " << i;
    }
}

TEST(IRCabinetProcessorTest, DelayMixOfOneDelaysByTenMillisecondsAtEachRate)
{
    for (auto [rate, samples] : { std::pair { 44100.0f, 441 }, std::pair { 48000.0f, 480 } })
    {
        Cabinet cabinet(44100.0f);
        // The cabinet is built at 44100 and then moved to the rate under test, so the second row
        // shows that the delay follows the rate: 0.01 s x 48000 = 480 samples.
        cabinet.setSampleRate(rate);
        cabinet.setMaximumBlockSize(128);
        cabinet.setDelayParameter(2, 1.0f);
        const auto y = processInBlocks(cabinet, impulse(2000), 128);
        EXPECT_EQ(peakIndex(y), samples) << rate;
        // A tolerance of 0 makes this an exact comparison: the fade lasts as many samples as the
        // delay.
        EXPECT_NEAR(cabinet.getDelayElement().getFadeLength(), samples, 0) << rate;
    }
}

TEST(IRCabinetProcessorTest, DelayChangeIsCrossfadedToTheNewLength)
{
    Cabinet cabinet(44100.0f);
    cabinet.setMaximumBlockSize(64);
    cabinet.setDelayParameter(2, 1.0f);
    cabinet.setDelayParameter(0, 2.0f); // 89 samples, after a 441-sample fade
    // The 1024 samples of silence outlast the 441-sample fade, and being zero they leave nothing
    // in the delay line that could compete with the impulse sent next. The expected 89 is 2 ms x
    // 44.1 = 88.2, rounded up.
    processInBlocks(cabinet, std::vector<float>(1024, 0.0f), 64);
    EXPECT_FALSE(cabinet.getDelayElement().isFading());
    EXPECT_EQ(peakIndex(processInBlocks(cabinet, impulse(512), 64)), 89);
}

TEST(IRCabinetProcessorTest, ImpulseResponseIsConvolvedBetweenTheGains)
{
    Cabinet cabinet(44100.0f);
    cabinet.setMaximumBlockSize(64);
    std::vector<float> ir(200, 0.0f);
    ir[0] = 1.0f;
    // Tap 150 lies beyond two blocks of 64, so the echo shows up only if the convolver carries its
    // history from block to block.
    ir[150] = 0.5f;
    cabinet.loadImpulseResponse(ir.data(), 200);
    cabinet.setConvolverInputGain(2.0f);
    cabinet.setOutputGain(0.25f);

    const auto y = processInBlocks(cabinet, impulse(400), 64);
    // A cabinet without an impulse response gives the response of the limits alone. The temporary
    // lives until the end of the full expression, which covers the whole call.
    const auto direct = processInBlocks(*std::make_unique<Cabinet>(44100.0f), impulse(400), 64);
    // The limits are linear: the output is 2 x 0.25 x (limits response convolved with the IR).
    for (int i : { 0, 1, 149, 150, 151, 399 })
    {
        // At 149 there is no echo yet; at 150 the expected output is 0.5 x (direct[150] + 0.5 x
        // direct[0]), and at 399 the echo reads direct[249].
        const float echo = i >= 150 ? 0.5f * direct[size_t(i - 150)] : 0.0f;
        EXPECT_NEAR(y[size_t(i)], 0.5f * (direct[size_t(i)] + echo), 1e-5f) << i;
    }

    // Clearing removes the taps but leaves both gains, so the factor 2 x 0.25 = 0.5 remains. The
    // reset comes before the second impulse to keep the tail of the first out of the result. An
    // echo that survived would add 0.25 x direct[0] at sample 150.
    cabinet.clearImpulseResponse();
    cabinet.reset();
    const auto cleared = processInBlocks(cabinet, impulse(400), 64);
    EXPECT_NEAR(cleared[150], 0.5f * direct[150], 1e-5f);
}

TEST(IRCabinetProcessorTest, BlockSizeChangeRoundsTheConvolverBlockAndKeepsTheImpulseResponse)
{
    Cabinet cabinet(44100.0f);
    const auto ir = noise(300);
    cabinet.loadImpulseResponse(ir.data(), 300);
    // The response is loaded before the size changes, so it has to survive the convolver's new
    // block size. 100 goes up to 128, the next power of two, and the last tap is compared to show
    // that the end was not cut.
    cabinet.setMaximumBlockSize(100);
    auto& convolver = cabinet.getConvolver();
    EXPECT_EQ(convolver.getBlockSize(), 128);
    ASSERT_EQ(convolver.getImpulseResponseLength(), 300);
    EXPECT_EQ(convolver.getImpulseResponse()[299], ir[299]);
}

TEST(IRCabinetProcessorTest, BandLimitsFromTheMessageThreadApplyAtTheNextBlock)
{
    Cabinet cabinet(44100.0f);
    cabinet.setMaximumBlockSize(64);
    cabinet.setBandLimits(200.0f, 1.0f, 5000.0f, 0.0f);
    // The setter leaves the filter at its old 10 Hz; the new values are picked up by the process
    // call below, even though its input is silent.
    EXPECT_EQ(cabinet.getHighPass().getFrequency(), 10.0f);
    processInBlocks(cabinet, std::vector<float>(64, 0.0f), 64);
    EXPECT_EQ(cabinet.getHighPass().getFrequency(), 200.0f);
    EXPECT_EQ(cabinet.getLowPass().getFrequency(), 5000.0f);
    EXPECT_EQ(cabinet.getLowPass().getMix(), 0.0f);
}

TEST(IRCabinetProcessorTest, ProcessingAllocatesNothingEvenForLongBlocks)
{
    Cabinet cabinet(44100.0f);
    const auto ir = noise(4000);
    cabinet.loadImpulseResponse(ir.data(), 4000);
    cabinet.setDelayParameter(2, 1.0f);
    cabinet.setDelayParameter(0, 3.0f);
    auto x = noise(3000);
    // Counting starts after the response, the delay settings and the signal are in place, because
    // those steps may allocate.
    test::AllocationCounter allocations;
    cabinet.process(x.data(), x.data(), 3000); // longer than the scratch made at construction
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}

TEST(SpeakerResonanceFilterTest, PrototypeShapeAtTheNamedFrequencies)
{
    constexpr float rate = 96000.0f;
    SpeakerResonanceFilter<double> filter(rate);
    constexpr int n = 1 << 16;
    std::vector<double> h(n);
    filter.getImpulseResponse(h.data(), n, rate);

    // Sums the transform directly at one frequency, so hz need not fall on an FFT bin. At 0 Hz the
    // factor is 1 and the result is the plain sum of h: -1.45 dB is a sum of about 0.846.
    auto gainDb = [&](double hz)
    {
        std::complex<double> sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += h[size_t(i)] * std::polar(1.0, -2.0 * std::numbers::pi * hz * i / rate);
        return 20.0 * std::log10(std::abs(sum));
    };
    EXPECT_NEAR(gainDb(0.0), -1.45, 0.02);
    EXPECT_NEAR(gainDb(70.0), 6.7, 0.3);
    EXPECT_NEAR(gainDb(475.0), -0.07, 0.1);
    EXPECT_NEAR(gainDb(10000.0), 5.5, 0.3);
}

//==============================================================================
TEST(IRCabinetDualChannelProcessorTest, BalanceWeightsTheTwoChannels)
{
    for (float balance : { 0.0f, 0.5f, 1.0f })
    {
        // Built with its default rate, so the comparison below relies on that rate matching the
        // reference's 44100.
        IRCabinetDualChannelProcessor<float, 1> dual;
        dual.setMaximumBlockSize(64);
        dual.setBalance(balance);
        const auto x = impulse(64);
        std::vector<float> left(64), right(64);
        dual.processMonoToStereo(x.data(), left.data(), right.data(), 64);

        Cabinet reference(44100.0f);
        reference.setMaximumBlockSize(64);
        const auto mono = processInBlocks(reference, x, 64);
        for (int i = 0; i < 64; ++i)
        {
            // A balance of 0 puts everything on the left, 1 everything on the right, and 0.5 gives
            // each side half of the mono output.
            ASSERT_NEAR(left[size_t(i)], (1.0f - balance) * mono[size_t(i)], 1e-6f) << i;
            ASSERT_NEAR(right[size_t(i)], balance * mono[size_t(i)], 1e-6f) << i;
        }

        // Stereo: A on the left and B on the right; the second form leaves the balance out.
        std::vector<float> silence(64, 0.0f);
        // The previous impulse must be gone from both channels, or the exact zero expected from
        // the silent side would not hold.
        dual.reset();
        dual.processStereo(x.data(), silence.data(), left.data(), right.data(), 64);
        EXPECT_NEAR(left[0], (1.0f - balance) * mono[0], 1e-6f);
        EXPECT_EQ(right[0], 0.0f);
        dual.reset();
        dual.processStereoAlternate(silence.data(), x.data(), left.data(), right.data(), 64);
        EXPECT_EQ(left[0], 0.0f);
        EXPECT_NEAR(right[0], mono[0], 1e-6f);
    }
}
} // namespace
