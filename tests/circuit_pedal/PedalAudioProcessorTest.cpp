/*
 * Tests the processor base class, the impedance simulator and the library's shared types. A probe
 * subclass turns the render calls into recognisable sample values, which reveals how the base
 * class splits blocks, mixes in dry signal and changes state. The simulator tests drive its peak
 * filter through impulses and tails to check gain, retained state and buffer growth. The last test
 * runs a sixth-order filter through the library's type aliases.
 */
#include "circuit_pedal/PedalAudioProcessor.h"
#include "circuit_pedal/ImpedanceSimulator.h"
#include "circuit_pedal/PedalLibraryTypes.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <type_traits>
#include <vector>

namespace
{
// A processor whose response to anything is (call number) * 100 + position in the call, recording every call's
// length: it shows which call produced each output sample.
class ProbeProcessor : public FerroxLib::SpecializedAudioProcessor<double>
{
public:
    // Reserving here keeps push_back from allocating inside the noexcept render method for the
    // first 64 calls.
    ProbeProcessor(int numIn, int numOut)
        : FerroxLib::SpecializedAudioProcessor<double>(numIn, numOut, 48000.0f)
    {
        calls.reserve(64);
    }

    std::vector<int> calls;
    int rateHookCalls = 0;

protected:
    using FerroxLib::SpecializedAudioProcessor<double>::renderMono;
    using FerroxLib::SpecializedAudioProcessor<double>::onSampleRateChanged;

    // The using declarations above keep the base class's other overloads visible, which an
    // override of the same name would hide.
    void renderMono(const double*, double* out, int numSamples) noexcept override
    {
        calls.push_back(numSamples);
        // The size is read after the push, so calls count from 1: sample 3 of the first call is
        // 103, sample 0 of the second is 200.
        for (int i = 0; i < numSamples; ++i)
            out[i] = double(calls.size()) * 100.0 + i;
    }

    // Counts hook calls, so a test can tell a real rate change from a repeated one.
    void onSampleRateChanged(float) override { ++rateHookCalls; }
};

// Fades in over a block of ones: the output is the dry input plus the response rendered from silence.
std::vector<double> fadeIn(ProbeProcessor& probe, int numSamples)
{
    // Despite its name, this state selects the path where the dry input is passed and the response
    // added. The ones in the input make the dry part visible as +1.
    probe.setProcessingState(Ferrox::AudioProcessor::RingingOut);
    std::vector<double> in(static_cast<std::size_t>(numSamples), 1.0), out(in.size());
    probe.process(in.data(), out.data(), numSamples);
    return out;
}
} // namespace

// The number of records follows the number of inputs, down to none, and an index outside the range
// yields null on either side. A new record holds -1 in its integer and value fields, not zero.
TEST(PedalAudioProcessorTest, OneInputChannelRecordPerInput)
{
    ProbeProcessor mono(1, 1);
    ASSERT_EQ(mono.getNumInputChannelRecords(), 1);
    const auto* record = mono.getInputChannelRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->word, 0);
    EXPECT_EQ(record->integer, -1);
    EXPECT_EQ(record->value, -1.0f);
    EXPECT_FALSE(record->flag);
    EXPECT_EQ(mono.getInputChannelRecord(1), nullptr);
    EXPECT_EQ(mono.getInputChannelRecord(-1), nullptr);

    ProbeProcessor stereo(2, 2);
    EXPECT_EQ(stereo.getNumInputChannelRecords(), 2);
    EXPECT_NE(stereo.getInputChannelRecord(1), stereo.getInputChannelRecord(0));

    FerroxLib::AudioProcessor noInputs(0, 1, 44100.0f);
    EXPECT_EQ(noInputs.getNumInputChannelRecords(), 0);
    EXPECT_EQ(noInputs.getInputChannelRecord(0), nullptr);
}

// One channel each way admits mode 0 and rejects 1 and 3; two each way admit 0 to 4. Without
// inputs or without outputs no mode is supported, mode 0 included.
TEST(PedalAudioProcessorTest, ChannelModesNeedTheirChannels)
{
    ProbeProcessor mono(1, 1);
    EXPECT_TRUE(mono.supportsChannelMode(0));
    EXPECT_FALSE(mono.supportsChannelMode(1));
    EXPECT_FALSE(mono.supportsChannelMode(3));

    for (const auto& [numIn, numOut] : { std::pair { 0, 2 }, std::pair { 2, 0 } })
    {
        ProbeProcessor empty(numIn, numOut);
        for (int mode = -1; mode <= 5; ++mode)
            EXPECT_FALSE(empty.supportsChannelMode(mode)) << numIn << " in, " << numOut << " out, mode " << mode;
    }

    ProbeProcessor stereo(2, 2);
    for (int mode = 0; mode <= 4; ++mode)
        EXPECT_TRUE(stereo.supportsChannelMode(mode));
    EXPECT_FALSE(stereo.supportsChannelMode(5));
}

// The input is rendered in pieces of at most 32 samples. Sample 31 of a 64-sample block is the end
// of call 1 (1 + 100 + 31 = 132), and sample 32 is the start of call 2 (1 + 200 = 201).
TEST(PedalAudioProcessorTest, FadingInAddsTheResponseIn32SampleChunks)
{
    {
        ProbeProcessor probe(1, 1);
        const auto out = fadeIn(probe, 5);
        EXPECT_EQ(probe.calls, (std::vector<int> { 5 }));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[std::size_t(i)], 1.0 + 100.0 + i);
    }
    {
        ProbeProcessor probe(1, 1);
        const auto out = fadeIn(probe, 64);
        EXPECT_EQ(probe.calls, (std::vector<int> { 32, 32 }));
        EXPECT_EQ(out[31], 1.0 + 100.0 + 31);
        EXPECT_EQ(out[32], 1.0 + 200.0);
    }
    {
        // The remainder comes from one separate call and lands on the last samples.
        ProbeProcessor probe(1, 1);
        const auto out = fadeIn(probe, 70);
        EXPECT_EQ(probe.calls, (std::vector<int> { 32, 32, 6 }));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(out[std::size_t(64 + i)], 1.0 + 300.0 + i);
    }
}

// The fade length is compared per block, not per sample. After the first block 40 of 48 samples
// are done, so the state stays; the second passes 48 and switches to Active once the block is
// complete.
TEST(PedalAudioProcessorTest, FadeEndsAfterTheBlockThatReachesItsLength)
{
    ProbeProcessor probe(1, 1);
    probe.startTransition(1.0f, Ferrox::AudioProcessor::Active, true); // 48 samples at 48 kHz
    // Set after startTransition, which has already fixed the fade length and the target state;
    // this puts the probe on the fading path.
    probe.setProcessingState(Ferrox::AudioProcessor::RingingOut);
    std::vector<double> in(40, 0.0), out(40);

    probe.process(in.data(), out.data(), 40);
    EXPECT_EQ(probe.getProcessingState(), Ferrox::AudioProcessor::RingingOut);
    probe.process(in.data(), out.data(), 40); // reaches 48 inside: the whole block still fades in
    EXPECT_EQ(probe.calls, (std::vector<int> { 32, 8, 32, 8 }));
    EXPECT_EQ(probe.getProcessingState(), Ferrox::AudioProcessor::Active);

    probe.process(in.data(), out.data(), 40);
    // With the fade over, the block is rendered in a single call without the split into 32.
    EXPECT_EQ(probe.calls.back(), 40);
}

// With an unknown mode processChannels writes zeros and does not call the renderer; the output
// starts at 5 to prove that it is overwritten. The plain process call ignores the mode, and its
// first render gives 100 + 3 = 103 in the last sample.
TEST(PedalAudioProcessorTest, UnknownChannelModeSilencesOnlyTheMultichannelEntry)
{
    ProbeProcessor probe(1, 1);
    probe.setChannelMode(7);
    double in[4] = { 1, 1, 1, 1 }, out[4] = { 5, 5, 5, 5 };
    double* ins[] = { in };
    double* outs[] = { out };
    probe.processChannels(ins, outs, 1, 1, 4);
    for (double s : out)
        EXPECT_EQ(s, 0.0);
    EXPECT_TRUE(probe.calls.empty());

    probe.process(in, out, 4);
    EXPECT_EQ(out[3], 103.0);
}

// Setting the current rate again must not reach the hook. A real change calls it once and rescales
// the fade length, so that 250 ms becomes 24000 samples at 96 kHz.
TEST(PedalAudioProcessorTest, SameSampleRateCallsNoHook)
{
    ProbeProcessor probe(1, 1);
    const int fadeLength = probe.getTransitionLength();
    EXPECT_EQ(fadeLength, 12000); // 250 ms at 48 kHz
    probe.setSampleRate(48000.0f);
    EXPECT_EQ(probe.rateHookCalls, 0);
    EXPECT_EQ(probe.getTransitionLength(), fadeLength);

    probe.setSampleRate(96000.0f);
    EXPECT_EQ(probe.rateHookCalls, 1);
    EXPECT_EQ(probe.getTransitionLength(), 24000);
}

TEST(PedalAudioProcessorTest, LibraryStaticsHoldTheirTexts)
{
    EXPECT_STREQ(FerroxLib::LibraryStatics::backslash().toUTF8(), "\\");
    EXPECT_EQ(FerroxLib::LibraryStatics::backslash().length(), 1);
    // Comparing addresses shows that repeated calls return one shared object rather than a new
    // string each time.
    EXPECT_EQ(&FerroxLib::LibraryStatics::backslash(), &FerroxLib::LibraryStatics::backslash());
    EXPECT_TRUE(FerroxLib::LibraryStatics::ok().ok);
    EXPECT_STREQ(FerroxLib::LibraryStatics::ok().message.toUTF8(), "OK");
    EXPECT_TRUE(FerroxLib::LibraryStatics::ko().ok);
    EXPECT_EQ(FerroxLib::LibraryStatics::ko().code, 0);
    EXPECT_STREQ(FerroxLib::LibraryStatics::ko().message.toUTF8(), "KO");
    EXPECT_TRUE(FerroxLib::LibraryStatics::nullVariant().isNull());
    EXPECT_EQ(FerroxLib::LibraryStatics::empty().length(), 0);
}

//==============================================================================
namespace
{
using Simulator = FerroxLib::ImpedanceSimulator<double>;

// The fuzz's Impedance knob at 0.2: output gain 0.28, peak gain its fourth power.
void shapeAsDefaultKnob(Simulator& simulator)
{
    const float c = 20.0f * std::log10(0.9f * 0.2f + 0.1f);
    simulator.getImpedanceFilter().setOutputGainDecibels(c);
    simulator.getImpedanceFilter().setGainDecibels(4.0f * c);
}

// Starts from whatever state the simulator holds, so the result is a true impulse response only
// for an instance that has not processed any signal. A short length deliberately leaves the tail
// inside the filter.
std::vector<double> impulseResponse(Simulator& simulator, int numSamples)
{
    std::vector<double> signal(static_cast<std::size_t>(numSamples), 0.0);
    signal[0] = 1.0;
    simulator.process(signal.data(), signal.data(), numSamples);
    return signal;
}
} // namespace

// At construction both gains are unity, so the filter's zeros cancel its poles. The recursion
// still runs, hence a small tolerance instead of equality.
TEST(ImpedanceSimulatorTest, UnityGainsPassTheSignal)
{
    Simulator simulator(48000.0f);
    EXPECT_EQ(simulator.getImpedanceFilter().getFrequency(), 3200.0f);
    EXPECT_EQ(simulator.getImpedanceFilter().getQ(), 0.9f);
    EXPECT_EQ(simulator.getImpedanceFilter().getType(), 3);
    std::vector<double> in(256), out(256);
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.37 * double(i)) + 0.1;
    simulator.process(in.data(), out.data(), 256);
    for (std::size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], in[i], 1.0e-12);
}

TEST(ImpedanceSimulatorTest, KnobShapeCutsAroundTheCentreAndKeepsTheLowEnd)
{
    Simulator simulator(48000.0f);
    shapeAsDefaultKnob(simulator);
    EXPECT_NEAR(simulator.getImpedanceFilter().getOutputGain(), 0.28f, 1.0e-6f);
    EXPECT_NEAR(simulator.getImpedanceFilter().getGain(), 0.0061466f, 1.0e-6f);

    const auto response = impulseResponse(simulator, 8192);
    // The sum of the impulse response is the gain at 0 Hz. A peak filter leaves DC alone, so what
    // remains is the output gain, 0.28.
    double dc = 0.0;
    for (double s : response)
        dc += s;
    EXPECT_NEAR(dc, 0.28, 1.0e-3);

    // At the centre the level is the peak gain times the output gain.
    double re = 0.0, im = 0.0;
    // One Fourier bin at 3200 Hz, that is 2 pi / 15 per sample. Its magnitude should be 0.28 *
    // 0.0061466, about 0.00172.
    const double w = 2.0 * std::numbers::pi * 3200.0 / 48000.0;
    for (std::size_t n = 0; n < response.size(); ++n)
    {
        re += response[n] * std::cos(w * double(n));
        im -= response[n] * std::sin(w * double(n));
    }
    EXPECT_NEAR(std::hypot(re, im), 0.28 * 0.0061466, 2.0e-4);
}

// Both simulators hold the same state after three samples, and only b is reset. Equal tails show
// that reset leaves the filter's state alone, and the nonzero first sample shows that there was a
// tail to lose.
TEST(ImpedanceSimulatorTest, ResetKeepsTheFilterState)
{
    Simulator a(48000.0f), b(48000.0f);
    shapeAsDefaultKnob(a);
    shapeAsDefaultKnob(b);
    impulseResponse(a, 3);
    impulseResponse(b, 3);
    b.reset();
    std::vector<double> tailA(16, 0.0), tailB(16, 0.0);
    a.process(tailA.data(), tailA.data(), 16);
    b.process(tailB.data(), tailB.data(), 16);
    EXPECT_EQ(tailA, tailB);
    EXPECT_NE(tailB[0], 0.0);
}

// Setting the same rate leaves b0 bit-identical. At a new rate the same centre frequency needs
// other digital coefficients, so b0 must change.
TEST(ImpedanceSimulatorTest, RateChangeRedesignsAndKeepsTheState)
{
    Simulator simulator(48000.0f);
    shapeAsDefaultKnob(simulator);
    const double b0At48k = simulator.getImpedanceFilter().getB0();
    simulator.setSampleRate(48000.0f);
    EXPECT_EQ(simulator.getImpedanceFilter().getB0(), b0At48k);
    simulator.setSampleRate(96000.0f);
    EXPECT_EQ(simulator.getImpedanceFilter().getSampleRate(), 96000.0f);
    EXPECT_NE(simulator.getImpedanceFilter().getB0(), b0At48k);
}

// Capacity and maximum block size are separate: 300 lowers the maximum but keeps 512 allocated,
// 600 rounds up to 1024, and 0 is ignored, leaving the maximum at 600.
TEST(ImpedanceSimulatorTest, ScratchBuffersGrowToPowersOfTwoAndNeverShrink)
{
    Simulator simulator(48000.0f);
    EXPECT_EQ(simulator.getScratchCapacity(), 0);
    EXPECT_EQ(simulator.getNumInputScratchChannels(), 1);
    EXPECT_EQ(simulator.getNumOutputScratchChannels(), 1);

    simulator.setMaximumBlockSize(512);
    EXPECT_EQ(simulator.getScratchCapacity(), 512);
    simulator.setMaximumBlockSize(300);
    EXPECT_EQ(simulator.getScratchCapacity(), 512);
    EXPECT_EQ(simulator.getMaximumBlockSize(), 300);
    simulator.setMaximumBlockSize(600);
    EXPECT_EQ(simulator.getScratchCapacity(), 1024);
    simulator.setMaximumBlockSize(0);
    EXPECT_EQ(simulator.getMaximumBlockSize(), 600);
}

TEST(ImpedanceSimulatorTest, FloatEntryMatchesTheDoubleOneWithoutAllocating)
{
    Simulator viaDouble(48000.0f), viaFloat(48000.0f);
    shapeAsDefaultKnob(viaDouble);
    shapeAsDefaultKnob(viaFloat);
    // Sized ahead of the counted section, because growing the scratch buffers during processing
    // would allocate.
    viaFloat.setMaximumBlockSize(128);

    std::vector<float> inF(128), outF(128);
    std::vector<double> inD(128), outD(128);
    for (std::size_t i = 0; i < inF.size(); ++i)
    {
        inF[i] = float(std::sin(0.21 * double(i)));
        // Widened from the float sample rather than computed again, so both simulators receive
        // exactly the same numbers.
        inD[i] = double(inF[i]);
    }
    {
        Ferrox::test::AllocationCounter counter;
        viaFloat.process(inF.data(), outF.data(), 128);
        viaDouble.process(inD.data(), outD.data(), 128);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    // Exact equality: the float path must do its filtering in double and round once at the output.
    for (std::size_t i = 0; i < inF.size(); ++i)
        EXPECT_EQ(outF[i], float(outD[i]));
}

TEST(PedalLibraryTypesTest, SixthOrderFilterOfTheLibraryRunsAsTheMainOne)
{
    // Checked at compile time: the library's names must be aliases of the main types, not
    // lookalikes, or objects could not be passed between the two.
    static_assert(std::is_same_v<FerroxLib::String, Ferrox::String>);
    static_assert(std::is_same_v<FerroxLib::IIRFilter<double, 6, FerroxLib::TDFII, 0>,
                                 Ferrox::IIRFilter<double, 6, Ferrox::TDFII, 0>>);

    // (1 + s/w)^-6 at w = 2 pi 1 kHz: unity at DC.
    FerroxLib::IIRFilter<double, 6, FerroxLib::TDFII, 0> filter(48000.0f);
    const double w = 2.0 * std::numbers::pi * 1000.0;
    // Row six of Pascal's triangle expands (1 + s/w)^6; dividing by w^k scales the coefficient of
    // s^k. At s = 0 both constant terms are 1, which gives unity gain.
    const double binomial[] = { 1, 6, 15, 20, 15, 6, 1 };
    for (int k = 0; k <= 6; ++k)
        filter.analogDenominator()[std::size_t(k)] = binomial[k] / std::pow(w, k);
    filter.analogNumerator()[0] = 1.0;
    // Turns the analog coefficients written above into the digital ones that processSample uses,
    // so it has to come after them.
    filter.updateCoefficients();
    double out = 0.0;
    // One second of a constant 1 is far longer than the 1 kHz poles need to settle, so the last
    // output is the DC gain.
    for (int i = 0; i < 48000; ++i)
        out = filter.processSample(1.0);
    EXPECT_NEAR(out, 1.0, 1.0e-9);
}
