/*
 * Pins down three reverb engines, Hall, Space and Plate, by comparing derived delay lengths,
 * filter weights and modulation counts with numbers worked out by hand, and by comparing whole
 * output signals. The engines are mostly built at 44.1 kHz and then moved to another rate, so
 * setSampleRate has to re-derive what depends on the rate. Settings go in through setParameter
 * with a type constant and can be read back at once. An engine keeps its delay lines and
 * modulation phase between calls, which is why comparisons use two engines with the same history
 * and why the reset tests follow noise with silence.
 */
#include "effects/reverb/FerroxSpaceReverbV1.h"
#include "effects/reverb/GriesingerHallReverb.h"
#include "effects/reverb/PlateReverb.h"

#include "effects/ReverbTestSignals.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace Ferrox;
using Hall = GriesingerHallReverb<double>;
using Space = FerroxSpaceReverbV1<double>;
using Plate = PlateReverb<double>;

// Compares with exact zero, so even the faintest sample counts as the start of the response; -1
// means that the whole signal is zero.
int firstNonZero(const std::vector<double>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0)
            return int(i);
    return -1;
}

// Runs the signal in one call and leaves the engine's state as it ends up, so a caller can use it
// just to fill the delay lines and then drop the result.
template <typename Engine>
std::vector<double> mono(Engine& engine, const std::vector<double>& x)
{
    std::vector<double> y(x.size());
    engine.processMono(x.data(), y.data(), int(x.size()));
    return y;
}

//==============================================================================
TEST(GriesingerHallReverbTest, LengthsAndTapsComeFromThe34125HertzDesign)
{
    // 1055 / 34125 s is 30.9157509 ms, yet the expected value departs from that in the seventh
    // decimal: it is the nearest float. The comparison allows only a few units in the last place
    // of a double, so computing the length in double throughout would fail.
    EXPECT_DOUBLE_EQ(Hall::lengthMs(1055), 30.91575050354004);
    EXPECT_DOUBLE_EQ(Space::lengthMs(2528), 74.0805892944336);
    Hall hall(44100.0f);
    // The quotient is 356.68, so rounding in place of truncating would give 357.
    EXPECT_EQ(hall.getOutputTap(0), 356.0); // truncate(44100 x 276 / 34125)
    EXPECT_EQ(hall.getOutputTap(9), 2031.0);
    EXPECT_EQ(hall.getPreDelaySamples(), 441);
    EXPECT_EQ(hall.getInputFilter(0).getA(), 0.188);
    EXPECT_EQ(hall.getInputFilter(0).getB(), 0.812);
    EXPECT_DOUBLE_EQ(hall.getDampingFilter(1).b, 0.31200000000000006);
}

TEST(HallAndPlateReverbTest, ADampingKeepsItsCutOffAtEveryRate)
{
    // The damping weights are given as at 44.1 kHz, the rate the engines are built at; at another rate, set before
    // or after the rate change, they keep the cut-off they have there.
    const auto cutoffAt = [](auto engine, float rate, bool setAfterRate)
    {
        using Engine = decltype(engine);
        // Set before the rate change, the weight has to be converted again by setSampleRate; set
        // after it, setParameter itself has to allow for the running rate. Both orders must end at
        // the same cut-off.
        if (!setAfterRate)
            engine.setParameter(Engine::dampingType, 0.3);
        engine.setSampleRate(rate);
        if (setAfterRate)
            engine.setParameter(Engine::dampingType, 0.3);
        return engine.getDampingFilter(1).getCutoff();
    };
    const double reference = cutoffAt(Hall(44100.0f), 44100.0f, true);
    // The setting 0.3 gives a = 1 - 0.3, and a / (1 - a) x rate / 2 pi is about 16377 Hz. Holding
    // that at 48 kHz needs a / (1 - a) = 2.333 x 44100 / 48000 = 2.144, so a falls to about 0.682.
    EXPECT_NEAR(reference, 0.7 / 0.3 * 44100.0 / (2.0 * M_PI), 1.0e-6); // a = 0.7 at 44.1 kHz
    for (const float rate : { 48000.0f, 176400.0f })
        for (const bool after : { false, true })
        {
            // The tolerance is relative, one part in a million. The engine is passed by value, so
            // each call starts from a newly built one and no setting carries over.
            EXPECT_NEAR(cutoffAt(Hall(44100.0f), rate, after), reference, 1.0e-6 * reference) << rate << after;
            EXPECT_NEAR(cutoffAt(Space(44100.0f), rate, after), reference, 1.0e-6 * reference) << rate << after;
            EXPECT_NEAR(cutoffAt(Plate(44100.0f), rate, after), reference, 1.0e-6 * reference) << rate << after;
        }
}

TEST(GriesingerHallReverbTest, ModulationCountsAreTheConstructionsRescaledToTheRunningRate)
{
    // Built at 44.1 kHz, as the reverb builds its engines: at 48 kHz chain A2 swings 170 samples and chain B2 sits
    // at 2042 and swings 7 (the construction's 157, 1877 and 7 times 48000 / 44100, truncated), after a detour too.
    for (const bool detour : { false, true })
    {
        Hall hall(44100.0f);
        // The detour catches counts rescaled from the last truncated value. Chained that way, 157
        // would become 341, 78, 312 and then 169 at 48 kHz; scaled from the construction's count
        // it is 170.
        if (detour)
            for (const float rate : { 96000.0f, 22050.0f, 88200.0f })
                hall.setSampleRate(rate);
        hall.setSampleRate(48000.0f);
        EXPECT_EQ(hall.getModulatedElement(0).getExcursion(), 170) << detour;
        EXPECT_EQ(hall.getModulatedElement(1).getBase(), 2042) << detour;
        EXPECT_EQ(hall.getModulatedElement(1).getExcursion(), 7) << detour;
        // Coming back to the construction rate must give its counts unchanged, with nothing lost
        // to the truncations on the way.
        hall.setSampleRate(44100.0f);
        EXPECT_EQ(hall.getModulatedElement(0).getExcursion(), 157) << detour;
        EXPECT_EQ(hall.getModulatedElement(1).getBase(), 1877) << detour;
    }
}

TEST(GriesingerHallReverbTest, ZeroPreDelayPassesTheSampleOfTheSameTick)
{
    Hall delayed(44100.0f), direct(44100.0f);
    // The other hall keeps its 10 ms default, so the gap between the first outputs is the
    // pre-delay alone. A zero that still cost one sample would make the gap 440.
    direct.setParameter(Hall::preDelayType, 0.0);
    EXPECT_EQ(direct.getPreDelaySamples(), 0);
    const auto x = test::makeImpulse(6000);
    const int a = firstNonZero(mono(delayed, x));
    const int b = firstNonZero(mono(direct, x));
    // Stops a silent output, reported as -1, from entering the subtraction as if it were a
    // position.
    ASSERT_GE(b, 0);
    EXPECT_EQ(a - b, 441);
}

TEST(GriesingerHallReverbTest, OneChannelFormIsTheLeftOfTheStereoFormWithASilentRight)
{
    Hall a(44100.0f), b(44100.0f);
    // Raising the early reflections brings their path into the comparison too; both halls need the
    // same setting.
    for (auto* hall : { &a, &b })
        hall->setParameter(Hall::earlyReflectionLevelType, 0.7);
    const auto x = test::makeNoise(20000);
    const std::vector<double> silence(x.size(), 0.0);
    std::vector<double> l(x.size()), r(x.size());
    const auto y = mono(a, x);
    b.processStereo(x.data(), silence.data(), l.data(), r.data(), int(x.size()));
    // Exact equality is asked for, so both forms have to do the same arithmetic in the same order
    // on the left branch.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(y[i], l[i]) << i;
    EXPECT_GT(test::energy(r, 0, int(r.size())), 0.0) << "the right branch still rings from the feedback";
}

TEST(GriesingerHallReverbTest, OutputNodeModeStartsSingleTapAndTruncatesTwiceTheValue)
{
    Hall hall(44100.0f);
    EXPECT_EQ(hall.getOutputNodeMode(), 0);
    // Twice 0.49 is 0.98, which truncates to 0, and twice 0.5 gives 1. Twice 1.0 would be 2, so
    // the result is also held at mode 1. The last row checks the way back to a single tap.
    for (auto [x, mode] : { std::pair { 0.49, 0 }, { 0.5, 1 }, { 1.0, 1 }, { 0.0, 0 } })
    {
        hall.setParameter(Hall::outputNodeModeType, x);
        EXPECT_EQ(hall.getOutputNodeMode(), mode) << x;
    }
}

TEST(GriesingerHallReverbTest, SettingTypesReachTheirElements)
{
    Hall hall(44100.0f);
    // The diffusion settings reach the all-passes with their sign turned, and crosswise: diffusion
    // 1 goes to all-pass 1 and diffusion 2 to all-pass 0. The decay settings below keep their
    // sign.
    hall.setParameter(Hall::diffusion1Type, 0.3);
    EXPECT_EQ(hall.getAllPass(1).getG(), -0.3);
    hall.setParameter(Hall::diffusion2Type, 0.2);
    EXPECT_EQ(hall.getAllPass(0).getG(), -0.2);
    hall.setParameter(Hall::decay3Type, 0.5);
    EXPECT_EQ(hall.getAllPass(3).getK(), 0.5);
    hall.setParameter(Hall::decay1Type, 0.9);
    EXPECT_EQ(hall.getModulatedElement(1).getK(), 0.9);
    hall.setParameter(Hall::bandwidthType, 0.6);
    EXPECT_EQ(hall.getInputFilter(1).getB(), 0.6);
    // The two weights sum to one. The looser comparison is needed because 1 - 0.6 in double need
    // not equal the literal 0.4 bit for bit.
    EXPECT_DOUBLE_EQ(hall.getInputFilter(1).getA(), 0.4);
    hall.setParameter(Hall::modulationSpeedType, 0.3);
    // The LFO takes its frequency as a float, so the expected value has to go through float as
    // well; the double 0.3 would not match.
    EXPECT_EQ(hall.getModulatedElement(0).getLFO().getFrequency(), double(0.3f));
}

TEST(GriesingerHallReverbTest, ResetThenSilenceGivesExactZeros)
{
    Hall hall(44100.0f);
    // The reset is tested in the other output mode than the one the hall starts in.
    hall.setParameter(Hall::outputNodeModeType, 1.0);
    mono(hall, test::makeNoise(30000));
    hall.reset();
    const std::vector<double> zeros(40000, 0.0);
    std::vector<double> l(zeros.size()), r(zeros.size());
    hall.processMonoToStereo(zeros.data(), l.data(), r.data(), int(zeros.size()));
    for (size_t i = 0; i < zeros.size(); ++i)
        ASSERT_TRUE(l[i] == 0.0 && r[i] == 0.0) << i;
}

TEST(GriesingerHallReverbTest, LargerDecayMultiplierRingsLongerAndTheLoopStaysBelowUnity)
{
    Hall shortHall(44100.0f), longHall(44100.0f);
    shortHall.setParameter(Hall::decayMultiplierType, 1.0);
    longHall.setParameter(Hall::decayMultiplierType, 3.4);
    // The setting of 3.4 is held at the ceiling, so the decay compared below is that of the
    // ceiling.
    EXPECT_EQ(longHall.getDecayMultiplier(), Hall::maximumDecayMultiplier);
    // Eight seconds, so that the last energy window, from 7 s to 8 s, ends exactly at the end of
    // the signal.
    const auto x = test::makeImpulse(44100 * 8);
    const auto a = mono(shortHall, x);
    const auto b = mono(longHall, x);
    ASSERT_TRUE(test::allFinite(a) && test::allFinite(b));
    EXPECT_LT(test::energyDecayIndex(a, 1e-3), test::energyDecayIndex(b, 1e-3));
    // With its own all-pass gains the hall runs away from a multiplier of about 3.3: the ceiling keeps the
    // longest setting a decaying tail.
    EXPECT_LT(test::energy(b, 44100 * 7, 44100), test::energy(b, 44100, 44100) * 1e-2);
}

//==============================================================================
TEST(FerroxSpaceReverbV1Test, ShimmerStartsOneOctaveUpWithTwoSecondWindows)
{
    Space space(44100.0f);
    // Two seconds at 44.1 kHz.
    EXPECT_EQ(space.getShifter(0).getWindow(), 88200);
    EXPECT_EQ(space.getShifter(1).getWindow(), 88200);
    EXPECT_EQ(space.getShifter(0).getSpeed(), -1.0);
    EXPECT_DOUBLE_EQ(space.getShimmerFactor(), double(0.15f));
    // A one-pole form with w = 2 pi x 40 / 44100 = 0.0057, which gives r of about 0.9943.
    EXPECT_DOUBLE_EQ(space.getDCBlocker(0).r, 1.0 / (2.0 * M_PI * 40.0 / 44100.0 + 1.0));
    // 242 / 34125 s is 7.09 ms or 312.7 samples. This engine rounds up to 313, where the hall's
    // output taps truncate.
    EXPECT_EQ(space.getModulatedElement(0).getExcursion(), int(std::ceil(44.1 * Space::lengthMs(242))));
}

TEST(FerroxSpaceReverbV1Test, ShimmerModeAndWindowSettings)
{
    Space space(44100.0f);
    // Mode 1 changes the first shifter only; the second keeps the speed of -1 that it has in the
    // starting mode.
    space.setParameter(Space::shimmerModeType, 1.0);
    EXPECT_EQ(space.getShifter(0).getSpeed(), -2.0);
    EXPECT_EQ(space.getShifter(1).getSpeed(), -1.0);
    // A low value selects the starting mode again, so the first shifter has to return from -2 to
    // -1.
    space.setParameter(Space::shimmerModeType, 0.2);
    EXPECT_EQ(space.getShifter(0).getSpeed(), -1.0);

    // A window of zero is raised to 128 samples for both shifters, which keeps the window length
    // above zero.
    space.setParameter(Space::shimmerWindowType, 0.0);
    EXPECT_EQ(space.getShifter(0).getWindow(), 128);
    EXPECT_EQ(space.getShifter(1).getWindow(), 128);
    // Counting starts at the smallest window, so growing back to two seconds has to be served from
    // memory the engine already holds.
    test::AllocationCounter counter;
    space.setParameter(Space::shimmerWindowType, 500.0);
    space.setParameter(Space::shimmerWindowType, 2000.0);
    EXPECT_EQ(counter.getNumAllocations(), 0);
    EXPECT_EQ(space.getShifter(0).getWindow(), 88200);
    // Once the window is set, the second shifter gets 0.9 of it, 79380 samples, although both
    // start at 88200.
    EXPECT_EQ(space.getShifter(1).getWindow(), int(std::ceil(44100.0 * 0.9 * 2.0)));
}

TEST(FerroxSpaceReverbV1Test, ZeroShimmerFactorRemovesTheShimmerFeed)
{
    Space a(44100.0f), b(44100.0f);
    for (auto* space : { &a, &b })
        space->setParameter(Space::shimmerFactorType, 0.0);
    b.setParameter(Space::shimmerModeType, 1.0); // a different shift is inaudible without the feed
    const auto x = test::makeNoise(30000);
    // Bit-exact equality: with the factor at zero the shifters may run at any speed, but nothing
    // of them may reach the output.
    EXPECT_EQ(mono(a, x), mono(b, x));

    Space c(44100.0f);
    c.setParameter(Space::shimmerModeType, 1.0);
    EXPECT_NE(mono(c, x), mono(a, x));
}

TEST(FerroxSpaceReverbV1Test, ResetThenSilenceGivesExactZeros)
{
    Space space(48000.0f);
    mono(space, test::makeNoise(30000));
    space.reset();
    const auto y = mono(space, std::vector<double>(60000, 0.0));
    // A sum of squares is zero only if no sample adds to it, so one check covers the whole signal.
    EXPECT_EQ(test::energy(y, 0, int(y.size())), 0.0);
}

//==============================================================================
TEST(PlateReverbTest, PreDelayIsAtLeastFiveMilliseconds)
{
    Plate plate(44100.0f);
    EXPECT_EQ(plate.getPreDelaySamples(), 441);
    // 5 ms is 220.5 samples and rounds up to 221, the floor that 0 and 3 ms both meet. 12 ms is
    // 529.2, so 530.
    for (auto [ms, samples] : { std::pair { 0.0, 221 }, { 3.0, 221 }, { 12.0, 530 }, { 200.0, 8820 } })
    {
        plate.setParameter(Plate::preDelayType, ms);
        EXPECT_EQ(plate.getPreDelaySamples(), samples) << ms;
    }
}

TEST(PlateReverbTest, InputFiltersAndModulationPositionsAtFullSize)
{
    Plate plate(44100.0f);
    // This is w / (w + 1) with w = pi, the value of 2 pi f / rate at half the sample rate; a is
    // about 0.759.
    EXPECT_DOUBLE_EQ(plate.getBandwidthFilter().a, M_PI / (M_PI + 1.0));
    EXPECT_DOUBLE_EQ(plate.getDCBlocker().r, 1.0 / (2.0 * M_PI * 10.0 / 44100.0 + 1.0));
    EXPECT_EQ(plate.getExcursion(), 24);
    // The base is the rounded-up length less the excursion: 23.11749 x 44.1 = 1019.5, so 1020 - 24
    // = 996. The farthest swing therefore ends at the full length and not beyond it.
    EXPECT_EQ(plate.getModulationBase(0), 996);
    EXPECT_EQ(plate.getModulationBase(1), 1346);

    // Half size halves the excursion and the lengths before rounding: 509.7 becomes 510, less 12
    // gives 498. Halving 996 gives the same here, but the rounding belongs to the length.
    plate.setParameter(Plate::sizeType, 0.5);
    EXPECT_EQ(plate.getExcursion(), 12);
    EXPECT_EQ(plate.getModulationBase(0), int(std::ceil(0.5 * 23.11749 * 44.1)) - 12);
    // The length passes through float before it is scaled; the expected value is 1967.8, rounded
    // up to 1968.
    EXPECT_EQ(plate.getTankAllPass(Plate::tankRight2).getDelayLine().getDelaySamples(),
              int(std::ceil(44100.0 * double(float(89.24431)) * 0.5 / 1000.0)));
}

TEST(PlateReverbTest, OneChannelFormFeedsTheTankHalfTheInput)
{
    Plate a(44100.0f), b(44100.0f);
    for (auto* plate : { &a, &b })
    {
        // With no dry signal and full wet level, only the tank is compared.
        plate->setParameter(Plate::dryLevelType, 0.0);
        plate->setParameter(Plate::wetLevelType, 1.0);
    }
    const auto x = test::makeNoise(20000);
    std::vector<double> half(x.size()), l(x.size()), r(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        half[i] = 0.5 * x[i];
    const auto y = mono(a, x);
    b.processMonoToStereo(half.data(), l.data(), r.data(), int(x.size()));
    // The one-channel output is the sum of both stereo outputs for a halved input. Summing in a
    // different order may change the last bits, so a tiny tolerance stands in for equality.
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(y[i], l[i] + r[i], 1e-12) << i;
}

TEST(PlateReverbTest, ResetThenSilenceGivesExactZerosAndSettingsAllocateNothing)
{
    Plate plate(96000.0f);
    mono(plate, test::makeNoise(30000));
    test::AllocationCounter counter;
    // Types are addressed by number here, and 0.5 is simply put into each. Size and pre-delay are
    // set again below, as their largest values ask for the most memory.
    for (int type = 0; type < 12; ++type)
        plate.setParameter(type, 0.5);
    plate.setParameter(Plate::sizeType, 1.0);
    // 200 ms at 96 kHz is 19200 samples, and the 40000 samples of silence below are long enough to
    // read that stretch out completely.
    plate.setParameter(Plate::preDelayType, 200.0);
    plate.reset();
    EXPECT_EQ(counter.getNumAllocations(), 0);
    const auto y = mono(plate, std::vector<double>(40000, 0.0));
    EXPECT_EQ(test::energy(y, 0, int(y.size())), 0.0);
}

//==============================================================================
TEST(ReverbEnginesTest, StayFiniteOnNoiseAtCommonRates)
{
    for (float rate : { 44100.0f, 48000.0f, 96000.0f })
    {
        Hall hall(44100.0f);
        Space space(44100.0f);
        Plate plate(44100.0f);
        hall.setSampleRate(rate);
        space.setSampleRate(rate);
        plate.setSampleRate(rate);
        // Sustained feedback at the ceiling and a full shimmer feed are the settings most likely
        // to make the loops grow without bound.
        hall.setParameter(Hall::decayMultiplierType, 3.4);
        space.setParameter(Space::shimmerFactorType, 1.0);
        const auto x = test::makeNoise(int(rate), 1.0);
        std::vector<double> l(x.size()), r(x.size());
        hall.processStereo(x.data(), x.data(), l.data(), r.data(), int(x.size()));
        EXPECT_TRUE(test::allFinite(l) && test::allFinite(r)) << "hall " << rate;
        space.processStereo(x.data(), x.data(), l.data(), r.data(), int(x.size()));
        EXPECT_TRUE(test::allFinite(l) && test::allFinite(r)) << "space " << rate;
        plate.processMonoToStereo(x.data(), l.data(), r.data(), int(x.size()));
        EXPECT_TRUE(test::allFinite(l) && test::allFinite(r)) << "plate " << rate;
    }
}

} // namespace
