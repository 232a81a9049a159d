#pragma once

#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The fuzz circuit's topology, shared by its solver and the solver's four-wide kernels. Everything here has
// internal linkage, so no code that a file compiled for AVX2 makes from it can stand in for another file's.
namespace FerroxLib
{
namespace
{
using Circuit = WayHugeSwollenPickleMKIICircuit;

// Terminal indexes beyond the 20 nodes.
constexpr int ground = Circuit::numNodes;
constexpr int inputTerminal = Circuit::numNodes + 1;
constexpr int supply1 = Circuit::numNodes + 2;
constexpr int supply2 = Circuit::numNodes + 3;
constexpr int supply3 = Circuit::numNodes + 4;

// Row of each terminal in the Newton system, -1 for internal nodes and fixed voltages.
constexpr std::array<int, Circuit::numNodes + 5> rowOf = { 0,  1, 2,  -1, 3,  -1, 4,  -1, -1, 5,  6,  7, 8,
                                                           -1, 9, -1, 10, 11, 12, -1, -1, -1, -1, -1, -1 };

// The node of each Newton row.
constexpr int newtonNodeOf[Circuit::numNewtonNodes] = { 0, 1, 2, 4, 6, 9, 10, 11, 12, 14, 16, 17, 18 };

struct Resistor
{
    int component;
    int a;
    int b;
};

struct Capacitor
{
    int component;
    int p; // the current flows from p to q; its voltage is v_p - v_q
    int q;
};

// An internal node m: capacitor `capacitor` (far terminal of the capacitor: the one that is not m) in series
// with `resistor` to terminal r.
struct InternalNode
{
    int node;
    int capacitor;
    int resistor;
    int r;
};

constexpr Resistor resistors[] = {
    { Circuit::R1, inputTerminal, 0 },
    { Circuit::R2, 0, 1 },
    { Circuit::R3, 0, ground },
    { Circuit::R4, supply1, 1 },
    { Circuit::R5, 2, ground },
    { Circuit::R6, 3, 4 },
    { Circuit::R7, 4, ground },
    { Circuit::R8, 5, 6 },
    { Circuit::R9, 8, 6 },
    { Circuit::R10, 7, 6 },
    { Circuit::R11, 6, 11 },
    { Circuit::R12, 6, ground },
    { Circuit::R13, supply2, 11 },
    { Circuit::R14, 12, ground },
    { Circuit::R15, 13, 14 },
    { Circuit::R16, 15, 14 },
    { Circuit::R17, 14, 17 },
    { Circuit::R18, 14, ground },
    { Circuit::R19, supply3, 17 },
    { Circuit::R20, 18, ground },
    { Circuit::R21, 19, ground },
};

// C1 to C13 in order: the index is the capacitor's entry in capacitorCurrents.
constexpr Capacitor capacitors[Circuit::numCapacitors] = {
    { Circuit::C1, 0, 1 },    { Circuit::C2, ground, 1 }, { Circuit::C3, 1, 3 },    { Circuit::C4, 4, 5 },
    { Circuit::C5, 6, 11 },   { Circuit::C6, 7, 9 },      { Circuit::C7, 8, 10 },   { Circuit::C8, ground, 11 },
    { Circuit::C9, 11, 13 },  { Circuit::C10, 14, 17 },   { Circuit::C11, 15, 16 }, { Circuit::C12, ground, 17 },
    { Circuit::C13, 17, 19 },
};

constexpr InternalNode internalNodes[] = {
    { 3, 2, Circuit::R6, 4 },         { 5, 3, Circuit::R8, 6 },    { 7, 5, Circuit::R10, 6 },
    { 8, 6, Circuit::R9, 6 },         { 13, 8, Circuit::R15, 14 }, { 15, 10, Circuit::R16, 14 },
    { 19, 12, Circuit::R21, ground },
};

struct Transistor
{
    int base;
    int collector;
    int emitter;
};

constexpr Transistor transistorNodes[3] = { { 0, 1, 2 }, { 6, 11, 12 }, { 14, 17, 18 } };

struct DiodePair
{
    int a;
    int b; // the current I(v_b - v_a) flows from b to a
};

constexpr DiodePair diodeNodes[3] = { { 11, 9 }, { 11, 10 }, { 17, 16 } };

// The nodes held in [0, Circuit::clampHighVolts] before every device evaluation: the collectors and Q3's emitter.
constexpr int clampedNodes[] = { 1, 11, 17, 18 };

// A node solved in closed form rather than by the iteration.
constexpr bool isInternal(int terminal) noexcept
{
    return terminal < Circuit::numNodes && rowOf[std::size_t(terminal)] < 0;
}

// Where the Jacobian can be non-zero, from the same tables that fill it: bit c of row r is set when entry (r, c)
// can be. The stages couple only through their neighbours, so with the rows in node order the matrix is banded.
using RowPattern = std::uint32_t;
using Pattern = std::array<RowPattern, Circuit::numNewtonNodes>;

constexpr Pattern jacobianPattern() noexcept
{
    std::array<std::array<bool, Circuit::numNewtonNodes>, Circuit::numNewtonNodes> used {};
    auto mark = [&](int a, int b)
    {
        const int ra = rowOf[std::size_t(a)];
        const int rb = rowOf[std::size_t(b)];
        if (ra >= 0 && rb >= 0)
            used[std::size_t(ra)][std::size_t(rb)] = true;
    };
    auto markPair = [&](int a, int b)
    {
        mark(a, a);
        mark(b, b);
        mark(a, b);
        mark(b, a);
    };
    for (const auto& r : resistors)
        if (!isInternal(r.a) && !isInternal(r.b))
            markPair(r.a, r.b);
    for (const auto& c : capacitors)
        if (!isInternal(c.p) && !isInternal(c.q))
            markPair(c.p, c.q);
    for (const auto& m : internalNodes)
    {
        const auto& cap = capacitors[m.capacitor];
        markPair(cap.p == m.node ? cap.q : cap.p, m.r);
    }
    for (const auto& q : transistorNodes)
        for (int row : { q.base, q.collector, q.emitter })
            for (int col : { q.base, q.collector, q.emitter })
                mark(row, col);
    for (const auto& d : diodeNodes)
        markPair(d.a, d.b);

    Pattern pattern {};
    for (int r = 0; r < Circuit::numNewtonNodes; ++r)
        for (int c = 0; c < Circuit::numNewtonNodes; ++c)
            if (used[std::size_t(r)][std::size_t(c)])
                pattern[std::size_t(r)] |= RowPattern(1) << c;
    return pattern;
}

constexpr bool has(RowPattern pattern, int bit) noexcept
{
    return ((pattern >> bit) & 1u) != 0;
}
constexpr RowPattern above(int col) noexcept
{
    return ~((RowPattern(2) << col) - 1u);
}

// What elimination in row order touches. At column c only the rows that can be non-zero in c (`candidates`) are
// updated, and they can become non-zero where the pivot row can (`columns`, the part right of c); every other entry
// stays an exact zero. `finalRows` is the pattern right of the diagonal of the triangular factor, for the back
// substitution.
struct EliminationPlan
{
    Pattern candidates {};
    Pattern columns {};
    Pattern finalRows {};
    Pattern touched {}; // every entry the elimination reads or writes
};

constexpr EliminationPlan eliminationPlan() noexcept
{
    constexpr int n = Circuit::numNewtonNodes;
    Pattern pattern = jacobianPattern();
    EliminationPlan plan;
    for (int col = 0; col < n; ++col)
    {
        const RowPattern pivotRow = pattern[std::size_t(col)] & above(col);
        RowPattern candidates = 0;
        for (int row = col + 1; row < n; ++row)
            if (has(pattern[std::size_t(row)], col))
            {
                candidates |= RowPattern(1) << row;
                pattern[std::size_t(row)] |= pivotRow;
            }
        plan.candidates[std::size_t(col)] = candidates;
        plan.columns[std::size_t(col)] = pivotRow;
    }
    for (int row = 0; row < n; ++row)
    {
        plan.finalRows[std::size_t(row)] = pattern[std::size_t(row)] & above(row);
        plan.touched[std::size_t(row)] = pattern[std::size_t(row)];
    }
    return plan;
}

constexpr EliminationPlan plan = eliminationPlan();

// The Newton rows a capacitor's history current reaches (-1: none): those of its two terminals, where an internal
// node stands for the outer terminal of its resistor. No other row sees it.
constexpr std::array<std::array<int, 2>, Circuit::numCapacitors> historyRowsOf() noexcept
{
    std::array<std::array<int, 2>, Circuit::numCapacitors> rows {};
    for (int c = 0; c < Circuit::numCapacitors; ++c)
    {
        int terminals[2] = { capacitors[c].p, capacitors[c].q };
        for (int& t : terminals)
            for (const auto& m : internalNodes)
                if (m.node == t)
                    t = m.r;
        for (int side = 0; side < 2; ++side)
            rows[std::size_t(c)][std::size_t(side)] = rowOf[std::size_t(terminals[side])];
    }
    return rows;
}

constexpr auto historyRows = historyRowsOf();

// Each capacitor reaches two different rows (or one), so the per-capacitor terms of a row never merge.
constexpr bool historyRowsDiffer() noexcept
{
    for (const auto& rows : historyRows)
        if (rows[0] >= 0 && rows[0] == rows[1])
            return false;
    return true;
}
static_assert(historyRowsDiffer());
} // namespace
} // namespace FerroxLib
