/*
 * Turns the four tone and volume knobs into the analog polynomials A and B of the sixth-order
 * network. Two constant tables hold the tone stack already expanded, one row per product of
 * resistances, so no network is solved at run time. computeCoefficients() converts the knobs to
 * resistances, has evaluate() sum both tables for them, multiplies in the volume coupling stage
 * and then starts the digital design through updateCoefficients().
 */
#include "circuit_pedal/WayHugeSwollenPickleMKIIToneVolumeFilter.h"

#include <array>

namespace FerroxLib
{
namespace
{
// The resistances a monomial multiplies, as bits.
enum : unsigned
{
    // Bit i selects r[i] in evaluate(), so these positions must match the order of the resistances
    // array in computeCoefficients(). Swapping two of them still compiles, but evaluates a
    // different network.
    ra = 1u << 0,
    rs = 1u << 1,
    rf1 = 1u << 2,
    rf2 = 1u << 3,
    rv1 = 1u << 4,
    rv2 = 1u << 5
};

// One table row: a product of resistances and what it contributes to NumPowers consecutive powers
// of s. The row does not record its lowest power, which is s^0 in the denominator table and s^2 in
// the numerator table; the code that combines the two sums has to apply that shift.
template <int NumPowers>
struct Monomial
{
    // An OR of the bits above, so a resistance enters a product at most once. Zero is the empty
    // product, which counts as 1.
    unsigned resistances;
    double coefficients[NumPowers];
};

// q(s) = sum over the rows of (row's product of resistances) * (coefficient per power s^0 .. s^5): the
// normalised (q(0) = 1) denominator of the tone stack from the input voltage to the output load. The constants
// come from the nodal analysis of the network (1 uF input coupling after the 10 kohm source, 33 kohm / 100 nF
// low-pass, the 3.3 nF + Rv1 || 33 nF + Rv2 voice branches into Rs, the Filter pot between the branches, 1 uF
// output coupling into 39950.78 ohm), to 12 significant digits.
constexpr Monomial<6> denominatorTerms[] = {
    { 0, { 1, 0.0741486919195, 0.0013662332466, 0, 0, 0 } },
    { ra, { 0, 1e-6, 4.11486819195e-8, 4.78570557287e-11, 0, 0 } },
    { rs, { 0, 2.1e-6, 8.27614614745e-8, 1.84480380389e-10, 0, 0 } },
    { rf1, { 0, 1.1363e-6, 4.8815864119e-8, 1.3662332466e-10, 0, 0 } },
    { rf2, { 0, 2.1363e-6, 8.3013774482e-8, 1.3662332466e-10, 0, 0 } },
    { rv1, { 0, 3.3e-9, 2.44331313226e-10, 4.49421259707e-12, 0, 0 } },
    { rv2, { 0, 3.3e-8, 2.41096982245e-9, 4.3649985466e-11, 0, 0 } },
    { ra | rs, { 0, 0, 1.1e-12, 5.31276855495e-15, 4.78570557287e-18, 0 } },
    { ra | rf1, { 0, 0, 1.363e-13, 5.56508156246e-15, 4.78570557287e-18, 0 } },
    { ra | rf2, { 0, 0, 1.1363e-12, 6.76298192546e-15, 4.78570557287e-18, 0 } },
    { ra | rv1, { 0, 0, 3.3e-15, 1.35431280226e-16, 1.43571167186e-19, 0 } },
    { ra | rv2, { 0, 0, 3.3e-14, 1.32196949245e-15, 1.43571167186e-19, 0 } },
    { rs | rf1, { 0, 0, 1.17623e-12, 5.13481578015e-15, 4.78570557287e-18, 0 } },
    { rs | rf2, { 0, 0, 7.623e-14, 2.91292510685e-15, 4.78570557287e-18, 0 } },
    { rs | rv1, { 0, 0, 6.93e-15, 2.72358145637e-16, 5.92992426893e-19, 0 } },
    { rs | rv2, { 0, 0, 6.93e-14, 2.65566050579e-15, 4.50856971379e-18, 0 } },
    { rf1 | rf2, { 0, 0, 1.1363e-12, 3.4197910363e-15, 0, 0 } },
    { rf1 | rv1, { 0, 0, 3.7389e-15, 1.60621350571e-16, 4.49421259707e-19, 0 } },
    { rf1 | rv2, { 0, 0, 3.64089e-14, 1.56382341372e-15, 4.3649985466e-18, 0 } },
    { rf2 | rv1, { 0, 0, 7.0389e-15, 2.7311508466e-16, 4.49421259707e-19, 0 } },
    { rf2 | rv2, { 0, 0, 6.94089e-14, 2.65641744481e-15, 4.3649985466e-18, 0 } },
    { rv1 | rv2, { 0, 0, 1.089e-16, 7.94434120051e-18, 1.43571167186e-19, 0 } },
    { ra | rs | rf1, { 0, 0, 0, 1.3993e-19, 2.6481137335e-22, 0 } },
    { ra | rs | rf2, { 0, 0, 0, 3.993e-20, 1.4502133705e-22, 0 } },
    { ra | rs | rv1, { 0, 0, 0, 3.63e-21, 1.71368291116e-23, 1.43571167186e-26 } },
    { ra | rs | rv2, { 0, 0, 0, 3.63e-20, 1.35790650334e-22, 1.43571167186e-26 } },
    { ra | rf1 | rf2, { 0, 0, 0, 1.363e-19, 1.197900363e-22, 0 } },
    { ra | rf1 | rv1, { 0, 0, 0, 4.389e-22, 1.78937681341e-23, 1.43571167186e-26 } },
    { ra | rf1 | rv2, { 0, 0, 0, 3.4089e-21, 1.36547589357e-22, 1.43571167186e-26 } },
    { ra | rf2 | rv1, { 0, 0, 0, 3.7389e-21, 2.14874692231e-23, 1.43571167186e-26 } },
    { ra | rf2 | rv2, { 0, 0, 0, 3.64089e-20, 1.40141290446e-22, 1.43571167186e-26 } },
    { ra | rv1 | rv2, { 0, 0, 0, 1.089e-22, 4.35064011151e-24, 0 } },
    { rs | rf1 | rf2, { 0, 0, 0, 3.993e-20, 1.197900363e-22, 0 } },
    { rs | rf1 | rv1, { 0, 0, 0, 3.85869e-21, 1.63944476405e-23, 1.43571167186e-26 } },
    { rs | rf1 | rv2, { 0, 0, 0, 3.652869e-20, 1.1440447734e-22, 1.43571167186e-26 } },
    { rs | rf2 | rv1, { 0, 0, 0, 2.2869e-22, 8.73877532056e-24, 1.43571167186e-26 } },
    { rs | rf2 | rv2, { 0, 0, 0, 2.2869e-22, 8.73877532056e-24, 1.43571167186e-26 } },
    { rs | rv1 | rv2, { 0, 0, 0, 2.2869e-22, 8.73877532056e-24, 1.43571167186e-26 } },
    { rf1 | rf2 | rv1, { 0, 0, 0, 3.7389e-21, 1.12493734089e-23, 0 } },
    { rf1 | rf2 | rv2, { 0, 0, 0, 3.64089e-20, 1.09259403109e-22, 0 } },
    { rf1 | rv1 | rv2, { 0, 0, 0, 1.1979e-22, 5.14507423156e-24, 1.43571167186e-26 } },
    { rf2 | rv1 | rv2, { 0, 0, 0, 2.2869e-22, 8.73877532056e-24, 1.43571167186e-26 } },
    { ra | rs | rf1 | rf2, { 0, 0, 0, 0, 3.63e-27, 0 } },
    { ra | rs | rf1 | rv1, { 0, 0, 0, 0, 4.4979e-28, 7.94434120051e-31 } },
    { ra | rs | rf1 | rv2, { 0, 0, 0, 0, 3.41979e-27, 7.94434120051e-31 } },
    { ra | rs | rf2 | rv1, { 0, 0, 0, 0, 1.1979e-28, 4.35064011151e-31 } },
    { ra | rs | rf2 | rv2, { 0, 0, 0, 0, 1.1979e-28, 4.35064011151e-31 } },
    { ra | rs | rv1 | rv2, { 0, 0, 0, 0, 1.1979e-28, 4.35064011151e-31 } },
    { ra | rf1 | rf2 | rv1, { 0, 0, 0, 0, 4.389e-28, 3.593701089e-31 } },
    { ra | rf1 | rf2 | rv2, { 0, 0, 0, 0, 3.4089e-27, 3.593701089e-31 } },
    { ra | rf1 | rv1 | rv2, { 0, 0, 0, 0, 1.089e-29, 4.35064011151e-31 } },
    { ra | rf2 | rv1 | rv2, { 0, 0, 0, 0, 1.1979e-28, 4.35064011151e-31 } },
    { rs | rf1 | rf2 | rv1, { 0, 0, 0, 0, 1.1979e-28, 3.593701089e-31 } },
    { rs | rf1 | rf2 | rv2, { 0, 0, 0, 0, 1.1979e-28, 3.593701089e-31 } },
    { rs | rf1 | rv1 | rv2, { 0, 0, 0, 0, 1.1979e-28, 3.593701089e-31 } },
    { rf1 | rf2 | rv1 | rv2, { 0, 0, 0, 0, 1.1979e-28, 3.593701089e-31 } },
    { ra | rs | rf1 | rf2 | rv1, { 0, 0, 0, 0, 0, 1.089e-35 } },
    { ra | rs | rf1 | rf2 | rv2, { 0, 0, 0, 0, 0, 1.089e-35 } },
    { ra | rs | rf1 | rv1 | rv2, { 0, 0, 0, 0, 0, 1.089e-35 } },
    { ra | rf1 | rf2 | rv1 | rv2, { 0, 0, 0, 0, 0, 1.089e-35 } },
};

// n(s) = kappa nT(s), kappa = -6.4515768993 the inverting gain: the numerator of the tone stack with the gain,
// powers s^2 .. s^5.
constexpr Monomial<4> numeratorTerms[] = {
    { rs, { -2.57745539399e-7, -3.08753475208e-10, 0, 0 } },
    { rf2, { -2.57745539399e-7, 0, 0, 0 } },
    { rs | rf1, { 0, -9.35616308019e-15, -3.08753475208e-17, 0 } },
    { rs | rf2, { 0, -9.35616308019e-15, 0, 0 } },
    { rs | rv1, { 0, -8.50560280017e-16, -9.26260425624e-19, 0 } },
    { rs | rv2, { 0, -8.50560280017e-15, -9.26260425624e-19, 0 } },
    { rf2 | rv1, { 0, -8.50560280017e-16, 0, 0 } },
    { rf2 | rv2, { 0, -8.50560280017e-15, 0, 0 } },
    { rs | rf1 | rv1, { 0, 0, -2.80684892406e-23, -9.26260425624e-26 } },
    { rs | rf1 | rv2, { 0, 0, -2.80684892406e-23, -9.26260425624e-26 } },
    { rs | rf2 | rv1, { 0, 0, -2.80684892406e-23, 0 } },
    { rs | rf2 | rv2, { 0, 0, -2.80684892406e-23, 0 } },
    { rs | rv1 | rv2, { 0, 0, -2.80684892406e-23, 0 } },
    { rf2 | rv1 | rv2, { 0, 0, -2.80684892406e-23, 0 } },
};

// Volume coupling: R0 into Co, then the Loudness pot (Rl1 from the capacitor to the output, Rl2 to ground).
constexpr double R0 = 10000.01;
// In farads. With R0 and the constant 100151 ohm of the two pot legs it gives a coupling time of
// about 5.177 s at every Loudness setting.
constexpr double Co = 4.7e-5;

// Sums a table for one set of resistances; entry k of the result belongs to the table's k-th
// power. Taking the arrays by reference lets the row count and the number of powers be deduced, so
// a row can be added without touching this function.
template <int NumPowers, std::size_t NumTerms>
std::array<double, NumPowers> evaluate(const Monomial<NumPowers> (&terms)[NumTerms], const double (&r)[6]) noexcept
{
    std::array<double, NumPowers> sum {};

    for (const auto& term : terms)
    {
        // Starting from 1 makes the row without resistances a plain constant. It is the only
        // denominator row with an s^0 entry, so q[0] is exactly 1 whatever the knobs do.
        double product = 1.0;
        // For example, ra | rs with Scoop at 0 gives 10000 * 1500 = 1.5e7, and its 1.1e-12 entry
        // then adds 1.65e-5 to the s^2 sum.
        for (int bit = 0; bit < 6; ++bit)
            if ((term.resistances & (1u << bit)) != 0)
                product *= r[bit];

        for (int k = 0; k < NumPowers; ++k)
            sum[std::size_t(k)] += term.coefficients[k] * product;
    }

    return sum;
}
} // namespace

// Rewrites every entry of A and B on each call, so the result depends on the current knobs alone
// and not on earlier positions.
void WayHugeSwollenPickleMKIIToneVolumeFilter::computeCoefficients() noexcept
{
    // The knobs must already lie in 0 to 1, since nothing here limits them: a Voice of 1.1 would
    // make Rv2 = 500000 * -0.1 + 1 = -49999 ohm.
    const double voice = double(parameters[0]);
    const double filter = double(parameters[1]);
    const double scoop = double(parameters[2]);
    const double loudness = double(parameters[3]);

    // The two legs of a pot move in opposite directions and keep a constant sum: Voice at 0.25
    // gives Rv1 = 125001 and Rv2 = 375001. The added ohm keeps a leg from becoming zero at the end
    // stops.
    const double Rv1 = 500000.0 * voice + 1.0;
    const double Rv2 = 500000.0 * (1.0 - voice) + 1.0;
    const double Rf1 = 100000.0 * filter + 1.0;
    const double Rf2 = 100000.0 * (1.0 - filter) + 1.0;
    const double Rs = 50000.0 * scoop + 1500.0;
    // At Loudness 0 the lower leg is still 1 ohm, against 100001 at full, so the output drops by
    // 100 dB instead of reaching zero.
    const double Rl1 = 100000.0 * (1.0 - loudness) + 150.0;
    const double Rl2 = 100000.0 * loudness + 1.0;

    const double resistances[6] { RA, Rs, Rf1, Rf2, Rv1, Rv2 };
    const auto q = evaluate(denominatorTerms, resistances);
    const auto n = evaluate(numeratorTerms, resistances);

    // A(s) = Q0 (1 + s Co (R0 + Rl1 + Rl2)) q(s); B(s) = Q0 s Co Rl2 n(s).
    const double couplingTime = Co * (R0 + Rl1 + Rl2);
    // Q0 is a factor of both A and B and cancels in H(s), so it must stay in both. Rl2 appears
    // without Rl1 only here, which is how Loudness changes the level but not the poles.
    const double numeratorScale = Q0 * Co * Rl2;

    // Multiplying the fifth-order q(s) by the first-order coupling term raises the degree to six,
    // hence seven coefficients per polynomial.
    for (int k = 0; k <= 6; ++k)
    {
        // The guards stand in for powers that q does not have: k = 0 takes q[0] alone, so A[0] =
        // Q0, and k = 6 takes only couplingTime * q[5].
        const double qk = k <= 5 ? q[std::size_t(k)] : 0.0;
        const double qBelow = k >= 1 ? q[std::size_t(k - 1)] : 0.0;
        A[std::size_t(k)] = Q0 * (qk + couplingTime * qBelow);
        // n[0] belongs to s^2 and the coupling capacitor contributes one more s, so it lands in
        // B[3], and n[3] in B[6]. The three lowest entries stay zero, which blocks DC.
        B[std::size_t(k)] = k >= 3 ? numeratorScale * n[std::size_t(k - 3)] : 0.0;
    }

    // Has to come last: it designs the digital coefficients from A and B and tells the listeners,
    // who would otherwise receive a mix of old and new knob positions.
    updateCoefficients();
}

} // namespace FerroxLib
