// The fuzz circuit's iteration four lanes wide. This file is compiled for AVX2 without contraction of separate
// multiplies and adds; the circuit reaches it only on processors that have AVX2. It calls no inline function of a
// header with external linkage, so no AVX2 code can stand in for another file's.
#include "circuit_pedal/WayHugeSwollenPickleMKIICircuitAvx2.h"

#include "circuit_pedal/PairedExpAvx2.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIITopology.h"

#include <immintrin.h>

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

// Lanes 0 to 2 of a quad added to (or taken from) the rows of the three transistors' or pairs' terminals, in that
// order, as the scalar form adds them.
template <bool subtract, int row0, int row1, int row2>
inline void addLanes(double* F, __m256d values) noexcept
{
    alignas(32) double lane[4];
    _mm256_store_pd(lane, values);
    if constexpr (subtract)
    {
        F[row0] -= lane[0];
        F[row1] -= lane[1];
        F[row2] -= lane[2];
    }
    else
    {
        F[row0] += lane[0];
        F[row1] += lane[1];
        F[row2] += lane[2];
    }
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

    addLanes<false, baseRow(0), baseRow(1), baseRow(2)>(F, ib);
    addLanes<false, collectorRow(0), collectorRow(1), collectorRow(2)>(F, ic);
    addLanes<true, emitterRow(0), emitterRow(1), emitterRow(2)>(F, plus(ib, ic));
    // Each pair's current enters its b row, then leaves its a row, pair after pair: a row they share (and a collector
    // row) takes its terms in the scalar form's order.
    alignas(32) double currents[4];
    _mm256_store_pd(currents, I);
    [&]<int... pairs>(std::integer_sequence<int, pairs...>)
    {
        (
            [&]
            {
                F[diodeRowB(pairs)] += currents[pairs];
                F[diodeRowA(pairs)] -= currents[pairs];
            }(),
            ...);
    }
    (std::make_integer_sequence<int, 3>());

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
    for (int i = 0; i < 20; i += 4)
        _mm256_storeu_pd(v + i, _mm256_sub_pd(_mm256_mul_pd(two, _mm256_loadu_pd(x1 + i)), _mm256_loadu_pd(x2 + i)));
}

void copyNodes(double* to, const double* from) noexcept
{
    for (int i = 0; i < 20; i += 4)
        _mm256_storeu_pd(to + i, _mm256_loadu_pd(from + i));
}

void solveInternalNodes(double* v, const double* g, const double* gC, const double* sum,
                        const double* histories) noexcept
{
    constexpr int numInternal = int(sizeof internalNodes / sizeof internalNodes[0]);
    static_assert(numInternal == 7);
    // Every internal node hangs between two outer terminals, so all seven are solved at once.
    const auto node = [](int i) { return internalNodes[i]; };
    const auto far = [](int i)
    {
        const auto& cap = capacitors[internalNodes[i].capacitor];
        return cap.p == internalNodes[i].node ? cap.q : cap.p;
    };
    const auto signedHistory = [histories](int i)
    {
        const double h = histories[internalNodes[i].capacitor];
        return capacitors[internalNodes[i].capacitor].p == internalNodes[i].node ? h : -h;
    };
    alignas(32) double nodes[8];
    for (int half = 0; half < 2; ++half)
    {
        const int i = 4 * half;
        const int last = half == 0 ? i + 3 : i + 2; // the padding lane repeats the last node
        const __m256d vr = _mm256_set_pd(v[node(last).r], v[node(i + 2).r], v[node(i + 1).r], v[node(i).r]);
        const __m256d vfar = _mm256_set_pd(v[far(last)], v[far(i + 2)], v[far(i + 1)], v[far(i)]);
        const __m256d h =
            _mm256_set_pd(signedHistory(last), signedHistory(i + 2), signedHistory(i + 1), signedHistory(i));
        const __m256d currents = _mm256_add_pd(
            _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(g + i), vr), _mm256_mul_pd(_mm256_loadu_pd(gC + i), vfar)), h);
        _mm256_store_pd(nodes + i, _mm256_div_pd(currents, _mm256_loadu_pd(sum + i)));
    }
    for (int i = 0; i < numInternal; ++i)
        v[node(i).node] = nodes[i];
}

void updateCapacitors(const double* v, const double* gC, double* histories, double* currents) noexcept
{
    static_assert(Circuit::numCapacitors == 13);
    const auto voltage = [v](int c) { return v[capacitors[c].p] - v[capacitors[c].q]; };
    for (int c = 0; c < 12; c += 4)
    {
        const __m256d charge = _mm256_mul_pd(_mm256_loadu_pd(gC + c),
                                             _mm256_set_pd(voltage(c + 3), voltage(c + 2), voltage(c + 1), voltage(c)));
        const __m256d current = _mm256_sub_pd(charge, _mm256_loadu_pd(histories + c));
        _mm256_storeu_pd(currents + c, current);
        _mm256_storeu_pd(histories + c, _mm256_add_pd(charge, current));
    }
    const double charge = gC[12] * voltage(12);
    currents[12] = charge - histories[12];
    histories[12] = charge + currents[12];
}

void substitute(const double* lower, const double* upper, const double* inversePivots, const double* F,
                double* solution) noexcept
{
    // The residual has just been written entry by entry: it is read so too, as whole-register loads of it would wait
    // for those stores. Forward, column by column: each row below takes its multiplier times the finished entry,
    // four rows at once.
    const auto quadOf = [F](int q) { return _mm256_set_pd(F[4 * q + 3], F[4 * q + 2], F[4 * q + 1], F[4 * q]); };
    __m256d rows[numQuads] = { quadOf(0), quadOf(1), quadOf(2), _mm256_set_pd(0.0, 0.0, 0.0, F[12]) };
    [&]<int... columns>(std::integer_sequence<int, columns...>)
    {
        (
            [&]
            {
                constexpr int col = columns;
                constexpr RowPattern candidates = plan.candidates[std::size_t(col)];
                if constexpr (candidates != 0)
                {
                    const __m256d finished = _mm256_permute4x64_pd(rows[col / 4], (col % 4) * 0x55);
                    const double* multipliers = lower + columnLength * col;
                    [&]<int... quads>(std::integer_sequence<int, quads...>)
                    {
                        (
                            [&]
                            {
                                constexpr int q = quads;
                                if constexpr (((candidates >> (4 * q)) & 0xfu) != 0)
                                    rows[q] = _mm256_sub_pd(
                                        rows[q], _mm256_mul_pd(_mm256_loadu_pd(multipliers + 4 * q), finished));
                            }(),
                            ...);
                    }
                    (std::make_integer_sequence<int, numQuads>());
                }
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numRows>());
    alignas(32) double x[columnLength];
    for (int q = 0; q < numQuads; ++q)
        _mm256_store_pd(x + 4 * q, rows[q]);

    // Back, row by row from the last, each row's terms in column order as the scalar form takes them.
    [&]<int... steps>(std::integer_sequence<int, steps...>)
    {
        (
            [&]
            {
                constexpr int row = numRows - 1 - steps;
                const double* u = upper + Circuit::numNewtonNodes * row;
                double sum = x[row];
                [&]<int... ks>(std::integer_sequence<int, ks...>)
                {
                    (
                        [&]
                        {
                            if constexpr (has(plan.finalRows[std::size_t(row)], ks))
                                sum -= u[ks] * x[ks];
                        }(),
                        ...);
                }
                (std::make_integer_sequence<int, numRows>());
                x[row] = sum * inversePivots[row];
                solution[row] = x[row];
            }(),
            ...);
    }
    (std::make_integer_sequence<int, numRows>());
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
