/*
 * Checks the two triode stage models at rest, under heavy overdrive and after reset, against the
 * parameter records in TubeStages. Two tables of records drive the parameterised tests, so a stage
 * gets the common checks by being listed. The single tests after each table cover what needs a
 * particular record: the grid current law, cut-off, sample rate changes, the shared cathode, empty
 * blocks and the ends of a curve. A stage must be initialised with a record and a sample rate
 * before it processes; the tests then read its state members directly.
 */
#include "models/amps/TriodeStage.h"
#include "models/amps/TriodeCurveStage.h"
#include "models/amps/TubeCurveTables.h"
#include "models/amps/TubeStageRecords.h"

#include "support/TableRows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Ferrox;

namespace
{
struct StageRow
{
    // Labels the row; the parameter record is referred to, not copied.
    const char* name;
    const TriodeStageParameters* parameters;
};

const StageRow triodeStages[] {
    { "ac30V1", &TubeStages::ac30V1 },       { "ac30V2", &TubeStages::ac30V2 },
    { "bassmanV1", &TubeStages::bassmanV1 }, { "calvexV1", &TubeStages::calvexV1 },
    { "calvexV2", &TubeStages::calvexV2 },   { "calvexV3", &TubeStages::calvexV3 },
    { "calvexV4", &TubeStages::calvexV4 },   { "calvexV6", &TubeStages::calvexV6 },
    { "evh5153V1", &TubeStages::evh5153V1 }, { "evh5153V2", &TubeStages::evh5153V2 },
    { "evh5153V4", &TubeStages::evh5153V4 }, { "pv5150V1", &TubeStages::pv5150V1 },
    { "pv5150V2", &TubeStages::pv5150V2 },   { "pv5150V4", &TubeStages::pv5150V4 },
    { "tCrownV1", &TubeStages::tCrownV1 },   { "tCrownV2", &TubeStages::tCrownV2 },
    { "tCrownV4", &TubeStages::tCrownV4 },   { "uberV1", &TubeStages::uberV1 },
    { "uberV2", &TubeStages::uberV2 },       { "uberV3", &TubeStages::uberV3 },
    { "vh4V1", &TubeStages::vh4V1 },         { "vh4V2", &TubeStages::vh4V2 },
    { "vh4V3", &TubeStages::vh4V3 },         { "wizardV1", &TubeStages::wizardV1 },
};

class TriodeStageTest : public testing::TestWithParam<StageRow>
{
};

// Runs 0.1 s of zeros (17640 samples at 176400 Hz). If a record's rest voltages and currents did
// not balance, the cathode would drift and the coupling would pass that drift to the output.
TEST_P(TriodeStageTest, SilenceStaysAtTheOperatingPoint)
{
    TriodeStage stage;
    stage.initialise(*GetParam().parameters, 176400.0);
    const auto& p = *GetParam().parameters;

    std::vector<double> block(17640, 0.0);
    stage.process(block.data(), block.data(), static_cast<int>(block.size()));

    double worst = 0.0;
    for (const double y : block)
        worst = std::max(worst, std::abs(y));
    EXPECT_LT(worst, 1e-9);
    EXPECT_NEAR(stage.cathodeVoltage, p.cathodeVoltage0, 1e-9 * p.cathodeVoltage0);
    // The Calvex stages rest with their tiny grid current added to the plate current.
    EXPECT_NEAR(stage.plateCurrent, p.plateCurrent0, 1e-8 * p.plateCurrent0);
}

// One second of a 60 V sine at 110 Hz, which swings the grid far to both sides. The record's rest
// values are then compared exactly, so a reset that merely settles close to them fails.
TEST_P(TriodeStageTest, LoudInputStaysFiniteAndBoundedAndResetRestoresTheOperatingPoint)
{
    const auto& p = *GetParam().parameters;
    TriodeStage stage;
    stage.initialise(p, 48000.0);

    double worst = 0.0;
    for (int i = 0; i < 48000; ++i)
    {
        const double x = 60.0 * std::sin(2.0 * 3.14159265358979 * 110.0 * i / 48000.0);
        const double y = stage.processSample(x);
        // Stops at the first bad sample and prints its index, since the state would carry the
        // fault into later ones.
        ASSERT_TRUE(std::isfinite(y)) << i;
        worst = std::max(worst, std::abs(y));
    }
    EXPECT_LT(worst, 500.0);

    stage.reset();
    EXPECT_EQ(stage.cathodeVoltage, p.cathodeVoltage0);
    EXPECT_EQ(stage.previousPlateVoltage, p.plateVoltage0);
    EXPECT_EQ(stage.plateCurrent, p.plateCurrent0);
    EXPECT_EQ(stage.gridCurrent, p.gridCurrent0);
    EXPECT_EQ(stage.gridVoltage, p.gridVoltage0);
    EXPECT_EQ(stage.couplingState, 0.0);
    EXPECT_EQ(stage.outputResistance, p.outputResistance);
}

// rowName is the name generator; GoogleTest requires the names it returns to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stages, TriodeStageTest, testing::ValuesIn(triodeStages), rowName);

TEST(TriodeGridLawTest, QuadraticLawIsContinuousAtFiveVoltsAndWhereTheLinearBranchTakesOver)
{
    TriodeStage stage;
    stage.initialise(TubeStages::ac30V1, 44100.0);
    const double vk = 1.2;
    double vgBelow = 0.0, igBelow = 0.0, vgAbove = 0.0, igAbove = 0.0;

    stage.solveGrid(vk + 5.0 - 1e-9, vk, vgBelow, igBelow);
    stage.solveGrid(vk + 5.0 + 1e-9, vk, vgAbove, igAbove);
    // Both sides must give i5, which is the square law k2 * u * u at u = 5, hence the 25 in the
    // check below.
    EXPECT_NEAR(igBelow, TriodeStage::i5, 1e-9);
    EXPECT_NEAR(igAbove, TriodeStage::i5, 1e-9);
    EXPECT_NEAR(TriodeStage::i5, 25.0 * TriodeStage::k2, 1e-15);
    EXPECT_NEAR(vgBelow, vgAbove, 1e-6);

    // The grid voltage switches to its linear branch where the loaded drive Vg - Vk reaches 5 V.
    const double uSwitch = 5.0 + TriodeStage::i5 / TubeStages::ac30V1.invRg;
    // i5 / invRg is the voltage that i5 drops across the grid resistance. The unloaded drive
    // therefore has to be 5 V plus that drop before the grid itself stands 5 V above the cathode.
    stage.solveGrid(vk + uSwitch - 1e-6, vk, vgBelow, igBelow);
    stage.solveGrid(vk + uSwitch + 1e-6, vk, vgAbove, igAbove);
    EXPECT_NEAR(vgBelow - vk, 5.0, 1e-4);
    EXPECT_NEAR(vgAbove, vgBelow, 1e-5);

    // No grid current at or below the cathode voltage.
    stage.solveGrid(vk, vk, vgBelow, igBelow);
    EXPECT_EQ(igBelow, 0.0);
    EXPECT_EQ(vgBelow, vk);
    // At 1e-9 V of drive the square law leaves a current of the order of 1e-18, so the branch
    // starts without a step.
    stage.solveGrid(vk + 1e-9, vk, vgAbove, igAbove);
    EXPECT_NEAR(igAbove, 0.0, 1e-18);
    EXPECT_NEAR(vgAbove, vk, 1e-8);
}

TEST(TriodeGridLawTest, DeepCutOffDrawsTheOutsideConstantAndTheCathodeDischarges)
{
    TriodeStage stage;
    stage.initialise(TubeStages::bassmanV1, 44100.0);
    const double before = stage.cathodeVoltage;
    (void)stage.processSample(-100.0);
    // Exact equality holds only if the curve's lower line has no slope: at -100 V even a tiny one
    // would show.
    EXPECT_EQ(stage.plateCurrent, TubeCurves::bassmanV1PlateCurrent.lowIntercept);
    EXPECT_LT(stage.cathodeVoltage, before);
}

TEST(TriodeStageRatesTest, RateChangeKeepsTheStateAndMovesTheCouplingCorner)
{
    TriodeStage stage;
    stage.initialise(TubeStages::ac30V1, 44100.0);
    (void)stage.processSample(0.5);
    // Taken after a non-zero sample, so that a rate change which quietly reset the stage would be
    // noticed.
    const double vk = stage.cathodeVoltage;
    const double y = stage.couplingState;

    stage.setSampleRate(48000.0);
    // 62.831853 is 2 * pi * 10, a 10 Hz corner. Here x is about 763.94 and the coefficient about
    // 0.99869.
    const double x = 48000.0 / 62.831853;
    EXPECT_DOUBLE_EQ(stage.couplingK, x / (x + 1.0));
    EXPECT_DOUBLE_EQ(stage.samplePeriod, 1.0 / 48000.0);
    EXPECT_EQ(stage.cathodeVoltage, vk);
    EXPECT_EQ(stage.couplingState, y);

    TriodeStage fourth;
    fourth.initialise(TubeStages::tCrownV4, 48000.0);
    // 502.654825 is 2 * pi * 80, so this stage has an 80 Hz corner: x is about 95.49 and the
    // coefficient about 0.98964.
    const double x80 = 48000.0 / 502.654825;
    EXPECT_DOUBLE_EQ(fourth.couplingK, x80 / (x80 + 1.0));
}

TEST(TriodeStageRatesTest, SharedCathodeChargesWithTwiceTheCurrent)
{
    // At rest Uber V3's cathode holds because the curve gives Vk / (2.0005 Rk).
    const auto& p = TubeStages::uberV3;
    // Compares the current flowing into the cathode with the current its resistor drains, from the
    // record alone; no stage is run.
    EXPECT_NEAR((*p.plateCurrent)(-p.cathodeVoltage0) * 2.0005, p.cathodeVoltage0 * p.invRk, 1e-15);
}

TEST(TriodeStageRatesTest, EmptyBlockTouchesNothing)
{
    TriodeStage stage;
    stage.initialise(TubeStages::vh4V2, 44100.0);
    // A non-zero marker, so that writing silence into the buffer would also be caught.
    double sample = 7.0;
    stage.process(&sample, &sample, 0);
    EXPECT_EQ(sample, 7.0);
    EXPECT_EQ(stage.cathodeVoltage, TubeStages::vh4V2.cathodeVoltage0);
}

struct CurveStageRow
{
    const char* name;
    const TriodeCurveStageParameters* parameters;
};

const CurveStageRow curveStages[] {
    { "bassmanV2", &TubeStages::bassmanV2 }, { "calvexV5", &TubeStages::calvexV5 },
    { "evh5153V3", &TubeStages::evh5153V3 }, { "evh5153V5", &TubeStages::evh5153V5 },
    { "pv5150V3", &TubeStages::pv5150V3 },   { "pv5150V5", &TubeStages::pv5150V5 },
    { "pv5150V6", &TubeStages::pv5150V6 },   { "svtV1", &TubeStages::svtV1 },
    { "svtV2", &TubeStages::svtV2 },         { "svtV3", &TubeStages::svtV3 },
    { "tCrownV3", &TubeStages::tCrownV3 },   { "uberV4", &TubeStages::uberV4 },
    { "uberV5", &TubeStages::uberV5 },       { "vh4V4", &TubeStages::vh4V4 },
    { "wizardV2", &TubeStages::wizardV2 },   { "wizardV3", &TubeStages::wizardV3 },
};

class TriodeCurveStageTest : public testing::TestWithParam<CurveStageRow>
{
};

// The stage has to start with its previous value at the curve's rest value. Otherwise the first
// sample would look like a step of that size and decay through the coupling.
TEST_P(TriodeCurveStageTest, SilenceGivesZeroFromTheFirstSampleAndResetRestoresTheRestValue)
{
    const auto& p = *GetParam().parameters;
    TriodeCurveStage stage;
    stage.initialise(p, 44100.0);
    // Ties the stored rest value to the curve: an error here would appear as an offset at the
    // start of silence.
    EXPECT_NEAR((*p.transfer)(0.0), p.restValue, 1e-12 * std::abs(p.restValue));

    std::vector<double> block(256, 0.0);
    stage.process(block.data(), block.data(), 256);
    for (const double y : block)
        ASSERT_NEAR(y, 0.0, 1e-12);

    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(std::isfinite(stage.processSample(500.0 * std::sin(i * 0.01))));
    stage.reset();
    EXPECT_EQ(stage.previousValue, p.restValue);
    EXPECT_EQ(stage.couplingState, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Stages, TriodeCurveStageTest, testing::ValuesIn(curveStages), rowName);

TEST(TriodeCurveStageEdgeTest, CurveEndsAreTheStatedLines)
{
    // Pv5150 V6 is constant at its end values beyond its range.
    EXPECT_EQ(TubeCurves::pv5150V6Transfer(-60.0), 361.9302455954624);
    EXPECT_EQ(TubeCurves::pv5150V6Transfer(400.0), 52.260384111602384);
}
} // namespace
