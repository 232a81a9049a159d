/*
 * Feeds sines through PhaseLockedVocoder and measures what comes out: the shifted partial, what is
 * left at the old frequency, the delay at ratio 1, and the sizes derived from the constructor
 * arguments. runVocoder() streams a signal block by block through one instance, whose history
 * carries over between calls, so measurements start well after the onset. Tests of reset() and
 * copy assignment compare whole outputs exactly, because any leftover history would change some
 * samples.
 */
#include "dsp/fft/PhaseLockedVocoder.h"

#include "dsp/SignalProbes.h"
#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox;
using namespace Ferrox::test;

constexpr double rate = 44100.0;

// Returns as many samples as it is given, so the output begins with the vocoder's delay and the
// end of the input is not flushed out.
std::vector<double> runVocoder(PhaseLockedVocoder& vocoder, const std::vector<double>& input, int blockSize)
{
    std::vector<double> output(input.size());
    for (size_t pos = 0; pos < input.size(); pos += static_cast<size_t>(blockSize))
    {
        // The last block may be short: 88200 samples in blocks of 500 leave 200.
        const int n = static_cast<int>(std::min(input.size() - pos, static_cast<size_t>(blockSize)));
        vocoder.processBlock(input.data() + pos, output.data() + pos, n);
    }
    return output;
}

struct ShiftRow
{
    const char* name;
    double inputHz;
    double semitones;
    int peakMode;
};

class PhaseLockedVocoderShiftTest : public testing::TestWithParam<ShiftRow>
{
};

TEST_P(PhaseLockedVocoderShiftTest, MovesASineByTheAskedInterval)
{
    const ShiftRow& row = GetParam();
    PhaseLockedVocoder vocoder(4096, 1024, 1, static_cast<float>(rate));
    // Twelve semitones double the frequency: -12 gives a ratio of 0.5, 7 gives about 1.498.
    vocoder.setRatio(std::pow(2.0, row.semitones / 12.0));
    vocoder.setPeakMode(row.peakMode);

    // Blocks of 500 do not divide the hop of 1024, so hops complete at changing positions within a
    // block.
    const auto output = runVocoder(vocoder, makeSine(row.inputHz, rate, 88200, 0.5), 500);
    const double targetHz = row.inputHz * vocoder.getRatio();
    // The window starts one second in, past the onset, and ends at sample 76868 of 88200.
    const double shifted = partialAmplitude(output, 44100, 32768, targetHz, rate);
    const double original = partialAmplitude(output, 44100, 32768, row.inputHz, rate);
    EXPECT_NEAR(shifted, 0.5, 0.1);
    // Measured against the input amplitude of 0.5: -40 dB allows at most 0.005 at the old
    // frequency.
    EXPECT_LT(toDecibels(original / 0.5), -40.0);
    // Nearly all the energy sits in the shifted partial.
    EXPECT_NEAR(rms(output, 44100, 32768), shifted / std::sqrt(2.0), 0.05 * shifted);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, PhaseLockedVocoderShiftTest,
    testing::Values(ShiftRow { "OctaveDown", 440.0, -12.0, 1 }, ShiftRow { "FifthUp", 440.0, 7.0, 1 },
                    ShiftRow { "FourthDown", 329.628, -5.0, 1 }, ShiftRow { "OctaveUpFromLowE", 82.4069, 12.0, 1 },
                    ShiftRow { "TritoneDown", 1000.0, -6.0, 1 }, ShiftRow { "OctaveDownPickedPeaks", 440.0, -12.0, 0 },
                    ShiftRow { "FifthUpPickedPeaks", 440.0, 7.0, 0 }),
    rowName);

TEST(PhaseLockedVocoderTest, MovesEveryPartialOfAChordByTheSameRatio)
{
    for (const int mode : { 0, 1 })
    {
        PhaseLockedVocoder vocoder(4096, 1024, 1, static_cast<float>(rate));
        vocoder.setPeakMode(mode);
        // Three semitones down is a ratio of about 0.841, so the partials should move to about
        // 252.3 and 840.9 Hz.
        vocoder.setRatio(std::pow(2.0, -3.0 / 12.0));
        auto input = makeSine(300.0, rate, 88200, 0.25);
        const auto upper = makeSine(1000.0, rate, 88200, 0.25, 1.0);
        for (size_t n = 0; n < input.size(); ++n)
            input[n] += upper[n];

        const auto output = runVocoder(vocoder, input, 512);
        for (const double partialHz : { 300.0, 1000.0 })
        {
            EXPECT_NEAR(partialAmplitude(output, 44100, 32768, partialHz * vocoder.getRatio(), rate), 0.25, 0.05)
                << partialHz << " Hz, mode " << mode;
            // One hundredth of the input amplitude, the same -40 dB limit as for the single sines.
            EXPECT_LT(partialAmplitude(output, 44100, 32768, partialHz, rate), 0.25e-2) << partialHz << " Hz";
        }
    }
}

TEST(PhaseLockedVocoderTest, RatioOneReturnsTheInputAfterOneFrame)
{
    PhaseLockedVocoder vocoder(2048, 512, 1, static_cast<float>(rate));
    vocoder.setRatio(1.0);
    const auto input = makeSine(440.0, rate, 22050, 0.5);
    const auto output = runVocoder(vocoder, input, 300);

    const int latency = vocoder.getLatencySamples();
    double worst = 0.0;
    // Starting four frames in skips the onset and keeps the index n - latency from going below
    // zero for latencies up to 8192 samples.
    for (size_t n = 8192; n < output.size(); ++n)
        worst = std::max(worst, std::abs(output[n] - input[n - static_cast<size_t>(latency)]));
    EXPECT_LT(worst, 1.0e-3);
}

TEST(PhaseLockedVocoderTest, PreparesLogarithmicRegionsAndThePhaseStep)
{
    PhaseLockedVocoder vocoder(4096, 1024, 1, static_cast<float>(rate));
    // Half the FFT size plus one: 4096 / 2 + 1.
    EXPECT_EQ(vocoder.getNumBins(), 2049);
    EXPECT_EQ(vocoder.getMaximumPeaks(), 499);
    const auto& centres = vocoder.getRegionCentres();
    ASSERT_EQ(centres.size(), 499u);
    EXPECT_TRUE(std::is_sorted(centres.begin(), centres.end()));
    // In a sorted list equal values are neighbours, so finding no equal pair proves all centres
    // distinct.
    EXPECT_EQ(std::adjacent_find(centres.begin(), centres.end()), centres.end()) << "centres are distinct";
    EXPECT_LT(centres.back(), 2049);
    // The step is 2 pi x hop / FFT size, here 1024 / 4096 = 1/4; the padded case below gives 256 /
    // 16384 = 1/64.
    EXPECT_DOUBLE_EQ(vocoder.getPhaseStep(), 2.0 * std::numbers::pi / 4.0);

    // At 96 kHz the frames keep their duration: twice the frame, hop and padding.
    PhaseLockedVocoder highRate(1024, 128, 4, 96000.0f);
    EXPECT_EQ(highRate.getFrameLength(), 2048);
    EXPECT_EQ(highRate.getHop(), 256);
    EXPECT_EQ(highRate.getPaddingFactor(), 8);
    // Frame length times padding: 2048 x 8.
    EXPECT_EQ(highRate.getFftSize(), 16384u);
    EXPECT_DOUBLE_EQ(highRate.getPhaseStep(), 2.0 * std::numbers::pi / 64.0);
    EXPECT_EQ(highRate.getMaximumPeaks(), 499);
}

TEST(PhaseLockedVocoderTest, DropsWhatCannotMoveIntoTheSpectrum)
{
    struct Case
    {
        double inputHz;
        double ratio;
    };
    // A ratio of 0 leaves no positive peak position; an 8 kHz tone three octaves up lies above Nyquist.
    for (const Case c : { Case { 440.0, 0.0 }, Case { 440.0, -1.0 }, Case { 8000.0, 8.0 } })
    {
        PhaseLockedVocoder vocoder(2048, 512, 1, static_cast<float>(rate));
        vocoder.setRatio(c.ratio);
        const auto output = runVocoder(vocoder, makeSine(c.inputHz, rate, 22050, 0.5), 512);
        // The input has an rms of about 0.35, so the limit leaves less than a three-hundredth of
        // it.
        EXPECT_LT(rms(output, 8192, 8192), 1.0e-3) << c.inputHz << " Hz x " << c.ratio;
    }
}

TEST(PhaseLockedVocoderTest, ResetForgetsThePhaseHistory)
{
    PhaseLockedVocoder vocoder(2048, 512, 1, static_cast<float>(rate));
    vocoder.setRatio(0.75);
    const auto input = makeSine(523.25, rate, 16384, 0.5);
    const auto first = runVocoder(vocoder, input, 512);
    // Clears the signal history but keeps the ratio: the second run sets nothing again and must
    // still match sample for sample.
    vocoder.reset();
    const auto second = runVocoder(vocoder, input, 512);
    EXPECT_EQ(first, second);
}

TEST(PhaseLockedVocoderTest, ProcessingAllocatesNothing)
{
    for (const int mode : { 0, 1 })
    {
        PhaseLockedVocoder vocoder(2048, 512, 2, static_cast<float>(rate));
        vocoder.setPeakMode(mode);
        const auto input = makeSine(300.0, rate, 4096, 0.5);
        std::vector<double> output(4096);
        // Created after the vocoder and both buffers, so that their allocations are not counted.
        // The single call then covers eight hops of 512.
        AllocationCounter counter;
        vocoder.processBlock(input.data(), output.data(), 4096);
        EXPECT_EQ(counter.getNumAllocations(), 0) << mode;
    }
}

} // namespace

//==============================================================================
TEST(PhaseLockedVocoderTest, CopyAssignmentTakesSizesAndSettingsAndStartsFromSilence)
{
    // Sizes, ratio and block size are set explicitly, and the source plays a tone before it is
    // copied, so that it has a history which could leak into the copy.
    PhaseLockedVocoder source(1024, 128, 4, 48000.0f);
    source.setRatio(0.5);
    source.setPeakMode(0);
    source.setMaximumBlockSize(2000);
    (void)runVocoder(source, makeSine(220.0, 48000.0, 8192, 0.5), 700);

    PhaseLockedVocoder copy;
    // The default frame is four times as long as the source's, so the assignment has to change the
    // buffer sizes.
    EXPECT_EQ(copy.getFrameLength(), 4096);
    copy = source;
    EXPECT_EQ(copy.getFrameLength(), 1024);
    EXPECT_EQ(copy.getHop(), 128);
    EXPECT_EQ(copy.getPaddingFactor(), 4);
    EXPECT_EQ(copy.getNumBins(), source.getNumBins());
    // 1024 x 4: at 48 kHz the sizes stay as given, unlike at 96 kHz.
    EXPECT_EQ(copy.getFftSize(), 4096u);
    EXPECT_EQ(copy.getInputBufferSize(), 2000);
    EXPECT_EQ(copy.getRatio(), 0.5);
    EXPECT_EQ(copy.getPeakMode(), 0);
    EXPECT_EQ(copy.getPhaseStep(), source.getPhaseStep());
    EXPECT_EQ(copy.getMaximumPeaks(), source.getMaximumPeaks());
    EXPECT_EQ(copy.getRegionCentres(), source.getRegionCentres());
    EXPECT_EQ(copy.getSynthesisWindow(), source.getSynthesisWindow());

    // The source's signal history does not come along.
    const auto silentOut = runVocoder(copy, std::vector<double>(4096, 0.0), 512);
    // A maximum and a minimum of 0 together mean that each output sample is zero.
    EXPECT_EQ(*std::max_element(silentOut.begin(), silentOut.end()), 0.0);
    EXPECT_EQ(*std::min_element(silentOut.begin(), silentOut.end()), 0.0);

    copy = copy; // self-assignment changes nothing
    EXPECT_EQ(copy.getFrameLength(), 1024);
}

TEST(PhaseLockedVocoderTest, CopyOfAFreshVocoderPlaysLikeTheOriginal)
{
    // The octaver installs a freshly built vocoder by copy assignment into a slot that played another one.
    const auto input = makeSine(330.0, 48000.0, 12000, 0.4);
    PhaseLockedVocoder built(2048, 256, 4, 48000.0f);
    built.setRatio(std::pow(2.0, -7.0 / 12.0));

    PhaseLockedVocoder slot(1024, 128, 4, 48000.0f);
    (void)runVocoder(slot, makeSine(1000.0, 48000.0, 6000, 0.9), 128);
    // The slot holds a shorter frame and the remains of a loud 1 kHz tone; both must be gone after
    // the assignment.
    slot = built;

    // A separate instance with the same settings serves as the reference, and exact equality is
    // required, not mere closeness.
    PhaseLockedVocoder original(2048, 256, 4, 48000.0f);
    original.setRatio(std::pow(2.0, -7.0 / 12.0));
    EXPECT_EQ(runVocoder(slot, input, 128), runVocoder(original, input, 128));
}
