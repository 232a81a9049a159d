#include "circuit_pedal/BJTCurrentModels.h"
#include "circuit_pedal/DiodeCurrentModels.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using namespace FerroxLib;

constexpr DiodeParameters pairParameters { 2.2282239999999998e-8, 17.691988579516337, 1.92e-7 };

// Central difference of f around x with step h.
template <typename F>
double centralDifference(F&& f, double x, double h)
{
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
        EXPECT_NEAR(dIdb, numericB, 1.0e-6 * std::abs(dIdb));
        EXPECT_NEAR(dIda, numericA, 1.0e-6 * std::abs(dIda));
        EXPECT_EQ(dIda, -dIdb);

        double I, combinedA, combinedB;
        model->currentAndDerivatives(a, b, &I, &combinedA, &combinedB);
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
    EXPECT_DOUBLE_EQ(pair.getSymmetric().derivativeBySecond(0.4, 0.4), 2.0 * (k * Is + G));
    EXPECT_DOUBLE_EQ(pair.getAsymmetric().derivativeBySecond(0.4, 0.4), 1.5 * k * Is + 1.5 * G);
}

TEST(DiodeCurrentModelTest, PairShapesAndContainerParameters)
{
    const ShockleyAntiparallelDiodesCurrentModel pair(pairParameters);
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

TEST(DiodeCurrentModelTest, LibraryPairsCarryTheFuzzParameters)
{
    EXPECT_EQ(fuzzDiodePair(0).getParameters().exponentFactor, 17.691988579516337);
    EXPECT_EQ(fuzzDiodePair(1).getParameters().exponentFactor, 11.794659053010891);
    EXPECT_EQ(fuzzDiodePair(2).getParameters().exponentFactor, 17.691988579516337);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(fuzzDiodePair(i).getParameters().saturationCurrent, 2.2282239999999998e-8);
        EXPECT_EQ(fuzzDiodePair(i).getParameters().parallelConductance, 1.92e-7);
    }
    EXPECT_EQ(&fuzzDiodePair(0), &fuzzDiodePair(0));
}

//==============================================================================
struct TransistorPoint
{
    const char* name;
    double vb;
    double ve;
    double vc;
};

class TransistorDerivativeTest : public ::testing::TestWithParam<TransistorPoint>
{
};

TEST_P(TransistorDerivativeTest, BothCurrentsMatchCentralDifferences)
{
    const auto [name, vb, ve, vc] = GetParam();
    const auto& models = fuzzTransistorModels();
    const BJTCurrentModel* currents[] = { models.base, models.collector };
    constexpr double h = 1.0e-7;

    for (const auto* model : currents)
    {
        const double byBase = model->derivativeByBase(vb, ve, vc);
        const double byEmitter = model->derivativeByEmitter(vb, ve, vc);
        const double byCollector = model->derivativeByCollector(vb, ve, vc);
        // Relative to the largest slope, plus the rounding of the current itself over the step.
        const double scale = std::max({ std::abs(byBase), std::abs(byEmitter), std::abs(byCollector) });
        const double tolerance = 1.0e-6 * scale + 1.0e-15 * std::abs(model->current(vb, ve, vc)) / h;

        EXPECT_NEAR(byBase, centralDifference([&](double v) { return model->current(v, ve, vc); }, vb, h), tolerance);
        EXPECT_NEAR(byEmitter, centralDifference([&](double v) { return model->current(vb, v, vc); }, ve, h),
                    tolerance);
        EXPECT_NEAR(byCollector, centralDifference([&](double v) { return model->current(vb, ve, v); }, vc, h),
                    tolerance);

        // The combined evaluation gives the single operations' bits.
        double i, dvb, dve, dvc;
        model->currentAndDerivatives(vb, ve, vc, &i, &dvb, &dve, &dvc);
        EXPECT_EQ(i, model->current(vb, ve, vc));
        EXPECT_EQ(dvb, byBase);
        EXPECT_EQ(dve, byEmitter);
        EXPECT_EQ(dvc, byCollector);
        // And so does the interface's default, which calls them one by one.
        model->BJTCurrentModel::currentAndDerivatives(vb, ve, vc, &i, &dvb, &dve, &dvc);
        EXPECT_EQ(dvc, byCollector);
    }
}

INSTANTIATE_TEST_SUITE_P(
    OperatingPoints, TransistorDerivativeTest,
    ::testing::Values(TransistorPoint { "AllEqual", 0.3, 0.3, 0.3 },
                      TransistorPoint { "Q1Bias", 0.255763418656971, 0.037963769804968, 5.100542611378563 },
                      TransistorPoint { "Q2Bias", 0.308779208436904, 0.060890805556715, 1.760041523486162 },
                      TransistorPoint { "ForwardActive", 0.62, 0.0, 4.5 },
                      TransistorPoint { "Saturated", 0.7, 0.0, 0.1 }, TransistorPoint { "Cutoff", -0.5, 0.0, 5.0 },
                      TransistorPoint { "Reverse", 0.3, 1.0, 0.0 }),
    rowName);

TEST(TransistorCurrentModelTest, EqualTerminalsCarryNoCurrent)
{
    for (int set = 1; set <= 5; ++set)
    {
        const auto parameters = getEbersMollTransistorSet(set);
        const EbersMollBJTBaseCurrentModel base(parameters.base);
        const EbersMollBJTCollectorCurrentModel collector(parameters.collector);
        EXPECT_EQ(base.current(0.4, 0.4, 0.4), 0.0) << "set " << set;
        EXPECT_EQ(collector.current(0.4, 0.4, 0.4), 0.0) << "set " << set;
    }
}

TEST(TransistorCurrentModelTest, Q1BiasPointCurrents)
{
    const auto& models = fuzzTransistorModels();
    const double vb = 0.255763418656971, ve = 0.037963769804968, vc = 5.100542611378563;
    const double ic = models.collector->current(vb, ve, vc);
    const double ib = models.base->current(vb, ve, vc);
    EXPECT_NEAR(ic, 0.3796e-3, 0.00005e-3);
    EXPECT_NEAR(ib, 2.3e-14, 0.05e-14);
    // Kirchhoff at the emitter: everything that enters leaves through R5 = 100 ohm.
    EXPECT_NEAR(ib + ic, ve / 100.0, 1.0e-17);
}

TEST(TransistorCurrentModelTest, ProductSetCombinesSetTwosBaseWithItsOwnCollector)
{
    const auto product = getEbersMollTransistorSet(transistorSet);
    const auto set2 = getEbersMollTransistorSet(2);
    EXPECT_EQ(transistorSet, 1);
    EXPECT_EQ(product.base.saturationCurrent, set2.base.saturationCurrent);
    EXPECT_EQ(product.base.forwardGain, 400.0);
    EXPECT_EQ(product.base.reverseGain, 3.377);
    EXPECT_EQ(product.collector.saturationCurrent, 9.654012739584001e-6);
    EXPECT_EQ(product.collector.exponentFactor, 16.666666666666664);
    EXPECT_EQ(product.collector.earlyVoltage, 114.24);
    EXPECT_EQ(product.collector.reverseGain, 80.64);
    EXPECT_EQ(getEbersMollTransistorSet(7).collector.earlyVoltage, 74.03);
    EXPECT_EQ(getEbersMollTransistorSet(4).base.exponentFactor, 14.728682170542633);

    const auto& models = fuzzTransistorModels();
    EXPECT_EQ(&models, &fuzzTransistorModels());
    EXPECT_EQ(static_cast<const EbersMollBJTCollectorCurrentModel*>(models.collector)->getParameters().earlyVoltage,
              114.24);
}
} // namespace

#include "circuit_pedal/SeededRandom.h"

TEST(SeededRandomTest, SequencesRepeatPerSeedAndStayInRange)
{
    FerroxLib::SeededRandom a(42), b(42), other(43), zero(0), byDefault;
    int lowest = 32767, highest = 0;
    bool differs = false;
    for (int i = 0; i < 10000; ++i)
    {
        const int r = a.nextInt15();
        EXPECT_EQ(r, b.nextInt15());
        differs = differs || r != other.nextInt15();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        const double s = zero.nextSymmetric();
        ASSERT_GE(s, -1.0);
        ASSERT_LE(s, 1.0);
        EXPECT_EQ(s, byDefault.nextSymmetric()); // a zero seed falls back to the default one
    }
    EXPECT_TRUE(differs);
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, 32667);
}
