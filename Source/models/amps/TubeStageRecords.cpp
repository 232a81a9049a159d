/*
 * Builds the constant records that the triode and curve stages point to while they run. A triode
 * record is put together by stage() from a grid law, a cathode network, a plate form and an
 * operating point; a curve stage lists its four values directly. The numbers within a record
 * depend on each other: the operating point must be the resting solution for the given cathode and
 * plate values, or a reset stage would drift and put a transient out with no input.
 */
#include "models/amps/TubeStageRecords.h"

#include "models/amps/TubeCurveTables.h"

namespace Ferrox::TubeStages
{
namespace
{
using GridLaw = TriodeStageParameters::GridLaw;

// Holds the constants of either law; solveGridFor reads only invRg and the members of the chosen
// law, so the others can stay 0.
struct Grid
{
    GridLaw law;
    double invRg, fourInvRg, invRgSquared, m;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0, e = 0.0;
};

// Piecewise-quadratic grid law by grid resistance: 1/Rg, 4/Rg, 1/Rg^2 and M = 1 / (1/Rg + k1).
constexpr Grid rg1k { GridLaw::piecewiseQuadratic, 0.001, 0.004, 1e-6, 317.2440767045314 };
// For 5 kOhm: 1 / 5000 = 2e-4, 4 / 5000 = 8e-4, 2e-4 squared = 4e-8 and 1 / (2e-4 + 0.002152147) =
// 425.143. The linear branch starts at a drive of 5 + 0.00538 * 5000 = 31.9 V above the cathode.
constexpr Grid rg5k { GridLaw::piecewiseQuadratic, 2e-4, 8e-4, 4e-8, 425.1434764194445 };
constexpr Grid rg38k5 { GridLaw::piecewiseQuadratic, 2.6e-5, 1.04e-4, 6.76e-10, 459.10581280575093 };
// The square must match 1/Rg closely: at zero drive the solver subtracts 1/Rg from its root and
// multiplies the rest by about 2323. The rounding here leaves only about 2 nV.
constexpr Grid rg68k { GridLaw::piecewiseQuadratic, 1.47058823529412e-5, 5.88235294117647e-5, 2.16263e-10,
                       461.4987739697858 };
constexpr Grid rg73k { GridLaw::piecewiseQuadratic, 1.36986301369863e-5, 5.47945205479452e-5, 1.876525e-10,
                       461.7133994409456 };
constexpr Grid rg83k { GridLaw::piecewiseQuadratic, 1.20481927710843e-5, 4.81927710843373e-5, 1.451589e-10,
                       462.0655067786236 };
constexpr Grid rg95k { GridLaw::piecewiseQuadratic, 1.05263157894737e-5, 4.21052631578947e-5, 1.108033e-10,
                       462.3906630643183 };
constexpr Grid rg100k { GridLaw::piecewiseQuadratic, 1e-5, 4e-5, 1e-10, 462.50321946974987 };
// The name is rounded; 1/Rg stands for about 114392 ohm, and the other three values follow from
// that.
constexpr Grid rg114k { GridLaw::piecewiseQuadratic, 8.7418889689978e-6, 3.49675558759913e-5, 7.642062e-11,
                        462.77249771688963 };
constexpr Grid rg220k { GridLaw::piecewiseQuadratic, 4.5454545454545e-6, 1.81818181818182e-5, 2.066116e-11,
                        463.67294800374674 };
constexpr Grid rg470k { GridLaw::piecewiseQuadratic, 2.1276595744681e-6, 8.5106382978723e-6, 4.526935e-12,
                        464.1933394305782 };
constexpr Grid rg475k { GridLaw::piecewiseQuadratic, 2.1052631578947e-6, 8.4210526315789e-6, 4.432133e-12,
                        464.19816535883206 };
// With 480 kOhm the linear branch would need a drive of about 2588 V, so ordinary signals stay on
// the square-root expression for the grid voltage.
constexpr Grid rg480k { GridLaw::piecewiseQuadratic, 2.0833333333333e-6, 8.3333333333333e-6, 4.340278e-12,
                        464.20289084414526 };

// Square-root grid law (A, B, C, D, E and 1/Rg).
constexpr Grid rootV1 { GridLaw::squareRoot, 1.36986301369863e-5, 0,         0,         0,
                        1.403973e11,         5.374356e13,         5.61589e8, 1.4662e10, 1.780662e-9 };
// The two branches of this law meet at x = vk only if D = 2000 sqrt(B) and C * E = 1. Here 2000 *
// sqrt(1.584652e13) = 7.961538e9 and 2.958846e8 * 3.379696e-9 = 1, so the grid voltage does not
// jump when conduction starts. Change these constants as a set.
constexpr Grid rootV23 { GridLaw::squareRoot, 2.6e-5,      0,          0,          0,
                         7.397115e10,         1.584652e13, 2.958846e8, 7.961538e9, 3.379696e-9 };
// 1/Rg corresponds to 52547.77 ohm, the outputResistance of calvexV3.
constexpr Grid rootV4 { GridLaw::squareRoot, 1.9030303030303e-5, 0,        0,           0,
                        1.010625e11,         2.859184e13,        4.0425e8, 1.069427e10, 2.473717e-9 };
// 1/Rg corresponds to about 10631 ohm, which is calvexV5's outputResistance of 631 ohm plus 10
// kOhm.
constexpr Grid rootV6 { GridLaw::squareRoot, 9.40656611766424e-5, 0,         0,          0,
                        2.044582e10,         1.64146e12,          8.17833e7, 2.562389e9, 1.222744e-8 };

// Describes one of two plate forms; a null voltageCurve selects the load line, both in stage() and
// in the loop chosen at run time.
struct Plate
{
    const CubicCurve* voltageCurve;
    double supplyVoltage; // as given; see stage()
    double loadResistance;
};

constexpr Plate loadLine(double v0, double rl)
{
    return { nullptr, v0, rl };
}
constexpr Plate curve(const CubicCurve& c)
{
    // Keeps the address of c, so the curve must outlive every record made from it. The zeros are
    // not used, because a stage with a plate curve does not evaluate the load line.
    return { &c, 0.0, 0.0 };
}

// The order differs from TriodeStageParameters: vk0 and rout come before the grid values, which
// lets piecewise stages leave those out. With 0 V in and a positive cathode voltage, the solver
// gives exactly 0 for both.
struct OperatingPoint
{
    double vp0, ip0, vk0, rout;
    double ig0 = 0.0, vg0 = 0.0;
};

// At rest the cathode update must be zero, so m * ip0 = vk0 * invRk when no grid current flows.
// For ac30V1, 1.2161161 * 0.000667 = 0.00081114945 A, its ip0. The load line then gives
// 145.5567832 + 154277.777776 * 0.00081114945 - 1.2161161 = 269.483001 V as the supply.
constexpr TriodeStageParameters stage(const Grid& g, double invRk, double invCk, double m,
                                      const CubicCurve& plateCurrent, const Plate& plate, double gain,
                                      const OperatingPoint& op, double omega = couplingOmega10Hz)
{
    // The supply voltages are given to a microvolt; the one that puts the load line exactly through the
    // operating point (at the resting current Vk0 / (m Rk)) lies within that, and keeps silence silent.
    const double supply =
        plate.voltageCurve != nullptr ? 0.0 : op.vp0 + plate.loadResistance * (op.vk0 * invRk / m) - op.vk0;
    // The values are matched by position and nearly all are doubles, so a swapped pair would
    // compile; keep the order of TriodeStageParameters.
    return { g.law,
             g.invRg,
             g.fourInvRg,
             g.invRgSquared,
             g.m,
             g.a,
             g.b,
             g.c,
             g.d,
             g.e,
             invRk,
             invCk,
             m,
             &plateCurrent,
             plate.voltageCurve,
             supply,
             plate.loadResistance,
             gain,
             op.vp0,
             op.ip0,
             op.ig0,
             op.vg0,
             op.vk0,
             op.rout,
             omega };
}

using namespace TubeCurves;
} // namespace

// The Calvex cathode resistors are exactly 1, 1.5 and 3.3 kOhm: their operating points sit at rest only with
// those conductances (0.000667 S and 0.000303 S are their rounded values and would move the bias).

const TriodeStageParameters ac30V1 =
    stage(rg68k, 0.000667, 40000, 1, ac30V1PlateCurrent, loadLine(269.483001, 154277.777776), 1.097345,
          { 145.5567832361126, 0.0008111494453567108, 1.2161161099808748, 48672.566371681416 });
// With a plate curve no supply is derived; silence at rest needs the curve to give vp0 at a
// grid-to-cathode voltage of -vk0.
const TriodeStageParameters ac30V2 =
    stage(rg1k, 0.000667, 40000, 1, ac30V2PlateCurrent, curve(ac30V2PlateVoltage), 1.015807,
          { 177.9441394587056, 0.000971333471021258, 1.4562720704958594, 1738.7827114707534 });

const TriodeStageParameters bassmanV1 =
    stage(rg68k, 0.00122, 4000, 1, bassmanV1PlateCurrent, loadLine(311.94569, 91729.090908), 1.038462,
          { 181.3846554914941, 0.001436166199995044, 1.1771854098363712, 38461.53846153846 });
// The third value must be the curve's output at 0 V. If it were 1 V off, the first silent sample
// after a reset at 44.1 kHz would come out at about 0.9986 * 1.029381 = 1.028 in size.
const TriodeCurveStageParameters bassmanV2 { &bassmanV2Transfer, 1.029381, 181.94438396581162, 1762.8667576486723 };

const TriodeStageParameters calvexV1 = stage(
    rootV1, 0.001, 45454.545455, 1, calvexV1PlateCurrent, loadLine(256.36409, 63546.816479), 1.230309,
    { 178.48212035707863, 0.00124517879642921, 1.2451787970195947, 38461.53846153846, 5.903808e-13, -4.30978e-08 });
// 1.592876744 / 1500 = 0.00106191783 A, which is ip0; with 0.000667 S the product would be about
// 5.3e-7 A higher and the cathode would start to move at once.
const TriodeStageParameters calvexV2 = stage(
    rootV23, 1.0 / 1500.0, 45454.545455, 1, calvexV2PlateCurrent, loadLine(272.815068, 70249.999998), 1.174825,
    { 199.80821705600687, 0.00106191782943993, 1.592876744167046, 38461.53846153846, 4.765936e-15, -1.833104e-10 });
const TriodeStageParameters calvexV3 = stage(
    rootV23, 1.0 / 3300.0, 100000, 1, calvexV3PlateCurrent, loadLine(222.987808, 154649.475849), 1.187959,
    { 152.66138736303236, 0.00046466246253627, 1.5333861264055504, 52547.770700636946, 1.087086e-14, -4.18111e-10 });
const TriodeStageParameters calvexV4 = stage(
    rootV4, 1.0 / 1500.0, 45454.545455, 1, calvexV4PlateCurrent, curve(calvexV4PlateVoltage), 1.028006,
    { 200.70154045865917, 0.0010663759752652, 1.5995639629043092, 1680.3681298795307, 4.343964e-15, -2.282764e-10 });
const TriodeCurveStageParameters calvexV5 { &calvexV5Transfer, 1.031544, 1.2650380658632139, 630.8719621088593 };
const TriodeStageParameters calvexV6 = stage(
    rootV6, 1.0 / 1500.0, 45454.545455, 1, calvexV6PlateCurrent, loadLine(256.523073, 154277.77778), 1.097345,
    { 139.530057519655, 0.00076577246581975, 1.1486587021042645, 48672.566371681416, 2.24976e-12, -2.391691e-08 });

const TriodeStageParameters evh5153V1 =
    stage(rg83k, 0.000556, 1000000, 1, evh5153V1PlateCurrent, loadLine(249.736538, 154577.777775), 1.097345,
          { 142.28284174615018, 0.0007033266607090696, 1.264976008469588, 48672.566371681416 });
const TriodeStageParameters evh5153V2 =
    stage(rg480k, 0.000556, 1000000, 1, evh5153V2PlateCurrent, loadLine(290.130922, 94605.755392), 1.029815,
          { 201.48278228920978, 0.0009551860762072603, 1.7179605687181323, 38461.53846153846 });
const TriodeCurveStageParameters evh5153V3 { &evh5153V3Transfer, 1.286125, 278.74755466272427, 94421.13470549617 };
const TriodeStageParameters evh5153V4 =
    stage(rg220k, 0.000556, 1000000, 1, evh5153V4PlateCurrent, loadLine(311.687945, 185133.33333), 1.044248,
          { 165.0809061518174, 0.0007996684813566365, 1.4382526643104594, 48672.566371681416 });
const TriodeCurveStageParameters evh5153V5 { &evh5153V5Transfer, 1.079684, 178.1874424885879, 119526.62926289414 };

// ip0 belongs to exactly 0.000549 S: 1.9061721 * 0.000549 = 0.00104648848 A. Even a change to
// 0.00055 S needs a newly solved operating point.
const TriodeStageParameters pv5150V1 =
    stage(rg95k, 0.000549, 1000000, 1, pv5150V1PlateCurrent, loadLine(319.23304, 91983.934423), 1.07971,
          { 224.8790840250006, 0.0010464884838926642, 1.9061721018080926, 39855.07246376811 });
const TriodeStageParameters pv5150V2 =
    stage(rg470k, 0.000549, 1000000, 1, pv5150V2PlateCurrent, loadLine(333.131497, 95450.573245), 1.026164,
          { 232.20827383758086, 0.00107790468059472, 1.9633965038154808, 38461.53846153846 });
const TriodeCurveStageParameters pv5150V3 { &pv5150V3Transfer, 1.294827, 329.81408539264777, 97292.99652723939 };
const TriodeStageParameters pv5150V4 =
    stage(rg220k, 0.000549, 1000000, 1, pv5150V4PlateCurrent, loadLine(347.674809, 185153.33333), 1.044248,
          { 186.10245652333384, 0.0008813109208768765, 1.6053022238194299, 48672.566371681416 });
const TriodeCurveStageParameters pv5150V5 { &pv5150V5Transfer, 1.059763, 199.80896454819327, 119526.62926289414 };
const TriodeCurveStageParameters pv5150V6 { &pv5150V6Transfer, 1.026958, 271.58147357277426, 13478.817953217213 };

// These three stages have no cathode state, so their bias is fixed in the curves; a different bias
// means a new curve and a new rest value together.
const TriodeCurveStageParameters svtV1 { &svtV1Transfer, 1.029255, 212.12263145169064, 2925.4894419300867 };
const TriodeCurveStageParameters svtV2 { &svtV2Transfer, 1.075992, 294.2416960832097, 37995.860296839055 };
const TriodeCurveStageParameters svtV3 { &svtV3Transfer, 1.006815, 3.6335899727980303, 681.4824384007734 };

// TCrownPreamp.cpp repeats this output resistance as a number for its gain filter, so change both
// together.
const TriodeStageParameters tCrownV1 =
    stage(rg5k, 0.000556, 1000000, 1, tCrownV1PlateCurrent, loadLine(374.996236, 182127.868849), 1.048673,
          { 202.19568112362853, 0.000958249976569748, 1.7234711808808798, 48672.566371681416 });
const TriodeStageParameters tCrownV2 =
    stage(rg475k, 0.000556, 1000000, 1, tCrownV2PlateCurrent, loadLine(386.050848, 95430.573245), 1.026164,
          { 269.1487348094411, 0.001248527192530008, 2.2455525045502975, 38461.53846153846 });
const TriodeCurveStageParameters tCrownV3 { &tCrownV3Transfer, 1.294827, 382.375803967902, 97292.99652723939 };
// The one record with its own coupling corner. At 44.1 kHz, 80 Hz gives k = 0.9887 where the
// default 10 Hz gives 0.9986, so low frequencies are cut more.
const TriodeStageParameters tCrownV4 =
    stage(rg220k, 0.000556, 1000000, 1, tCrownV4PlateCurrent, curve(tCrownV4PlateVoltage), 1.050422,
          { 214.68832922766148, 0.001006866302184503, 1.810910615439737, 3025.2925163365794 }, couplingOmega80Hz);

const TriodeStageParameters uberV1 =
    stage(rg73k, 0.000556, 21276.595745, 1, uberV1PlateCurrent, loadLine(270.912664, 134152.941173), 1.092784,
          { 165.0758686311251, 0.0007996470940466629, 1.4382141979274548, 46391.75257731959 });
// The largest invCk here, so the quickest cathode: 2127660 * 0.000417 / 44100 moves it by about 2
// % of its voltage per sample through the resistor. Forward Euler needs that share to stay small,
// which limits how far Ck or the sample rate can be lowered.
const TriodeStageParameters uberV2 =
    stage(rg114k, 0.000417, 2127660, 1, uberV2PlateCurrent, loadLine(286.295085, 75698.676743), 1.140108,
          { 223.93559493960854, 0.0008507364760578615, 2.0401354341915616, 38461.53846153846 });
// The multiplier scales this triode's current up to the total in the shared cathode resistor, so
// ip0 is 2.2368014 * 0.000667 / 2.0005 = 0.00074578681 A, about half the resistor current.
const TriodeStageParameters uberV3 =
    stage(rg38k5, 0.000667, 454545.454545, 2.0005, uberV3PlateCurrent, loadLine(295.918083, 85456.140342), 1.141447,
          { 234.4228221829818, 0.000745786808615865, 2.236801365271433, 66480.25217576684 });
const TriodeCurveStageParameters uberV4 { &uberV4Transfer, 1.039175, 180.79780366566303, 1762.8667576486723 };
const TriodeCurveStageParameters uberV5 { &uberV5Transfer, 1.008959, 4.4093321757580055, 895.9341270531329 };

const TriodeStageParameters vh4V1 =
    stage(rg5k, 0.000455, 21276.595745, 1, vh4V1PlateCurrent, loadLine(343.887677, 98974.193544), 1.082192,
          { 247.53146836021716, 0.0009956582106383008, 2.1882598036050642, 41095.890410958906 });
const TriodeStageParameters vh4V2 =
    stage(rg100k, 0.001471, 1000000, 1, vh4V2PlateCurrent, loadLine(330.557105, 97454.193548), 1.082192,
          { 178.69911912916936, 0.001569196100861385, 1.0667546572817173, 41095.890410958906 });
// The plate curve replaces only the load line; the cathode is still integrated, so 1.06674625 *
// 0.001471 must still give ip0, 0.00156918 A.
const TriodeStageParameters vh4V3 =
    stage(rg470k, 0.001471, 454545.454545, 1, vh4V3PlateCurrent, curve(vh4V3PlateVoltage), 1.044046,
          { 179.9110152670661, 0.0015691837378961108, 1.0667462528185565, 1982.074803322066 });
const TriodeCurveStageParameters vh4V4 { &vh4V4Transfer, 1.018931, 177.0000122318698, 1982.074803322066 };

const TriodeStageParameters wizardV1 =
    stage(rg68k, 0.00037, 1470588, 1, wizardV1PlateCurrent, loadLine(328.560453, 96330.573241), 1.026164,
          { 248.64901000003317, 0.0008535005927244706, 2.306758358714707, 38461.53846153846 });
const TriodeCurveStageParameters wizardV2 { &wizardV2Transfer, 1.096827, 299.9872805643078, 91017.69514057307 };
// A curve record has no grid resistance, so any loading of the preceding stage has to be part of
// the curve or of the network ahead of it.
const TriodeCurveStageParameters wizardV3 { &wizardV3Transfer, 1.033607, 195.76688483478006, 1680.3681298795307 };

} // namespace Ferrox::TubeStages
