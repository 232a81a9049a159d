/*
 * Compares the digital response of each tone stack with a node-by-node solution of the circuit it
 * models. The table crosses the stacks with three sample rates; each row makes one filter, steps
 * it through the knob settings and builds a matching network for each. Both responses are taken at
 * the same points between 20 Hz and 20 kHz, with the network evaluated at the warped frequency,
 * and compared as complex numbers. The pot laws and component values are written out again here,
 * so a change to a stack's circuit has to be made in both places.
 */
#include "dsp/FilterResponse.h"
#include "models/NodalNetwork.h"
#include "models/StackUnderTest.h"
#include "models/pedals/PedalToneCircuits.h"
#include "models/tonestacks/AmpTonestacks.h"
#include "models/tonestacks/BaxandallTonestack.h"
#include "models/tonestacks/FMVTonestack.h"
#include "models/tonestacks/PVTonestack.h"
#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

// Every stack given as a network is compared, at a table of knob settings (a fixed seed, the centre and the
// two ends), with the same network solved here node by node: the digital response at w must equal the
// network's at the analog frequency 2 fs tan(w / 2) in magnitude and phase.

namespace
{

using Ferrox::test::FilterUnderTest;
using Ferrox::test::makeUnderTest;
using Ferrox::test::NetworkCase;
using Ferrox::test::NodalNetwork;
using Knobs = std::vector<float>;

// The pot laws, restated: single precision, fractions clamped to 0.005 .. 0.995.
float clampFraction(float x)
{
    return std::max(std::min(x, 0.995f), 0.005f);
}
float linear(float p)
{
    return clampFraction(p);
}
float audio(float p)
{
    // Position 0.5 gives 0.5 / 3.25, about 0.154, and position 1 gives 1, clamped to 0.995.
    return clampFraction(p / (5.5f - 4.5f * p));
}
float knee(float p, float k)
{
    // Two straight lines that meet at k in the middle. With k = 0.15, position 0.25 gives 0.075
    // and position 0.75 gives 0.15 + 2 * 0.85 * 0.25 = 0.575.
    return clampFraction(p <= 0.5f ? 2.0f * p * k : k + 2.0f * (1.0f - k) * (p - 0.5f));
}

/** Split pot: upper leg from top to wiper, lower leg from wiper to bottom. */
void pot(NodalNetwork& n, const char* top, const char* wiper, const char* bottom, double ohms, float fraction)
{
    // The fraction belongs to the lower leg, so turning up moves the wiper towards top. The tapers
    // keep it within 0.005 to 0.995, and therefore neither leg ever reaches zero ohms.
    n.resistor(top, wiper, (1.0f - fraction) * ohms).resistor(wiper, bottom, fraction * ohms);
}

struct CoreValues
{
    // Ohms and farads, in the order in which the callers' brace lists fill them. The middle pot is
    // no field because core fixes it at 25 kOhm.
    double trebleCap, slope, treblePot, bassCap, middleCap, bassPot;
};

/** The three-knob core: bass pot in series with the middle pot's upper leg (through node k). */
NodalNetwork core(const CoreValues& c, double rs, float b, float m, float t)
{
    NodalNetwork n;
    // rs is 0 in half of the cases that use this core, so the network has to accept a resistor of
    // zero ohms as a plain connection.
    n.resistor("src", "in", rs).capacitor("in", "t", c.trebleCap).resistor("in", "s", c.slope);
    pot(n, "t", "w", "b", c.treblePot, t);
    n.capacitor("s", "b", c.bassCap).capacitor("s", "m", c.middleCap);
    // The bass pot works as a variable resistor: at the centre of an audio taper, 1 MOhm leaves
    // about 154 kOhm between b and k. The treble wiper w is left unloaded, and callers add what
    // follows it.
    n.resistor("b", "k", b * c.bassPot).resistor("k", "m", (1.0f - m) * 25e3).resistor("m", "gnd", m * 25e3);
    return n;
}

struct FMVValues
{
    // The rows of the table below fill these fields by position, so a field inserted or moved here
    // shifts the values in each row.
    double rsrc, rin, cin, rslope, ptreble, pbass, pmid, rshunt, pvolume, ctreble, cbass, cmid;
};

NodalNetwork fmvNetwork(int variant, const Knobs& k)
{
    // Indexed by variant. The empty row at 5 keeps 6 and 7 in their places and is never requested.
    // Where cin is 1e-15, its corner with 10 MOhm lies near 16 MHz, so that branch hardly loads
    // the audio band; row 4 has a real one with 33 kOhm and 10 nF.
    static const FMVValues table[] = {
        { 0, 10e6, 1e-15, 56e3, 250e3, 1e6, 25e3, 1e9, 1e6, 250e-12, 22e-9, 22e-9 },
        { 0, 10e6, 1e-15, 33e3, 220e3, 1e6, 22e3, 1e9, 1e6, 470e-12, 22e-9, 22e-9 },
        { 0, 10e6, 1e-15, 100e3, 1e6, 1e6, 22e3, 1e9, 1e6, 50e-12, 22e-9, 22e-9 },
        { 0, 10e6, 1e-15, 33e3, 500e3, 1e6, 25e3, 270e3, 500e3, 270e-12, 44e-9, 22e-9 },
        { 43e3, 33e3, 10e-9, 47e3, 250e3, 1e6, 25e3, 1e9, 1e6, 470e-12, 22e-9, 22e-9 },
        {},
        { 0, 10e6, 1e-15, 33e3, 220e3, 1e6, 25e3, 1e9, 1e6, 510e-12, 22e-9, 22e-9 },
        { 0, 10e6, 1e-15, 39e3, 220e3, 1e6, 22e3, 1e9, 1e6, 560e-12, 22e-9, 22e-9 },
    };
    const auto& c = table[variant];
    // Variant 3 alone has an audio taper on treble; the other variants use a linear one.
    const float b = audio(k[0]), m = linear(k[1]), t = variant == 3 ? audio(k[2]) : linear(k[2]), v = audio(k[3]);

    NodalNetwork n;
    n.resistor("src", "n", c.rsrc).resistor("n", "i", c.rin).capacitor("i", "gnd", c.cin);
    n.capacitor("n", "d", c.ctreble);
    pot(n, "d", "t", "b", c.ptreble, t);
    // The shunt lies across the whole treble pot. At 1e9 ohms it is as good as open, while the 270
    // kOhm of variant 3 clearly lowers the pot's resistance.
    n.resistor("t", "b", c.rshunt).resistor("n", "a", c.rslope);
    n.capacitor("a", "b", c.cbass).capacitor("a", "m", c.cmid);

    if (variant == 2)
    {
        // The middle pot's lower leg continues the bass pot's lower leg; 10 kOhm shunts both.
        n.resistor("b", "m", b * c.pbass);
        // With bass and middle at the centre, 846 kOhm plus 11 kOhm lie in parallel with the 10
        // kOhm shunt, leaving about 9.9 kOhm from m to ground.
        n.resistor("m", "j", (1.0f - b) * c.pbass).resistor("j", "gnd", m * c.pmid).resistor("m", "gnd", 10e3);
    }
    else
    {
        n.resistor("b", "k", b * c.pbass).resistor("k", "m", (1.0f - m) * c.pmid).resistor("m", "gnd", m * c.pmid);
    }

    pot(n, "t", "out", "gnd", c.pvolume, v);
    return n;
}

NodalNetwork baxandallNetwork(const Knobs& k)
{
    const float b = audio(k[0]), m = linear(k[1]), t = audio(k[2]), v = audio(k[3]);
    NodalNetwork n;
    n.resistor("src", "bt", 220e3);
    pot(n, "bt", "x", "bb", 1e6, b);
    n.capacitor("bt", "x", 1e-9).capacitor("x", "bb", 10e-9).resistor("bb", "m", 22e3);
    // The middle pot is a plain variable resistor from m to ground. As the bass branch and the
    // treble branch both end at m, it raises or lowers the foot of the two together. They also
    // meet at u, the treble wiper, which feeds the volume pot.
    n.resistor("m", "gnd", m * 25e3).resistor("x", "u", 120e3);
    n.capacitor("src", "tt", 47e-12);
    pot(n, "tt", "u", "tb", 1e6, t);
    n.capacitor("tb", "m", 470e-12);
    pot(n, "u", "out", "gnd", 1e6, v);
    return n;
}

NodalNetwork pvNetwork(const Knobs& k)
{
    const float b = audio(k[0]), m = linear(k[1]), t = linear(k[2]), v = audio(k[3]);
    NodalNetwork n;
    n.resistor("src", "in", 470000).resistor("in", "gnd", 33000.01).resistor("in", "y", 47000.01);
    n.capacitor("y", "gnd", 10e-9).capacitor("in", "t", 470e-12).resistor("in", "s", 47000.01);
    pot(n, "t", "w", "b", 240000, t);
    n.capacitor("s", "b", 22e-9).resistor("b", "k", 1e6 * b);
    pot(n, "k", "m", "gnd", 51000, m);
    // This resistor lies across the entire middle pot, not just one leg: 51 kOhm and 47 kOhm in
    // parallel give about 24.5 kOhm from k to ground at any middle setting.
    n.capacitor("s", "m", 22e-9).resistor("k", "gnd", 47000.01);
    pot(n, "w", "out", "gnd", 1e6, v);
    // Loads the volume wiper, so it sits in parallel with the pot's lower leg and matters most
    // with the volume turned up.
    n.resistor("out", "gnd", 2.2e6);
    return n;
}

std::vector<NetworkCase> networkCases()
{
    std::vector<NetworkCase> cases;

    // Variant 5 is left out because its row in the network table is empty. The lambdas capture
    // variant by value, since they run long after this loop has ended.
    for (int variant : { 0, 1, 2, 3, 4, 6, 7 })
        cases.push_back({ "FMVVariant" + std::to_string(variant), 4,
                          [variant](float rate)
                          {
                              // Wrapped by hand because the variant is set by a call after
                              // construction, while makeUnderTest only forwards constructor
                              // arguments.
                              auto f = std::make_unique<Ferrox::FMVTonestack>(rate);
                              f->setComponentValues(variant);
                              return std::make_unique<Ferrox::test::FilterAdapter<Ferrox::FMVTonestack>>(std::move(f));
                          },
                          [variant](const Knobs& k) { return fmvNetwork(variant, k); } });

    cases.push_back({ "Baxandall", 4, [](float rate) { return makeUnderTest<Ferrox::BaxandallTonestack>(rate); },
                      baxandallNetwork });
    cases.push_back({ "PV", 4, [](float rate) { return makeUnderTest<Ferrox::PVTonestack>(rate); }, pvNetwork });

    for (double rs : { 0.0, 4700.0 })
    {
        // The suffix keeps the two cases of a stack apart, as test names have to be unique.
        const std::string suffix = rs == 0.0 ? "" : "WithSourceResistance";
        cases.push_back({ "FenderTwin" + suffix, 5,
                          [rs](float rate) { return makeUnderTest<Ferrox::FenderTwinTonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              // The case lists five knobs, but the network reads only k[0] to
                              // k[3]. The filter still receives the fifth at each setting, so the
                              // match also shows that it leaves this response alone.
                              const float b = knee(k[0], 0.15f), m = linear(k[1]), t = knee(k[2], 0.3f);
                              NodalNetwork n;
                              n.resistor("src", "in", rs).capacitor("in", "t", 250e-12).resistor("in", "s", 100e3);
                              pot(n, "t", "w", "b", 250e3, t);
                              n.capacitor("s", "b", 100e-9).resistor("b", "m", b * 250e3);
                              n.capacitor("s", "m", 47e-9).resistor("m", "gnd", m * 10e3);
                              pot(n, "w", "out", "gnd", 1e6, knee(k[3], 0.15f));
                              n.capacitor("w", "out", 120e-12);
                              return n;
                          } });
        cases.push_back({ "MarshallJTM45" + suffix, 3,
                          [rs](float rate) { return makeUnderTest<Ferrox::MarshallJTM45Tonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              auto n = core({ 270e-12, 56000.01, 250e3, 22e-9, 22e-9, 1e6 }, rs, audio(k[0]),
                                            linear(k[1]), linear(k[2]));
                              // The load hangs on the treble wiper and there is no volume pot, so
                              // the case names w as its output node in place of the default.
                              n.resistor("w", "gnd", 2000000.1);
                              return n;
                          },
                          "w" });
        cases.push_back({ "MarshallSL100" + suffix, 3,
                          [rs](float rate) { return makeUnderTest<Ferrox::MarshallSL100Tonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              auto n = core({ 500e-12, 33000, 250e3, 22e-9, 22e-9, 1e6 }, rs, audio(k[0]), linear(k[1]),
                                            linear(k[2]));
                              n.resistor("w", "gnd", 2000000.1);
                              return n;
                          },
                          "w" });
        cases.push_back(
            { "OrangeRockerverbClean" + suffix, 2,
              [rs](float rate) { return makeUnderTest<Ferrox::OrangeRockerverbCleanTonestack>(rs, rate); },
              [rs](const Knobs& k)
              {
                  const float b = audio(k[0]), t = linear(k[1]);
                  NodalNetwork n;
                  n.resistor("src", "in", rs).capacitor("in", "t", 56e-12).resistor("in", "s", 100000.01);
                  pot(n, "t", "w", "b", 250e3, t);
                  n.capacitor("s", "b", 22e-9).capacitor("s", "m", 22e-9);
                  // Here both legs of the bass pot are in use, with m as the wiper and 6.8 kOhm
                  // across the lower one. At the centre the lower leg's 211.5 kOhm shrinks to
                  // about 6.6 kOhm.
                  n.resistor("b", "m", b * 250e3).resistor("m", "gnd", (1.0f - b) * 250e3);
                  n.resistor("m", "gnd", 6800).resistor("w", "out", 220000.01).resistor("out", "gnd", 320000.01);
                  return n;
              } });
        cases.push_back({ "OrangeRockerverbDirty" + suffix, 4,
                          [rs](float rate) { return makeUnderTest<Ferrox::OrangeRockerverbDirtyTonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              auto n = core({ 560e-12, 39000.01, 250e3, 22e-9, 22e-9, 500e3 }, rs, audio(k[0]),
                                            linear(k[1]), linear(k[2]));
                              // The volume wiper v is not the output: a series resistor and a load
                              // follow, so the pot sees about 650 kOhm from its wiper to ground.
                              pot(n, "w", "v", "gnd", 500e3, audio(k[3]));
                              n.resistor("v", "out", 470000.01).resistor("out", "gnd", 180000.01);
                              return n;
                          } });
        cases.push_back({ "MesaDualRectifierRed" + suffix, 5,
                          [rs](float rate)
                          { return makeUnderTest<Ferrox::MesaDualRectifier2ChRedTonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              auto n = core({ 680e-12, 47000.1, 220e3, 20e-9, 20e-9, 1e6 }, rs, knee(k[0], 0.1f),
                                            linear(k[1]), linear(k[2]));
                              // The volume is k[4], and k[3] sets the series resistance in front
                              // of the 3 nF capacitor. At its centre that is 22 kOhm + 10 kOhm,
                              // which with 3 nF puts the corner near 1.66 kHz.
                              pot(n, "w", "out", "gnd", 1e6, audio(k[4]));
                              n.resistor("w", "x0", 22000).resistor("x0", "x", knee(k[3], 0.1f) * 100e3);
                              n.capacitor("x", "gnd", 3e-9);
                              return n;
                          } });
        cases.push_back(
            { "MesaDualRectifierOrange" + suffix, 6,
              [rs](float rate) { return makeUnderTest<Ferrox::MesaDualRectifier2ChOrangeTonestack>(rs, rate); },
              [rs](const Knobs& k)
              {
                  auto n = core({ 500e-12, 47000.1, 220e3, 20e-9, 20e-9, 1e6 }, rs, knee(k[0], 0.1f), linear(k[1]),
                                linear(k[2]));
                  pot(n, "w", "out", "gnd", 1e6, knee(k[3], 0.1f));
                  // k[4] and k[5] act as switches that turn on at 0.5, so the centre setting
                  // counts as on. The bypass joins w and out through 1 ohm instead of a nearly
                  // open 9.99e8, and it also overrides k[4]: the 122 kOhm path applies only with
                  // the bypass off.
                  const bool bypass = k[5] >= 0.5f;
                  n.resistor("w", "out", bypass ? 1.0 : 9.99e8);
                  n.resistor("w", "x", (!bypass && k[4] >= 0.5f) ? 122000 : 22000).capacitor("x", "gnd", 3e-9);
                  return n;
              } });
        cases.push_back({ "SoldanoSLO100" + suffix, 6,
                          [rs](float rate) { return makeUnderTest<Ferrox::SoldanoSLO100Tonestack>(rs, rate); },
                          [rs](const Knobs& k)
                          {
                              auto n = core({ 470e-12, 47000.01, 250e3, 22e-9, 22e-9, 1e6 }, rs, knee(k[0], 0.1f),
                                            linear(k[1]), linear(k[2]));
                              n.resistor("w", "gnd", 1000000.01);
                              // k[5] selects which knob is the volume: k[4] from 0.5 upwards, k[3]
                              // below. The knob not selected must have no effect, since it never
                              // enters the network.
                              pot(n, "w", "out", "gnd", 1e6, knee(k[5] >= 0.5f ? k[4] : k[3], 0.1f));
                              n.resistor("out", "gnd", 2255572.348827);
                              n.resistor("out", "x1", 62259.98142702).capacitor("x1", "gnd", 48.23739134022e-12);
                              n.resistor("out", "x2", 18719.43774417).capacitor("x2", "gnd", 3.955887172047e-12);
                              return n;
                          } });
    }

    return cases;
}

struct Row
{
    std::string name;
    NetworkCase stack;
    float sampleRate;
};

std::vector<Row> rows()
{
    std::vector<Row> table;

    // Each combination gets a name such as PVAt48000, which tells in a failure report both the
    // stack and the rate.
    for (const auto& stack : networkCases())
        for (float rate : { 44100.0f, 48000.0f, 96000.0f })
            table.push_back({ stack.name + "At" + std::to_string(static_cast<int>(rate)), stack, rate });

    return table;
}

/** The centre, both ends and eight random settings (fixed seed) of every knob of a stack. */
std::vector<Knobs> knobSettings(int numParameters)
{
    std::vector<Knobs> settings { Knobs(static_cast<std::size_t>(numParameters), 0.5f),
                                  Knobs(static_cast<std::size_t>(numParameters), 0.0f),
                                  Knobs(static_cast<std::size_t>(numParameters), 1.0f) };
    // Seeded anew on each call, so stacks with equally many knobs get the same settings and a
    // failure can be repeated.
    std::mt19937 random(20261227u);
    std::uniform_real_distribution<float> position(0.0f, 1.0f);

    for (int i = 0; i < 8; ++i)
    {
        Knobs knobs;

        for (int p = 0; p < numParameters; ++p)
            knobs.push_back(position(random));

        settings.push_back(knobs);
    }

    return settings;
}

class TonestackNetworkTest : public testing::TestWithParam<Row>
{
};

TEST_P(TonestackNetworkTest, DigitalResponseMatchesTheNodalSolutionOfTheNetwork)
{
    const auto& row = GetParam();
    // One filter goes through all settings of a row in turn, so a coefficient left over from the
    // previous setting would show as a mismatch.
    auto filter = row.stack.make(row.sampleRate);

    for (const auto& knobs : knobSettings(row.stack.numParameters))
    {
        for (int p = 0; p < row.stack.numParameters; ++p)
            filter->setParameter(p, knobs[static_cast<std::size_t>(p)]);

        const auto network = row.stack.network(knobs);
        const auto a = filter->digitalDenominator();
        const auto b = filter->digitalNumerator();

        std::vector<std::complex<double>> expected, actual;
        double peak = 0.0;

        // Steps of a ratio of 1.25 give 31 points, the last near 16.2 kHz, which stays below half
        // of even the lowest sample rate.
        for (double hz = 20.0; hz < 20000.0; hz *= 1.25)
        {
            // The bilinear transform compresses the frequency axis, so the network is asked at the
            // frequency that lands on w: at 44.1 kHz, a digital 10 kHz corresponds to about 12.1
            // kHz in the circuit.
            const double w = Ferrox::test::radiansPerSample(hz, row.sampleRate);
            expected.push_back(
                network.response(row.stack.outputNode, Ferrox::test::bilinearAnalogFrequency(w, row.sampleRate)));
            actual.push_back(Ferrox::test::digitalResponse(a.data(), b.data(), filter->order(), w));
            peak = std::max(peak, std::abs(expected.back()));
        }

        // A network with no output at all would make the scale below zero and the ratio
        // meaningless, so the test stops here first.
        ASSERT_GT(peak, 0.0);

        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            // Complex difference: magnitude and phase at once; deep notches are judged against the peak.
            const double scale = std::max(std::abs(expected[i]), 1e-3 * peak);
            // With a peak of 0.5 and a notch at 1e-5, the scale is 5e-4 and the allowed error
            // 5e-10. Measured against the notch itself the limit would be 1e-11, which rounding
            // alone could exceed.
            EXPECT_LT(std::abs(actual[i] - expected[i]) / scale, 1e-6)
                << "knobs " << testing::PrintToString(knobs) << " point " << i << ": |H| " << std::abs(actual[i])
                << " vs " << std::abs(expected[i]) << ", phase " << std::arg(actual[i]) << " vs "
                << std::arg(expected[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Stacks, TonestackNetworkTest, testing::ValuesIn(rows()), rowName);

} // namespace
