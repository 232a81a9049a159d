/*
 * Turns knob positions into analogue transfer functions for pedal circuits. B holds the numerator
 * and A the denominator, with the array index giving the power of s. The parametric filters read
 * their stored positions, usually split each pot into the two leg resistances beside its wiper,
 * fill A and B from those legs, and only then call updateCoefficients(), so it works on a complete
 * set. Their constructors run the same computation, which gives a new filter coefficients before
 * any knob moves. The fixed filters at the end have no knobs and pass constant lists, denominator
 * first.
 */
#include "models/pedals/PedalCircuitFilters.h"

#include "models/tonestacks/PotentiometerTaper.h"

#include <array>

namespace Ferrox
{

namespace
{
float limited(float x) noexcept
{
    return clampPotFraction(limitPosition(x, 0.0f, 1.0f));
}

/** Knee law at (0.5, 0.1) of a position limited to 0..1: 0.2 x up to the middle, 0.1 + 1.8 (x - 0.5) above. */
float kneeOneTenth(float x) noexcept
{
    // For example, 0.25 gives 0.05, 0.5 gives 0.1 and 0.75 gives 0.55. The two segments meet at
    // the middle, so the law has no jump there.
    return linearTaperWithKnee(limitPosition(x, 0.0f, 1.0f), 0.5f, 0.1f);
}
} // namespace

//==============================================================================
BossDS1InputBoostFilter::BossDS1InputBoostFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    // Must be set before the call below, which reads it: the filter starts at g = 100.
    parameters[0] = 1.0f;
    computeCoefficients();
}

void BossDS1InputBoostFilter::computeCoefficients() noexcept
{
    // Positions 0 .. 1 map linearly to g = 1 .. 100, so 0.5 gives 50.5. Unlike the pot-based
    // filters, there are no leg resistances here: g enters the coefficients directly.
    const double g = 1.0f + 99.0f * parameters[0];
    A[0] = -912738000.0 * g - 48491738000.0;
    A[1] = -155560.365 * g - 2419667.865;
    A[2] = -0.1093455 * g - 5.0795955;
    // No constant term in the numerator, so DC is blocked. With B[2] equal to A[2] the gain tends
    // to 1 at very high frequencies whatever g is; the knob acts on the band between, through
    // B[1].
    B[0] = 0.0;
    B[1] = 19880069.4 * g - 43230.6;
    B[2] = A[2];
    updateCoefficients();
}

BossDS1OpampStageFilter::BossDS1OpampStageFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

void BossDS1OpampStageFilter::computeCoefficients() noexcept
{
    const double p = limited(parameters[0]);
    const double rg = 100000.0 * p;
    // The pot's other leg in series with a fixed 4.7 k, which keeps rc above zero at full position
    // and so bounds the gain.
    const double rc = 100000.0 * (1.0 - p) + 4700.0;
    A[0] = B[0] = 1.0;
    A[1] = 1e-11 * rg + 4.7e-7 * rc;
    // A and B differ only in the rg term of the middle coefficient, so the gain is 1 at both
    // frequency extremes and peaks between them. At p = 1, rg = 100000 and rc = 4700 give B[1] /
    // A[1] of about 22; as rg shrinks towards 0 the response flattens to unity.
    B[1] = 4.7001e-7 * rg + 4.7e-7 * rc;
    A[2] = B[2] = 4.7e-18 * rg * rc;
    updateCoefficients();
}

BossDS1ToneLevelFilter::BossDS1ToneLevelFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

void BossDS1ToneLevelFilter::computeCoefficients() noexcept
{
    const double t = limited(parameters[0]);
    const double l = limited(parameters[1]);
    const double tl = 20000.0 * t, tu = 20000.0 * (1.0 - t);
    const double ll = 100000.0 * l, lu = 100000.0 * (1.0 - l);
    // Equals (ll + lu)(tl + tu) + tl * tu. The leg sums are fixed at 100000 and 20000, so p is 2e9
    // + tl * tu, or 2.1e9 at t = 0.5.
    const double p = ll * tl + ll * tu + lu * tl + lu * tu + tl * tu;

    // Every numerator term carries ll, while the denominator sees the level pot only through ll +
    // lu. Level is therefore a pure gain, and the tone position alone moves the poles. Keep that
    // split when editing these terms.
    B[0] = 6800.01 * ll + ll * tu;
    B[1] = 1.3464049720044 * ll + 0.00019800044 * ll * tu + 0.00014960022 * ll * tl;
    B[2] = 1.0172829920022e-7 * ll * tl;
    A[0] = 61200158.0001 + 15800.02 * (ll + lu) + 9000.01 * tu + 6800.01 * tl + p;
    A[1] = 5200.12369364444 + 8.2311437200166 * (ll + lu) + 6.7782582640122 * tl + 2.1111264240044 * tu +
           0.00114640144 * p;
    A[2] = 0.000520012369364444 * (ll + lu + tl) + 2.1111264240044e-7 * p;
    updateCoefficients();
}

//==============================================================================
Fortin33CompleteCircuitFilter::Fortin33CompleteCircuitFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

void Fortin33CompleteCircuitFilter::computeCoefficients() noexcept
{
    const double v = kneeOneTenth(parameters[0]);
    const double c = 5000.0 * v;
    const double b = 5000.0 * (1.0 - v) + 220.0;
    // The two legs always add up to 5220, so apart from rounding the denominator is the same at
    // every position.
    const double cb = c + b;

    // The whole numerator scales with c, so the knob changes gain and not the shape of the
    // response. At 0.5 the knee law gives v = 0.1 and c = 500, a factor of 500 / 5220, about
    // 0.096; at 1 it is about 0.958. At 0 the numerator vanishes and the output is silent, with
    // the denominator still non-zero.
    B[0] = 26407908722491.6 * c;
    B[1] = 55311360787.1843 * c;
    B[2] = 27513353.4194823 * c;
    B[3] = 3398.13627459431 * c;
    B[4] = 0.0233362930234325 * c;
    B[5] = 0.0;
    A[0] = 23804197343770.0 * cb;
    A[1] = 12943044696.6141 * cb;
    A[2] = 2893578.95264521 * cb;
    A[3] = 332.806131121183 * cb;
    A[4] = 0.0027651342748634 * cb;
    A[5] = 3.58380548603981e-9 * cb;
    updateCoefficients();
}

//==============================================================================
BossHM2PreClippingFilter::BossHM2PreClippingFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

void BossHM2PreClippingFilter::computeCoefficients() noexcept
{
    // The floor of 0.001 applies after the knee law, so positions below about 0.005 all give the
    // same result.
    const double p = limitPosition(kneeOneTenth(parameters[0]), 0.001f, 1.0f);
    // Runs from 400 at the floor through 25150 at the middle to 250150 at full position.
    const double d = 250000.0 * p + 150.0;

    // Two zero low-order terms give a double zero at DC, so the clipping stage after this network
    // gets no offset from its input.
    B[0] = 0.0;
    B[1] = 0.0;
    B[2] = 3.6487323445998695e23;
    B[3] = 3.64873234459987e18 * d - 5964175692973132.0;
    B[4] = 15429519.467442434 - 59641756929.73132 * d;
    B[5] = 154.29519467442432 * d;
    A[0] = 1.66747531268237e27;
    A[1] = 1.66747531268237e22 * d + 5.880099015255898e25;
    A[2] = 4.464299299291898e19 * d + 1.429357354041479e23;
    A[3] = 3.041993270390407e16 * d + 9.141592780088823e19;
    A[4] = 1490665910263.966 * d + 2188775141375492.0;
    A[5] = 18537331.35517392 * d + 587598113.0017645;
    updateCoefficients();
}

BossHM2EqFilter::BossHM2EqFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

void BossHM2EqFilter::computeCoefficients() noexcept
{
    const double low = limited(parameters[0]);
    const double high = limited(parameters[1]);
    const double Ll = 10000.0 * low, Lu = 10000.0 * (1.0 - low);
    const double Hl = 10000.0 * high, Hu = 10000.0 * (1.0 - high);

    // Products of the pot legs, named by their factors.
    const double HlLl = Hl * Ll, HlLu = Hl * Lu, HuLl = Hu * Ll, HuLu = Hu * Lu;
    // These products vanish when a pot reaches an end, but the four two-factor products still sum
    // to 1e8, so neither polynomial collapses.
    const double HlLlLu = Hl * Ll * Lu, HuLlLu = Hu * Ll * Lu, HlHuLl = Hl * Hu * Ll, HlHuLu = Hl * Hu * Lu;
    const double all = Hl * Hu * Ll * Lu;

    // Identical to A[0], since both expand (Hl + Hu)(Ll + Lu) = 1e8. The DC gain is therefore 1 at
    // every setting.
    B[0] = HlLl + HlLu + HuLl + HuLu;
    B[1] = 0.0063807013112 * HlLl + 0.0055556988112 * HuLl + 0.0014306863112 * HlLu + 0.0006056838112 * HuLu +
           1.5e-06 * (HlLlLu + HuLlLu) + 2.5e-07 * (HlHuLl + HlHuLu);
    B[2] = 4.4642705879975e-06 * HlLl + 4.0012531920562e-06 * HuLl + 3.9241358090554e-06 * HlLu +
           3.4611184131141e-06 * HuLu + 1.4035069668e-09 * HlLlLu + 1.3781993778e-09 * HlHuLl +
           1.660032168e-10 * HuLlLu + 1.406956278e-10 * HlHuLu + 3.75e-13 * all;
    B[3] = 3.392116981076e-09 * HlLl + 3.1388119132465e-09 * HlLu + 5.7784942265911e-10 * HuLl +
           3.2454435482968e-10 * HuLu + 9.3496656005725e-13 * HlHuLl + 8.530233849516e-13 * HlHuLu +
           1.5895591731255e-13 * HlLlLu + 7.7012742206901e-14 * HuLlLu + 2.54128167e-17 * all;
    B[4] = 3.1399282312287e-13 * HlLl + 2.9891917556276e-13 * HlLu + 1.8279560532114e-13 * HuLl +
           1.6772195776103e-13 * HuLu + 7.010006756094e-17 * HlHuLl + 4.1079317945065e-17 * HlHuLu +
           3.3707561143976e-17 * HlLlLu + 4.6868115281014e-18 * HuLlLu + 8.832653193656e-21 * all;
    B[5] = 7.2255167448679e-17 * HlLl + 6.9475379907778e-17 * HlLu + 9.8390458024987e-18 * HuLl +
           7.0592582615985e-18 * HuLu + 1.9656459986719e-20 * HlHuLl + 1.8975581633879e-20 * HlHuLu +
           1.5303202754736e-21 * HlLlLu + 8.494419226342e-22 * HuLlLu + 2.1996590067641e-25 * all;
    B[6] = 1.9395362143372e-21 * HlLl + 1.8819930054187e-21 * HlLu + 1.8118183619365e-21 * HuLl +
           1.7542751530179e-21 * HuLu + 6.9315017805791e-26 * HlHuLl + 6.8037839409501e-26 * HlHuLu +
           2.0020961736185e-26 * HlLlLu + 1.8743783339895e-26 * HuLlLu + 7.0703540949024e-31 * all;
    B[7] = 2.7045310896249e-27 * (HlLl + HlLu + HuLl + HuLu) + 6.0027390628353e-32 * (HlHuLl + HlHuLu) +
           2.7045308191718e-32 * (HlLlLu + HuLlLu) + 6.0027384625615e-37 * all;

    // The denominator mirrors the numerator with upper and lower legs exchanged: the constant on
    // HlLl in B[1] sits on HuLu in A[1], and so on. From the second power up some constants differ
    // slightly, so with both knobs at 0.5 the response is nearly, not exactly, flat. An edit to
    // one polynomial usually needs its counterpart in the other.
    A[0] = HlLl + HlLu + HuLl + HuLu;
    A[1] = 0.0063807013112 * HuLu + 0.0055556988112 * HlLu + 0.0014306863112 * HuLl + 0.0006056838112 * HlLl +
           1.5e-06 * (HlLlLu + HuLlLu) + 2.5e-07 * (HlHuLl + HlHuLu);
    A[2] = 4.4732276672825e-06 * HuLu + 4.0089306885863e-06 * HlLu + 3.9254153918104e-06 * HuLl +
           3.4611184131141e-06 * HlLl + 1.4035069668e-09 * HuLlLu + 1.3781993778e-09 * HlHuLu +
           1.660032168e-10 * HlLlLu + 1.406956278e-10 * HlHuLl + 3.75e-13 * all;
    A[3] = 3.393672874814e-09 * HuLu + 3.1395300554038e-09 * HuLl + 5.7868717423988e-10 * HlLu +
           3.2454435482968e-10 * HlLl + 9.3688593418977e-13 * HlHuLu + 8.530233849516e-13 * HlHuLl +
           1.6087529144507e-13 * HuLlLu + 7.7012742206901e-14 * HlLlLu + 2.54128167e-17 * all;
    A[4] = 3.1875064268377e-13 * HuLu + 3.0328411777292e-13 * HuLl + 1.8318848267188e-13 * HlLu +
           1.6772195776103e-13 * HlLl + 7.0227161810661e-17 * HlHuLu + 4.1079317945065e-17 * HlHuLl +
           3.3834655393698e-17 * HuLlLu + 4.6868115281014e-18 * HlLlLu + 8.832653193656e-21 * all;
    A[5] = 7.2482034248328e-17 * HuLu + 6.9678867409216e-17 * HuLl + 9.8624251007106e-18 * HlLu +
           7.0592582615985e-18 * HlLl + 1.970147130577e-20 * HlHuLu + 1.8975581633879e-20 * HlHuLl +
           1.5753315945254e-21 * HuLlLu + 8.494419226342e-22 * HlLlLu + 2.1996590067641e-25 * all;
    A[6] = 2.0406553759072e-21 * HuLu + 1.9788007034477e-21 * HuLl + 1.8161298254774e-21 * HlLu +
           1.7542751530179e-21 * HlLl + 7.0371063331173e-26 * HlHuLu + 6.8037839409501e-26 * HlHuLl +
           2.1077007261567e-26 * HuLlLu + 1.8743783339895e-26 * HlLlLu + 7.0703540949024e-31 * all;
    A[7] = 2.9918718664581e-27 * HuLu + 2.9026220789724e-27 * HuLl + 2.7937808771106e-27 * HlLu +
           2.7045310896249e-27 * HlLl + 6.2008300323737e-32 * HlHuLu + 6.0027390628353e-32 * HlHuLl +
           2.9026217887102e-32 * HuLlLu + 2.7045308191718e-32 * HlLlLu + 6.0027384625615e-37 * all;
    updateCoefficients();
}

//==============================================================================
DunlopCryBabyGCB95CompleteCircuitFilter::DunlopCryBabyGCB95CompleteCircuitFilter(float sampleRate)
    : ParametricIIRFilter(sampleRate)
{
    computeCoefficients();
}

float DunlopCryBabyGCB95CompleteCircuitFilter::rockerLaw(float position) noexcept
{
    static constexpr std::array<float, 9> xs { 0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.825f, 1.0f };
    static constexpr std::array<float, 9> ys { 1.0f, 0.981f, 0.688f, 0.27f, 0.105f, 0.059f, 0.026f, 0.002f, 0.0f };
    const float x = limitPosition(position, 0.0f, 1.0f);

    std::size_t lo = 0, hi = xs.size() - 1;

    // Bisection that keeps xs[lo] <= x <= xs[hi] until the two are neighbours. A position equal to
    // an inner breakpoint moves lo, so it returns that table entry exactly.
    while (hi - lo > 1)
    {
        const std::size_t mid = (lo + hi) / 2;
        (x < xs[mid] ? hi : lo) = mid;
    }

    // Reached only at x = 1, because equality at any other breakpoint goes to lo. It returns the
    // end value without interpolation rounding.
    if (x == xs[hi])
        return ys[hi];

    // Divides by the actual interval width, since the last two breakpoints are not evenly spaced
    // with the rest.
    return ys[lo] + (ys[hi] - ys[lo]) * (x - xs[lo]) / (xs[hi] - xs[lo]);
}

void DunlopCryBabyGCB95CompleteCircuitFilter::computeCoefficients() noexcept
{
    // Keeps q within 0.005 .. 0.995, so neither leg falls below about 537.5. At position 0.5 the
    // law gives 0.105, hence q = 0.10895, e of about 11712 and d of about 95788.
    const double q = 0.99 * rockerLaw(parameters[0]) + 0.005;
    const double e = 107500.0 * q;
    const double d = 107500.0 * (1.0 - q);
    const double de = d * e;

    B[0] = 0.0;
    // The factor -0.9 is common to all non-zero numerator terms, so it scales and inverts the
    // output without changing the frequency response's shape. With B[0] at zero, DC is blocked.
    B[1] = -0.9 * (1.35695158043528e25 * e + 1.35695158043528e25 * d + 4.22931713765594e19 * de);
    B[2] = -0.9 * (9.42335513394491e22 * e + 9.42340825072456e22 * d + 2.95046466160174e17 * de);
    B[3] = -0.9 * (3.26778856797732e19 * e + 3.26778975316674e19 * d + 111141554160612.0 * de);
    B[4] = -0.9 * (470645120590972.0 * e + 471893364912518.0 * d + 4695810447.14202 * de);
    A[0] = 2.12724268365492e31 + 3.859495614612e27 * e + 3.88371514120066e27 * d + 1.20083798872939e22 * de;
    A[1] = 2.64362240908262e30 + 1.43641378502104e26 * e + 1.33378953599771e26 * d + 4.32363333869365e20 * de;
    A[2] = 1.89344820686721e27 + 1.01576934087989e23 * e + 9.41522823523354e22 * d + 3.17861836534862e17 * de;
    A[3] = 7.47709104125299e22 + 3.52328488436874e19 * e + 3.7168444034842e18 * d + 87368028229771.4 * de;
    A[4] = 9.09549348620842e18 + 2.1672727728008e16 * e + 452135560954442.0 * d + 46828993792.297 * de;
    updateCoefficients();
}

//==============================================================================
MaxonOD808InputBuffer::MaxonOD808InputBuffer(float sampleRate)
    : FixedAnalogFilter(sampleRate, { 1.0, 0.621, 0.05721, 0.000511 }, { 0.0, 0.0, 0.0051, 0.000511 })
{
}

// Both lists are negative, so the signs cancel and the signal is not inverted. Two zeros at DC
// make it a second-order high-pass that levels off at about 0.99.
XoticBBPreampLinearizedInputBuffer::XoticBBPreampLinearizedInputBuffer(float sampleRate)
    : FixedAnalogFilter(sampleRate, { -1483001034830.0098, -30067087175.64157, -105484937.7386855 },
                        { 0.0, 0.0, -104434212.13445109 })
{
}

// First-order high-pass; the ratio of the last entries gives a high-frequency gain of about 0.997.
XoticBBPreampLinearizedOutputBuffer::XoticBBPreampLinearizedOutputBuffer(float sampleRate)
    : FixedAnalogFilter(sampleRate, { -1013001.01, -1013301.1116001011 }, { 0.0, -1010001.1110001011 })
{
}

// Passes DC, with a gain of 9.4e9 / 4.71e9, about 2, rising to 564000 / 47100, about 12, at high
// frequencies.
MXRM109InputFilter::MXRM109InputFilter(float sampleRate)
    : FixedAnalogFilter(sampleRate, { 4710000100.0, 47100.001 }, { 9400000000.0, 564000.0 })
{
}

// Halves the signal at low frequencies and, with no s term in the numerator, rolls off at first
// order above roughly 3.2 kHz.
MXRM109OutputFilter::MXRM109OutputFilter(float sampleRate)
    : FixedAnalogFilter(sampleRate, { 20000.02, 1.000002000001 }, { 10000.01, 0.0 })
{
}

} // namespace Ferrox
