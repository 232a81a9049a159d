/*
 * Checks the device equations behind the pedal: diode pair parameters, transistor currents and
 * their slopes, the seeded random source and the paired exponential. Expected values come from
 * literals, from physical laws, or from a second route to the same number, such as a central
 * difference or std::exp. Exact comparisons mark places where two routes must agree to the last
 * bit; tolerances appear where rounding or truncation is unavoidable. The tests keep their own
 * state local, but several read the shared models returned by fuzzDiodePair() and
 * fuzzTransistorModels().
 */
#include "circuit_pedal/BJTCurrentModels.h"
#include "circuit_pedal/FuzzDiodePairs.h"
#include "circuit_pedal/PairedExp.h"
#include "platform/CpuFeatures.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace
{
using namespace FerroxLib;

// Central difference of f around x with step h.
template <typename F>
double centralDifference(F&& f, double x, double h)
{
    // The two-sided form cancels the second-derivative term, so the truncation error shrinks with
    // h squared. At a very small h the rounding of f, divided by h, takes over.
    return (f(x + h) - f(x - h)) / (2.0 * h);
}

TEST(DiodeCurrentModelTest, LibraryPairsCarryTheFuzzParameters)
{
    static_assert(
        std::is_same_v<ShockleyAntiparallelDiodesCurrentModel, Ferrox::ShockleyAntiparallelDiodesCurrentModel>,
        "the pedal library's diode pairs are the main library's");
    EXPECT_EQ(fuzzDiodePair(0).getParameters().exponentFactor, 17.691988579516337);
    // The middle pair's factor is two thirds of the outer ones: 17.69199 / 1.5 = 11.79466.
    EXPECT_EQ(fuzzDiodePair(1).getParameters().exponentFactor, 11.794659053010891);
    EXPECT_EQ(fuzzDiodePair(2).getParameters().exponentFactor, 17.691988579516337);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(fuzzDiodePair(i).getParameters().saturationCurrent, 2.2282239999999998e-8);
        EXPECT_EQ(fuzzDiodePair(i).getParameters().parallelConductance, 1.92e-7);
    }
    // Equal addresses show that repeated calls return one shared object, not a fresh one.
    EXPECT_EQ(&fuzzDiodePair(0), &fuzzDiodePair(0));
}

//==============================================================================
struct TransistorPoint
{
    const char* name;
    // Rows are filled by position with the emitter before the collector, the same order as the
    // arguments of the model calls.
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
        // For a current of 0.38 mA the second term is 1e-15 * 3.8e-4 / 1e-7 = 3.8e-12. Scaling the
        // first term by the steepest slope keeps a nearly flat direction from being held to its
        // own tiny size.
        const double tolerance = 1.0e-6 * scale + 1.0e-15 * std::abs(model->current(vb, ve, vc)) / h;

        EXPECT_NEAR(byBase, centralDifference([&](double v) { return model->current(v, ve, vc); }, vb, h), tolerance);
        EXPECT_NEAR(byEmitter, centralDifference([&](double v) { return model->current(vb, v, vc); }, ve, h),
                    tolerance);
        EXPECT_NEAR(byCollector, centralDifference([&](double v) { return model->current(vb, ve, v); }, vc, h),
                    tolerance);

        // The combined evaluation gives the single operations' bits.
        double i, dvb, dve, dvc;
        model->currentAndDerivatives(vb, ve, vc, &i, &dvb, &dve, &dvc);
        // Exact equality ties the combined routine to the arithmetic of the single ones; a
        // reordered sum could differ in the last bit and fail here.
        EXPECT_EQ(i, model->current(vb, ve, vc));
        EXPECT_EQ(dvb, byBase);
        EXPECT_EQ(dve, byEmitter);
        EXPECT_EQ(dvc, byCollector);
        // And so does the interface's default, which calls them one by one.
        model->BJTCurrentModel::currentAndDerivatives(vb, ve, vc, &i, &dvb, &dve, &dvc);
        // Naming the class in the call selects that class's body even where the model overrides
        // it.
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
        // Both junction voltages are exactly 0 here, and exp(0) - 1 is exactly 0, so no tolerance
        // is needed for any set.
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
    // Compared with set 2 rather than with a literal, so the two base currents stay tied together
    // if that value is ever changed.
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
    // The cast is unchecked; it holds only while the shared collector model really is an
    // Ebers-Moll one.
    EXPECT_EQ(static_cast<const EbersMollBJTCollectorCurrentModel*>(models.collector)->getParameters().earlyVoltage,
              114.24);
}
} // namespace

#include "circuit_pedal/SeededRandom.h"

TEST(SeededRandomTest, SequencesRepeatPerSeedAndStayInRange)
{
    FerroxLib::SeededRandom a(42), b(42), other(43), zero(0), byDefault;
    // Both start at the opposite end of the 15-bit range, so the first draw replaces them.
    int lowest = 32767, highest = 0;
    bool differs = false;
    for (int i = 0; i < 10000; ++i)
    {
        const int r = a.nextInt15();
        EXPECT_EQ(r, b.nextInt15());
        // The short circuit stops drawing from the other generator after the first difference,
        // which is enough to prove that the sequences part.
        differs = differs || r != other.nextInt15();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
        const double s = zero.nextSymmetric();
        ASSERT_GE(s, -1.0);
        ASSERT_LE(s, 1.0);
        EXPECT_EQ(s, byDefault.nextSymmetric()); // a zero seed falls back to the default one
    }
    EXPECT_TRUE(differs);
    // With even draws over 32768 values, about 30 of the 10000 fall among the lowest 100 and as
    // many among the highest 100, so missing either end points to a narrowed range.
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, 32667);
}

TEST(PairedExpTest, MatchesTheLibraryExponentialOverTheWholeRange)
{
    // Both lanes of every register and the scalar path, across the range the device equations reach and beyond.
    constexpr int size = 8;
    double worst = 0.0;
    // Eight points 0.0017 apart span nearly one step of 0.0137, so successive batches cover the
    // range almost evenly. The largest input stays near 709.01, below the overflow limit of about
    // 709.78.
    for (double start = -740.0; start < 709.0; start += 0.0137)
    {
        double x[size], y[size];
        for (int i = 0; i < size; ++i)
            x[i] = start + 0.0017 * i;
        PairedExp::exp(x, y);
        // The guard is required: AVX2 instructions fault on a processor without them. Six values
        // make one full register and a tail of two.
        if (Ferrox::hasAvx2AndFma())
        {
            double wide[size];
            PairedExp::expAvx2(x, wide, size - 2); // four per register and a padded tail
            for (int i = 0; i < size - 2; ++i)
                ASSERT_EQ(wide[i], y[i]) << x[i];
        }
        for (int i = 0; i < size; ++i)
        {
            const double expected = std::exp(x[i]);
            // This starts at about x = -708.4. Relative error means little below it, because
            // subnormals lose digits as they shrink.
            if (expected < std::numeric_limits<double>::min())
                continue; // subnormal results: absolute error only
            worst = std::max(worst, std::abs(y[i] - expected) / expected);
            ASSERT_EQ(PairedExp::expOne(x[i]), y[i]) << x[i];
        }
    }
    // The bound is about 4.5 times the double epsilon of 2.2e-16.
    EXPECT_LT(worst, 1.0e-15);
}

TEST(PairedExpTest, KeepsTheLibrarysLimits)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The inputs straddle both limits: exp(709.78) still fits in a double and exp(709.8) does not,
    // while exp(-745.2) is below half the smallest subnormal and rounds to 0. The index lists
    // below depend on this order.
    const double x[] = { 0.0, -0.0,   709.78, 709.8, 1.0e6,
                         inf, -745.2, -1.0e6, -inf,  std::numeric_limits<double>::quiet_NaN() };
    double y[std::size(x)];
    PairedExp::exp(x, y);
    EXPECT_EQ(y[0], 1.0);
    EXPECT_EQ(y[1], 1.0);
    EXPECT_NEAR(y[2] / std::exp(709.78), 1.0, 1.0e-15);
    for (int i : { 3, 4, 5 })
        EXPECT_EQ(y[i], inf) << x[i];
    for (int i : { 6, 7, 8 })
        EXPECT_EQ(y[i], 0.0) << x[i];
    EXPECT_TRUE(std::isnan(y[9]));
    // exp(-740) is about 4.2e-322, and subnormals are 4.9e-324 apart, so the bound admits an error
    // of at most one such step.
    EXPECT_LT(std::abs(PairedExp::expOne(-740.0) - std::exp(-740.0)), 1.0e-323);
}
