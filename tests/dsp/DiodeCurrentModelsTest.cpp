/*
 * Checks Shockley diode models, one single and an antiparallel pair in a symmetric and an
 * asymmetric form, against numeric derivatives, closed-form slopes at 0 V and fixed start-up
 * values. A model takes two voltages and its current depends on the second minus the first, so the
 * two partial derivatives are exact negatives. The pair is a container that lends out its two
 * members by reference; callers keep it alive while they use them.
 */
#include "dsp/circuit/DiodeCurrentModels.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace Ferrox;

constexpr DiodeParameters pairParameters { 2.2282239999999998e-8, 17.691988579516337, 1.92e-7 };

// Central difference of f around x with step h.
template <typename F>
double centralDifference(F&& f, double x, double h)
{
    // The symmetric step cancels the first-order error term and leaves one that shrinks with h
    // squared, while too small an h would lose digits in the subtraction.
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

struct DiodePoint
{
    const char* name;
    double a;
    double b;
};

class DiodeDerivativeTest : public ::testing::TestWithParam<DiodePoint>
{
};

TEST_P(DiodeDerivativeTest, EveryModelMatchesCentralDifferences)
{
    const auto [name, a, b] = GetParam();
    const ShockleyAntiparallelDiodesCurrentModel pair(pairParameters);
    const ShockleyDiodeCurrentModel single({ 2.23e-8, 8.846, 0.0 });
    const DiodeCurrentModel* models[] = { &single, &pair.getSymmetric(), &pair.getAsymmetric() };
    constexpr double h = 1.0e-7;

    for (const auto* model : models)
    {
        const double dIdb = model->derivativeBySecond(a, b);
        const double dIda = model->derivativeByFirst(a, b);
        const double numericB = centralDifference([&](double v) { return model->current(a, v); }, b, h);
        const double numericA = centralDifference([&](double v) { return model->current(v, b); }, a, h);
        // Tolerances follow the slope because it varies hugely: at b - a = 0.6 the pair's
        // exponential reaches e^(17.69 x 0.6), about 40000 times its value at 0 V.
        EXPECT_NEAR(dIdb, numericB, 1.0e-6 * std::abs(dIdb));
        EXPECT_NEAR(dIda, numericA, 1.0e-6 * std::abs(dIda));
        EXPECT_EQ(dIda, -dIdb);

        double I, combinedA, combinedB;
        model->currentAndDerivatives(a, b, &I, &combinedA, &combinedB);
        // At a = b the current is 0 and the relative part vanishes with it, so 1e-30 keeps a floor
        // under the bound.
        EXPECT_NEAR(I, model->current(a, b), 1.0e-12 * std::abs(I) + 1.0e-30);
        EXPECT_NEAR(combinedB, dIdb, 1.0e-12 * std::abs(dIdb));
        EXPECT_EQ(combinedA, -combinedB);
    }

    // The container evaluates its members' formulas: the same bits as the members' own combined operations.
    double I1, a1, b1, I2, a2, b2;
    pair.symmetricCurrentAndDerivatives(a, b, &I1, &a1, &b1);
    pair.getSymmetric().currentAndDerivatives(a, b, &I2, &a2, &b2);
    EXPECT_EQ(I1, I2);
    EXPECT_EQ(b1, b2);
    pair.asymmetricCurrentAndDerivatives(a, b, &I1, &a1, &b1);
    pair.getAsymmetric().currentAndDerivatives(a, b, &I2, &a2, &b2);
    EXPECT_EQ(I1, I2);
    EXPECT_EQ(b1, b2);
}

// The rows step b - a from -0.6 to 0.6 through 0, with different offsets on a.
INSTANTIATE_TEST_SUITE_P(OperatingPoints, DiodeDerivativeTest,
                         ::testing::Values(DiodePoint { "ReverseDeep", 1.0, 0.4 }, DiodePoint { "Reverse", 1.0, 0.7 },
                                           DiodePoint { "SmallReverse", 1.76, 1.71 }, DiodePoint { "Zero", 1.76, 1.76 },
                                           DiodePoint { "SmallForward", 1.76, 1.78 },
                                           DiodePoint { "Forward", 0.0, 0.3 }, DiodePoint { "Conducting", 2.0, 2.6 }),
                         rowName);

TEST(DiodeCurrentModelTest, ZeroVoltsGivesZeroCurrentAndTheStatedSlopes)
{
    const ShockleyAntiparallelDiodesCurrentModel pair(pairParameters);
    const ShockleyDiodeCurrentModel single({ 2.23e-8, 8.846, 0.0 });
    const double Is = pairParameters.saturationCurrent;
    const double k = pairParameters.exponentFactor;
    const double G = pairParameters.parallelConductance;

    EXPECT_EQ(single.current(0.4, 0.4), 0.0);
    EXPECT_EQ(pair.getSymmetric().current(0.4, 0.4), 0.0);
    EXPECT_EQ(pair.getAsymmetric().current(0.4, 0.4), 0.0);
    EXPECT_DOUBLE_EQ(single.derivativeBySecond(0.4, 0.4), 8.846 * 2.23e-8);
    // k x Is is about 3.94e-7 and G is 1.92e-7, so the symmetric pair has a slope of about
    // 1.172e-6. In the asymmetric one the reverse branch has half the exponent and adds 0.5 x k x
    // Is, giving about 8.79e-7.
    EXPECT_DOUBLE_EQ(pair.getSymmetric().derivativeBySecond(0.4, 0.4), 2.0 * (k * Is + G));
    EXPECT_DOUBLE_EQ(pair.getAsymmetric().derivativeBySecond(0.4, 0.4), 1.5 * k * Is + 1.5 * G);
}

TEST(DiodeCurrentModelTest, PairShapesAndContainerParameters)
{
    const ShockleyAntiparallelDiodesCurrentModel pair(pairParameters);
    // Compared by address: the container hands out the symmetric member's parameters, not a copy
    // of its own.
    EXPECT_EQ(&pair.getParameters(), &pair.getSymmetric().getParameters());
    EXPECT_EQ(pair.getAsymmetric().getReverseExponentFactor(), pairParameters.exponentFactor * 0.5);
    EXPECT_EQ(pair.getAsymmetric().getReverseConductance(), pairParameters.parallelConductance * 1.5);

    for (double v : { 0.05, 0.2, 0.5, 0.8 })
    {
        // Symmetric: odd in v. Asymmetric: the reverse direction conducts less.
        EXPECT_DOUBLE_EQ(pair.getSymmetric().current(0.0, -v), -pair.getSymmetric().current(0.0, v));
        EXPECT_LT(std::abs(pair.getAsymmetric().current(0.0, -v)), std::abs(pair.getAsymmetric().current(0.0, v)));
    }
}

TEST(DiodeCurrentModelTest, StartUpInstancesCarryTheirParameters)
{
    for (int i : { 0, 1 })
    {
        const auto& p = startUpDiodePair(i).getParameters();
        EXPECT_EQ(p.saturationCurrent, 2.02768384e-8);
        EXPECT_EQ(p.exponentFactor, 17.691988579516337);
        EXPECT_EQ(p.parallelConductance, 1.92e-7);
        EXPECT_EQ(startUpDiodePair(i).getAsymmetric().getReverseExponentFactor(), 17.691988579516337 * 0.5);
    }
    EXPECT_NE(&startUpDiodePair(0), &startUpDiodePair(1));
    // Index 5 leads to the same object as index 1, so a number past the pair of instances still
    // gives a usable reference.
    EXPECT_EQ(&startUpDiodePair(5), &startUpDiodePair(1));

    const auto& single = startUpDiode().getParameters();
    EXPECT_EQ(single.saturationCurrent, 2.23e-8);
    EXPECT_EQ(single.exponentFactor, 8.846);
    EXPECT_EQ(single.parallelConductance, 0.0);
    EXPECT_DOUBLE_EQ(startUpDiode().derivativeBySecond(0.0, 0.0), 8.846 * 2.23e-8);
}
} // namespace
