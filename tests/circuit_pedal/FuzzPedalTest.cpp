/*
 * Checks the fuzz pedal in two layers: the model, where knobs, circuit, filters and factorizer
 * meet, and the facade that forwards to it. Most model tests follow one path: construct at 48 kHz,
 * store a knob value with setParameter, run a block so that the value reaches the DSP, then read
 * component values or filter gains through the getters. A block may have zero samples, which
 * applies pending settings without feeding any signal. The facade tests look at what is passed on
 * to the inner model and what stays in the facade's own fields.
 */
#include "circuit_pedal/WayHugeSwollenPickleMKII.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIIModel.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace
{
using Model = FerroxLib::WayHugeSwollenPickleMKII;
using Facade = Ferrox::WayHugeSwollenPickleMKII;
using Circuit = FerroxLib::WayHugeSwollenPickleMKIICircuit;

constexpr float rate = 48000.0f;

// The offset is the index of the first sample, so consecutive blocks join without a phase jump.
// With 256-sample blocks, block 3 passes offset 768 and continues where sample 767 ended.
std::vector<double> sine(double amplitude, double frequencyHz, int numSamples, int offset = 0)
{
    std::vector<double> s(static_cast<std::size_t>(numSamples));
    for (int n = 0; n < numSamples; ++n)
        s[std::size_t(n)] = amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * (n + offset) / double(rate));
    return s;
}

// The circuit stores a resistor as its conductance, so the reciprocal gives ohms. This holds for
// the resistors queried here and not for components stored in another form.
double ohmsOf(const Model& model, int component)
{
    return 1.0 / model.getCircuit().getComponentValue(component);
}

// Works in place: the input is overwritten by the output, so a caller that needs the dry signal
// must keep a copy.
void runBlock(Model& model, std::vector<double>& io)
{
    model.process(io.data(), io.data(), int(io.size()));
}

TEST(FuzzModelTest, ConstructionAppliesEveryKnob)
{
    Model model(rate);
    const char* names[] { "Status", "Impedance", "Sustain", "Clip", "Crunch", "Voice", "Filter", "Scoop", "Loudness" };
    const float defaults[] { 1.0f, 0.2f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f };
    // Fatal on purpose of the loop below, which indexes nine entries of the parameter table.
    ASSERT_EQ(model.parameterCount, 9);
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(model.parameters[std::size_t(i)].index, i);
        EXPECT_STREQ(model.parameters[std::size_t(i)].name, names[i]);
        EXPECT_EQ(model.parameters[std::size_t(i)].defaultValue, defaults[i]);
        EXPECT_EQ(model.parameters[std::size_t(i)].value.load(), defaults[i]);
    }

    // Sustain at 0.5 gives a = 0.92 * 0.5 = 0.46. R6 is (1 - a) * 100 kOhm + 1 Ohm, nominally
    // 54001; the expected 54000.996 contains the rounding of the float arithmetic. R7 is a * 100
    // kOhm + 1 kOhm = 47000.
    EXPECT_NEAR(ohmsOf(model, Circuit::R6), 54000.996, 1.0e-3);
    EXPECT_NEAR(ohmsOf(model, Circuit::R7), 47000.0, 1.0e-6);
    // Clip at 0 puts the whole 500 kOhm track on R9 and leaves R10 with the 1 Ohm that is added to
    // each side, which keeps the conductance finite.
    EXPECT_NEAR(ohmsOf(model, Circuit::R9), 500001.0, 1.0e-6);
    EXPECT_NEAR(ohmsOf(model, Circuit::R10), 1.0, 1.0e-12);
    // Crunch follows a tapered law: the middle of the travel gives 47 kOhm plus 100 Ohm, a tenth
    // of the 470 kOhm reached at the top.
    EXPECT_NEAR(ohmsOf(model, Circuit::R16), 47100.0, 1.0e-6);
    EXPECT_EQ(model.getCrunchPeakFilter().getGain(), 1.0f);
    // This gain is +2 dB: 10^(2/20) = 1.2589.
    EXPECT_NEAR(model.getOutputPeakFilter().getGain(), 1.258925437927246, 1.0e-7);
    // Impedance at 0.2 gives 0.9 * 0.2 + 0.1 = 0.28 as output gain, and the peak gain is its
    // fourth power, 0.28^4 = 0.0061466.
    EXPECT_NEAR(model.getImpedanceSimulator().getImpedanceFilter().getOutputGain(), 0.28f, 1.0e-6f);
    EXPECT_NEAR(model.getImpedanceSimulator().getImpedanceFilter().getGain(), 0.0061466f, 1.0e-6f);
    EXPECT_FALSE(model.isBypassed());
}

// One row of the table below: setting the parameter to the value must give the component this
// resistance.
struct KnobLaw
{
    // Used as the suffix of the generated test name, where GoogleTest accepts only letters, digits
    // and underscores; it must also be unique in the table.
    const char* name;
    int parameter;
    float value;
    int component;
    double ohms;
};

class FuzzKnobLawTest : public ::testing::TestWithParam<KnobLaw>
{
};

// setParameter by itself is not expected to touch the circuit; the empty block is what carries the
// value over. The buffers may be null here because there are no samples to read or write.
TEST_P(FuzzKnobLawTest, PotResistancesReachTheCircuitAtTheNextBlock)
{
    Model model(rate);
    model.setParameter(GetParam().parameter, GetParam().value);
    model.process(nullptr, nullptr, 0);
    // The tolerance is relative because the rows span 1 Ohm to 470100 Ohm: it is one micro-ohm for
    // the first and about 0.47 Ohm for the last.
    EXPECT_NEAR(ohmsOf(model, GetParam().component), GetParam().ohms, 1.0e-6 * GetParam().ohms);
}

// The end stops show the fixed parts in series with the pots. Sustain fully up still leaves R6 at
// (1 - 0.92) * 100 kOhm + 1 Ohm = 8001, while R7 reaches 92 kOhm + 1 kOhm = 93000.
INSTANTIATE_TEST_SUITE_P(Laws, FuzzKnobLawTest,
                         ::testing::Values(KnobLaw { "SustainDownR6", 2, 0.0f, Circuit::R6, 100001.0 },
                                           KnobLaw { "SustainDownR7", 2, 0.0f, Circuit::R7, 1000.0 },
                                           KnobLaw { "SustainUpR6", 2, 1.0f, Circuit::R6, 8001.0 },
                                           KnobLaw { "SustainUpR7", 2, 1.0f, Circuit::R7, 93000.0 },
                                           KnobLaw { "ClipUpR9", 3, 1.0f, Circuit::R9, 1.0 },
                                           KnobLaw { "ClipUpR10", 3, 1.0f, Circuit::R10, 500001.0 },
                                           KnobLaw { "CrunchUp", 4, 1.0f, Circuit::R16, 470100.0 },
                                           KnobLaw { "CrunchDown", 4, 0.0f, Circuit::R16, 100.0 }),
                         [](const ::testing::TestParamInfo<KnobLaw>& row) { return std::string(row.param.name); });

TEST(FuzzModelTest, CrunchCutsTheMidPeakOnlyInItsUpperHalf)
{
    Model model(rate);
    for (const auto& [value, gain] :
         { std::pair { 0.0f, 1.0f }, std::pair { 0.5f, 1.0f }, std::pair { 1.0f, 0.6918309330940247f } })
    {
        model.setParameter(Model::Crunch, value);
        model.process(nullptr, nullptr, 0);
        EXPECT_NEAR(model.getCrunchPeakFilter().getGain(), gain, 1.0e-7f) << value;
    }
}

// At 1 the law gives 0.9 + 0.1 = 1, which is 0 dB for both gains. The comparison is exact, so even
// a rounding error in the decibel conversion would fail it.
TEST(FuzzModelTest, ImpedanceFullyUpIsFlat)
{
    Model model(rate);
    model.setParameter(Model::Impedance, 1.0f);
    model.process(nullptr, nullptr, 0);
    EXPECT_EQ(model.getImpedanceSimulator().getImpedanceFilter().getOutputGain(), 1.0f);
    EXPECT_EQ(model.getImpedanceSimulator().getImpedanceFilter().getGain(), 1.0f);
}

// Runs half a second of silence (50 * 480 samples). A start away from the DC operating point would
// show up as a settling transient above the limit.
TEST(FuzzModelTest, SilenceStaysOnTheBiasPoint)
{
    Model model(rate);
    std::vector<double> io(480);
    double largest = 0.0;
    for (int block = 0; block < 50; ++block)
    {
        std::fill(io.begin(), io.end(), 0.0);
        runBlock(model, io);
        for (double y : io)
            largest = std::max(largest, std::abs(y));
    }
    EXPECT_LT(largest, 1.0e-10);
}

// Sweeps Sustain to Loudness to their maximum by relying on consecutive enum values. The lower
// limit catches an output that has collapsed to silence, which would also be finite.
TEST(FuzzModelTest, LoudSignalAtFullGainStaysFinite)
{
    Model model(rate);
    for (int p = Model::Sustain; p <= Model::Loudness; ++p)
        model.setParameter(p, 1.0f);

    double largest = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        auto io = sine(2.0, 110.0, 256, block * 256);
        runBlock(model, io);
        for (double y : io)
        {
            ASSERT_TRUE(std::isfinite(y));
            largest = std::max(largest, std::abs(y));
        }
    }
    EXPECT_GT(largest, 1.0e-3);
    EXPECT_LT(largest, 100.0);
}

// Bypass must freeze the circuit instead of feeding it. The interrupted model sees samples 0 to
// 511, passes 512 to 1023 through dry, then gets 1024 onwards; the continuous model simply skips
// the middle block. Exact equality of the last block shows that no state moved during bypass.
TEST(FuzzModelTest, StatusBypassesAndResumesFromTheKeptState)
{
    Model interrupted(rate), continuous(rate);
    auto first = sine(0.3, 220.0, 512);
    auto firstCopy = first;
    runBlock(interrupted, first);
    runBlock(continuous, firstCopy);

    interrupted.setParameter(Model::Status, 0.4f);
    EXPECT_TRUE(interrupted.isBypassed());
    // Repeating the same value must leave the model bypassed, so Status acts as a level and not as
    // a toggle.
    interrupted.setParameter(Model::Status, 0.4f);
    EXPECT_EQ(interrupted.getProcessingState(), Model::Bypassed);
    const auto dry = sine(0.3, 220.0, 512, 512);
    auto bypassed = dry;
    runBlock(interrupted, bypassed);
    EXPECT_EQ(bypassed, dry);

    interrupted.setParameter(Model::Status, 0.6f);
    EXPECT_FALSE(interrupted.isBypassed());
    auto resumed = sine(0.3, 220.0, 512, 1024);
    auto reference = resumed;
    runBlock(interrupted, resumed);
    runBlock(continuous, reference);
    EXPECT_EQ(resumed, reference);
}

TEST(FuzzModelTest, SameRateStillRedesignsAndRefactorises)
{
    Model model(rate);
    std::vector<double> silence(1024, 0.0);
    runBlock(model, silence); // past any crossfade of the construction's tone settings
    ASSERT_FALSE(model.getFactorizer().isFading());
    const int before = model.getFactorizer().getNumFactorisations();
    // Setting an unchanged rate still marks the factorizer for work, and the empty block then
    // performs exactly one factorisation. The fade must have ended first, or the count could
    // include work from construction.
    model.setSampleRate(rate);
    model.process(nullptr, nullptr, 0);
    EXPECT_EQ(model.getFactorizer().getNumFactorisations(), before + 1);

    model.setSampleRate(96000.0f);
    runBlock(model, silence);
    model.process(nullptr, nullptr, 0);
    EXPECT_EQ(model.getCircuit().getSampleRate(), 96000.0f);
    EXPECT_EQ(model.getOutputPeakFilter().getSampleRate(), 96000.0f);
    EXPECT_EQ(model.getCrunchPeakFilter().getSampleRate(), 96000.0f);
    EXPECT_EQ(model.getImpedanceSimulator().getImpedanceFilter().getSampleRate(), 96000.0f);
    EXPECT_EQ(model.getFactorizer().getCurrentSet().sampleRate, 96000.0f);
}

// Reset covers the circuit: node voltages go back to the bias point and capacitor currents to
// zero. The impedance filter is left out, so its tail survives.
TEST(FuzzModelTest, ResetReturnsToTheBiasPointAndKeepsTheImpedanceState)
{
    Model model(rate);
    auto io = sine(0.5, 300.0, 300);
    runBlock(model, io);
    model.reset();

    for (int node = 0; node < Circuit::numNodes; ++node)
        EXPECT_EQ(model.getCircuit().getPreviousNodeVoltage(node), Circuit::biasPoint[std::size_t(node)]);

    EXPECT_EQ(model.getCircuit().getCapacitorCurrent(0), 0.0);

    // The impedance filter still holds its last inputs and outputs: from silence it rings, a fresh one does not.
    Model fresh(rate);
    // Plain auto makes copies, so the probing samples below do not disturb the models' own
    // filters.
    auto impedance = model.getImpedanceSimulator().getImpedanceFilter();
    auto freshImpedance = fresh.getImpedanceSimulator().getImpedanceFilter();
    EXPECT_NE(impedance.processSample(0.0), 0.0);
    EXPECT_EQ(freshImpedance.processSample(0.0), 0.0);
}

// The counter starts after the model and the buffer exist, so only the processing is measured. 1 +
// step % 8 visits parameters 1 to 8 and leaves out Status, since a bypassed block would skip the
// work under test.
TEST(FuzzModelTest, BlocksWithKnobChangesAllocateNothing)
{
    Model model(rate);
    auto io = sine(0.5, 200.0, 256);
    Ferrox::test::AllocationCounter counter;
    for (int step = 0; step < 18; ++step)
    {
        model.setParameter(1 + step % 8, float(step % 5) / 4.0f);
        runBlock(model, io);
    }
    model.reset();
    runBlock(model, io);
    EXPECT_EQ(counter.getNumAllocations(), 0);
}

//==============================================================================
TEST(FuzzFacadeTest, OutOfRangeIndexesChangeNothing)
{
    Facade facade(rate);
    facade.setParameter(9, 0.9f);
    facade.setParameter(-1, 0.9f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(facade.getModel().parameters[std::size_t(i)].value.load(),
                  facade.getModel().parameters[std::size_t(i)].defaultValue);
    // The facade has a parameter table separate from the model's; values set through the facade
    // are to be read from getModel().
    EXPECT_EQ(facade.parameters[0].index, -1) << "the facade's own table keeps its construction entries";
    EXPECT_EQ(facade.parameters[0].value.load(), 0.5f);
}

TEST(FuzzFacadeTest, StatusBypassesThroughTheModel)
{
    Facade facade(rate);
    const auto dry = sine(0.2, 440.0, 256);
    auto io = dry;

    facade.setParameter(0, 0.0f);
    facade.processBlock(io.data(), io.data(), 256);
    EXPECT_EQ(io, dry);
    EXPECT_FALSE(facade.isBypassed()) << "the facade itself always forwards";

    facade.setParameter(0, 1.0f);
    std::vector<double> out(256);
    facade.processBlock(dry.data(), out.data(), 256);
    EXPECT_NE(out, dry);
    EXPECT_EQ(facade.getModel().parameters[0].value.load(), 1.0f);
}

// The facade's public sampleRate keeps the construction value, so code that needs the current rate
// must ask the model.
TEST(FuzzFacadeTest, RateChangeReachesTheModelOnly)
{
    Facade facade(44100.0f);
    facade.setSampleRate(48000.0f);
    EXPECT_EQ(facade.sampleRate, 44100.0f);
    EXPECT_EQ(facade.getModel().sampleRate, 48000.0f);
    EXPECT_EQ(facade.getModel().getCircuit().getSampleRate(), 48000.0f);
}

// A second instance renders the mono reference because each block advances the circuit state;
// running both calls on one facade would compare different moments.
TEST(FuzzFacadeTest, StereoPathsCarryTheMonoModel)
{
    Facade facade(rate);
    Facade twin(rate);
    const auto in = sine(0.2, 440.0, 128);
    std::vector<double> left(128), right(128), mono(128);
    facade.processMonoToStereo(in.data(), left.data(), right.data(), 128);
    twin.process(in.data(), mono.data(), 128);
    EXPECT_EQ(left, mono);
    EXPECT_EQ(right, mono);
}
} // namespace
