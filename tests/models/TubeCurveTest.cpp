/*
 * Checks the tabulated tube curves against fixed numbers and checks how a CubicCurve finds its
 * segment. Between lo and hi a curve is evaluated from the segment that segmentIndex picks; beyond
 * them it follows a straight line given by a slope and an intercept. The curveSamples table drives
 * two parameterised tests, one for values and one for the joins between pieces. The other tests
 * choose single curves for peaks, index limits, NaN, inputs on a knot and the difference between
 * push-pull halves. The curves are only read, so the tests do not depend on their order.
 */
#include "models/amps/TubeCurveTables.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Ferrox;

namespace
{
// One curve with the points it must pass through. A row added to curveSamples gets both the value
// test and the continuity test.
struct CurveSamples
{
    const char* name;
    // Refers to the curve in TubeCurves; the row does not own it.
    const CubicCurve* curve;
    // Multiplied into the sample values before comparing, while the inputs are left as they are.
    // With 1e-3, the entry 1.312 stands for 0.001312 as the curve returns it.
    double unit; // samples below are in this unit (mA for plate currents)
    // Pairs of input and expected output.
    std::vector<std::pair<double, double>> samples;
};

// The sample values (and maxima) the curves are fixed by.
const std::vector<CurveSamples> curveSamples {
    { "ac30V1PlateCurrent",
      &TubeCurves::ac30V1PlateCurrent,
      1e-3,
      { { -2.0, 0.5039 }, { -1.0, 0.8988 }, { 0.0, 1.312 }, { 1.0, 1.656 }, { 2.41, 1.721 } } },
    { "ac30V2PlateCurrent",
      &TubeCurves::ac30V2PlateCurrent,
      1e-3,
      { { -2.0, 0.6032 }, { -1.0, 1.262 }, { 0.0, 1.841 }, { 0.898, 2.356 } } },
    { "bassmanV1PlateCurrent",
      &TubeCurves::bassmanV1PlateCurrent,
      1e-3,
      { { -2.0, 0.9481 }, { -1.0, 1.545 }, { 0.0, 2.182 }, { 1.0, 2.823 }, { 3.69, 3.349 } } },
    { "calvexV1PlateCurrent",
      &TubeCurves::calvexV1PlateCurrent,
      1e-3,
      { { -2.0, 0.7084 }, { -1.0, 1.434 }, { 0.0, 2.242 }, { 1.0, 3.062 }, { 8.16, 3.909 } } },
    { "calvexV2PlateCurrent",
      &TubeCurves::calvexV2PlateCurrent,
      1e-3,
      { { -2.0, 0.7911 }, { -1.0, 1.488 }, { 0.0, 2.254 }, { 1.0, 3.024 }, { 6.72, 3.749 } } },
    { "calvexV3PlateCurrent",
      &TubeCurves::calvexV3PlateCurrent,
      1e-3,
      { { -2.0, 0.2999 }, { -1.0, 0.6757 }, { 0.0, 1.095 }, { 1.0, 1.344 }, { 3.06, 1.385 } } },
    { "calvexV4PlateCurrent",
      &TubeCurves::calvexV4PlateCurrent,
      1e-3,
      { { -2.0, 0.797 }, { -1.0, 1.416 }, { -0.00655, 2.016 } } },
    { "calvexV6PlateCurrent",
      &TubeCurves::calvexV6PlateCurrent,
      1e-3,
      { { -2.0, 0.4344 }, { -1.0, 0.8279 }, { 0.0, 1.256 }, { 1.0, 1.55 }, { 4.77, 1.62 } } },
    { "evh5153V1PlateCurrent",
      &TubeCurves::evh5153V1PlateCurrent,
      1e-3,
      { { -2.0, 0.4213 }, { -1.0, 0.809 }, { 0.0, 1.217 }, { 1.0, 1.541 }, { 2.25, 1.59 } } },
    { "evh5153V2PlateCurrent",
      &TubeCurves::evh5153V2PlateCurrent,
      1e-3,
      { { -2.0, 0.7988 }, { -1.0, 1.372 }, { 0.0, 1.985 }, { 1.0, 2.596 }, { 3.01, 2.997 } } },
    { "evh5153V4PlateCurrent",
      &TubeCurves::evh5153V4PlateCurrent,
      1e-3,
      { { -2.0, 0.6039 }, { -1.0, 0.9563 }, { 0.0, 1.319 }, { 1.0, 1.613 }, { 2.3, 1.661 } } },
    { "pv5150V1PlateCurrent",
      &TubeCurves::pv5150V1PlateCurrent,
      1e-3,
      { { -2.0, 0.9924 }, { -1.0, 1.592 }, { 0.0, 2.23 }, { 1.0, 2.871 }, { 3.18, 3.392 } } },
    { "pv5150V2PlateCurrent",
      &TubeCurves::pv5150V2PlateCurrent,
      1e-3,
      { { -2.0, 1.057 }, { -1.0, 1.648 }, { 0.0, 2.273 }, { 1.0, 2.901 }, { 3.2, 3.414 } } },
    { "pv5150V4PlateCurrent",
      &TubeCurves::pv5150V4PlateCurrent,
      1e-3,
      { { -2.0, 0.7415 }, { -1.0, 1.101 }, { 0.0, 1.469 }, { 1.0, 1.785 }, { 2.41, 1.853 } } },
    { "tCrownV1PlateCurrent",
      &TubeCurves::tCrownV1PlateCurrent,
      1e-3,
      { { -2.0, 0.8579 }, { -1.0, 1.226 }, { 0.0, 1.604 }, { 1.0, 1.941 }, { 2.51, 2.032 } } },
    { "tCrownV2PlateCurrent",
      &TubeCurves::tCrownV2PlateCurrent,
      1e-3,
      { { -2.0, 1.393 }, { -1.0, 2.005 }, { 0.0, 2.647 }, { 1.0, 3.296 }, { 3.44, 3.96 } } },
    { "tCrownV4PlateCurrent",
      &TubeCurves::tCrownV4PlateCurrent,
      1e-3,
      { { -2.0, 0.9472 }, { -1.0, 1.267 }, { 0.0, 1.591 }, { 0.997, 1.873 } } },
    { "uberV1PlateCurrent",
      &TubeCurves::uberV1PlateCurrent,
      1e-3,
      { { -2.0, 0.5573 }, { -1.0, 0.9963 }, { 0.0, 1.459 }, { 1.0, 1.874 }, { 2.46, 1.984 } } },
    { "uberV2PlateCurrent",
      &TubeCurves::uberV2PlateCurrent,
      1e-3,
      { { -2.0, 0.8758 }, { -1.0, 1.539 }, { 0.0, 2.257 }, { 1.0, 2.991 }, { 3.14, 3.663 } } },
    { "uberV3PlateCurrent",
      &TubeCurves::uberV3PlateCurrent,
      1e-3,
      { { -2.0, 0.8827 }, { -1.0, 1.501 }, { 0.0, 2.164 }, { 1.0, 2.833 }, { 2.88, 3.352 } } },
    { "vh4V1PlateCurrent",
      &TubeCurves::vh4V1PlateCurrent,
      1e-3,
      { { -2.0, 1.1 }, { -1.0, 1.68 }, { 0.0, 2.292 }, { 1.0, 2.904 }, { 3.07, 3.393 } } },
    { "vh4V2PlateCurrent",
      &TubeCurves::vh4V2PlateCurrent,
      1e-3,
      { { -2.0, 1.028 }, { -1.0, 1.609 }, { 0.0, 2.224 }, { 1.0, 2.841 }, { 3.87, 3.348 } } },
    { "vh4V3PlateCurrent",
      &TubeCurves::vh4V3PlateCurrent,
      1e-3,
      { { -2.0, 1.087 }, { -1.0, 1.604 }, { -0.102, 2.079 } } },
    { "wizardV1PlateCurrent",
      &TubeCurves::wizardV1PlateCurrent,
      1e-3,
      { { -2.0, 1.023 }, { -1.0, 1.608 }, { 0.0, 2.227 }, { 1.0, 2.847 }, { 2.91, 3.319 } } },
    { "ac30V2PlateVoltage",
      &TubeCurves::ac30V2PlateVoltage,
      1.0,
      { { -4.0, 229.12 }, { -3.0, 227.35 }, { -2.0, 199.75 }, { -1.0, 155.67 }, { -0.5, 127.76 } } },
    { "calvexV4PlateVoltage",
      &TubeCurves::calvexV4PlateVoltage,
      1.0,
      { { -4.0, 261.63 }, { -3.0, 250.26 }, { -2.0, 218.51 }, { -1.0, 167.31 }, { -0.5, 138.3 } } },
    { "tCrownV4PlateVoltage",
      &TubeCurves::tCrownV4PlateVoltage,
      1.0,
      { { -4.0, 330.23 }, { -3.0, 290.24 }, { -2.0, 227.5 }, { -1.0, 159.14 }, { -0.5, 134.22 } } },
    { "vh4V3PlateVoltage",
      &TubeCurves::vh4V3PlateVoltage,
      1.0,
      { { -4.0, 299.67 }, { -3.0, 276.82 }, { -2.0, 234.65 }, { -1.0, 175.87 }, { -0.5, 145.36 } } },
    { "bassmanV2Transfer", &TubeCurves::bassmanV2Transfer, 1.0, { { -2.0, 245.17 }, { 0.0, 181.94438396581162 } } },
    { "calvexV5Transfer",
      &TubeCurves::calvexV5Transfer,
      1.0,
      { { -4.0, 0.12996 },
        { -2.0, 0.59341 },
        { 0.0, 1.2650380658632139 },
        { 2.0, 1.9711 },
        { 10.0, 3.2319 },
        { 100.0, 10.007 } } },
    { "evh5153V3Transfer",
      &TubeCurves::evh5153V3Transfer,
      1.0,
      { { -4.0, 292.76 },
        { -2.0, 286.2 },
        { 0.0, 278.74755466272427 },
        { 2.0, 271.19 },
        { 10.0, 240.54 },
        { 100.0, 74.592 } } },
    { "evh5153V5Transfer",
      &TubeCurves::evh5153V5Transfer,
      1.0,
      { { -4.0, 316.51 },
        { -2.0, 251.07 },
        { 0.0, 178.1874424885879 },
        { 2.0, 102.71 },
        { 10.0, 25.616 },
        { 100.0, 8.9296 } } },
    { "pv5150V3Transfer",
      &TubeCurves::pv5150V3Transfer,
      1.0,
      { { -4.0, 337.02 },
        { -2.0, 333.45 },
        { 0.0, 329.81408539264777 },
        { 2.0, 326.15 },
        { 10.0, 311.37 },
        { 100.0, 156.76 } } },
    { "pv5150V5Transfer",
      &TubeCurves::pv5150V5Transfer,
      1.0,
      { { -4.0, 344.28 },
        { -2.0, 274.75 },
        { 0.0, 199.80896454819327 },
        { 2.0, 122.47 },
        { 10.0, 31.883 },
        { 100.0, 9.4372 } } },
    { "pv5150V6Transfer",
      &TubeCurves::pv5150V6Transfer,
      1.0,
      { { -4.0, 278.6 },
        { -2.0, 275.09 },
        { 0.0, 271.58147357277426 },
        { 2.0, 268.07 },
        { 10.0, 254.0 },
        { 100.0, 119.19 } } },
    { "svtV1Transfer",
      &TubeCurves::svtV1Transfer,
      1.0,
      { { -2.0, 243.45 }, { 0.0, 212.12263145169064 }, { 2.0, 155.65 } } },
    { "svtV2Transfer",
      &TubeCurves::svtV2Transfer,
      1.0,
      { { -4.0, 354.45 },
        { -2.0, 326.13 },
        { 0.0, 294.2416960832097 },
        { 2.0, 260.62 },
        { 10.0, 181.46 },
        { 100.0, 134.5 } } },
    { "svtV3Transfer",
      &TubeCurves::svtV3Transfer,
      1.0,
      { { -4.0, 1.0417 },
        { -2.0, 1.7957 },
        { 0.0, 3.6335899727980303 },
        { 2.0, 5.5024 },
        { 10.0, 13.076 },
        { 100.0, 99.973 } } },
    { "tCrownV3Transfer",
      &TubeCurves::tCrownV3Transfer,
      1.0,
      { { -4.0, 389.62 },
        { -2.0, 386.02 },
        { 0.0, 382.375803967902 },
        { 2.0, 378.71 },
        { 10.0, 363.93 },
        { 100.0, 201.92 } } },
    { "uberV4Transfer", &TubeCurves::uberV4Transfer, 1.0, { { -2.0, 241.74 }, { 0.0, 180.79780366566303 } } },
    { "uberV5Transfer",
      &TubeCurves::uberV5Transfer,
      1.0,
      { { -4.0, 0.86991 },
        { -2.0, 2.6054 },
        { 0.0, 4.4093321757580055 },
        { 2.0, 6.2364 },
        { 10.0, 13.647 },
        { 100.0, 98.258 } } },
    { "vh4V4Transfer",
      &TubeCurves::vh4V4Transfer,
      1.0,
      { { -4.0, 315.22 }, { -2.0, 263.01 }, { 0.0, 177.0000122318698 }, { 2.0, 109.94 }, { 10.0, 98.993 } } },
    { "wizardV2Transfer",
      &TubeCurves::wizardV2Transfer,
      1.0,
      { { -4.0, 325.52 },
        { -2.0, 313.72 },
        { 0.0, 299.9872805643078 },
        { 2.0, 285.53 },
        { 10.0, 225.09 },
        { 100.0, 84.904 } } },
    { "wizardV3Transfer",
      &TubeCurves::wizardV3Transfer,
      1.0,
      { { -4.0, 287.33 }, { -2.0, 254.86 }, { 0.0, 195.76688483478006 }, { 2.0, 132.16 } } },
    { "el34A",
      &TubeCurves::el34A,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 404.24 },
        { -45.0, 389.12 },
        { -30.0, 240.88 },
        { -20.0, 62.625 },
        { -10.0, 21.657 },
        { 0.0, 12.797 },
        { 10.0, 11.153 },
        { 50.0, 7.9737 } } },
    { "el34B",
      &TubeCurves::el34B,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 403.27 },
        { -45.0, 379.22 },
        { -30.0, 217.75 },
        { -20.0, 59.947 },
        { -10.0, 22.638 },
        { 0.0, 13.79 },
        { 10.0, 12.01 },
        { 50.0, 8.3972 } } },
    { "sixL6A",
      &TubeCurves::sixL6A,
      1.0,
      { { -100.0, 404.99 },
        { -60.0, 399.04 },
        { -45.0, 354.91 },
        { -30.0, 211.02 },
        { -20.0, 78.106 },
        { -10.0, 22.804 },
        { 0.0, 12.608 },
        { 10.0, 10.938 },
        { 50.0, 7.848 } } },
    { "sixL6B",
      &TubeCurves::sixL6B,
      1.0,
      { { -100.0, 404.97 },
        { -60.0, 394.82 },
        { -45.0, 341.64 },
        { -30.0, 204.66 },
        { -20.0, 86.565 },
        { -10.0, 26.952 },
        { 0.0, 14.501 },
        { 10.0, 12.417 },
        { 50.0, 8.5269 } } },
    { "kt88A",
      &TubeCurves::kt88A,
      1.0,
      { { -100.0, 404.45 },
        { -60.0, 362.88 },
        { -45.0, 241.44 },
        { -30.0, 46.115 },
        { -20.0, 17.37 },
        { -10.0, 10.353 },
        { 0.0, 7.2584 },
        { 10.0, 6.5481 },
        { 50.0, 5.0297 } } },
    { "kt88B",
      &TubeCurves::kt88B,
      1.0,
      { { -100.0, 403.81 },
        { -60.0, 347.31 },
        { -45.0, 218.13 },
        { -30.0, 43.922 },
        { -20.0, 17.882 },
        { -10.0, 10.982 },
        { 0.0, 7.8566 },
        { 10.0, 7.0829 },
        { 50.0, 5.3356 } } },
    { "kt77A",
      &TubeCurves::kt77A,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 404.79 },
        { -45.0, 399.67 },
        { -30.0, 322.86 },
        { -20.0, 149.79 },
        { -10.0, 29.111 },
        { 0.0, 13.428 },
        { 10.0, 11.234 },
        { 50.0, 7.4361 } } },
    { "kt77B",
      &TubeCurves::kt77B,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 404.47 },
        { -45.0, 395.7 },
        { -30.0, 305.54 },
        { -20.0, 142.15 },
        { -10.0, 31.153 },
        { 0.0, 14.686 },
        { 10.0, 12.226 },
        { 50.0, 7.8324 } } },
    { "el84A",
      &TubeCurves::el84A,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 405.0 },
        { -45.0, 404.99 },
        { -30.0, 403.77 },
        { -20.0, 372.12 },
        { -10.0, 168.24 },
        { 0.0, 23.984 },
        { 10.0, 17.146 },
        { 50.0, 9.2883 } } },
    { "el84B",
      &TubeCurves::el84B,
      1.0,
      { { -100.0, 405.0 },
        { -60.0, 405.0 },
        { -45.0, 404.98 },
        { -30.0, 402.46 },
        { -20.0, 359.16 },
        { -10.0, 158.92 },
        { 0.0, 25.754 },
        { 10.0, 18.172 },
        { 50.0, 9.4454 } } },
};

class TubeCurveTest : public testing::TestWithParam<CurveSamples>
{
};

// The tolerance is relative, which suits currents of about 1e-3 and voltages of about 400 alike.
// For ac30V1PlateCurrent at 0 V it is 1.312e-6 around 1.312e-3. A sample of exactly zero would get
// no tolerance at all; the table has none.
TEST_P(TubeCurveTest, PassesThroughItsSamplesWithinATenthOfAPercent)
{
    const auto& row = GetParam();
    for (const auto& [x, y] : row.samples)
        EXPECT_NEAR((*row.curve)(x), y * row.unit, 1e-3 * std::abs(y * row.unit)) << "at " << x;
}

// Looks for steps wherever the evaluation changes from one formula to another: line to first
// segment, segment to segment, and last segment to line. A step there would add clicks or
// harshness to audio passed through the curve.
TEST_P(TubeCurveTest, IsContinuousAtItsRangeEndsAndAtEverySegmentEnd)
{
    const auto& curve = *GetParam().curve;
    double scale = 0.0;
    // A curve of N segments has N + 1 knot values, hence the <= in the condition. The largest
    // magnitude makes the limits below fit both currents and voltages.
    for (int i = 0; i <= curve.numSegments; ++i)
        scale = std::max(scale, std::abs(curve.values[i]));

    // Steps of 1e-9 V around each join: any jump larger than the slope can explain is a discontinuity.
    const auto jump = [&](double x)
    {
        // The two points lie on opposite sides of the join, so two different pieces are evaluated.
        // Evaluating at x itself would show one of them only.
        const double below = curve(x - 1e-9);
        const double above = curve(x + 1e-9);
        return std::abs(above - below);
    };
    // The points are 2e-9 apart, so a smooth curve would need a slope of 500 * scale per volt to
    // reach this limit. With a scale of 400 the limit is 4e-4.
    const double slopeBound = 1e-6 * scale; // |f'| * 2e-9 stays far below this for every curve
    EXPECT_LT(jump(curve.lo), slopeBound);
    EXPECT_LT(jump(curve.hi), slopeBound);
    // The line's value at the range end has to match what the curve returns there, so that leaving
    // the table does not shift the output. This holds whichever piece the curve uses for an input
    // exactly on the end.
    EXPECT_NEAR(curve(curve.lo), curve.lowSlope * curve.lo + curve.lowIntercept, 1e-9 * scale);
    EXPECT_NEAR(curve(curve.hi), curve.highSlope * curve.hi + curve.highIntercept, 1e-9 * scale);

    double worst = 0.0;
    // Knots 0 and numSegments are the range ends tested above, so only the inner ones are left.
    // Keeping the worst jump gives one failure per curve instead of one per knot.
    for (int i = 1; i < curve.numSegments; ++i)
        worst = std::max(worst, jump(curve.knot(i)));
    EXPECT_LT(worst, slopeBound);
}

// The second argument copies the rows into the suite. The curve pointers in the copies still lead
// to the same curves.
INSTANTIATE_TEST_SUITE_P(Curves, TubeCurveTest, testing::ValuesIn(curveSamples), rowName);

// The position and height of a plate current curve's maximum.
struct PlateCurrentPeak
{
    const char* name;
    const CubicCurve* curve;
    // The input at which the current peaks.
    double vgk;
    // Converted to amperes in the test, because the curve returns amperes.
    double milliamps;
};

// Tests a maximum in three ways: the value at the stated input, a vanishing slope there, and a
// scan of the neighbourhood that finds nothing higher.
TEST(TubeCurvePeakTest, EveryInnerMaximumIsTheCurvesLargestValueWithZeroSlope)
{
    // These points repeat the last sample of the matching rows in curveSamples, but are held to
    // 1e-12 instead of a tenth of a percent. The plate current curves left out (ac30V2, calvexV4,
    // tCrownV4 and vh4V3) are the ones that also have a plate voltage curve.
    const PlateCurrentPeak peaks[] = {
        { "ac30V1", &TubeCurves::ac30V1PlateCurrent, 2.41, 1.721 },
        { "bassmanV1", &TubeCurves::bassmanV1PlateCurrent, 3.69, 3.349 },
        { "calvexV1", &TubeCurves::calvexV1PlateCurrent, 8.16, 3.909 },
        { "calvexV2", &TubeCurves::calvexV2PlateCurrent, 6.72, 3.749 },
        { "calvexV3", &TubeCurves::calvexV3PlateCurrent, 3.06, 1.385 },
        { "calvexV6", &TubeCurves::calvexV6PlateCurrent, 4.77, 1.62 },
        { "evh5153V1", &TubeCurves::evh5153V1PlateCurrent, 2.25, 1.59 },
        { "evh5153V2", &TubeCurves::evh5153V2PlateCurrent, 3.01, 2.997 },
        { "evh5153V4", &TubeCurves::evh5153V4PlateCurrent, 2.3, 1.661 },
        { "pv5150V1", &TubeCurves::pv5150V1PlateCurrent, 3.18, 3.392 },
        { "pv5150V2", &TubeCurves::pv5150V2PlateCurrent, 3.2, 3.414 },
        { "pv5150V4", &TubeCurves::pv5150V4PlateCurrent, 2.41, 1.853 },
        { "tCrownV1", &TubeCurves::tCrownV1PlateCurrent, 2.51, 2.032 },
        { "tCrownV2", &TubeCurves::tCrownV2PlateCurrent, 3.44, 3.96 },
        { "uberV1", &TubeCurves::uberV1PlateCurrent, 2.46, 1.984 },
        { "uberV2", &TubeCurves::uberV2PlateCurrent, 3.14, 3.663 },
        { "uberV3", &TubeCurves::uberV3PlateCurrent, 2.88, 3.352 },
        { "vh4V1", &TubeCurves::vh4V1PlateCurrent, 3.07, 3.393 },
        { "vh4V2", &TubeCurves::vh4V2PlateCurrent, 3.87, 3.348 },
        { "wizardV1", &TubeCurves::wizardV1PlateCurrent, 2.91, 3.319 },
    };
    // Scanning 2 V at this step takes about 20000 evaluations per curve.
    constexpr double step = 1e-4;
    for (const auto& [name, curve, vgk, milliamps] : peaks)
    {
        // All peaks share one test, so the trace adds the curve's name to a failure message.
        SCOPED_TRACE(name);
        const double peak = milliamps * 1e-3;
        // For ac30V1 the peak is 1.721e-3 A and the allowed error 1.721e-15 A, so the peak has to
        // be met practically to rounding.
        EXPECT_NEAR((*curve)(vgk), peak, 1e-12 * peak);
        // Zero slope: the central difference vanishes to rounding.
        EXPECT_NEAR(((*curve)(vgk + 1e-6) - (*curve)(vgk - 1e-6)) / 2e-6, 0.0, 1e-9);
        // The start value lies below any current in the scan, so the first point always replaces
        // it.
        double largest = -1.0, at = 0.0;
        // Strictly greater keeps the first of several equal values, which matters on the flat top
        // of a maximum.
        for (double u = vgk - 1.0; u <= vgk + 1.0; u += step)
            if (const double value = (*curve)(u); value > largest)
                largest = value, at = u;
        // The small margin allows for rounding at points next to the peak.
        EXPECT_LE(largest, peak * (1.0 + 1e-12));
        // Adding the step repeatedly gathers rounding error, so the scan may miss the peak's exact
        // input. One and a half steps accept the neighbouring point as well.
        EXPECT_NEAR(at, vgk, 1.5 * step);
    }
}

// Valid segment indices run from 0 to numSegments - 1. An index equal to numSegments would take
// coefficients from beyond the last segment, so the limit has to hold even where the arithmetic
// reaches that number inside the range.
TEST(CubicCurveTest, SegmentIndexNeverPassesTheLastSegment)
{
    // EL34 half A: multiplier 10.000000000001, so (u - lo) K reaches N just below hi.
    const auto& curve = TubeCurves::el34A;
    // Moving towards 0.0 gives the next smaller double as long as hi is positive.
    const double justBelowHi = std::nextafter(curve.hi, 0.0);
    // Confirms the case is a real one: without a limit, truncating this product would give
    // numSegments. If the table changed so that this no longer happened, the checks below would
    // prove nothing, so the test stops here.
    ASSERT_GE((justBelowHi + curve.indexOffset) * curve.multiplier, curve.numSegments);
    EXPECT_EQ(curve.segmentIndex(justBelowHi), curve.numSegments - 1);
    EXPECT_EQ(curve.segmentIndex(curve.hi), curve.numSegments - 1);
    // Converting 1e300 to an integer type is undefined in C++, so the limit has to act while the
    // value is still a double.
    EXPECT_EQ(curve.segmentIndex(1e300), curve.numSegments - 1);
    // The last segment, read at its far end, has to meet the upper line, so the limited index also
    // gives the right value.
    EXPECT_NEAR(curve(justBelowHi), curve.highSlope * curve.hi + curve.highIntercept, 1e-9);

    // A curve whose multiplier is exactly 10 and an input on the upper knot.
    CubicCurve tiny = TubeCurves::bassmanV2Transfer;
    // An input exactly on hi would have index numSegments by plain arithmetic; it belongs to the
    // end of the last segment instead.
    EXPECT_EQ(tiny.segmentIndex(tiny.hi), tiny.numSegments - 1);
    // The same limit at the other end: a hugely negative input must not become a negative index.
    EXPECT_EQ(tiny.segmentIndex(-1e300), 0);
}

// A NaN fails every ordered comparison, so checks of the form "below lo" or "above hi" do not
// catch it and it can reach the table lookup. There it needs a valid index.
TEST(CubicCurveTest, NanInputGivesNanWithoutReadingOutsideTheTable)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Segment 0 is an arbitrary but valid choice, as the result is NaN whichever coefficients are
    // read.
    EXPECT_EQ(TubeCurves::kt88A.segmentIndex(nan), 0);
    // The NaN must come out again and not turn into a plausible number, so that a finiteness check
    // further on can still detect it.
    EXPECT_TRUE(std::isnan(TubeCurves::kt88A(nan)));
}

// Offset and multiplier are slightly off their round values, so the product on a knot can land
// just under a whole number and truncate to the segment before. The index is pinned here because
// the choice of side is part of how the curve is evaluated.
TEST(CubicCurveTest, OffsetCurvesFallIntoTheSegmentBelowOnAKnot)
{
    // Index offset 267.099999999992 with multiplier 9.999999999998: a knot reads the end of the segment below.
    const auto& curve = TubeCurves::svtV3Transfer;
    // Near 0 V the arithmetic is (0 + 267.099999999992) * 9.999999999998, about 2670.9999999994,
    // which truncates to 2670 and not to 2671.
    EXPECT_EQ(curve.segmentIndex(curve.knot(2671)), 2670);
    // Segment 2670 at its far end gives the value stored for knot 2671, so choosing the lower
    // segment does not change the output.
    EXPECT_NEAR(curve(curve.knot(2671)), curve.values[2671], 1e-9);
}

// The two halves of one output tube type, with the difference expected between them at the resting
// grid voltage.
struct RestRow
{
    const char* name;
    const CubicCurve* a;
    const CubicCurve* b;
    // The grid voltage at which both halves are read.
    double restGrid;
    // Half a minus half b, in volts. The sign matters: swapping the two pointers would negate it.
    double restDifference;
};

// The halves are not identical, so their difference at rest is an offset and not zero. A change to
// either table that moves its resting point shows up here, even if it stays within the looser
// sample tolerance.
TEST(PushPullCurveTest, HalvesDifferByTheRestValueAtTheRestingGrid)
{
    // The samples above give a rough check: at -45 V the el34 halves read 389.12 and 379.22, which
    // differ by 9.90, and the 6l6 halves 354.91 and 341.64, which differ by 13.27. The resting
    // grids of kt88 and kt77, -57 V and -37 V, lie between sampled points.
    const RestRow rows[] {
        { "el34", &TubeCurves::el34A, &TubeCurves::el34B, -45.0, 9.89697807500579 },
        { "6l6", &TubeCurves::sixL6A, &TubeCurves::sixL6B, -45.0, 13.273595305252456 },
        { "kt88", &TubeCurves::kt88A, &TubeCurves::kt88B, -57.0, 18.130224153023335 },
        { "kt77", &TubeCurves::kt77A, &TubeCurves::kt77B, -37.0, 11.200962328844923 },
        { "el84", &TubeCurves::el84A, &TubeCurves::el84B, -45.0, 0.01419058948147267 },
    };
    // Neighbouring doubles near 400 are about 5.7e-14 apart, so 1e-11 leaves room for rounding in
    // both evaluations and the subtraction, but for little else.
    for (const auto& row : rows)
        EXPECT_NEAR((*row.a)(row.restGrid) - (*row.b)(row.restGrid), row.restDifference, 1e-11) << row.name;

    // Both halves are 405 V at cut-off and a few volts with the grid far positive.
    EXPECT_NEAR(TubeCurves::el34A(-1000.0), 405.0, 1e-6);
    EXPECT_LT(TubeCurves::el34B(1000.0), 0.0); // the line keeps falling beyond the table
}
} // namespace
