/*
 * Turns knob positions of several pedals into analog transfer functions and hands them to the IIR
 * filter base class. Each computeCoefficients() follows one path: knob positions pass through a
 * limit or taper, the results become the resistances of the pot's legs, and these fill A
 * (denominator) and B (numerator) in ascending powers of s. updateCoefficients() runs last,
 * because the new polynomials take effect only through it. Each constructor runs this path once,
 * so a later change to a knob or load resistance counts only after computeCoefficients() runs
 * again. Helpers in the anonymous namespace serve circuits that share legs or polynomials.
 */
#include "models/pedals/PedalToneCircuits.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <array>

namespace Ferrox
{

namespace
{

/** A position limited to 0..1 and then to 0.005 .. 0.995. */
float limited(float x) noexcept
{
    // The inner limit brings the position into 0..1, then the clamp keeps it off both end stops.
    // Both legs of a pot therefore stay above zero: a 100 kOhm track never has a leg below about
    // 500 Ohm, and products of two legs such as Ta * Tb do not vanish.
    return clampPotFraction(limitPosition(x, 0.0f, 1.0f));
}

/** A position limited to 0..1 only (circuits that use the raw value). */
float raw(float x) noexcept
{
    // A leg derived from this value can reach 0 Ohm at an end stop, so a circuit that uses it
    // needs fixed series resistors or a denominator that survives a zero leg.
    return limitPosition(x, 0.0f, 1.0f);
}

/** Two-slope law: 2 x k up to the middle, k + slope (x - 0.5) above. */
float twoSlopeTaper(float x, float k, float slope) noexcept
{
    // Both branches give k at x = 0.5, so the curve has no jump there. It reaches 1 at full travel
    // only if slope = 2 (1 - k): with k = 0.3 and slope 1.4, x = 0.25 gives 0.15, x = 0.5 gives
    // 0.3 and x = 1 gives 0.3 + 0.7 = 1. Change k and slope together.
    return x <= 0.5f ? 2.0f * x * k : k + slope * (x - 0.5f);
}

// Resistances in ohms shared by the two Precision Drive filters. They are filled by position in a
// braced list and unpacked by position with structured bindings; as all are double, a changed
// order would still compile and silently swap legs.
struct PrecisionDriveLegs
{
    double Ta, Tb, Va, Vb, Rc;
};

// Splits a 5 kOhm tone pot and a 100 kOhm level pot at their limited positions. Tone 0.5 gives Ta
// = Tb = 2500, and level 0.005 gives Va = 500 and Vb = 99500. Ta + Tb and Va + Vb stay at the full
// track value apart from float rounding. The load sits behind a fixed 1 kOhm, so Rc is at least
// 1000 for any load that is not negative.
PrecisionDriveLegs precisionDriveLegs(float tone, float level, double loadResistance) noexcept
{
    const float t = limited(tone);
    const float v = limited(level);
    return { 5000.0 * t, 5000.0 * (1.0f - t), 100000.0 * v, 100000.0 * (1.0f - v), loadResistance + 1000.0 };
}

// Legs for the two OD808 filters, with the same dependence on member order as PrecisionDriveLegs.
// Bp is already a parallel combination and Bb already includes a series resistor, so Bp + Bb is
// not constant as the knob turns.
struct OD808Legs
{
    double Ta, Tb, Bp, Bb, Rc;
};

// The tone position is bent by the S-curve and not limited to 0.005 .. 0.995, while balance is
// limited.
OD808Legs od808Legs(float tone, float balance, double loadResistance) noexcept
{
    const float t = sCurveTaper(raw(tone), 6.0f);
    const float c = limited(balance);
    // The upper leg has 100 kOhm in parallel, and the lower leg has 1 kOhm in series. At balance
    // 0.5, upper is 50000, Bp is 50000 * 100000 / 150000 = 33333 and Bb is 51000. The added 100000
    // also keeps the divisor above zero at every position.
    const double upper = 100000.0 * c;
    return { 20000.0 * t, 20000.0 * (1.0f - t), upper * 100000.0 / (upper + 100000.0), 100000.0 * (1.0f - c) + 1000.0,
             loadResistance + 1000.0 };
}

// Shared order-5 design for both BB Preamp equalisation filters. A and B must be the arrays of the
// same filter object, with six entries each, because the closing updateCoefficients() call acts on
// that object. parameters needs three entries: two 50 kOhm pots, then a 100 kOhm volume pot.
template <typename Filter>
void xoticEqualization(Filter& filter, const float* parameters, double* A, double* B) noexcept
{
    const float b = limited(parameters[0]);
    const float t = limited(parameters[1]);
    const float v = limited(parameters[2]);
    const double Ba = 50000.0 * b;
    const double Bb = 50000.0 * (1.0f - b);
    const double Ta = 50000.0 * t;
    const double Tb = 50000.0 * (1.0f - t);
    const double Va = 100000.0 * v;
    const double Vb = 100000.0 * (1.0f - v);

    // The volume pot enters the denominator only as Va + Vb, which is constant, and as Va * Vb,
    // which peaks at mid travel (2.5e9). Turning it therefore changes the shape of the response
    // slightly as well as the gain.
    A[0] = 4700.01 * (Va + Vb) + Bb * (Va + Vb);
    A[1] = 222.904043067412 * (Va + Vb) + 0.000332290424 * Ba * (Va + Vb) + 0.047426291518 * Bb * (Va + Vb) +
           2.2090047e-5 * Ta * (Va + Vb) + 2.2090047e-5 * Tb * (Va + Vb) + 0.000470001 * Va * Vb +
           3.77e-8 * Ba * Bb * (Va + Vb) + 4.7e-9 * Bb * Ta * (Va + Vb) + 4.7e-9 * Bb * Tb * (Va + Vb) +
           1e-7 * Bb * Va * Vb;
    A[2] = 0.0941677152714788 * (Va + Vb) + 1.56837680164147e-5 * Ba * (Va + Vb) +
           2.01017725284148e-5 * Bb * (Va + Vb) + 1.03927046433728e-6 * Ta * (Va + Vb) +
           1.04661076916961e-6 * Tb * (Va + Vb) + 2.00356836740235e-7 * Va * Vb +
           1.791814897896e-9 * Ba * Bb * (Va + Vb) + 7.28971551e-13 * Ba * Ta * (Va + Vb) +
           1.5617649928e-12 * Ba * Tb * (Va + Vb) + 3.32290424e-11 * Ba * Va * Vb +
           2.218498764719e-10 * Bb * Ta * (Va + Vb) + 2.226826699137e-10 * Bb * Tb * (Va + Vb) +
           4.26290518e-11 * Bb * Va * Vb + 1.038232209e-13 * Ta * Tb * (Va + Vb) + 2.2090047e-12 * Va * Vb * (Ta + Tb) +
           1.551e-16 * Ba * Bb * Ta * (Va + Vb) + 1.7719e-16 * Ba * Bb * Tb * (Va + Vb) + 3.77e-15 * Ba * Bb * Va * Vb +
           2.209e-17 * Bb * Ta * Tb * (Va + Vb) + 4.7e-16 * Bb * Va * Vb * (Ta + Tb);
    A[3] = 3.1075346039588e-9 * Ba * (Va + Vb) + 3.1075346039588e-9 * Bb * (Va + Vb) +
           4.87969636581471e-11 * Ta * (Va + Vb) + 3.93791298117803e-10 * Tb * (Va + Vb) +
           9.38180335078961e-13 * Ba * Bb * (Va + Vb) + 3.42959253231302e-14 * Ba * Ta * (Va + Vb) +
           7.36794479799904e-14 * Ba * Tb * (Va + Vb) + 6.61177561242775e-15 * Va * Vb * (Ba + Bb) +
           4.46782359263304e-14 * Bb * Ta * (Va + Vb) + 8.40617585831907e-14 * Bb * Tb * (Va + Vb) +
           4.87969148612322e-15 * Ta * Tb * (Va + Vb) + 1.03823324723221e-16 * Ta * Va * Vb +
           8.37853807955884e-16 * Tb * Va * Vb + 7.3210459235727e-18 * Ba * Bb * Ta * (Va + Vb) +
           8.4142403128215e-18 * Ba * Bb * Tb * (Va + Vb) + 1.9914860196e-18 * Ba * Bb * Va * Vb +
           3.4261662897e-21 * Ba * Ta * Tb * (Va + Vb) + 7.28971551e-20 * Ba * Ta * Va * Vb +
           1.5617649928e-19 * Ba * Tb * Va * Vb + 1.0416561883797e-18 * Bb * Ta * Tb * (Va + Vb) +
           9.498717719e-20 * Bb * Ta * Va * Vb + 1.7826652137e-19 * Bb * Tb * Va * Vb +
           1.038232209e-20 * Ta * Tb * Va * Vb + 7.2897e-25 * Ba * Bb * Ta * Tb * (Va + Vb) +
           1.551e-23 * Ba * Bb * Ta * Va * Vb + 1.7719e-23 * Ba * Bb * Tb * Va * Vb +
           2.209e-24 * Bb * Ta * Tb * Va * Vb;
    A[4] = 1.0254864193064e-16 * Ba * Bb * (Va + Vb) + 1.61029980071885e-18 * Ba * Ta * (Va + Vb) +
           1.29951128378875e-17 * Ba * Tb * (Va + Vb) + 1.61029980071885e-18 * Bb * Ta * (Va + Vb) +
           1.29951128378875e-17 * Bb * Tb * (Va + Vb) + 1.4743817855689e-21 * Ba * Bb * Ta * (Va + Vb) +
           4.06570068895928e-21 * Ba * Bb * Tb * (Va + Vb) + 2.18188595210116e-22 * Ba * Bb * Va * Vb +
           1.61029819042066e-22 * Ba * Ta * Tb * (Va + Vb) + 3.42616971586629e-24 * Ta * Va * Vb * (Ba + Bb) +
           2.76491756625442e-23 * Tb * Va * Vb * (Ba + Bb) + 1.61029819042066e-22 * Bb * Ta * Tb * (Va + Vb) +
           3.43746542165301e-26 * Ba * Bb * Ta * Tb * (Va + Vb) + 3.13457684727e-27 * Ba * Bb * Ta * Va * Vb +
           8.63101356315e-27 * Ba * Bb * Tb * Va * Vb + 3.4261662897e-28 * Ta * Tb * Va * Vb * (Ba + Bb) +
           7.2897e-32 * Ba * Bb * Ta * Tb * Va * Vb;
    A[5] = 5.31398934237222e-26 * Ba * Bb * Ta * (Va + Vb) + 4.28838723650288e-25 * Ba * Bb * Tb * (Va + Vb) +
           5.31398402838819e-30 * Ba * Bb * Ta * Tb * (Va + Vb) + 1.13063600623588e-31 * Ba * Bb * Ta * Va * Vb +
           9.12422796863957e-31 * Ba * Bb * Tb * Va * Vb + 1.130634875601e-35 * Ba * Bb * Ta * Tb * Va * Vb;
    // A zero constant term blocks DC. Every other numerator term is negative and contains Va, so
    // the stage inverts and its output scales with Va; at the lowest limited position Va is still
    // 500 Ohm, so the output does not go fully silent.
    B[0] = 0.0;
    B[1] = -220.90047470001 * Va - 0.047000001 * Ba * Va;
    B[2] = -0.0941677152714788 * Va - 2.00356547722905e-5 * Ba * Va - 1.56176502602904e-5 * Bb * Va -
           1.03823223109005e-6 * Va * (Ta + Tb) - 1.7719000377e-9 * Ba * Bb * Va -
           2.209000047e-10 * Ba * Va * (Ta + Tb);
    B[3] = -3.1075346039588e-9 * Va * (Ba + Bb) - 3.93791298117803e-10 * Ta * Va - 4.87969636581471e-11 * Tb * Va -
           9.3599844912686e-13 * Ba * Bb * Va - 8.37852668265652e-14 * Ba * Ta * Va -
           4.46439742291718e-14 * Ba * Tb * Va - 7.3402956223365e-14 * Bb * Ta * Va -
           3.42616636259716e-14 * Bb * Tb * Va - 4.87969148612322e-15 * Ta * Tb * Va -
           8.32793017719e-18 * Ba * Bb * Ta * Va - 7.2897001551e-18 * Ba * Bb * Tb * Va -
           1.03823002209e-18 * Ba * Ta * Tb * Va;
    B[4] = -1.0254864193064e-16 * Ba * Bb * Va - 1.29951128378875e-17 * Ta * Va * (Ba + Bb) -
           1.61029980071885e-18 * Tb * Va * (Ba + Bb) - 4.05657646099064e-21 * Ba * Bb * Ta * Va -
           1.47325114956267e-21 * Ba * Bb * Tb * Va - 1.61029819042066e-22 * Ta * Tb * Va * (Ba + Bb) -
           3.426159072897e-26 * Ba * Bb * Ta * Tb * Va;
    // Ta and Tb have exchanged weights compared with A[5]: 4.29e-25 goes with Ta here and with Tb
    // there. Raising parameter 1 thus raises the numerator and lowers the denominator at high
    // frequencies, about 8 to 1 in the leading terms. At mid travel the two weights balance.
    B[5] = -4.28838723650288e-25 * Ba * Bb * Ta * Va - 5.31398934237222e-26 * Ba * Bb * Tb * Va -
           5.31398402838819e-30 * Ba * Bb * Ta * Tb * Va;

    // Must stay after the last write to A and B, otherwise the filter would be designed from a mix
    // of old and new entries.
    filter.updateCoefficients();
}

} // namespace

HorizonDevicesPrecisionDriveToneLevelCircuit::HorizonDevicesPrecisionDriveToneLevelCircuit(float sampleRate)
    : ParametricIIRFilter<double, 4, 2, TDFII, 0>(sampleRate)
{
    // The base class is already constructed here, so parameters, A and B can be used. A virtual
    // call made in a constructor runs this class's own version, which is the one wanted.
    computeCoefficients();
}

// Order-4 tone and level network. Load resistance enters only through Rc, so a new loadResistance
// needs another call before it is heard.
void HorizonDevicesPrecisionDriveToneLevelCircuit::computeCoefficients() noexcept
{
    const auto [Ta, Tb, Va, Vb, Rc] = precisionDriveLegs(parameters[0], parameters[1], loadResistance);

    A[0] = 10000 * (Ta + Tb) + Rc * (Ta + Tb);
    A[1] = 510.484 * (Ta + Tb) + 0.0532484 * Rc * Ta + 0.0554484 * Rc * Tb + 0.0022 * Ta * Tb + 0.011 * Va * (Ta + Tb) +
           0.01 * Vb * (Ta + Tb) + 2.2e-7 * Rc * Ta * Tb + 1.1e-6 * Rc * Va * (Ta + Tb) + 1e-6 * Rc * Vb * (Ta + Tb);
    A[2] = 0.024684 * (Ta + Tb) + 0.00011477488 * Rc * Ta + 0.00022697488 * Rc * Tb + 0.0001122 * Ta * Tb +
           0.0005105324 * Va * (Ta + Tb) + 0.000510484 * Vb * (Ta + Tb) + 1.1704e-8 * Rc * Ta * Tb +
           5.347324e-8 * Rc * Ta * Va + 5.32484e-8 * Rc * Ta * Vb + 5.589324e-8 * Rc * Tb * Va +
           5.54484e-8 * Rc * Tb * Vb + 2.42e-9 * Ta * Tb * Va + 2.2e-9 * Ta * Tb * Vb + 1e-9 * Va * Vb * (Ta + Tb) +
           2.42e-13 * Rc * Ta * Tb * Va + 2.2e-13 * Rc * Ta * Tb * Vb + 1e-13 * Rc * Va * Vb * (Ta + Tb);
    A[3] = 5.43048e-9 * Rc * (Ta + Tb) + 2.4684e-8 * Ta * (Va + Vb) + 2.4684e-8 * Tb * (Va + Vb) +
           2.4684e-11 * Rc * Ta * Tb + 1.14785528e-10 * Rc * Ta * Va + 1.1477488e-10 * Rc * Ta * Vb +
           2.26985528e-10 * Rc * Tb * Va + 2.2697488e-10 * Rc * Tb * Vb + 1.122e-10 * Ta * Tb * (Va + Vb) +
           4.84e-14 * Va * Vb * (Ta + Tb) + 1.17524e-14 * Rc * Ta * Tb * Va + 1.1704e-14 * Rc * Ta * Tb * Vb +
           2.2484e-16 * Rc * Ta * Va * Vb + 4.4484e-16 * Rc * Tb * Va * Vb + 2.2e-16 * Ta * Tb * Va * Vb +
           2.2e-20 * Rc * Ta * Tb * Va * Vb;
    A[4] = 5.43048e-15 * Rc * Ta * (Va + Vb) + 5.43048e-15 * Rc * Tb * (Va + Vb) +
           2.4684e-17 * Rc * Ta * Tb * (Va + Vb) + 1.0648e-20 * Rc * Va * Vb * (Ta + Tb) +
           4.84e-23 * Rc * Ta * Tb * Va * Vb;
    // With B[0] and B[1] zero, the response starts with the square of s, so DC is blocked and the
    // lows rise steeply. B[4] is zero while A[4] is positive, so the response falls again at the
    // top.
    B[0] = 0.0;
    B[1] = 0.0;
    B[2] = 0.00051 * Va * (Ta + Tb);
    // Tone acts mostly here, since Ta weighs almost 19 times as much as Tb. Divided by Va, this
    // term goes from about 1.5e-4 at tone 0.005 to 2.3e-3 at 0.995, while B[2] depends only on the
    // constant Ta + Tb.
    B[3] = 4.62264e-7 * Ta * Va + 2.4684e-8 * Tb * Va + 1.122e-10 * Ta * Tb * Va;
    B[4] = 0.0;

    updateCoefficients();
}

HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer::HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer(
    float sampleRate)
    : ParametricIIRFilter<double, 4, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// Same legs, same numerator and same terms without Rc as
// HorizonDevicesPrecisionDriveToneLevelCircuit; the differences are confined to denominator terms
// that contain Rc. A change to the shared part has to be made in both methods.
void HorizonDevicesPrecisionDriveToneLevelCircuitNeuralTracer::computeCoefficients() noexcept
{
    const auto [Ta, Tb, Va, Vb, Rc] = precisionDriveLegs(parameters[0], parameters[1], loadResistance);

    A[0] = 10000 * (Ta + Tb) + Rc * (Ta + Tb);
    A[1] = 510.484 * (Ta + Tb) + 0.05104840000001 * Rc * Ta + 0.05324840000001 * Rc * Tb + 0.0022 * Ta * Tb +
           0.011 * Va * (Ta + Tb) + 0.01 * Vb * (Ta + Tb) + 2.2e-7 * Rc * Ta * Tb + 1.1e-6 * Rc * Va * (Ta + Tb) +
           1e-6 * Rc * Vb * (Ta + Tb);
    A[2] = 0.024684 * (Ta + Tb) + 2.46840000051048e-6 * Rc * Ta + 0.000114668400000511 * Rc * Tb + 0.0001122 * Ta * Tb +
           0.0005105324 * Va * (Ta + Tb) + 0.000510484 * Vb * (Ta + Tb) + 1.12200000000022e-8 * Rc * Ta * Tb +
           5.1053240000011e-8 * Rc * Ta * Va + 5.104840000001e-8 * Rc * Ta * Vb + 5.3473240000011e-8 * Rc * Tb * Va +
           5.324840000001e-8 * Rc * Tb * Vb + 2.42e-9 * Ta * Tb * Va + 2.2e-9 * Ta * Tb * Vb +
           1e-9 * Va * Vb * (Ta + Tb) + 2.42e-13 * Rc * Ta * Tb * Va + 2.2e-13 * Rc * Ta * Tb * Vb +
           1e-13 * Rc * Va * Vb * (Ta + Tb);
    A[3] = 2.4684e-20 * Rc * (Ta + Tb) + 2.4684e-8 * Ta * (Va + Vb) + 2.4684e-8 * Tb * (Va + Vb) +
           1.122e-22 * Rc * Ta * Tb + 2.46840000051053e-12 * Rc * Ta * (Va + Vb) +
           1.14668400000511e-10 * Rc * Tb * (Va + Vb) + 1.122e-10 * Ta * Tb * (Va + Vb) +
           4.84e-14 * Va * Vb * (Ta + Tb) + 1.12200000000024e-14 * Rc * Ta * Tb * (Va + Vb) +
           4.840000001e-18 * Rc * Ta * Va * Vb + 2.24840000001e-16 * Rc * Tb * Va * Vb + 2.2e-16 * Ta * Tb * Va * Vb +
           2.2e-20 * Rc * Ta * Tb * Va * Vb;
    // Each term is the one in the other variant divided by 2.2e11. It is tiny but not zero, so the
    // polynomial keeps its fourth order and the extra pole lies far above the audio range.
    A[4] = 2.4684e-26 * Rc * Ta * (Va + Vb) + 2.4684e-26 * Rc * Tb * (Va + Vb) + 1.122e-28 * Rc * Ta * Tb * (Va + Vb) +
           4.84e-32 * Rc * Va * Vb * (Ta + Tb) + 2.2e-34 * Rc * Ta * Tb * Va * Vb;
    B[0] = 0.0;
    B[1] = 0.0;
    B[2] = 0.00051 * Va * (Ta + Tb);
    B[3] = 4.62264e-7 * Ta * Va + 2.4684e-8 * Tb * Va + 1.122e-10 * Ta * Tb * Va;
    B[4] = 0.0;

    updateCoefficients();
}

KlonCentaurToneFilter::KlonCentaurToneFilter(float sampleRate)
    : ParametricIIRFilter<double, 1, 1, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// Inverting first-order shelf with a fixed low-frequency gain. The unlimited position is fine here
// because the series resistors keep Ra at 4700 Ohm or more and Rb at 1800 Ohm or more.
void KlonCentaurToneFilter::computeCoefficients() noexcept
{
    const float a = raw(parameters[0]);
    const double Ra = 10000.0 * a + 4700.0;
    const double Rb = 10000.0 * (1.0f - a) + 1800.0;

    A[0] = 100000.01 * (Ra + Rb);
    A[1] = 39.0000078000004 * Rb + 0.000390000039 * Ra * Rb;
    // This is exactly -A[0], so the DC gain is -1 at every knob position. Keep the two lines in
    // step, or the control will also change the bass level.
    B[0] = -100000.01 * (Ra + Rb);
    // Swaps the roles of Ra and Rb in A[1], so the treble gain is B[1] / A[1]: about -0.43 at
    // position 0 and about -7.25 at position 1. The response is flat where Ra = Rb, at position
    // 0.355.
    B[1] = -39.0000078000004 * Ra - 0.000390000039 * Ra * Rb;

    updateCoefficients();
}

EarthQuakerDevicesPlumerToneLevelFilter::EarthQuakerDevicesPlumerToneLevelFilter(float sampleRate)
    : ParametricIIRFilter<double, 1, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// The level pot appears as the factor Ll in B and as Ll + Lu in A, so it scales the output without
// changing its shape. The tone legs cancel at DC: with level 0.5 the DC gain is 10000.01 * 50000 /
// (11000.02 * 100000), about 0.45, whatever the tone setting.
void EarthQuakerDevicesPlumerToneLevelFilter::computeCoefficients() noexcept
{
    const float t = sCurveTaper(raw(parameters[0]), 6.0f);
    const float l = limited(parameters[1]);
    const double Tl = 20000.0 * t;
    const double Tu = 20000.0 * (1.0f - t);
    const double Ll = 100000.0 * l;
    const double Lu = 100000.0 * (1.0f - l);

    B[0] = 10000.01 * Ll * (Tl + Tu);
    B[1] = Ll * (2.684046684044 * Tl + 0.484022484022 * Tu + 0.0022000022 * Tl * Tu);
    A[0] = 11000.02 * (Ll + Lu) * (Tl + Tu);
    // Tu carries the large weight here and Tl carries it in B[1], so turning tone up raises the
    // numerator and lowers the denominator of the treble gain together.
    A[1] = (Ll + Lu) * (2.732449368066 * Tu + 0.532425168044 * Tl + 0.0024200044 * Tl * Tu);

    updateCoefficients();
}

// Returns the r1, r2, c1, c2 values (ohms and farads) of one band. An index outside 0..5 is pulled
// to the nearest end, so -1 gives the first row and 9 gives the last, and the table is never read
// out of bounds.
MXRM109SingleBandFilter::Components MXRM109SingleBandFilter::bandComponents(int band) noexcept
{
    // In the first five rows r2 is so large that terms without it hardly count. In the last row it
    // is nearly zero, and A and B then share the factor 1 + s * c1-independent time constant c2 *
    // r2 = 0.001 s. That factor cancels, which leaves a first-order shelf in place of a band peak.
    static constexpr std::array<Components, 6> bands { {
        { 24000.0, 1e9, 1e-6, 2.2e-7 },
        { 24000.0, 1e9, 4.7e-7, 1.2e-7 },
        { 22000.0, 1e9, 2.2e-7, 6.8e-8 },
        { 22000.0, 1e9, 1.2e-7, 3.3e-8 },
        { 20000.0, 1e9, 6.8e-8, 1.5e-8 },
        { 1200.0, 0.001, 6.8e-8, 1.0 },
    } };

    return bands[static_cast<std::size_t>(band < 0 ? 0 : (band > 5 ? 5 : band))];
}

MXRM109SingleBandFilter::MXRM109SingleBandFilter(const Components& bandValues, float sampleRate)
    : ParametricIIRFilter<double, 2, 1, TDFII, 0>(sampleRate)
    , components(bandValues)
{
    // components is set in the initialiser list, so it is ready when this call reads it.
    computeCoefficients();
}

// B is A with Pa and Pb exchanged. Position d and position 1 - d therefore give reciprocal
// responses, and 0.5 gives a flat gain of 1 apart from rounding. An edit to a term in A needs the
// mirrored edit in B to keep this symmetry.
void MXRM109SingleBandFilter::computeCoefficients() noexcept
{
    // This knob has its own limits of 0.01 and 0.99, so each leg keeps at least 500 Ohm. In the
    // last band they bound the high-frequency gain to about 6.46 at the top and 1 / 6.46 at the
    // bottom.
    const float d = limitPosition(parameters[0], 0.01f, 0.99f);
    const double Pa = 50000.0 * d;
    const double Pb = 50000.0 * (1.0f - d);
    const double R1 = components.r1;
    const double R2 = components.r2;
    const double C1 = components.c1;
    const double C2 = components.c2;

    A[0] = 470 * (Pa + Pb) + R2 * (Pa + Pb);
    A[1] = 4700000 * C1 * Pb + 470 * C1 * Pa * Pb + 470 * C1 * R1 * (Pa + Pb) + 470 * C1 * Pa * R2 +
           10470 * C1 * Pb * R2 + 470 * C2 * R2 * (Pa + Pb) + C1 * Pa * Pb * R2;
    A[2] = 4700000 * C1 * C2 * Pb * R2 + 470 * C1 * C2 * Pa * Pb * R2 + 470 * C1 * C2 * R1 * R2 * (Pa + Pb);
    // Identical to A[0], so each band passes DC at gain 1 and stacking bands does not shift the
    // low end.
    B[0] = 470 * (Pa + Pb) + R2 * (Pa + Pb);
    B[1] = 4700000 * C1 * Pa + 470 * C1 * Pa * Pb + 470 * C1 * R1 * (Pa + Pb) + 10470 * C1 * Pa * R2 +
           470 * C1 * Pb * R2 + 470 * C2 * R2 * (Pa + Pb) + C1 * Pa * Pb * R2;
    B[2] = 4700000 * C1 * C2 * Pa * R2 + 470 * C1 * C2 * Pa * Pb * R2 + 470 * C1 * C2 * R1 * R2 * (Pa + Pb);

    updateCoefficients();
}

MaxonOD808ToneLevelOutputBuffer::MaxonOD808ToneLevelOutputBuffer(float sampleRate)
    : ParametricIIRFilter<double, 2, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// Order-2 tone, balance and output network. A[0] factors into 10220 (Bp + Bb)(Ta + Tb)(10000 +
// Rc), so the tone legs cancel at DC and the gain there is 1e8 Bp / (10220 (Bp + Bb)(10000 + Rc)).
void MaxonOD808ToneLevelOutputBuffer::computeCoefficients() noexcept
{
    const auto [Ta, Tb, Bp, Bb, Rc] = od808Legs(parameters[0], parameters[1], loadResistance);

    A[0] = 102200000 * Bb * (Ta + Tb) + 102200000 * Bp * (Ta + Tb) + 10220 * Bb * Rc * (Ta + Tb) +
           10220 * Bp * Rc * (Ta + Tb);
    A[1] = 4946.48 * Bb * (Ta + Tb) + 4946.48 * Bp * (Ta + Tb) + 22.978648 * Bb * Rc * Ta + 45.462648 * Bb * Rc * Tb +
           22.484 * Bb * Ta * Tb + 22.978648 * Bp * Rc * Ta + 45.462648 * Bp * Rc * Tb + 22.484 * Bp * Ta * Tb +
           0.0022484 * Bb * Rc * Ta * Tb + 0.0022484 * Bp * Rc * Ta * Tb;
    A[2] = 0.0010882256 * Bb * Rc * (Ta + Tb) + 0.0010882256 * Bp * Rc * (Ta + Tb) + 4.94648e-6 * Bb * Rc * Ta * Tb +
           4.94648e-6 * Bp * Rc * Ta * Tb;
    B[0] = 100000000 * Bp * (Ta + Tb);
    // Ta counts about 5.5 times as much as Tb here, while in A[1] Tb has the larger weight. Both
    // effects brighten the sound as the tone position rises.
    B[1] = 26840 * Bp * Ta + 4840 * Bp * Tb + 22 * Bp * Ta * Tb;
    B[2] = 0.0;

    updateCoefficients();
}

MaxonOD808ToneLevelOutputBufferNeuralTracer::MaxonOD808ToneLevelOutputBufferNeuralTracer(float sampleRate)
    : ParametricIIRFilter<double, 2, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// Uses the numerator and A[0] of MaxonOD808ToneLevelOutputBuffer unchanged. In A[1] the weights of
// Rc * Ta and Rc * Tb are each lower by 22.484, and the terms of A[2] are smaller by a factor of
// 2.2e11, which moves one pole far up and leaves the circuit close to first order.
void MaxonOD808ToneLevelOutputBufferNeuralTracer::computeCoefficients() noexcept
{
    const auto [Ta, Tb, Bp, Bb, Rc] = od808Legs(parameters[0], parameters[1], loadResistance);

    A[0] = 102200000 * Bb * (Ta + Tb) + 102200000 * Bp * (Ta + Tb) + 10220 * Bb * Rc * (Ta + Tb) +
           10220 * Bp * Rc * (Ta + Tb);
    A[1] = 4946.48 * Bb * (Ta + Tb) + 4946.48 * Bp * (Ta + Tb) + 0.4946480001022 * Bb * Rc * Ta +
           22.9786480001022 * Bb * Rc * Tb + 22.484 * Bb * Ta * Tb + 0.4946480001022 * Bp * Rc * Ta +
           22.9786480001022 * Bp * Rc * Tb + 22.484 * Bp * Ta * Tb + 0.0022484 * Bb * Rc * Ta * Tb +
           0.0022484 * Bp * Rc * Ta * Tb;
    A[2] = 4.94648e-15 * Bb * Rc * (Ta + Tb) + 4.94648e-15 * Bp * Rc * (Ta + Tb) + 2.2484e-17 * Bb * Rc * Ta * Tb +
           2.2484e-17 * Bp * Rc * Ta * Tb;
    B[0] = 100000000 * Bp * (Ta + Tb);
    B[1] = 26840 * Bp * Ta + 4840 * Bp * Tb + 22 * Bp * Ta * Tb;
    B[2] = 0.0;

    updateCoefficients();
}

TCIntegratedPreampCompleteCircuitFilter::TCIntegratedPreampCompleteCircuitFilter(float sampleRate)
    : ParametricIIRFilter<double, 4, 3, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void TCIntegratedPreampCompleteCircuitFilter::computeCoefficients() noexcept
{
    // The tapers take the positions without the 0.005 .. 0.995 limit: at parameter 2 = 0 the gain leg is 0 ohm
    // and the output is silent.
    const float f = twoSlopeTaper(raw(parameters[0]), 0.9f, 0.20000005f);
    // The first two knobs share a fast-then-slow curve: 0.25 gives 0.45, 0.5 gives 0.9 and full
    // travel gives about 1.
    const float m = twoSlopeTaper(raw(parameters[1]), 0.9f, 0.20000005f);
    // The opposite curve for the gain knob, slow then fast: 0.5 gives 0.1, 0.75 gives 0.55 and 1
    // gives 1.
    const float g = twoSlopeTaper(raw(parameters[2]), 0.1f, 1.8f);
    // At position 0 this leg is 0 Ohm, and A[4] and B[4] vanish with it. A[0] keeps its constant
    // term, so the denominator stays positive.
    const double Ba = 50000.0 * f;
    const double Bb = 50000.0 * (1.0f - f);
    const double Ta = 50000.0 * m;
    const double Tb = 50000.0 * (1.0f - m) + 470.0;
    const double Ga = 50000.0 * g;
    // Ga + Gb stays near 50220 Ohm, so the factor it puts on every denominator term never becomes
    // zero.
    const double Gb = 50000.0 * (1.0f - g) + 220.0;

    A[0] = 192700664270.565 * (Ga + Gb) + 41000054.100005 * Ba * (Ga + Gb) + 1164500266.45002 * Bb * (Ga + Gb) +
           5000.0005 * Ba * Bb * (Ga + Gb);
    A[1] = 199252495.912695 * (Ga + Gb) + 46633.4724803601 * Ba * (Ga + Gb) + 109087.25924034 * Bb * (Ga + Gb) +
           905.693122071653 * Ta * (Ga + Gb) + 9056.93122071653 * Tb * (Ga + Gb) +
           39.8090185159015 * Ba * Bb * (Ga + Gb) + 0.192700254270024 * Ba * Ta * (Ga + Gb) +
           1.92700254270023 * Ba * Tb * (Ga + Gb) + 5.47315125231507 * Bb * Ta * (Ga + Gb) +
           54.7315125231507 * Bb * Tb * (Ga + Gb) + 2.350000235e-5 * Ba * Bb * Ta * (Ga + Gb) +
           0.0002350000235 * Ba * Bb * Tb * (Ga + Gb);
    A[2] = 4.38355491007929 * Ba * (Ga + Gb) + 43.8355491007929 * Bb * (Ga + Gb) + 9.36486730789666 * Tb * (Ga + Gb) +
           0.0117266124338972 * Ba * Bb * (Ga + Gb) + 1.99252486855764e-5 * Ba * Ta * (Ga + Gb) +
           0.00219177320657693 * Ba * Tb * (Ga + Gb) + 0.000199252486855764 * Bb * Ta * (Ga + Gb) +
           0.00512710118429596 * Bb * Tb * (Ga + Gb) + 4.25675767373677e-5 * Ta * Tb * (Ga + Gb) +
           1.62803383490337e-7 * Ba * Bb * Ta * (Ga + Gb) + 1.87102387024737e-6 * Ba * Bb * Tb * (Ga + Gb) +
           9.0569119506911e-9 * Ba * Ta * Tb * (Ga + Gb) + 2.57238108858808e-7 * Bb * Ta * Tb * (Ga + Gb) +
           1.10450011045e-12 * Ba * Bb * Ta * Tb * (Ga + Gb);
    A[3] = 9.64382080217443e-7 * Ba * Bb * (Ga + Gb) + 2.06027080773727e-7 * Ba * Tb * (Ga + Gb) +
           2.06027080773727e-6 * Bb * Tb * (Ga + Gb) + 4.3835547108268e-12 * Ba * Bb * Ta * (Ga + Gb) +
           5.51150784393167e-10 * Ba * Bb * Tb * (Ga + Gb) + 9.36486688222089e-13 * Ba * Ta * Tb * (Ga + Gb) +
           9.36486688222089e-12 * Bb * Ta * Tb * (Ga + Gb) + 7.65175902404582e-15 * Ba * Bb * Ta * Tb * (Ga + Gb);
    A[4] = 4.53259577702198e-14 * Ba * Bb * Tb * (Ga + Gb) + 2.0602707140886e-19 * Ba * Bb * Ta * Tb * (Ga + Gb);
    // Ga multiplies every numerator term and Ga + Gb every denominator term, so parameter 2 is a
    // plain gain of Ga / 50220 that leaves the shape alone: about 0.0996 at position 0.5 and 0.996
    // at 1.
    B[0] = 5362712416272.19 * Ga + 1141000214.10001 * Ba * Ga + 1164500266.45002 * Bb * Ga + 5000.0005 * Ba * Bb * Ga;
    B[1] = 2191777455.03964 * Ga + 584314.309688473 * Ba * Ga + 1913420.97568885 * Bb * Ga +
           25204.7483564793 * Ga * Ta + 252047.483564793 * Ga * Tb + 333.509061235903 * Ba * Bb * Ga +
           5.36270100627005 * Ba * Ga * Ta + 53.6270100627005 * Ba * Ga * Tb + 5.47315125231507 * Bb * Ga * Ta +
           54.7315125231507 * Bb * Ga * Tb + 2.350000235e-5 * Ba * Bb * Ga * Ta + 0.0002350000235 * Ba * Bb * Ga * Tb;
    B[2] = 48.2191040108722 * Ba * Ga + 482.191040108722 * Bb * Ga + 9.36486730789666 * Ga * (Ta + Tb) +
           0.144688881501861 * Ba * Bb * Ga + 0.00254702518356371 * Ba * Ga * Ta + 0.0075375653581466 * Ba * Ga * Tb +
           0.00867962095416376 * Bb * Ga * Ta + 0.0585850226999927 * Bb * Ga * Tb + 0.00118462317275453 * Ga * Ta * Tb +
           1.54319358427434e-6 * Ba * Bb * Ga * Ta + 1.32450255246474e-5 * Ba * Bb * Ga * Tb +
           2.52046947294692e-7 * Ba * Ga * Ta * Tb + 2.57238108858808e-7 * Bb * Ga * Ta * Tb +
           1.10450011045e-12 * Ba * Bb * Ga * Ta * Tb;
    B[3] = 1.06082028823919e-5 * Ba * Bb * Ga + 2.06027080773727e-7 * Ba * Ga * (Ta + Tb) +
           2.06027080773727e-6 * Bb * Ga * (Ta + Tb) + 6.29306219330259e-10 * Ba * Bb * Ga * Ta +
           1.7272250577385e-9 * Ba * Bb * Ga * Tb + 2.60617098005996e-11 * Ba * Ga * Ta * Tb +
           2.60617098005996e-10 * Bb * Ga * Ta * Tb + 6.11095667997261e-14 * Ba * Bb * Ga * Ta * Tb;
    B[4] = 4.53259577702198e-14 * Ba * Bb * Ga * (Ta + Tb) + 5.73357615613191e-18 * Ba * Bb * Ga * Ta * Tb;

    updateCoefficients();
}

Tech21BassDriverDIEqFilter::Tech21BassDriverDIEqFilter(float sampleRate)
    : ParametricIIRFilter<double, 4, 2, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// Inverting order-4 equaliser with a 200 kOhm pot behind a two-slope taper and a 100 kOhm pot that
// follows its position directly.
void Tech21BassDriverDIEqFilter::computeCoefficients() noexcept
{
    const float b = twoSlopeTaper(raw(parameters[0]), 0.3f, 1.4f);
    const float c = raw(parameters[1]);
    // The extra 1 Ohm stands in for the position limit: at an end stop a leg becomes 1 Ohm, not 0,
    // so the products with Da, Db and Ea keep the polynomials at full order.
    const double Da = 200000.0 * b + 1.0;
    const double Db = 200000.0 * (1.0f - b) + 1.0;
    const double Ea = 100000.0 * c + 1.0;
    const double Eb = 100000.0 * (1.0f - c) + 10000.0;

    A[0] = 113300333600246 + 220000620.0004 * Da + 11220021720.0024 * Db + 11000.02 * Da * Db;
    A[1] = 40477973977.8486 + 4707133.84413019 * Da + 5433137.43673454 * Db + 1133003.33600246 * (Ea + Eb) +
           362.406706000086 * Da * Db + 2.200006200004 * Da * (Ea + Eb) + 112.200217200024 * Db * (Ea + Eb) +
           0.0001100002 * Da * Db * (Ea + Eb);
    A[2] = 890.515427512669 * (Da + Db) + 37.3892233884149 * Ea + 367.390516390071 * Eb + 0.168248606716505 * Da * Db +
           0.0249986738166549 * Da * Ea + 0.0469987380167011 * Da * Eb + 0.0286286917796767 * Db * Ea +
           0.0506287559797229 * Db * Eb + 0.0113300333600246 * Ea * Eb + 2.52043493240064e-6 * Da * Db * Ea +
           3.62043704240084e-6 * Da * Db * Eb + 2.200006200004e-8 * Da * Ea * Eb + 1.12200217200024e-6 * Db * Ea * Eb +
           1.100002e-12 * Da * Db * Ea * Eb;
    A[3] = 1.95913394052787e-5 * Da * Db + 8.22562914545127e-7 * Ea * (Da + Db) + 8.08259136058156e-6 * Eb * (Da + Db) +
           6.31428428494104e-10 * Da * Db * Ea + 1.59943125329614e-9 * Da * Db * Eb +
           2.49260733920542e-10 * Ea * Eb * (Da + Db) + 2.51680491480062e-14 * Da * Db * Ea * Eb;
    A[4] = 1.80963841199928e-14 * Da * Db * Ea + 1.77817009932794e-13 * Da * Db * Eb +
           5.48373614625192e-18 * Da * Db * Ea * Eb;
    // Only Da and Db occur in B[0] and A[0], so parameter 1 has no effect at DC. Parameter 0 moves
    // the DC gain from about -0.042 at position 0 to about -13.3 at position 1.
    B[0] = -100000210000120 - 10000011000.001 * Da;
    B[1] = -36600126860.1489 - 4860011.54600731 * Da - 4200008.82000504 * Db - 1000002.1000012 * (Ea + Eb) -
           320.000352000032 * Da * Db - 100.00011000001 * Da * (Ea + Eb);
    B[2] = -805.202790923276 * (Da + Db) - 333.00109930124 * Ea - 33.0001693002496 * Eb - 0.150920346412214 * Da * Db -
           0.0453001018300617 * Da * Ea - 0.0253000598300377 * Da * Eb - 0.0420000882000504 * Db * Ea -
           0.0220000462000264 * Db * Eb - 0.010000021000012 * Ea * Eb - 3.20000352000032e-6 * Da * Db * Ea -
           2.20000242000022e-6 * Da * Db * Eb - 1.0000011000001e-6 * Da * Ea * Eb;
    B[3] = -1.77144614003121e-5 * Da * Db - 7.32602418462727e-6 * Ea * (Da + Db) -
           7.26003724605491e-7 * Eb * (Da + Db) - 1.43660316426189e-9 * Da * Db * Ea -
           5.5660131626083e-10 * Da * Db * Eb - 2.20000462000264e-10 * Ea * Eb * (Da + Db) -
           2.20000242000022e-14 * Da * Db * Ea * Eb;
    // Ea and Eb have swapped weights compared with A[4], which makes parameter 1 a treble control.
    // The limit of the analog gain at high frequencies, B[4] / A[4], goes from about -0.09 at
    // position 0 to about -2.3 at position 1.
    B[4] = -1.611725320618e-13 * Da * Db * Ea - 1.59720819413208e-14 * Da * Db * Eb -
           4.84001016400581e-18 * Da * Db * Ea * Eb;

    updateCoefficients();
}

XoticBBPreampEqualizationStage::XoticBBPreampEqualizationStage(float sampleRate)
    : ParametricIIRFilter<double, 5, 3, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void XoticBBPreampEqualizationStage::computeCoefficients() noexcept
{
    // The helper also calls updateCoefficients(), so no second call is needed here.
    xoticEqualization(*this, parameters.data(), A.data(), B.data());
}

XoticBBPreampEqualizationStageNeuralTracer::XoticBBPreampEqualizationStageNeuralTracer(float sampleRate)
    : ParametricIIRFilter<double, 5, 3, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

void XoticBBPreampEqualizationStageNeuralTracer::computeCoefficients() noexcept
{
    // Runs the same helper as XoticBBPreampEqualizationStage, so for equal parameters and sample
    // rate both classes get the same A and B, and an edit to the helper affects both.
    xoticEqualization(*this, parameters.data(), A.data(), B.data());
}

XoticBBPreampPostClippingStage::XoticBBPreampPostClippingStage(float sampleRate)
    : ParametricIIRFilter<double, 4, 1, TDFII, 0>(sampleRate)
{
    computeCoefficients();
}

// The knob changes only the denominator, through Rv; the numerator is constant and negative, so
// the stage inverts.
void XoticBBPreampPostClippingStage::computeCoefficients() noexcept
{
    const float p = limited(parameters[0]);
    const double Rp = 100000.0 * p;
    // The pot has 47 kOhm in parallel and 1 kOhm in series: p = 0.5 gives 1000 + 50000 * 47000 /
    // 97000, about 25227 Ohm. Over the limited range Rv runs from about 1495 to 32922 Ohm.
    const double Rv = 1000.0 + Rp * 47000.0 / (Rp + 47000.0);

    A[0] = 242.00068200044;
    // Rv grows with the knob, so a higher position lowers the gain: B[1] / A[1] goes from about
    // -2.29 at the low limit to about -0.85 at the high one.
    A[1] = 0.378390887358396 + 2.200006200004e-5 * Rv;
    A[2] = 0.000157561407450465 + 1.43990952143069e-8 * Rv;
    A[3] = 1.2425076313186e-8 + 1.23366466513125e-12 * Rv;
    A[4] = 8.03794669492369e-14 + 8.03793865698503e-18 * Rv;
    // The zero constant term blocks DC, and the zeros in B[3] and B[4] against a fourth-order
    // denominator make the top end fall with the square of frequency.
    B[0] = 0.0;
    B[1] = -0.94000208000134;
    B[2] = -0.000252298626276936;
    B[3] = 0.0;
    B[4] = 0.0;

    updateCoefficients();
}

} // namespace Ferrox
