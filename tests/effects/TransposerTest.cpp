/*
 * Checks the pitch transposer against exact expectations: how the shift knob maps to semitones,
 * which routine and latency follow from shift, status and algorithm, and what the audio looks
 * like. Settings go in as parameters or as the "Algorithm" metadata, and they take effect through
 * applyPendingChanges() or the next process() call. The signals and measurements come from the
 * shared reverb test helpers, and one test compares the output sample for sample with a separately
 * built vocoder.
 */
#include "effects/pitch/Transposer.h"
#include "ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace Ferrox
{
namespace
{
constexpr int blockSize = 128;

// The using-declaration makes validateMetadata() public here, so a test can ask for the verdict
// without storing anything.
struct TransposerAccess : Transposer
{
    using Transposer::Transposer;
    using Transposer::validateMetadata;
};

struct TransposerFixture : ::testing::Test
{
    TransposerFixture() { transposer.setMaximumBlockSize(blockSize); }

    // Applies the change at once, so ratio, routine and latency can be read without processing a
    // block first. A failed ASSERT leaves this helper, not the test that called it.
    void set(int index, float value)
    {
        ASSERT_TRUE(transposer.setParameterValue(index, value));
        transposer.applyPendingChanges();
    }

    void setAlgorithm(int index)
    {
        ASSERT_TRUE(transposer.setMetadata("Algorithm", Variant(Transposer::algorithmNames[size_t(index)])).ok);
        transposer.applyPendingChanges();
    }

    TransposerAccess transposer { "Transposer", 44100.0f };
};

TEST(TransposerSemitoneTest, KnobQuantisesToTwentyFiveSteps)
{
    struct Row
    {
        float shift;
        double semitones;
    };
    // The rows fit 25 equal steps numbered 0 to 24, with step 12 meaning no shift: 0.52 * 25 = 13
    // gives +1 and 0.04 * 25 = 1 gives -11. A knob at 1.0 would be step 25 and is held at 24,
    // hence +12.
    for (const auto& row : { Row { 0.49f, 0.0 }, Row { 0.5f, 0.0 }, Row { 0.52f, 1.0 }, Row { 1.0f, 12.0 },
                             Row { 0.0f, -12.0 }, Row { 0.04f, -11.0 } })
        EXPECT_EQ(Transposer::semitonesFor(row.shift, true), row.semitones) << row.shift;
    // Without steps the knob is linear over -12 .. 12: 0.52 * 24 - 12 = 0.48.
    EXPECT_NEAR(Transposer::semitonesFor(0.52f, false), 0.48, 1e-5);
}

TEST_F(TransposerFixture, DefaultsPassThroughAndFullShiftDoublesTheRatio)
{
    EXPECT_EQ(transposer.getRoutine(), Transposer::passThrough);
    EXPECT_EQ(transposer.getMetadata("Algorithm").toString(), String("Tambrel LQ / LL"));
    set(Transposer::shiftParameter, 1.0f);
    EXPECT_DOUBLE_EQ(transposer.getRatio(), 2.0);
    EXPECT_EQ(transposer.getRoutine(), Transposer::filterBank);
    set(Transposer::shiftParameter, 0.49f); // k = 12: no shift
    EXPECT_EQ(transposer.getRoutine(), Transposer::passThrough);
    set(Transposer::shiftParameter, 0.52f);
    EXPECT_NEAR(transposer.getRatio(), std::pow(2.0, 1.0 / 12.0), 1e-12);
}

TEST_F(TransposerFixture, NoShiftOrStatusOffPassesTheInputExactlyWhateverTheAlgorithm)
{
    const auto noise = test::makeNoise(1000);
    for (int algorithm = 0; algorithm < 4; ++algorithm)
    {
        setAlgorithm(algorithm);
        // Two separate ways to pass through: status on with the knob at its centre, and status off
        // with a shift of 0.9 that has to be ignored.
        for (float status : { 1.0f, 0.0f })
        {
            set(Transposer::statusParameter, status);
            set(Transposer::shiftParameter, status > 0.5f ? 0.5f : 0.9f);
            std::vector<double> out(noise.size());
            transposer.process(noise.data(), out.data(), int(noise.size()));
            EXPECT_EQ(out, noise) << algorithm << " " << status;
        }
    }
}

TEST_F(TransposerFixture, LatencyIsTheChosenVocoderFrameEvenWhilePassingThrough)
{
    EXPECT_FLOAT_EQ(transposer.getLatency(), 0.0f);
    set(Transposer::shiftParameter, 1.0f);
    EXPECT_FLOAT_EQ(transposer.getLatency(), 0.0f);
    // Frame sizes at 44100 Hz for algorithms 0 to 2. The latency starts at 0 and changes with the
    // algorithm, not with the shift, so returning the knob to 0.5 below still reports 4096.
    const float frames[] = { 1024.0f, 2048.0f, 4096.0f };
    for (int q = 0; q < 3; ++q)
    {
        setAlgorithm(q);
        EXPECT_FLOAT_EQ(transposer.getLatency(), frames[q]);
    }
    set(Transposer::shiftParameter, 0.5f);
    EXPECT_FLOAT_EQ(transposer.getLatency(), 4096.0f);
    EXPECT_EQ(transposer.getRoutine(), Transposer::passThrough);
}

TEST(TransposerVocoderTest, OnlyAChosenAlgorithmBuildsAVocoderWhichPlaysAsOneMadeAtTheRateInUse)
{
    Transposer transposer("Transposer", 44100.0f);
    transposer.setSampleRate(96000.0f);
    transposer.setMaximumBlockSize(blockSize);
    ASSERT_TRUE(transposer.setParameterValue(Transposer::shiftParameter, 0.2f));
    transposer.applyPendingChanges();
    for (int q = 0; q < 3; ++q)
        EXPECT_FALSE(transposer.hasVocoder(q)) << q;

    // No applyPendingChanges() follows: the vocoder exists and the latency is updated by the time
    // setMetadata() returns.
    ASSERT_TRUE(transposer.setMetadata("Algorithm", Variant(Transposer::algorithmNames[1])).ok);
    EXPECT_TRUE(transposer.hasVocoder(1));
    EXPECT_FALSE(transposer.hasVocoder(0));
    EXPECT_FALSE(transposer.hasVocoder(2));
    EXPECT_FLOAT_EQ(transposer.getLatency(), 4096.0f); // 2048 at twice the rate

    PhaseLockedVocoder reference(2048, 256, 4, 96000.0f);
    // The knob at 0.2 is step 5, so 5 - 12 = -7 semitones and a ratio of 2^(-7/12), about 0.667.
    reference.setRatio(std::pow(2.0, Transposer::semitonesFor(0.2f, true) / 12.0));
    const auto noise = test::makeNoise(20 * blockSize);
    std::vector<double> out(noise.size()), expected(noise.size());
    for (int at = 0; at < int(noise.size()); at += blockSize)
    {
        // Both sides get the same noise in the same block sizes from a fresh start, which is what
        // lets the outputs be compared for exact equality.
        transposer.process(noise.data() + at, out.data() + at, blockSize);
        reference.processBlock(noise.data() + at, expected.data() + at, blockSize);
    }
    EXPECT_EQ(out, expected);
}

TEST_F(TransposerFixture, MetadataValidationAnswersKOForOtherKeysAndNonText)
{
    EXPECT_EQ(transposer.validateMetadata("Model", Variant("x")).message, String("KO"));
    EXPECT_FALSE(transposer.validateMetadata("Algorithm", Variant(3)).ok);
    EXPECT_TRUE(transposer.validateMetadata("Algorithm", Variant("anything")).ok);
    EXPECT_FALSE(transposer.setMetadata("Algorithm", Variant(1.5)).ok);
    EXPECT_EQ(transposer.setMetadata("Model", Variant("x")).message, String("KO"));

    // An unknown name keeps the algorithm in use.
    setAlgorithm(1);
    // Validation looks at the key and at the value being text, not at the name itself, so an
    // unknown name is accepted and then has no effect. The latency of 2048 shows algorithm 1 is
    // still in use.
    ASSERT_TRUE(transposer.setMetadata("Algorithm", Variant("Nonsense")).ok);
    transposer.applyPendingChanges();
    EXPECT_FLOAT_EQ(transposer.getLatency(), 2048.0f);
}

TEST_F(TransposerFixture, FilterBankMovesASineByTheRatio)
{
    set(Transposer::shiftParameter, 1.0f); // an octave up
    const int n = 8192;
    std::vector<double> in(static_cast<size_t>(n)), out(in.size());
    for (int i = 0; i < n; ++i)
        in[size_t(i)] = 0.5 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 44100.0);
    transposer.process(in.data(), out.data(), n);

    // Correlate the settled second half with 440 Hz and with 220 Hz.
    auto magnitudeAt = [&](double hz)
    {
        // Projects the output on a cosine and a sine, so the phase of the tone doesn't matter. A
        // sine of amplitude A gives A / 2, so the input's 0.5 would read 0.25.
        double re = 0.0, im = 0.0;
        for (int i = n / 2; i < n; ++i)
        {
            re += out[size_t(i)] * std::cos(2.0 * std::numbers::pi * hz * i / 44100.0);
            im += out[size_t(i)] * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0);
        }
        return std::hypot(re, im) / (n / 2);
    };
    // Each band moves by its own centre x (ratio - 1): the 220 Hz tone lands near, not exactly on, 440 Hz.
    double loudestHz = 0.0, loudest = 0.0;
    for (double hz = 380.0; hz <= 520.0; hz += 1.0)
        if (const double m = magnitudeAt(hz); m > loudest)
            loudest = m, loudestHz = hz;
    EXPECT_NEAR(loudestHz, 440.0, 20.0);
    EXPECT_GT(loudest, 0.15); // the input's 0.25
    EXPECT_GT(loudest, 20.0 * magnitudeAt(220.0));
}

TEST_F(TransposerFixture, ResetLeavesExactSilenceAndLongBlocksArePieced)
{
    set(Transposer::shiftParameter, 0.2f);
    for (int algorithm : { 3, 0 })
    {
        setAlgorithm(algorithm);
        // 4 * 512 + 77 = 2125 samples go in with one call although the maximum block size is 128,
        // so process() has to cut them up itself.
        const auto noise = test::makeNoise(4 * 512 + 77); // longer than every buffer
        std::vector<double> out(noise.size());
        transposer.process(noise.data(), out.data(), int(noise.size()));
        EXPECT_TRUE(test::allFinite(out));
        transposer.reset();
        // The output starts at 1.0, so a sample that process() failed to write can't pass for
        // silence.
        std::vector<double> silence(6000, 0.0), after(6000, 1.0);
        transposer.process(silence.data(), after.data(), int(silence.size()));
        for (size_t i = 0; i < after.size(); ++i)
            ASSERT_EQ(after[i], 0.0) << algorithm << " " << i;
    }
}

TEST_F(TransposerFixture, ChangesNeverAllocateWhileProcessing)
{
    const auto noise = test::makeNoise(blockSize);
    std::vector<double> out(blockSize);
    // One block before the counter exists keeps first-call work out of the count.
    transposer.process(noise.data(), out.data(), blockSize);
    test::AllocationCounter counter;
    for (int step = 0; step < 40; ++step)
    {
        // The knob moves in eighths from 0 to 1, so the run passes through 0.5 and switches
        // between shifting and passing through.
        transposer.setParameterValue(Transposer::shiftParameter, float(step % 9) / 8.0f);
        transposer.setParameterValue(Transposer::semitoneModeParameter, float(step % 2));
        transposer.process(noise.data(), out.data(), blockSize);
    }
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

class TransposerRateTest : public ::testing::TestWithParam<float>
{
};

TEST_P(TransposerRateTest, EveryAlgorithmStaysFiniteOnNoise)
{
    Transposer transposer("Transposer", 44100.0f);
    transposer.setSampleRate(GetParam());
    transposer.setMaximumBlockSize(blockSize);
    transposer.setParameterValue(Transposer::shiftParameter, 0.1f);
    // Half a second at the rate under test, for example 22050 samples at 44100 Hz.
    const auto noise = test::makeNoise(int(GetParam() / 2));
    for (const char* name : Transposer::algorithmNames)
    {
        ASSERT_TRUE(transposer.setMetadata("Algorithm", Variant(name)).ok);
        std::vector<double> out(noise.size());
        transposer.process(noise.data(), out.data(), int(noise.size()));
        EXPECT_TRUE(test::allFinite(out)) << name;
        // Silence is finite too, so the output must also carry some energy.
        EXPECT_GT(test::energy(out, 0, int(out.size())), 0.0) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TransposerRateTest, ::testing::Values(44100.0f, 48000.0f, 96000.0f));
} // namespace
} // namespace Ferrox
