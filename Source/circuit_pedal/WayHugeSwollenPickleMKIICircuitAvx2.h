#pragma once

namespace FerroxLib::fuzzCircuitAvx2
{
// The fuzz circuit's per-iteration work four lanes wide, compiled for AVX2 and reached only after a processor check.
// Every lane does the two-wide and scalar forms' operations in their order (no fused multiply-adds), so both give the
// same bits. Terminals are the circuit's 25 terminal voltages (the 20 nodes, ground, the input, the three supplies);
// residuals and rows are the 13 Newton rows.

/** Rows of a column of the linear Jacobian as the kernels read it: 13 rows and zeros to a whole register. */
constexpr int columnLength = 16;

/** The quads of deviceConstants, four values each: the transistor constants the same in every lane, then the diode
    pairs' constants, lane d for pair d (lane 3: 0). */
enum DeviceConstant
{
    kb,
    kc,
    baseF,
    baseR,
    negativeKBaseF,
    negativeKBaseR,
    isC,
    isCOverBR,
    negativeKIsC,
    kIsC,
    isCOverVA,
    kIsCOverBR,
    inverseVA,
    diodeK,
    diodeIs,
    diodeKIs,
    diodeTwoG,
    numDeviceConstants
};

/** F := constant + A v over the Newton rows, A given column by column (columnLength entries each, zero outside the
    Jacobian's pattern) and v the Newton nodes' terminals; the terms of a row add in column order. constant holds
    columnLength entries. */
void linearResiduals(const double* terminals, const double* columns, const double* constant, double* F) noexcept;

/** Adds the transistors' and diode pairs' currents to F, and gives their slopes in the circuit's layout: per slope
    of a transistor current (d ib / d (vb, ve, vc), then d ic / d (vb, ve, vc)) a quad with lane t for transistor t,
    then the quads of the pairs' dI / d v_a and dI / d v_b with lane d for pair d; every fourth lane 0. F is
    read and written a whole register at a time (its last row alone). */
void addDevices(const double* terminals, const double* deviceConstants, double* F, double* slopes) noexcept;

/** currents := supply + inputCurrents u + the history terms, over the 13 rows and zeros to columnLength; columns gives
    each capacitor's history its rows' coefficients (columnLength entries each, zero where it does not reach), and a
    row's terms add in capacitor order. supply and inputCurrents hold 13 entries. */
void sampleCurrents(const double* supply, const double* inputCurrents, double input, const double* columns,
                    const double* histories, double* currents) noexcept;

/** The 20 nodes of the terminals := 2 x1 - x2, the linear prediction, with the clamped nodes held in
    [0, Circuit::clampHighVolts] as the iteration holds them. */
void predictNodes(double* terminals, const double* x1, const double* x2) noexcept;

/** The seven internal nodes of the terminals in closed form, (G v_r + g_C v_far +- h) / (G + g_C): lane i of g, gC
    and sum (G + g_C) for internal node i, eight entries each; histories are the 13 capacitors' companion histories. */
void solveInternalNodes(double* terminals, const double* g, const double* gC, const double* sum,
                        const double* histories) noexcept;

/** The accepted iterate: its internal nodes as solveInternalNodes() forms them, then x2 := x1, x and x1 := the 20
    nodes; for the 13 capacitors currents := g_C (v_p - v_q) - histories, then histories := g_C (v_p - v_q) +
    currents. The terminals' Newton nodes are read entry by entry, as the iteration writes them; their internal
    nodes are not read. */
void acceptNodes(const double* terminals, const double* g, const double* gCInternal, const double* sum,
                 const double* gC, double* histories, double* currents, double* x, double* x1, double* x2) noexcept;

/** True when every |slopes[i] - factored[i]| <= bounds[i] over 8 quads (false for a NaN). */
[[nodiscard]] bool slopesFit(const double* slopes, const double* factored, const double* bounds) noexcept;
} // namespace FerroxLib::fuzzCircuitAvx2
