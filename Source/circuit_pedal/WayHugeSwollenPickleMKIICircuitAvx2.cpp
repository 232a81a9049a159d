// The fuzz circuit's iteration four lanes wide. This file is compiled for AVX2 without contraction of separate
// multiplies and adds; the circuit reaches it only on processors that have AVX2. It calls no inline function of a
// header with external linkage, so no AVX2 code can stand in for another file's.
#include "circuit_pedal/WayHugeSwollenPickleMKIICircuitAvx2.h"

#include "circuit_pedal/PairedExpAvx2.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIITopology.h"

#include <immintrin.h>

#include <array>
#include <cstddef>
#include <utility>

namespace FerroxLib::fuzzCircuitAvx2
{
namespace
{
constexpr int numRows = Circuit::numNewtonNodes;
constexpr int numQuads = columnLength / 4;
constexpr Pattern pattern = jacobianPattern();

// Quad q of column c holds an entry of the pattern; the others are zero and are skipped.
constexpr bool quadUsed(int column, int quad) noexcept
{
    for (int row = 4 * quad; row < 4 * quad + 4 && row < numRows; ++row)
        if (has(pattern[std::size_t(row)], column))
            return true;
    return false;
}

template <int column>
inline void addColumn(__m256d (&sums)[numQuads], const double* terminals, const double* columns) noexcept
{
    const __m256d value = _mm256_broadcast_sd(terminals + newtonNodeOf[column]);
    const double* entries = columns + columnLength * column;
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        (
            [&]
            {
                if constexpr (quadUsed(column, quads))
                    sums[quads] =
                        _mm256_add_pd(sums[quads], _mm256_mul_pd(_mm256_loadu_pd(entries + 4 * quads), value));
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numQuads>());
}

inline __m256d quad(const double* constants, int which) noexcept
{
    return _mm256_loadu_pd(constants + 4 * which);
}

inline __m256d lanes(const double* v, int a, int b, int c) noexcept
{
    return _mm256_set_pd(0.0, v[c], v[b], v[a]);
}

constexpr int baseRow(int t) noexcept
{
    return rowOf[std::size_t(transistorNodes[t].base)];
}
constexpr int collectorRow(int t) noexcept
{
    return rowOf[std::size_t(transistorNodes[t].collector)];
}
constexpr int emitterRow(int t) noexcept
{
    return rowOf[std::size_t(transistorNodes[t].emitter)];
}
constexpr int diodeRowA(int d) noexcept
{
    return rowOf[std::size_t(diodeNodes[d].a)];
}
constexpr int diodeRowB(int d) noexcept
{
    return rowOf[std::size_t(diodeNodes[d].b)];
}

// The transistors' terminals are nine different rows, so the three currents of each may go in quad by quad.
constexpr bool transistorRowsDiffer() noexcept
{
    int rows[9] = {};
    for (int t = 0; t < 3; ++t)
    {
        rows[3 * t] = baseRow(t);
        rows[3 * t + 1] = collectorRow(t);
        rows[3 * t + 2] = emitterRow(t);
    }
    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < i; ++j)
            if (rows[i] == rows[j] || rows[i] < 0)
                return false;
    return true;
}
static_assert(transistorRowsDiffer());

// The device currents the kernel forms, lane t for transistor or pair t: ib, ic, ib + ic and the pairs' I.
enum DeviceCurrent
{
    baseCurrent,
    collectorCurrent,
    emitterCurrent,
    pairCurrent,
    numDeviceCurrents
};

// One term of a row's device currents: which current and lane, added or taken away.
struct Term
{
    int current = -1;
    int lane = 0;
    bool subtract = false;
};

constexpr int maximumTerms = 3;
using RowTerms = std::array<Term, maximumTerms>;

// Each row's terms in the order the scalar form adds them: the transistors' (base, collector, emitter; their nine
// rows differ, so a row has at most one), then each pair's into its b row and out of its a row.
constexpr std::array<RowTerms, numRows> deviceTerms() noexcept
{
    std::array<RowTerms, numRows> terms {};
    std::array<int, numRows> counts {};
    const auto add = [&](int row, int current, int lane, bool subtract)
    {
        terms[std::size_t(row)][std::size_t(counts[std::size_t(row)]++)] = { current, lane, subtract };
    };
    for (int t = 0; t < 3; ++t)
    {
        add(baseRow(t), baseCurrent, t, false);
        add(collectorRow(t), collectorCurrent, t, false);
        add(emitterRow(t), emitterCurrent, t, true);
    }
    for (int d = 0; d < 3; ++d)
    {
        add(diodeRowB(d), pairCurrent, d, false);
        add(diodeRowA(d), pairCurrent, d, true);
    }
    return terms;
}

constexpr auto rowTerms = deviceTerms();

// The lanes of quad q whose term number `pass` comes from `current` with that sign (bit j for lane j), and the
// permutation that brings the current's lanes there.
constexpr int termLanes(int q, int pass, int current, bool subtract) noexcept
{
    int mask = 0;
    for (int j = 0; j < 4 && 4 * q + j < numRows; ++j)
    {
        const Term& term = rowTerms[std::size_t(4 * q + j)][std::size_t(pass)];
        if (term.current == current && term.subtract == subtract)
            mask |= 1 << j;
    }
    return mask;
}

constexpr int termOrder(int q, int pass, int current, bool subtract) noexcept
{
    int order = 0;
    for (int j = 0; j < 4; ++j)
    {
        int from = j;
        if ((termLanes(q, pass, current, subtract) >> j) & 1)
            from = rowTerms[std::size_t(4 * q + j)][std::size_t(pass)].lane;
        order |= from << (2 * j);
    }
    return order;
}

constexpr int identityOrder = 0xe4;

// into with the lanes of mask taken from `from`, whose lanes go first through the permutation `order`.
template <int order, int mask>
inline __m256d blendFrom(__m256d into, __m256d from) noexcept
{
    if constexpr (mask == 0)
        return into;
    else
    {
        if constexpr (order != identityOrder)
            from = _mm256_permute4x64_pd(from, order);
        if constexpr (mask == 0xf)
            return from;
        else
            return _mm256_blend_pd(into, from, mask);
    }
}

// The terms number `pass` of quad q with one sign, every other lane the identity of that operation: -0 for an
// addition, +0 for a subtraction (both leave every value, a zero's sign and a NaN as they are).
template <int q, int pass, bool subtract>
inline __m256d passTerms(const __m256d (&currents)[numDeviceCurrents]) noexcept
{
    __m256d terms = subtract ? _mm256_setzero_pd() : _mm256_set1_pd(-0.0);
    [&]<int... sources>(std::integer_sequence<int, sources...>)
    {
        ((terms = blendFrom<termOrder(q, pass, sources, subtract), termLanes(q, pass, sources, subtract)>(
              terms, currents[sources])),
         ...);
    }
    (std::make_integer_sequence<int, numDeviceCurrents>());
    return terms;
}

template <int q, int pass, bool subtract>
constexpr bool passHasTerms() noexcept
{
    for (int current = 0; current < numDeviceCurrents; ++current)
        if (termLanes(q, pass, current, subtract) != 0)
            return true;
    return false;
}

// The device currents into F quad by quad, each row's terms in the scalar form's order. F's quads were just written
// whole (by the residual), so they are read whole; the last quad holds one row.
inline void addDeviceCurrents(double* F, const __m256d (&currents)[numDeviceCurrents]) noexcept
{
    static_assert(numRows == 13, "the last quad of F holds one row");
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        (
            [&]
            {
                constexpr int q = quads;
                __m256d rows = q < 3 ? _mm256_loadu_pd(F + 4 * q) : _mm256_castpd128_pd256(_mm_load_sd(F + 4 * q));
                [&]<int... passes>(std::integer_sequence<int, passes...>)
                {
                    (
                        [&]
                        {
                            if constexpr (passHasTerms<q, passes, false>())
                                rows = _mm256_add_pd(rows, passTerms<q, passes, false>(currents));
                            if constexpr (passHasTerms<q, passes, true>())
                                rows = _mm256_sub_pd(rows, passTerms<q, passes, true>(currents));
                        }(),
                        ...);
                }
                (std::make_integer_sequence<int, maximumTerms>());
                if constexpr (q < 3)
                    _mm256_storeu_pd(F + 4 * q, rows);
                else
                    _mm_store_sd(F + 4 * q, _mm256_castpd256_pd128(rows));
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numQuads>());
}

// The node quads of the terminals; lists of terminals go four to a quad: lane j of quad k is entry 4 k + j.
constexpr int numNodeQuads = Circuit::numNodes / 4;
constexpr int numInternal = int(sizeof internalNodes / sizeof internalNodes[0]);

// Lists of terminals gathered from the node quads: the capacitors' p and q terminals, and the internal nodes' outer
// terminals (their resistor's and their capacitor's far one).
enum TerminalList
{
    capacitorP,
    capacitorQ,
    internalR,
    internalFar
};

constexpr int listLength(int list) noexcept
{
    return list == capacitorP || list == capacitorQ ? Circuit::numCapacitors : numInternal;
}

constexpr int listTerminal(int list, int i) noexcept
{
    if (list == capacitorP)
        return capacitors[i].p;
    if (list == capacitorQ)
        return capacitors[i].q;
    if (list == internalR)
        return internalNodes[i].r;
    const auto& cap = capacitors[internalNodes[i].capacitor];
    return cap.p == internalNodes[i].node ? cap.q : cap.p;
}

// The lanes of quad k of a list whose terminal lies in node quad q (ground lies in none), and the permutation that
// brings it there.
constexpr int gatherLanes(int list, int k, int q) noexcept
{
    int mask = 0;
    for (int j = 0; j < 4 && 4 * k + j < listLength(list); ++j)
        if (const int t = listTerminal(list, 4 * k + j); t != ground && t / 4 == q)
            mask |= 1 << j;
    return mask;
}

constexpr int gatherOrder(int list, int k, int q) noexcept
{
    int order = 0;
    for (int j = 0; j < 4; ++j)
        order |= ((gatherLanes(list, k, q) >> j) & 1 ? listTerminal(list, 4 * k + j) % 4 : j) << (2 * j);
    return order;
}

constexpr bool listsHoldNodesOrGround() noexcept
{
    for (int list : { capacitorP, capacitorQ, internalR, internalFar })
        for (int i = 0; i < listLength(list); ++i)
            if (const int t = listTerminal(list, i); t != ground && (t < 0 || t >= Circuit::numNodes))
                return false;
    // The internal nodes' outer terminals are solved by the iteration, never internal nodes themselves.
    for (int list : { internalR, internalFar })
        for (int i = 0; i < numInternal; ++i)
            if (isInternal(listTerminal(list, i)))
                return false;
    return Circuit::numNodes % 4 == 0;
}
static_assert(listsHoldNodesOrGround());

// The voltages at quad k of a list, from the node quads; ground (and the padding) is +0, as ground in the terminals.
template <int list, int k>
inline __m256d gatherTerminals(const __m256d (&nodes)[numNodeQuads]) noexcept
{
    __m256d voltages = _mm256_setzero_pd();
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        ((voltages = blendFrom<gatherOrder(list, k, quads), gatherLanes(list, k, quads)>(voltages, nodes[quads])),
         ...);
    }
    (std::make_integer_sequence<int, numNodeQuads>());
    return voltages;
}

// Internal nodes 4 half to 4 half + 3 in closed form, (G v_r + g_C v_far +- h) / (G + g_C), from their outer
// terminals' voltages; g, gC and sum hold the internal nodes' lanes.
template <int half>
inline __m256d internalVoltages(const double* g, const double* gC, const double* sum, const double* histories,
                                __m256d vr, __m256d vfar) noexcept
{
    const auto signedHistory = [histories](int i)
    {
        i = i < numInternal ? i : numInternal - 1; // the padding lane repeats the last node
        const double h = histories[internalNodes[i].capacitor];
        return capacitors[internalNodes[i].capacitor].p == internalNodes[i].node ? h : -h;
    };
    constexpr int i = 4 * half;
    const __m256d h = _mm256_set_pd(signedHistory(i + 3), signedHistory(i + 2), signedHistory(i + 1), signedHistory(i));
    const __m256d currents = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(g + i), vr), _mm256_mul_pd(_mm256_loadu_pd(gC + i), vfar)), h);
    return _mm256_div_pd(currents, _mm256_loadu_pd(sum + i));
}

// The lanes of node quad q that internal nodes 4 half to 4 half + 3 fill, and the permutation that brings them there.
constexpr int internalLanes(int q, int half) noexcept
{
    int mask = 0;
    for (int i = 4 * half; i < 4 * half + 4 && i < numInternal; ++i)
        if (internalNodes[i].node / 4 == q)
            mask |= 1 << (internalNodes[i].node % 4);
    return mask;
}

constexpr int internalOrder(int q, int half) noexcept
{
    int order = identityOrder;
    for (int i = 4 * half; i < 4 * half + 4 && i < numInternal; ++i)
        if (const int lane = internalNodes[i].node % 4; internalNodes[i].node / 4 == q)
            order = (order & ~(3 << (2 * lane))) | ((i % 4) << (2 * lane));
    return order;
}
} // namespace

void linearResiduals(const double* terminals, const double* columns, const double* constant, double* F) noexcept
{
    static_assert(numRows <= columnLength && numRows > 3 * 4);
    __m256d sums[numQuads];
    for (int q = 0; q < numQuads; ++q)
        sums[q] = _mm256_loadu_pd(constant + 4 * q);
    [&]<int... columnIndexes>(std::integer_sequence<int, columnIndexes...>)
    {
        (addColumn<columnIndexes>(sums, terminals, columns), ...);
    }
    (std::make_integer_sequence<int, numRows>());
    _mm256_storeu_pd(F, sums[0]);
    _mm256_storeu_pd(F + 4, sums[1]);
    _mm256_storeu_pd(F + 8, sums[2]);
    _mm_store_sd(F + 12, _mm256_castpd256_pd128(sums[3]));
}

void addDevices(const double* v, const double* k, double* F, double* slopes) noexcept
{
    // Lane t: transistor t; the fourth lanes of the first three exponentials carry the three pairs' arguments.
    const __m256d vb = lanes(v, transistorNodes[0].base, transistorNodes[1].base, transistorNodes[2].base);
    const __m256d ve = lanes(v, transistorNodes[0].emitter, transistorNodes[1].emitter, transistorNodes[2].emitter);
    const __m256d vc =
        lanes(v, transistorNodes[0].collector, transistorNodes[1].collector, transistorNodes[2].collector);
    const __m256d vds = _mm256_sub_pd(lanes(v, diodeNodes[0].b, diodeNodes[1].b, diodeNodes[2].b),
                                      lanes(v, diodeNodes[0].a, diodeNodes[1].a, diodeNodes[2].a));
    const __m256d vbe = _mm256_sub_pd(vb, ve);
    const __m256d vbc = _mm256_sub_pd(vb, vc);
    const __m256d diodeArguments = _mm256_mul_pd(quad(k, diodeK), vds);
    constexpr int fourthLane = 0b1000;
    const auto withDiode = [&](__m256d arguments, int pair)
    {
        const __m256d spread = pair == 0   ? _mm256_permute4x64_pd(diodeArguments, 0x00)
                               : pair == 1 ? _mm256_permute4x64_pd(diodeArguments, 0x55)
                                           : _mm256_permute4x64_pd(diodeArguments, 0xaa);
        return _mm256_blend_pd(arguments, spread, fourthLane);
    };
    using PairedExp::exp4Lanes;
    const __m256d Eb = exp4Lanes(withDiode(_mm256_mul_pd(quad(k, kb), vbe), 0));
    const __m256d Fb = exp4Lanes(withDiode(_mm256_mul_pd(quad(k, kb), vbc), 1));
    const __m256d Ec = exp4Lanes(withDiode(_mm256_mul_pd(quad(k, kc), vbe), 2));
    const __m256d Fc = exp4Lanes(_mm256_mul_pd(quad(k, kc), vbc));
    const __m128d pairs01 = _mm_unpackhi_pd(_mm256_extractf128_pd(Eb, 1), _mm256_extractf128_pd(Fb, 1));
    const __m128d pair2 = _mm256_extractf128_pd(Ec, 1);
    const __m256d c = _mm256_insertf128_pd(_mm256_castpd128_pd256(pairs01), _mm_unpackhi_pd(pair2, pair2), 1);

    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d sign = _mm256_set1_pd(-0.0);
    const auto times = [](__m256d a, __m256d b) { return _mm256_mul_pd(a, b); };
    const auto plus = [](__m256d a, __m256d b) { return _mm256_add_pd(a, b); };
    const auto minus = [](__m256d a, __m256d b) { return _mm256_sub_pd(a, b); };
    const __m256d ib = plus(times(quad(k, baseF), minus(Eb, one)), times(quad(k, baseR), minus(Fb, one)));
    const __m256d ibe = times(quad(k, negativeKBaseF), Eb);
    const __m256d ibc = times(quad(k, negativeKBaseR), Fb);
    const __m256d ibb = _mm256_xor_pd(plus(ibe, ibc), sign);
    const __m256d early = minus(one, times(vbc, quad(k, inverseVA)));
    const __m256d difference = minus(Ec, Fc);
    const __m256d ic = minus(times(times(quad(k, isC), early), difference), times(quad(k, isCOverBR), minus(Fc, one)));
    const __m256d ice = times(times(quad(k, negativeKIsC), Ec), early);
    const __m256d icc = plus(plus(times(times(quad(k, kIsC), Fc), early), times(quad(k, isCOverVA), difference)),
                             times(quad(k, kIsCOverBR), Fc));
    const __m256d icb = _mm256_xor_pd(plus(ice, icc), sign);

    // I = 2 (Is sinh(k v) + G v), its slope 2 (k Is cosh(k v) + G).
    const __m256d inverse = _mm256_div_pd(one, c);
    const __m256d I = plus(times(quad(k, diodeIs), minus(c, inverse)), times(quad(k, diodeTwoG), vds));
    const __m256d dIdb = plus(times(quad(k, diodeKIs), plus(c, inverse)), quad(k, diodeTwoG));

    const __m256d currents[numDeviceCurrents] = { ib, ic, plus(ib, ic), I };
    addDeviceCurrents(F, currents);

    const __m256d zero = _mm256_setzero_pd();
    const __m256d results[] = { ibb, ibe, ibc, icb, ice, icc, _mm256_xor_pd(dIdb, sign), dIdb };
    for (int i = 0; i < 8; ++i)
        _mm256_storeu_pd(slopes + 4 * i, _mm256_blend_pd(results[i], zero, fourthLane));
}

void sampleCurrents(const double* supply, const double* inputCurrents, double input, const double* columns,
                    const double* histories, double* currents) noexcept
{
    const __m256i lastRow = _mm256_set_epi64x(0, 0, 0, -1);
    const __m256d u = _mm256_set1_pd(input);
    __m256d sums[numQuads];
    for (int q = 0; q < 3; ++q)
        sums[q] =
            _mm256_add_pd(_mm256_loadu_pd(supply + 4 * q), _mm256_mul_pd(_mm256_loadu_pd(inputCurrents + 4 * q), u));
    sums[3] = _mm256_add_pd(_mm256_maskload_pd(supply + 12, lastRow),
                            _mm256_mul_pd(_mm256_maskload_pd(inputCurrents + 12, lastRow), u));
    [&]<int... cs>(std::integer_sequence<int, cs...>)
    {
        (
            [&]
            {
                constexpr int c = cs;
                constexpr int row0 = historyRows[std::size_t(c)][0];
                constexpr int row1 = historyRows[std::size_t(c)][1];
                const __m256d h = _mm256_broadcast_sd(histories + c);
                const double* entries = columns + columnLength * c;
                [&]<int... quads>(std::integer_sequence<int, quads...>)
                {
                    (
                        [&]
                        {
                            constexpr int q = quads;
                            if constexpr ((row0 >= 0 && row0 / 4 == q) || (row1 >= 0 && row1 / 4 == q))
                                sums[q] = _mm256_add_pd(sums[q], _mm256_mul_pd(_mm256_loadu_pd(entries + 4 * q), h));
                        }(),
                        ...);
                }
                (std::make_integer_sequence<int, numQuads>());
            }(),
            ...);
    }
    (std::make_integer_sequence<int, Circuit::numCapacitors>());
    // Whole registers, the padding zero, so that the residual's whole-register reads find them at once.
    _mm256_storeu_pd(currents, sums[0]);
    _mm256_storeu_pd(currents + 4, sums[1]);
    _mm256_storeu_pd(currents + 8, sums[2]);
    _mm256_storeu_pd(currents + 12, _mm256_blend_pd(sums[3], _mm256_setzero_pd(), 0b1110));
}

void predictNodes(double* v, const double* x1, const double* x2) noexcept
{
    static_assert(Circuit::numNodes == 20);
    const __m256d two = _mm256_set1_pd(2.0);
    const __m256d high = _mm256_set1_pd(Circuit::clampHighVolts);
    const __m256d zero = _mm256_setzero_pd();
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        (
            [&]
            {
                constexpr int q = quads;
                constexpr int clampedLanes = []
                {
                    int mask = 0;
                    for (int node : clampedNodes)
                        if (node / 4 == q)
                            mask |= 1 << (node % 4);
                    return mask;
                }();
                __m256d nodes = _mm256_sub_pd(_mm256_mul_pd(two, _mm256_loadu_pd(x1 + 4 * q)), _mm256_loadu_pd(x2 + 4 * q));
                // The scalar clamp's selections: min (v, high) gives high for a NaN, max (0, v) keeps -0.
                if constexpr (clampedLanes != 0)
                    nodes = _mm256_blend_pd(nodes, _mm256_max_pd(zero, _mm256_min_pd(nodes, high)), clampedLanes);
                _mm256_storeu_pd(v + 4 * q, nodes);
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numNodeQuads>());
}

void solveInternalNodes(double* v, const double* g, const double* gC, const double* sum,
                        const double* histories) noexcept
{
    static_assert(numInternal == 7);
    // Every internal node hangs between two outer terminals, so all seven are solved at once.
    const auto terminal = [v](int list, int i)
    {
        i = i < numInternal ? i : numInternal - 1; // the padding lane repeats the last node
        return v[listTerminal(list, i)];
    };
    const auto quadOf = [&terminal](int list, int i)
    { return _mm256_set_pd(terminal(list, i + 3), terminal(list, i + 2), terminal(list, i + 1), terminal(list, i)); };
    alignas(32) double nodes[8];
    _mm256_store_pd(nodes, internalVoltages<0>(g, gC, sum, histories, quadOf(internalR, 0), quadOf(internalFar, 0)));
    _mm256_store_pd(nodes + 4,
                    internalVoltages<1>(g, gC, sum, histories, quadOf(internalR, 4), quadOf(internalFar, 4)));
    for (int i = 0; i < numInternal; ++i)
        v[internalNodes[i].node] = nodes[i];
}

void acceptNodes(const double* v, const double* g, const double* gCInternal, const double* sum, const double* gC,
                 double* histories, double* currents, double* x, double* x1, double* x2) noexcept
{
    static_assert(Circuit::numNodes == 20 && ground == Circuit::numNodes && Circuit::numCapacitors == 13);
    // The iteration's nodes were just stored one by one: loads of whole registers would wait for those stores to
    // retire, so each is loaded alone (volatile keeps the compiler from merging the loads) and the registers are put
    // together from them. The internal nodes' lanes follow from the others.
    const auto entry = [v](auto i) { return isInternal(i()) ? 0.0 : static_cast<const volatile double*>(v)[i()]; };
    __m256d nodes[numNodeQuads];
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        (
            [&]
            {
                constexpr int i = 4 * quads;
                const __m128d low = _mm_unpacklo_pd(_mm_set_sd(entry(std::integral_constant<int, i>())),
                                                    _mm_set_sd(entry(std::integral_constant<int, i + 1>())));
                const __m128d high = _mm_unpacklo_pd(_mm_set_sd(entry(std::integral_constant<int, i + 2>())),
                                                     _mm_set_sd(entry(std::integral_constant<int, i + 3>())));
                nodes[quads] = _mm256_insertf128_pd(_mm256_castpd128_pd256(low), high, 1);
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numNodeQuads>());

    [&]<int... halves>(std::integer_sequence<int, halves...>)
    {
        (
            [&]
            {
                constexpr int half = halves;
                const __m256d internal =
                    internalVoltages<half>(g, gCInternal, sum, histories, gatherTerminals<internalR, half>(nodes),
                                           gatherTerminals<internalFar, half>(nodes));
                [&]<int... quads>(std::integer_sequence<int, quads...>)
                {
                    ((nodes[quads] =
                          blendFrom<internalOrder(quads, half), internalLanes(quads, half)>(nodes[quads], internal)),
                     ...);
                }
                (std::make_integer_sequence<int, numNodeQuads>());
            }(),
            ...);
    }
    (std::make_integer_sequence<int, 2>());

    for (int q = 0; q < numNodeQuads; ++q)
    {
        _mm256_storeu_pd(x2 + 4 * q, _mm256_loadu_pd(x1 + 4 * q));
        _mm256_storeu_pd(x1 + 4 * q, nodes[q]);
        _mm256_storeu_pd(x + 4 * q, nodes[q]);
    }

    const auto charges = [&](auto k)
    {
        const __m256d conductances =
            k() < 3 ? _mm256_loadu_pd(gC + 4 * k()) : _mm256_castpd128_pd256(_mm_load_sd(gC + 4 * k()));
        return _mm256_mul_pd(conductances, _mm256_sub_pd(gatherTerminals<capacitorP, k()>(nodes),
                                                         gatherTerminals<capacitorQ, k()>(nodes)));
    };
    static_assert((Circuit::numCapacitors + 3) / 4 == 4, "three whole quads of capacitors and one alone");
    [&]<int... quads>(std::integer_sequence<int, quads...>)
    {
        (
            [&]
            {
                constexpr int k = quads;
                const __m256d charge = charges(std::integral_constant<int, k>());
                const __m256d current = _mm256_sub_pd(charge, _mm256_loadu_pd(histories + 4 * k));
                _mm256_storeu_pd(currents + 4 * k, current);
                _mm256_storeu_pd(histories + 4 * k, _mm256_add_pd(charge, current));
            }(),
            ...);
    }
    (std::make_integer_sequence<int, 3>());
    const __m128d charge = _mm256_castpd256_pd128(charges(std::integral_constant<int, 3>()));
    const __m128d current = _mm_sub_sd(charge, _mm_load_sd(histories + 12));
    _mm_store_sd(currents + 12, current);
    _mm_store_sd(histories + 12, _mm_add_sd(charge, current));
}

bool slopesFit(const double* slopes, const double* factored, const double* bounds) noexcept
{
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    __m256d fit = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
    for (int i = 0; i < 8 * 4; i += 4)
    {
        const __m256d change = _mm256_sub_pd(_mm256_loadu_pd(slopes + i), _mm256_loadu_pd(factored + i));
        fit = _mm256_and_pd(fit,
                            _mm256_cmp_pd(_mm256_and_pd(change, magnitude), _mm256_loadu_pd(bounds + i), _CMP_LE_OQ));
    }
    return _mm256_movemask_pd(fit) == 0xf;
}

} // namespace FerroxLib::fuzzCircuitAvx2
