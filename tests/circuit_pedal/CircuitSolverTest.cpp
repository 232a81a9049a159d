#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"

#include "platform/CpuFeatures.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <vector>

namespace
{
using Circuit = FerroxLib::WayHugeSwollenPickleMKIICircuit;

constexpr float rate = 48000.0f;

// The pot resistances the pedal's knobs give after construction.
void applyConstructionKnobs(Circuit& circuit)
{
    circuit.setResistance(Circuit::R6, 54000.996185302734);
    circuit.setResistance(Circuit::R7, 47000.0);
    circuit.setResistance(Circuit::R9, 500001.0);
    circuit.setResistance(Circuit::R10, 1.0);
    circuit.setResistance(Circuit::R16, 47100.0);
}

// Sustain, Clip and Crunch fully up.
void applyFullGainKnobs(Circuit& circuit)
{
    circuit.setResistance(Circuit::R6, 8001.0);
    circuit.setResistance(Circuit::R7, 93000.0);
    circuit.setResistance(Circuit::R9, 1.0);
    circuit.setResistance(Circuit::R10, 500001.0);
    circuit.setResistance(Circuit::R16, 470100.0);
}

std::vector<double> sine(double amplitude, double frequencyHz, int numSamples)
{
    std::vector<double> s(static_cast<std::size_t>(numSamples));
    for (int n = 0; n < numSamples; ++n)
        s[std::size_t(n)] = amplitude * std::sin(2.0 * std::numbers::pi * frequencyHz * n / double(rate));
    return s;
}

std::vector<double> run(Circuit& circuit, const std::vector<double>& input)
{
    std::vector<double> out;
    out.reserve(input.size());
    for (double u : input)
        out.push_back(circuit.solveSample(u));
    return out;
}

void expectOnBiasPoint(const Circuit& circuit)
{
    for (int node = 0; node < Circuit::numNodes; ++node)
    {
        EXPECT_EQ(circuit.getPreviousNodeVoltage(node), Circuit::biasPoint[std::size_t(node)]) << "node " << node;
        EXPECT_EQ(circuit.getNodeVoltageTwoBack(node), Circuit::biasPoint[std::size_t(node)]) << "node " << node;
    }
    for (int c = 0; c < Circuit::numCapacitors; ++c)
        EXPECT_EQ(circuit.getCapacitorCurrent(c), 0.0) << "C" << c + 1;
}
} // namespace

TEST(CircuitSolverTest, BiasPointSolvesTheNodeEquations)
{
    Circuit circuit(rate);
    const auto residuals = circuit.nodeResiduals(Circuit::biasPoint, 0.0);
    for (int r = 0; r < Circuit::numNewtonNodes; ++r)
        EXPECT_LT(std::abs(residuals[std::size_t(r)]), 1.0e-14) << "node " << Circuit::newtonNodes[std::size_t(r)];

    // The residual is a real test of the topology: moving one node by a millivolt must show.
    auto moved = Circuit::biasPoint;
    moved[6] += 1.0e-3;
    EXPECT_GT(std::abs(circuit.nodeResiduals(moved, 0.0)[4]), 1.0e-9);
}

TEST(CircuitSolverTest, StoresResistorsAsConductancesAndOpensAbove100Megohm)
{
    Circuit circuit(rate);
    EXPECT_EQ(circuit.getComponentValue(Circuit::V1), 9.0);
    EXPECT_EQ(circuit.getComponentValue(Circuit::C13), 1.0e-6);
    EXPECT_DOUBLE_EQ(circuit.getComponentValue(Circuit::R1), 1.0 / 33.0e3);
    circuit.setResistance(Circuit::R16, 2.0e8);
    EXPECT_EQ(circuit.getComponentValue(Circuit::R16), 0.0);
    circuit.setResistance(Circuit::R16, 1.0e8);
    EXPECT_DOUBLE_EQ(circuit.getComponentValue(Circuit::R16), 1.0e-8);
    circuit.setResistance(Circuit::C1, 5.0); // not a resistor: refused
    EXPECT_EQ(circuit.getComponentValue(Circuit::C1), 470.0e-12);
}

TEST(CircuitSolverTest, SilenceStaysOnTheBiasPointInOneIterationPerSample)
{
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    for (int n = 0; n < 48000; ++n)
    {
        const double out = circuit.solveSample(0.0);
        ASSERT_LT(std::abs(out), 2.5e-10) << "sample " << n; // the bias point holds to about 1e-16 A
    }
    const auto& stats = circuit.getStatistics();
    EXPECT_EQ(stats.iterations, 48000u);
    EXPECT_EQ(stats.restarts, 0u);
    EXPECT_EQ(stats.giveUps, 0u);
    EXPECT_EQ(stats.stalls, 0u);
}

TEST(CircuitSolverTest, SineOracleOnTheTwentiethPeriod)
{
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    const auto out = run(circuit, sine(0.1, 1000.0, 20 * 48));

    const auto period20 = out.begin() + 19 * 48;
    const auto [lowest, highest] = std::minmax_element(period20, out.end());
    EXPECT_GT(*lowest, -1.4228 - 1.0e-4);
    EXPECT_LT(*lowest, -1.4228 + 5.0e-3);
    EXPECT_LT(*highest, 1.4245 + 1.0e-4);
    EXPECT_GT(*highest, 1.4245 - 5.0e-3);
    EXPECT_EQ(circuit.getStatistics().restarts, 0u);
    EXPECT_EQ(circuit.getStatistics().giveUps, 0u);
}

TEST(CircuitSolverTest, ConstantInputDecaysBackToZeroVoltsAndStaysThere)
{
    // C13 blocks direct current into R21. The stall guard must not take the silent output for a stuck circuit:
    // a restart would replay the input step every few hundred milliseconds.
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    const auto out = run(circuit, std::vector<double>(72000, 0.05));
    const auto loudest =
        std::max_element(out.begin(), out.begin() + 4800, [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(*loudest), 0.5);
    const auto lastHalfSecond =
        std::max_element(out.end() - 24000, out.end(), [](double a, double b) { return std::abs(a) < std::abs(b); });
    EXPECT_LT(std::abs(*lastHalfSecond), 1.0e-4); // the diode-coupled capacitors settle over seconds
    EXPECT_EQ(circuit.getStatistics().stalls, 0u);
    EXPECT_EQ(circuit.getStatistics().giveUps, 0u);
}

TEST(CircuitSolverTest, NonFiniteInputGivesUpAndTheNextSamplesMatchAFreshCircuit)
{
    for (double bad : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity() })
    {
        Circuit circuit(rate);
        applyConstructionKnobs(circuit);
        run(circuit, sine(0.3, 440.0, 480));

        EXPECT_EQ(circuit.solveSample(bad), 0.0);
        EXPECT_EQ(circuit.getStatistics().giveUps, 1u);
        expectOnBiasPoint(circuit);

        // Back on the bias point with cleared histories, the circuit is a fresh one to its output.
        Circuit fresh(rate);
        applyConstructionKnobs(fresh);
        const auto after = sine(0.3, 440.0, 960);
        const auto recovered = run(circuit, after);
        const auto reference = run(fresh, after);
        ASSERT_EQ(recovered, reference);
        for (double s : recovered)
            ASSERT_TRUE(std::isfinite(s));
    }
}

TEST(CircuitSolverTest, InputBeyondTheDevicesGivesUpAfterEveryAttempt)
{
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    run(circuit, sine(0.3, 440.0, 100));

    // The base exponentials overflow: every step is non-finite, so all 21 + 41 + 81 + 161 + 1 iterations run.
    EXPECT_EQ(circuit.solveSample(1.0e6), 0.0);
    EXPECT_EQ(circuit.getIterationCount(), 305.0);
    EXPECT_EQ(circuit.getStatistics().restarts, 4u);
    EXPECT_EQ(circuit.getStatistics().giveUps, 1u);
    expectOnBiasPoint(circuit);

    // The next sample starts from the bias point: its prediction is the bias point, so silence converges at once
    // and the count carried over keeps the stall guard off.
    const auto iterationsBefore = circuit.getStatistics().iterations;
    EXPECT_LT(std::abs(circuit.solveSample(0.0)), 1.0e-10);
    EXPECT_EQ(circuit.getStatistics().iterations, iterationsBefore + 1);
    EXPECT_EQ(circuit.getStatistics().stalls, 0u);
    EXPECT_EQ(circuit.getIterationCount(), 0.0);
}

TEST(CircuitSolverTest, StallGuardRestartsACircuitWithoutOutputUnderALiveInput)
{
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    // Live and moving for the guard, far too small to give 1 uV out.
    const double tiny[] = { 2.0e-9, 4.0e-9, 6.0e-9, 8.0e-9, 1.0e-8 };
    EXPECT_LT(std::abs(circuit.solveSample(tiny[0])), 1.0e-6);
    EXPECT_LT(std::abs(circuit.solveSample(tiny[1])), 1.0e-6);
    EXPECT_EQ(circuit.getStatistics().stalls, 0u);

    EXPECT_EQ(circuit.solveSample(tiny[2]), 0.0);
    EXPECT_EQ(circuit.getStatistics().stalls, 1u);
    EXPECT_EQ(circuit.getIterationCount(), 0.0);
    expectOnBiasPoint(circuit);

    // The restore cleared the input history, so the guard needs three more live samples.
    circuit.solveSample(tiny[3]);
    circuit.solveSample(tiny[4]);
    EXPECT_EQ(circuit.getStatistics().stalls, 1u);
}

TEST(CircuitSolverTest, RateChangeTakesEffectAtTheNextSampleOnTheRunningHistories)
{
    Circuit a(rate), b(rate);
    applyConstructionKnobs(a);
    applyConstructionKnobs(b);
    const auto signal = sine(0.2, 700.0, 400);
    EXPECT_EQ(run(a, signal), run(b, signal));

    b.setSampleRate(96000.0f);
    for (int node = 0; node < Circuit::numNodes; ++node)
        EXPECT_EQ(a.getPreviousNodeVoltage(node), b.getPreviousNodeVoltage(node));
    const double atOldRate = a.solveSample(0.2);
    const double atNewRate = b.solveSample(0.2);
    EXPECT_TRUE(std::isfinite(atNewRate));
    EXPECT_NE(atOldRate, atNewRate);
}

TEST(CircuitSolverTest, InstancesAreIndependentAndRunsReproducible)
{
    // Interleaving two circuits on different signals changes neither, restarts included: nothing is shared but
    // the constant device models, and a restart draws on nothing but the circuit's own history.
    const auto loud = sine(3.0, 110.0, 4000);
    const auto quiet = sine(0.05, 1300.0, 4000);

    Circuit aloneLoud(rate), aloneQuiet(rate);
    applyFullGainKnobs(aloneLoud);
    const auto referenceLoud = run(aloneLoud, loud);
    const auto referenceQuiet = run(aloneQuiet, quiet);
    EXPECT_GT(aloneLoud.getStatistics().restarts, 0u);

    Circuit a(rate), b(rate);
    applyFullGainKnobs(a);
    std::vector<double> outA, outB;
    for (std::size_t n = 0; n < loud.size(); ++n)
    {
        outA.push_back(a.solveSample(loud[n]));
        outB.push_back(b.solveSample(quiet[n]));
    }
    EXPECT_EQ(outA, referenceLoud);
    EXPECT_EQ(outB, referenceQuiet);
    EXPECT_EQ(a.getStatistics().restarts, aloneLoud.getStatistics().restarts);
}

TEST(CircuitSolverTest, SolvingAllocatesNothing)
{
    Circuit circuit(rate);
    applyConstructionKnobs(circuit);
    const auto signal = sine(1.5, 220.0, 2000);
    double sum = 0.0;
    {
        Ferrox::test::AllocationCounter counter;
        for (double u : signal)
            sum += circuit.solveSample(u);
        sum += circuit.solveSample(std::numeric_limits<double>::quiet_NaN());
        sum += circuit.solveSample(1.0e6);
        EXPECT_EQ(counter.getNumAllocations(), 0);
    }
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(CircuitSolverTest, LoudInputStaysFiniteAndWithinTheSupply)
{
    for (auto knobs : { applyConstructionKnobs, applyFullGainKnobs })
    {
        Circuit circuit(rate);
        knobs(circuit);
        for (double amplitude : { 0.5, 2.0, 5.0 })
            for (double out : run(circuit, sine(amplitude, 82.0, 4800)))
            {
                ASSERT_TRUE(std::isfinite(out));
                ASSERT_LT(std::abs(out), 9.0);
            }
    }
}

TEST(CircuitSolverTest, ConvergesAtTheChainsRatesUpToFourTimesOversampled)
{
    // The amp core runs the pedal inside its oversampler, so rates up to 4 x 48 kHz matter.
    for (float fs : { 44100.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        Circuit circuit(fs);
        applyFullGainKnobs(circuit);
        for (int n = 0; n < int(fs) / 10; ++n)
            ASSERT_LT(std::abs(circuit.solveSample(0.0)), 1.0e-9) << fs;
        for (int n = 0; n < int(fs) / 10; ++n)
        {
            const double out = circuit.solveSample(2.0 * std::sin(2.0 * std::numbers::pi * 196.0 * n / double(fs)));
            ASSERT_TRUE(std::isfinite(out)) << fs;
            ASSERT_LT(std::abs(out), 9.0) << fs;
        }
        EXPECT_EQ(circuit.getStatistics().giveUps, 0u) << fs;
        EXPECT_EQ(circuit.getStatistics().stalls, 0u) << fs;
    }
}

TEST(CircuitSolverTest, ReusesFactorsWhileTheDevicesBarelyMoveAndRefactorisesAfterAKnobChange)
{
    constexpr float oversampledRate = 192000.0f;
    Circuit circuit(oversampledRate);
    applyConstructionKnobs(circuit);
    const auto input = [&](int n) { return 0.2 * std::sin(2.0 * std::numbers::pi * 196.0 * n / double(oversampledRate)); };
    int n = 0;
    for (; n < 9600; ++n)
        circuit.solveSample(input(n));
    const auto& stats = circuit.getStatistics();
    EXPECT_LT(stats.factorisations, stats.iterations / 2);
    EXPECT_GT(stats.factorisations, 0u);

    // A pot moved by one ohm leaves the devices' slopes where they were, so the old factors would still fit them:
    // the change must throw them away all the same.
    for (double ohms : { 54001.996185302734, 54000.996185302734 })
    {
        circuit.setResistance(Circuit::R6, ohms);
        const auto factorisations = stats.factorisations;
        const auto iterations = stats.iterations;
        EXPECT_TRUE(std::isfinite(circuit.solveSample(input(n++))));
        EXPECT_EQ(stats.iterations, iterations + 1) << ohms;
        EXPECT_EQ(stats.factorisations, factorisations + 1) << ohms;
    }
}

TEST(CircuitSolverTest, FourWideKernelsGiveTheBitsAndStateOfTheTwoWideForms)
{
    if (!Ferrox::hasAvx2AndFma())
        GTEST_SKIP() << "no AVX2: both circuits would take the two-wide forms";

    // Slow and fast, quiet and loud, at the host's rate and oversampled: chord steps, restarts, give-ups, a knob change
    // and a NaN input on the way. Every sample and the whole state must match.
    struct Case
    {
        float rate;
        void (*knobs)(Circuit&);
        double amplitude;
        double frequencyHz; // at 48 kHz; a higher rate plays it lower
    };
    const Case cases[] = { { 192000.0f, applyConstructionKnobs, 0.3, 49.0 },
                           { 192000.0f, applyFullGainKnobs, 3.0, 49.0 },
                           { 48000.0f, applyFullGainKnobs, 1.0, 196.0 },
                           { 96000.0f, applyConstructionKnobs, 6.0, 196.0 } };
    for (const auto& c : cases)
    {
        Circuit wide(c.rate), narrow(c.rate);
        narrow.useFourWideKernels(false);
        for (Circuit* circuit : { &wide, &narrow })
            c.knobs(*circuit);
        auto input = sine(c.amplitude, c.frequencyHz, 6000);
        input[4000] = std::numeric_limits<double>::quiet_NaN();
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            if (n == 3000)
                for (Circuit* circuit : { &wide, &narrow })
                    circuit->setResistance(Circuit::R16, 150000.0);
            const double a = wide.solveSample(input[n]);
            const double b = narrow.solveSample(input[n]);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "rate " << c.rate << ", sample " << n;
        }
        EXPECT_TRUE(wide.hasStateOf(narrow)) << c.rate;
        EXPECT_EQ(wide.getStatistics().iterations, narrow.getStatistics().iterations) << c.rate;
        EXPECT_EQ(wide.getStatistics().factorisations, narrow.getStatistics().factorisations) << c.rate;
        EXPECT_EQ(wide.getStatistics().restarts, narrow.getStatistics().restarts) << c.rate;
        EXPECT_EQ(wide.getStatistics().giveUps, narrow.getStatistics().giveUps) << c.rate;

        const auto residualsWide = wide.nodeResiduals(Circuit::biasPoint, 0.01);
        const auto residualsNarrow = narrow.nodeResiduals(Circuit::biasPoint, 0.01);
        EXPECT_EQ(std::memcmp(residualsWide.data(), residualsNarrow.data(), sizeof residualsWide), 0) << c.rate;
    }
}
