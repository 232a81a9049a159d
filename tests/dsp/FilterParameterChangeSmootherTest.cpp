/*
 * Drives the parameter smoother with a small low-pass that counts how often it is redesigned, so
 * ramp lengths can be checked exactly. A target starts a ramp; each step closes 1 percent of the
 * remaining gap and redesigns the filter, and the ramp ends once the knobs are within 0.001 of
 * their targets. Steps are spaced by sample rate, so a ramp lasts about equally long at any rate
 * tested. A reset jumps to the targets, while a ramp that runs out stops just short of them.
 */
#include "dsp/filters/FilterParameterChangeSmoother.h"
#include "dsp/filters/ParametricIIRFilter.h"

#include "support/AllocationCounter.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Ferrox;

namespace
{
/** A first-order low-pass whose P knobs move the corner; counts its designs. */
template <int P>
class KnobLowPass : public ParametricIIRFilter<double, 1, P>
{
public:
    explicit KnobLowPass(float sampleRate)
        : ParametricIIRFilter<double, 1, P>(sampleRate)
    {
        // The base constructor cannot reach this class's override, so the first design is made
        // here, and the counter is then cleared so that it does not count.
        computeCoefficients();
        designs = 0;
    }

    void computeCoefficients() noexcept override
    {
        float sum = 0.0f;

        for (int i = 0; i < P; ++i)
            sum += this->getParameter(i);

        // The mean of the knobs moves the corner over seven octaves: 0 gives 100 Hz, 0.5 about
        // 1131 Hz and 1 gives 12800 Hz.
        const double cornerHz = 100.0 * std::pow(2.0, 7.0 * sum / P);
        // Coefficients go from the constant term upwards, which makes this 1 / (1 + s / w) with w
        // the corner in radians per second.
        this->analogDenominator() = { 1.0, 1.0 / (2.0 * std::numbers::pi * cornerHz) };
        this->analogNumerator() = { 1.0, 0.0 };
        this->updateCoefficients();
        ++designs;
    }

    int designs = 0;
};

template <int P>
using Smoother = FilterParameterChangeSmoother<double, KnobLowPass<P>>;

template <int P>
Smoother<P> makeSmoother(float sampleRate, std::initializer_list<float> start)
{
    auto filter = std::make_unique<KnobLowPass<P>>(sampleRate);
    int i = 0;

    for (float v : start)
        filter->setParameter(i++, v, true);

    // Placing the start values may have caused designs; clearing the count leaves only those made
    // by the smoother. This has to come before the move, after which the local pointer is empty.
    filter->designs = 0;
    return Smoother<P>(std::move(filter), 0.001f, 0.01f);
}

/** Processes silence until the ramp ends; returns the number of samples it took. */
template <int P>
int runRamp(Smoother<P>& smoother, int limit = 100000)
{
    // The limit turns a ramp that never ends into a failed count instead of a hanging test.
    int samples = 0;

    while (smoother.isActive() && samples < limit)
    {
        smoother.processSample(0.0);
        ++samples;
    }

    return samples;
}

// A jump of one knob at 44.1 kHz, where each sample is a step. After n steps the gap is the jump
// times 0.99^n: for a jump of 1 it is 0.001003 after 687 steps and 0.000993 after 688, the first
// value under 0.001. A jump of 0.1 gets there after 459.
struct RampRow
{
    const char* name;
    float from;
    float to;
    int expectedSteps;
    float expectedFinal;
};

class SmootherRamps : public testing::TestWithParam<RampRow>
{
};

TEST_P(SmootherRamps, EndAfterTheExpectedStepCount)
{
    const auto& row = GetParam();
    auto smoother = makeSmoother<1>(44100.0f, { row.from });
    smoother.setTarget(0, row.to);

    EXPECT_EQ(runRamp(smoother), row.expectedSteps);
    // One design per step: none is added when the ramp starts or when it ends.
    EXPECT_EQ(smoother.getFilter().designs, row.expectedSteps);
    EXPECT_NEAR(smoother.getFilter().getParameter(0), row.expectedFinal, 1e-5);
    EXPECT_LE(std::abs(smoother.getFilter().getParameter(0) - row.to), 0.001f);
    EXPECT_NE(smoother.getFilter().getParameter(0), row.to); // the last step's value is kept
}

INSTANTIATE_TEST_SUITE_P(Jumps, SmootherRamps,
                         testing::Values(RampRow { "ZeroToOne", 0.0f, 1.0f, 688, 0.99901f },
                                         RampRow { "OneToZero", 1.0f, 0.0f, 688, 0.00099f },
                                         RampRow { "HalfToSixTenths", 0.5f, 0.6f, 459, 0.59901f }),
                         rowName);

// The interval is the whole number of times 44100 goes into the rate: 192000 / 44100 = 4.35 gives
// 4, and 48000 gives 1.
struct IntervalRow
{
    const char* name;
    float sampleRate;
    int interval;
};

class SmootherIntervals : public testing::TestWithParam<IntervalRow>
{
};

TEST_P(SmootherIntervals, StepEveryRateOver44100Samples)
{
    const auto& row = GetParam();
    auto smoother = makeSmoother<1>(row.sampleRate, { 0.0f });
    EXPECT_EQ(smoother.getStepInterval(), row.interval);

    // Steps at counter values 0, interval, 2 interval ...: 688 steps end after 687 intervals and one sample.
    smoother.setTarget(0, 1.0f);
    // The first step falls on the first sample, hence the single extra sample. At 88.2 kHz this is
    // 687 * 2 + 1 = 1375 samples, about 15.6 ms, as long as 688 samples at 44.1 kHz.
    EXPECT_EQ(runRamp(smoother), 687 * row.interval + 1);
    EXPECT_EQ(smoother.getFilter().designs, 688);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SmootherIntervals,
    testing::Values(IntervalRow { "Rate44100", 44100.0f, 1 }, IntervalRow { "Rate48000", 48000.0f, 1 },
                    IntervalRow { "Rate88200", 88200.0f, 2 }, IntervalRow { "Rate96000", 96000.0f, 2 },
                    IntervalRow { "Rate132300", 132300.0f, 3 }, IntervalRow { "Rate176400", 176400.0f, 4 },
                    IntervalRow { "Rate192000", 192000.0f, 4 }),
    rowName);

TEST(FilterParameterChangeSmootherTest, IdleUntilATargetArrivesAndATargetAtTheValueTakesOneDesign)
{
    auto smoother = makeSmoother<1>(44100.0f, { 0.3f });
    EXPECT_FALSE(smoother.isActive());

    for (int i = 0; i < 100; ++i)
        smoother.processSample(1.0);

    EXPECT_EQ(smoother.getFilter().designs, 0);
    // The counter stands still while idle, so the next ramp takes its first step on its first
    // sample.
    EXPECT_EQ(smoother.getSampleCounter(), 0u);

    // A target equal to the current value still starts a ramp, which ends after its first step.
    smoother.setTarget(0, 0.3f);
    EXPECT_TRUE(smoother.isActive());
    EXPECT_EQ(runRamp(smoother), 1);
    EXPECT_EQ(smoother.getFilter().designs, 1);
}

TEST(FilterParameterChangeSmootherTest, TwoTargetsRampTogetherUntilBothAreClose)
{
    auto smoother = makeSmoother<2>(44100.0f, { 0.0f, 0.5f });
    smoother.setTarget(0, 1.0f);
    smoother.setTarget(1, 0.6f);

    // Both knobs step until the slower one is done, so the second gap shrinks to 0.1 * 0.99^688,
    // about 0.0001, well under the threshold of 0.001.
    EXPECT_EQ(runRamp(smoother), 688); // the longer ramp decides
    // The shorter ramp keeps going with the longer one, ending closer than its own threshold.
    EXPECT_NEAR(smoother.getFilter().getParameter(1), 0.6f, 2e-4f);
}

TEST(FilterParameterChangeSmootherTest, ATargetChangedDuringARampRedirectsIt)
{
    auto smoother = makeSmoother<1>(44100.0f, { 0.0f });
    smoother.setTarget(0, 1.0f);

    for (int i = 0; i < 100; ++i)
        smoother.processSample(0.0);

    // After 100 steps the knob is at about 1 - 0.99^100 = 0.63, so the new target lies behind it
    // and the ramp has to turn round from there.
    smoother.setTarget(0, 0.2f);
    runRamp(smoother);
    EXPECT_NEAR(smoother.getFilter().getParameter(0), 0.2f, 0.001f);
}

TEST(FilterParameterChangeSmootherTest, ARateChangeKeepsTheRampGoing)
{
    auto smoother = makeSmoother<1>(44100.0f, { 0.0f });
    smoother.setTarget(0, 1.0f);

    for (int i = 0; i < 10; ++i)
        smoother.processSample(1.0);

    // Ten steps have closed only about a tenth of the gap. The change has to reach the filter and
    // the step interval while the target stays in place.
    smoother.setSampleRate(88200.0f);
    EXPECT_TRUE(smoother.isActive());
    EXPECT_EQ(smoother.getSampleRate(), 88200.0f);
    EXPECT_EQ(smoother.getFilter().getSampleRate(), 88200.0f);
    EXPECT_EQ(smoother.getStepInterval(), 2);
    EXPECT_EQ(smoother.getTarget(0), 1.0f);

    runRamp(smoother);
    EXPECT_NEAR(smoother.getFilter().getParameter(0), 1.0f, 0.001f);
}

TEST(FilterParameterChangeSmootherTest, AResetEndsARunningOrWaitingRampOnItsTarget)
{
    // 0 resets a ramp that is set but has not taken a step, 10 one that has barely begun, and 400
    // one with about 2 percent of the gap left.
    for (int samplesIntoRamp : { 0, 10, 400 })
    {
        auto smoother = makeSmoother<2>(44100.0f, { 0.0f, 0.5f });
        smoother.setTarget(0, 1.0f);
        smoother.setTarget(1, 0.25f);
        for (int i = 0; i < samplesIntoRamp; ++i)
            smoother.processSample(1.0);
        smoother.reset();
        EXPECT_FALSE(smoother.isActive()) << samplesIntoRamp;

        // As a smoother at the targets from the start: the same output, to the bit.
        auto placed = makeSmoother<2>(44100.0f, { 1.0f, 0.25f });
        // Equality to the bit needs knobs exactly on their targets and a filter state free of the
        // ones fed in before the reset.
        for (int i = 0; i < 64; ++i)
        {
            const double x = std::sin(0.1 * i);
            ASSERT_EQ(smoother.processSample(x), placed.processSample(x)) << samplesIntoRamp << ", sample " << i;
        }
    }
}

TEST(FilterParameterChangeSmootherTest, SmoothedFilterDesignsFromItsCurrentParameters)
{
    auto smoother = makeSmoother<1>(44100.0f, { 0.5f });
    auto& filter = smoother.getFilter();

    // With false the value is stored without a design, so the coefficients are still those for
    // 0.5.
    filter.setParameter(0, 0.9f, false);
    // auto makes a copy here; a reference would follow the new design and the comparison would
    // find no difference.
    const auto before = filter.digitalDenominator();
    filter.computeCoefficients();
    EXPECT_NE(filter.digitalDenominator(), before);

    std::vector<double> viaSmoother(16), direct(16);
    smoother.getImpulseResponse(viaSmoother.data(), 16, 44100.0f);
    filter.getImpulseResponse(direct.data(), 16, 44100.0f);
    EXPECT_EQ(viaSmoother, direct);
}

TEST(FilterParameterChangeSmootherTest, RampingAllocatesNothing)
{
    auto smoother = makeSmoother<2>(48000.0f, { 0.0f, 1.0f });
    std::vector<double> block(512, 0.5);

    // Created before the targets are set, so that starting a ramp is covered as well as running
    // it.
    Ferrox::test::AllocationCounter allocations;
    smoother.setTarget(0, 1.0f);
    smoother.setTarget(1, 0.0f);
    // At 48 kHz the step interval is 1 and the ramp needs 688 steps, so it is still running at the
    // end of the 512 samples and each of them brings a redesign.
    smoother.processBlock(block.data(), block.data(), 512);
    EXPECT_EQ(allocations.getNumAllocations(), 0);
}
} // namespace
