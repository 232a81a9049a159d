/*
 * Derives a fourth-order filter from the resonance and presence knobs. The knobs become two
 * resistances, X and Y, and the coefficients are polynomials in X, Y and the source resistance R.
 */
#include "models/amps/DefaultPowerFilter.h"

#include "models/amps/PotTaper.h"

namespace Ferrox
{

DefaultPowerFilter::DefaultPowerFilter(double sourceResistance, float sampleRate)
    : ParametricIIRFilter<double, 4, 2, TDFII, 0>(sampleRate)
    , R(sourceResistance)
{
    // The initialiser list has set R by now, which the coefficients need.
    computeCoefficients();
}

void DefaultPowerFilter::computeCoefficients() noexcept
{
    const double X = audioTaper(parameters[0]) * 1000000.0;
    // Y falls as presence rises: a taper value of 0.5 gives 5000, and 1 gives 0, which removes the
    // Y terms.
    const double Y = (1.0 - linearTaper(parameters[1])) * 10000.0;

    // Numerator and denominator are both negative, so the signs cancel. With R = 0, B[0] / A[0]
    // grows from about 15.75 at X = 0 to about 20.89 at X = 1000000.
    A[0] = -2.53451462711793e+35 - 4.31398509987686e+30 * X - 3.37436567420689e+29 * R - 6.22439701592485e+24 * X * R;
    A[1] = -6.47194897781235e+31 - 2.85024077073494e+27 * X - 2.53451462711793e+28 * Y - 1.09432913809426e+26 * R -
           4.31398509987686e+23 * X * Y - 4.36066339332565e+21 * X * R - 3.37436567420689e+22 * Y * R -
           6.22439701592485e+17 * X * Y * R;
    A[2] = -1.45736345618336e+25 - 3.04555254903546e+23 * X - 9.25718665968248e+21 * Y - 4.08547729967247e+21 * R -
           1.1932553941249e+20 * X * Y - 6.19079790417617e+17 * X * R - 1.00567712963013e+18 * Y * R -
           181273413645489 * X * Y * R;
    A[3] = -7.32094310245446e+17 - 6.85148527859412e+16 * X - 795809853414444 * Y - 626629399387949 * R -
           43528777313569.9 * X * Y - 19217809613104.1 * X * R - 166811578160.567 * Y * R -
           4730613674.29782 * X * Y * R;
    // At X = 0 this and B[4] are both zero, and the filter drops to third order.
    A[4] = -3440843258.15359 * X - 3740306.31104789 * X * Y - 2945158.17712335 * X * R - 784.014417354667 * X * Y * R;
    B[0] = -3.99275752853249e+36 - 9.14053104769039e+31 * X;
    B[1] = -1.66877707603754e+33 - 6.15505577319638e+28 * X - 3.99275752853249e+29 * Y - 9.14053104769039e+24 * X * Y;
    B[2] = -2.41394638005694e+26 - 7.84944143362209e+24 * X - 6.20175783014777e+22 * Y - 1.87802744051784e+21 * X * Y;
    B[3] = -1.13455479862676e+18 * X - 613641624417453 * Y - 291498351324846 * X * Y;
    B[4] = -2884115.63476203 * X * Y;
    updateCoefficients();
}

} // namespace Ferrox
