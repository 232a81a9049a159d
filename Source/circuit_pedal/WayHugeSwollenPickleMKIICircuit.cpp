#include "circuit_pedal/WayHugeSwollenPickleMKIICircuit.h"

#include "circuit_pedal/PairedExp.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIICircuitAvx2.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIITopology.h"
#include "platform/CpuFeatures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace FerroxLib
{
namespace
{
bool isResistor(int component) noexcept
{
    for (const auto& r : resistors)
        if (r.component == component)
            return true;
    return false;
}

// Calls f(std::integral_constant<int, k>) for each set bit k of mask, in ascending order, so every index is a
// constant and no unset entry is named.
template <RowPattern mask, typename Function>
inline void forEachBit(Function&& f) noexcept
{
    [&]<std::size_t... k>(std::index_sequence<k...>)
    {
        (
            [&]
            {
                if constexpr (has(mask, int(k)))
                    f(std::integral_constant<int, int(k)>());
            }(),
            ...);
    }
    (std::make_index_sequence<Circuit::numNewtonNodes>());
}

// Where the set bits of mask pair up: bit k starts a pair when it and k + 1 are set and k is an even distance from
// the start of its run; bit k + 1 then belongs to that pair.
constexpr bool startsPair(RowPattern mask, int k) noexcept
{
    if (!has(mask, k) || !has(mask, k + 1))
        return false;
    int start = k;
    while (start > 0 && has(mask, start - 1))
        --start;
    return (k - start) % 2 == 0;
}

constexpr bool endsPair(RowPattern mask, int k) noexcept
{
    return k > 0 && startsPair(mask, k - 1);
}

// target[k] -= factor * pivot[k] over the columns of mask; neighbouring columns go two per register where SSE2 is
// there, the same multiply and subtract on each entry.
template <RowPattern columns>
inline void updateRow(std::array<double, Circuit::numNewtonNodes>& target,
                      const std::array<double, Circuit::numNewtonNodes>& pivot, double factor) noexcept
{
#if FERROX_PAIRED_EXP_SSE2
    const __m128d factors = _mm_set1_pd(factor);
#endif
    forEachBit<columns>(
        [&](auto k)
        {
            constexpr int column = k();
            if constexpr (endsPair(columns, column))
                return;
#if FERROX_PAIRED_EXP_SSE2
            else if constexpr (startsPair(columns, column))
            {
                double* entries = target.data() + column;
                const __m128d products = _mm_mul_pd(factors, _mm_loadu_pd(pivot.data() + column));
                _mm_storeu_pd(entries, _mm_sub_pd(_mm_loadu_pd(entries), products));
            }
#endif
            else
                target[std::size_t(column)] -= factor * pivot[std::size_t(column)];
        });
}

// Written out per column and row with constant indexes, so the rows stay in registers; only entries the plan marks
// are read or written (the skipped updates would subtract f * 0). Each row's multiplier takes the place of the
// entry it cancels, for the forward substitution, and the pivot's inverse is kept for the back substitution, which
// then multiplies instead of dividing.
template <int col>
inline void eliminateColumn(Circuit::Matrix& J, std::array<double, Circuit::numNewtonNodes>& inversePivots) noexcept
{
    constexpr RowPattern candidates = plan.candidates[std::size_t(col)];
    constexpr RowPattern columns = plan.columns[std::size_t(col)];

    const auto& pivotRow = J[std::size_t(col)];
    const double inverse = 1.0 / pivotRow[std::size_t(col)];
    inversePivots[std::size_t(col)] = inverse;
    forEachBit<candidates>(
        [&](auto row)
        {
            auto& target = J[std::size_t(row())];
            const double factor = target[std::size_t(col)] * inverse;
            updateRow<columns>(target, pivotRow, factor);
            target[std::size_t(col)] = factor;
        });
}

template <int col>
inline void forwardColumn(const Circuit::Matrix& LU, double (&rhs)[Circuit::numNewtonNodes]) noexcept
{
    forEachBit<plan.candidates[std::size_t(col)]>(
        [&](auto row) { rhs[row()] -= LU[std::size_t(row())][std::size_t(col)] * rhs[col]; });
}

// Copies the entries the elimination touches; the others are never read.
template <int row>
inline void copyTouchedRow(const Circuit::Matrix& from, Circuit::Matrix& to) noexcept
{
    forEachBit<plan.touched[std::size_t(row)]>(
        [&](auto k) { to[std::size_t(row)][std::size_t(k())] = from[std::size_t(row)][std::size_t(k())]; });
}

template <int row>
inline void substituteRow(const Circuit::Matrix& J, double (&rhs)[Circuit::numNewtonNodes],
                          const std::array<double, Circuit::numNewtonNodes>& inversePivots) noexcept
{
    const auto& r = J[std::size_t(row)];
    double sum = rhs[row];
    forEachBit<plan.finalRows[std::size_t(row)]>([&](auto k) { sum -= r[std::size_t(k())] * rhs[k()]; });
    rhs[row] = sum * inversePivots[std::size_t(row)];
}

template <int row>
inline void affineRow(const std::array<double, Circuit::numNodes + 5>& v, const Circuit::Matrix& A,
                      const std::array<double, fuzzCircuitAvx2::columnLength>& constant,
                      std::array<double, Circuit::numNewtonNodes>& F) noexcept
{
    constexpr RowPattern columns = jacobianPattern()[std::size_t(row)];
    double sum = constant[std::size_t(row)];
    for (int k = 0; k < Circuit::numNewtonNodes; ++k)
        if (has(columns, k))
            sum += A[std::size_t(row)][std::size_t(k)] * v[std::size_t(newtonNodeOf[k])];
    F[std::size_t(row)] = sum;
}

// v_p - v_q of capacitor c from the node voltages alone; every capacitor joins two nodes or a node and ground.
template <int c>
inline double capacitorVoltage(const std::array<double, Circuit::numNodes>& nodes) noexcept
{
    constexpr int p = capacitors[c].p;
    constexpr int q = capacitors[c].q;
    static_assert((p < Circuit::numNodes || p == ground) && (q < Circuit::numNodes || q == ground));
    double vp = 0.0, vq = 0.0;
    if constexpr (p != ground)
        vp = nodes[std::size_t(p)];
    if constexpr (q != ground)
        vq = nodes[std::size_t(q)];
    return vp - vq;
}

// within = every |step| <= limit, loose = every |step| <= looseLimit; a NaN meets neither.
inline void stepSizes(const std::array<double, Circuit::numNewtonNodes>& step, double limit, double looseLimit,
                      bool& within, bool& loose) noexcept
{
#if FERROX_PAIRED_EXP_SSE2
    static_assert(Circuit::numNewtonNodes % 2 == 1);
    constexpr int last = Circuit::numNewtonNodes - 1;
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d limits = _mm_set1_pd(limit);
    const __m128d looseLimits = _mm_set1_pd(looseLimit);
    // The last entry fills both lanes.
    __m128d size = _mm_and_pd(_mm_set1_pd(step[std::size_t(last)]), magnitude);
    __m128d fit = _mm_cmple_pd(size, limits);
    __m128d looseFit = _mm_cmple_pd(size, looseLimits);
    // The step was just stored entry by entry: a load of two would wait for those stores to retire, so each entry
    // is loaded alone (volatile keeps the compiler from merging the loads).
    const volatile double* entries = step.data();
    for (int i = 0; i < last; i += 2)
    {
        size = _mm_and_pd(_mm_set_pd(entries[i + 1], entries[i]), magnitude);
        fit = _mm_and_pd(fit, _mm_cmple_pd(size, limits));
        looseFit = _mm_and_pd(looseFit, _mm_cmple_pd(size, looseLimits));
    }
    within = _mm_movemask_pd(fit) == 3;
    loose = _mm_movemask_pd(looseFit) == 3;
#else
    within = true;
    loose = true;
    for (const double value : step)
    {
        within &= std::abs(value) <= limit;
        loose &= std::abs(value) <= looseLimit;
    }
#endif
}

double conductanceOf(double ohms) noexcept
{
    return ohms > 1.0e8 ? 0.0 : 1.0 / ohms;
}

} // namespace

//==============================================================================
const std::array<double, Circuit::numComponents> Circuit::defaultComponents = {
    9.0,       7.88,     7.86,   33.0e3, 470.0e3, 100.0e3, 470.0e-12, 10.0e3,  3.3e-9,  100.0e-9,
    100.0,     90.0e3,   11.0e3, 1.0e-6, 10.0e3,  250.0e3, 250.0e3,   470.0e3, 100.0e3, 470.0e-12,
    100.0e-9,  47.0e-9,  10.0e3, 3.3e-9, 1.0e-6,  100.0,   10.0e3,    47.0e3,  470.0e3, 100.0e3,
    470.0e-12, 100.0e-9, 10.0e3, 3.3e-9, 1.0e-6,  100.0,   33.0e3,
};

const std::array<double, Circuit::numNodes> Circuit::biasPoint = {
    0.255763418656971, 5.100542611378563, 0.037963769804968, 7.396e-12,         4.282e-12,
    0.308779208437337, 0.308779208436904, 0.308779208435937, 0.308779208436393, 1.76004152348601,
    1.760041523485698, 1.760041523486162, 0.060890805556715, 0.308423648569948, 0.308423648570201,
    0.308423648570658, 1.758014832004442, 1.758014832009604, 0.060711428031332, 0.0,
};

const std::array<int, Circuit::numNewtonNodes> Circuit::newtonNodes = { 0, 1, 2, 4, 6, 9, 10, 11, 12, 14, 16, 17, 18 };

Circuit::WayHugeSwollenPickleMKIICircuit(float rate, const BJTCurrentModels& transistorModels,
                                         const AntiparallelDiodesCurrentModel& d1,
                                         const AntiparallelDiodesCurrentModel& d2,
                                         const AntiparallelDiodesCurrentModel& d3) noexcept
    : transistors { &transistorModels, &transistorModels, &transistorModels }
    , diodes { &d1, &d2, &d3 }
    , sampleRate(rate)
{
    // Only the exact classes: a subclass may override the evaluation.
    bool inlineDiodes = true;
    for (int d = 0; d < 3; ++d)
        inlineDiodes = inlineDiodes && typeid(*diodes[d]) == typeid(ShockleyAntiparallelDiodesCurrentModel);
    if (inlineDiodes && typeid(*transistorModels.base) == typeid(EbersMollBJTBaseCurrentModel) &&
        typeid(*transistorModels.collector) == typeid(EbersMollBJTCollectorCurrentModel))
    {
        const auto& b = static_cast<const EbersMollBJTBaseCurrentModel*>(transistorModels.base)->getParameters();
        const auto& c =
            static_cast<const EbersMollBJTCollectorCurrentModel*>(transistorModels.collector)->getParameters();
        auto& t = transistorConstants;
        t.kb = b.exponentFactor;
        t.kc = c.exponentFactor;
        t.baseF = b.saturationCurrent / b.forwardGain;
        t.baseR = b.saturationCurrent / b.reverseGain;
        t.kBaseF = b.saturationCurrent * b.exponentFactor / b.forwardGain;
        t.kBaseR = b.saturationCurrent * b.exponentFactor / b.reverseGain;
        t.isC = c.saturationCurrent;
        t.kIsC = c.saturationCurrent * c.exponentFactor;
        t.isCOverVA = c.saturationCurrent / c.earlyVoltage;
        t.isCOverBR = c.saturationCurrent / c.reverseGain;
        t.kIsCOverBR = c.saturationCurrent * c.exponentFactor / c.reverseGain;
        t.inverseVA = 1.0 / c.earlyVoltage;
        for (int d = 0; d < 3; ++d)
        {
            const auto& p = static_cast<const ShockleyAntiparallelDiodesCurrentModel*>(diodes[d])->getParameters();
            diodeConstants[std::size_t(d)] = { p.exponentFactor, p.saturationCurrent,
                                               p.exponentFactor * p.saturationCurrent, 2.0 * p.parallelConductance };
        }
        devicesAreInline = true;

        using namespace fuzzCircuitAvx2;
        static_assert(std::tuple_size_v<decltype(deviceLanes)> == 4 * numDeviceConstants);
        const auto fill = [this](DeviceConstant which, double value)
        {
            for (int lane = 0; lane < 4; ++lane)
                deviceLanes[std::size_t(4 * which + lane)] = value;
        };
        fill(kb, t.kb);
        fill(kc, t.kc);
        fill(baseF, t.baseF);
        fill(baseR, t.baseR);
        fill(negativeKBaseF, -t.kBaseF);
        fill(negativeKBaseR, -t.kBaseR);
        fill(isC, t.isC);
        fill(isCOverBR, t.isCOverBR);
        fill(negativeKIsC, -t.kIsC);
        fill(kIsC, t.kIsC);
        fill(isCOverVA, t.isCOverVA);
        fill(kIsCOverBR, t.kIsCOverBR);
        fill(inverseVA, t.inverseVA);
        for (int d = 0; d < 3; ++d)
        {
            const auto& dk = diodeConstants[std::size_t(d)];
            deviceLanes[std::size_t(4 * diodeK + d)] = dk.k;
            deviceLanes[std::size_t(4 * diodeIs + d)] = dk.saturationCurrent;
            deviceLanes[std::size_t(4 * diodeKIs + d)] = dk.kIs;
            deviceLanes[std::size_t(4 * diodeTwoG + d)] = dk.twoG;
        }
    }
    useFourWideKernels(true);

    setComponentValues(defaultComponents);
    initialState = biasPoint;
    x = biasPoint;
    restoreInitialState();
}

void Circuit::useFourWideKernels(bool enable) noexcept
{
    // The four-wide forms read these whole registers at a time.
    static_assert(std::tuple_size_v<decltype(SampleConstants::linearColumns)::value_type> ==
                  fuzzCircuitAvx2::columnLength);
    static_assert(std::tuple_size_v<decltype(SampleConstants::historyColumns)::value_type> ==
                  fuzzCircuitAvx2::columnLength);
    static_assert(std::tuple_size_v<decltype(SampleConstants::sampleCurrents)> == fuzzCircuitAvx2::columnLength);
    wideKernels = enable && Ferrox::hasAvx2AndFma();
}

void Circuit::setComponentValues(const std::array<double, numComponents>& values) noexcept
{
    for (int i = 0; i < numComponents; ++i)
        componentValues[std::size_t(i)] =
            isResistor(i) ? conductanceOf(values[std::size_t(i)]) : values[std::size_t(i)];
    linearPartIsStale = true;
}

void Circuit::setResistance(int component, double ohms) noexcept
{
    if (component >= 0 && component < numComponents && isResistor(component))
    {
        componentValues[std::size_t(component)] = conductanceOf(ohms);
        linearPartIsStale = true;
    }
}

double Circuit::getComponentValue(int component) const noexcept
{
    return component >= 0 && component < numComponents ? componentValues[std::size_t(component)] : 0.0;
}

void Circuit::restoreInitialState() noexcept
{
    x1 = initialState;
    x2 = initialState;
    inputHistory[1] = 0.0;
    inputHistory[2] = 0.0;
    capacitorCurrents.fill(0.0);
    lastOutput = 0.0;
    historiesAreNext = false;
}

void Circuit::restoreConstructionState() noexcept
{
    restoreInitialState();
    x = initialState;
    iterationCount = 0.0;
    chordWorthTrying = false;
    slopeBounds = noFactors();
    linearPartIsStale = true;
}

template <typename Self, typename Visit>
void Circuit::visitState(Self& self, const Circuit& other, Visit&& visit)
{
    visit(self.sampleRate, other.sampleRate);
    visit(self.componentValues, other.componentValues);
    visit(self.initialState, other.initialState);
    visit(self.inputHistory, other.inputHistory);
    visit(self.x, other.x);
    visit(self.x1, other.x1);
    visit(self.x2, other.x2);
    visit(self.capacitorCurrents, other.capacitorCurrents);
    visit(self.lastOutput, other.lastOutput);
    visit(self.constants, other.constants);
    visit(self.jacobian, other.jacobian);
    visit(self.inversePivots, other.inversePivots);
    visit(self.factoredSlopes, other.factoredSlopes);
    visit(self.slopeBounds, other.slopeBounds);
    visit(self.chordWorthTrying, other.chordWorthTrying);
    visit(self.linearPartIsStale, other.linearPartIsStale);
    visit(self.historiesAreNext, other.historiesAreNext);
    visit(self.iterationCount, other.iterationCount);
}

void Circuit::copyStateFrom(const Circuit& other) noexcept
{
    visitState(*this, other, [](auto& mine, const auto& theirs) { mine = theirs; });
    statistics = other.statistics;
}

bool Circuit::hasStateOf(const Circuit& other) const noexcept
{
    bool same = true;
    visitState(*this, other,
               [&same](const auto& mine, const auto& theirs)
               {
                   static_assert(std::is_trivially_copyable_v<std::decay_t<decltype(mine)>>);
                   same = same && std::memcmp(&mine, &theirs, sizeof(mine)) == 0;
               });
    return same;
}

//==============================================================================
void Circuit::fillTerminals(Terminals& v, const std::array<double, numNodes>& nodes, double input) const noexcept
{
    for (int i = 0; i < numNodes; ++i)
        v[std::size_t(i)] = nodes[std::size_t(i)];
    v[ground] = 0.0;
    v[inputTerminal] = input;
    v[supply1] = componentValues[V1];
    v[supply2] = componentValues[V2];
    v[supply3] = componentValues[V3];
}

void Circuit::prepareSample(double input, SampleConstants& k, bool historiesAreSet) const noexcept
{
    if (!historiesAreSet)
    {
        [&]<std::size_t... c>(std::index_sequence<c...>)
        {
            ((k.history[c] = k.gC[c] * capacitorVoltage<int(c)>(x1) + capacitorCurrents[c]), ...);
        }
        (std::make_index_sequence<numCapacitors>());
    }
    if (wideKernels)
    {
        fuzzCircuitAvx2::sampleCurrents(k.supplyCurrents.data(), k.inputCurrents.data(), input,
                                        k.historyColumns[0].data(), k.history.data(), k.sampleCurrents.data());
        return;
    }
    for (int r = 0; r < numNewtonNodes; ++r)
        k.sampleCurrents[std::size_t(r)] = k.supplyCurrents[std::size_t(r)] + k.inputCurrents[std::size_t(r)] * input;
    for (int c = 0; c < numCapacitors; ++c)
        for (int side = 0; side < 2; ++side)
            if (const int row = historyRows[std::size_t(c)][std::size_t(side)]; row >= 0)
                k.sampleCurrents[std::size_t(row)] +=
                    k.historyCurrents[std::size_t(c)][std::size_t(side)] * k.history[std::size_t(c)];
}

void Circuit::prepareAffineCurrents(SampleConstants& k) const noexcept
{
    // Every Newton node at 0 V: what remains of the linear currents is the part the supplies, the input and the
    // histories drive, each found alone by setting the others to zero.
    SampleConstants probe = k;
    const auto residualsAt = [&](double supplyScale, double input, int capacitor)
    {
        Terminals v {};
        v[inputTerminal] = input;
        v[supply1] = supplyScale * componentValues[V1];
        v[supply2] = supplyScale * componentValues[V2];
        v[supply3] = supplyScale * componentValues[V3];
        probe.history.fill(0.0);
        if (capacitor >= 0)
            probe.history[std::size_t(capacitor)] = 1.0;
        solveInternalNodes(v, probe);
        Vector F;
        linearResiduals(v, probe, F);
        return F;
    };
    k.supplyCurrents = residualsAt(1.0, 0.0, -1);
    k.inputCurrents = residualsAt(0.0, 1.0, -1);
    for (int c = 0; c < numCapacitors; ++c)
    {
        const Vector column = residualsAt(0.0, 0.0, c);
        auto& rows = k.historyColumns[std::size_t(c)];
        rows.fill(0.0);
        for (int side = 0; side < 2; ++side)
        {
            const int row = historyRows[std::size_t(c)][std::size_t(side)];
            k.historyCurrents[std::size_t(c)][std::size_t(side)] = row >= 0 ? column[std::size_t(row)] : 0.0;
            if (row >= 0)
                rows[std::size_t(row)] = column[std::size_t(row)];
        }
    }
}

void Circuit::affineResiduals(const Terminals& v, const SampleConstants& k, Vector& F) const noexcept
{
    if (wideKernels)
    {
        fuzzCircuitAvx2::linearResiduals(v.data(), k.linearColumns[0].data(), k.sampleCurrents.data(), F.data());
        return;
    }
    [&]<std::size_t... rows>(std::index_sequence<rows...>) { (affineRow<int(rows)>(v, k.linearJacobian, k.sampleCurrents, F), ...); }
    (std::make_index_sequence<numNewtonNodes>());
}

void Circuit::prepareLinearPart(SampleConstants& k) const noexcept
{
    const double fs = double(sampleRate);
    for (int c = 0; c < numCapacitors; ++c)
        k.gC[std::size_t(c)] = 2.0 * componentValues[std::size_t(capacitors[c].component)] * fs;

    for (auto& row : k.linearJacobian)
        row.fill(0.0);
    auto stampConductance = [&](int a, int b, double g)
    {
        const int ra = rowOf[std::size_t(a)];
        const int rb = rowOf[std::size_t(b)];
        if (ra >= 0)
            k.linearJacobian[std::size_t(ra)][std::size_t(ra)] += g;
        if (rb >= 0)
            k.linearJacobian[std::size_t(rb)][std::size_t(rb)] += g;
        if (ra >= 0 && rb >= 0)
        {
            k.linearJacobian[std::size_t(ra)][std::size_t(rb)] -= g;
            k.linearJacobian[std::size_t(rb)][std::size_t(ra)] -= g;
        }
    };

    // Elements between outer terminals stamp themselves; a series branch through an internal node stamps its
    // series conductance G g_C / (G + g_C) between its two outer terminals.
    for (const auto& r : resistors)
        if (!isInternal(r.a) && !isInternal(r.b))
            stampConductance(r.a, r.b, componentValues[std::size_t(r.component)]);
    for (int c = 0; c < numCapacitors; ++c)
        if (!isInternal(capacitors[c].p) && !isInternal(capacitors[c].q))
            stampConductance(capacitors[c].p, capacitors[c].q, k.gC[std::size_t(c)]);
    for (const auto& m : internalNodes)
    {
        const auto& cap = capacitors[m.capacitor];
        const int far = cap.p == m.node ? cap.q : cap.p;
        const double g = componentValues[std::size_t(m.resistor)];
        const double gC = k.gC[std::size_t(m.capacitor)];
        const double sum = g + gC;
        stampConductance(far, m.r, sum != 0.0 ? g * gC / sum : 0.0);
    }

    k.internalG.fill(0.0);
    k.internalGC.fill(0.0);
    k.internalSum.fill(1.0);
    for (std::size_t i = 0; i < std::size(internalNodes); ++i)
    {
        const auto& m = internalNodes[i];
        k.internalG[i] = componentValues[std::size_t(m.resistor)];
        k.internalGC[i] = k.gC[std::size_t(m.capacitor)];
        k.internalSum[i] = k.internalGC[i] + k.internalG[i];
    }

    for (int c = 0; c < numNewtonNodes; ++c)
    {
        auto& column = k.linearColumns[std::size_t(c)];
        column.fill(0.0);
        for (int r = 0; r < numNewtonNodes; ++r)
            column[std::size_t(r)] = k.linearJacobian[std::size_t(r)][std::size_t(c)];
    }
}

void Circuit::solveInternalNodes(Terminals& v, const SampleConstants& k) const noexcept
{
    // Each internal node's own equation, in closed form: the resistor current towards r balances the
    // capacitor's companion current.
    if (wideKernels)
    {
        fuzzCircuitAvx2::solveInternalNodes(v.data(), k.internalG.data(), k.internalGC.data(), k.internalSum.data(),
                                            k.history.data());
        return;
    }
    for (const auto& m : internalNodes)
    {
        const auto& cap = capacitors[m.capacitor];
        const bool isFirstTerminal = cap.p == m.node;
        const int far = isFirstTerminal ? cap.q : cap.p;
        const double g = componentValues[std::size_t(m.resistor)];
        const double gC = k.gC[std::size_t(m.capacitor)];
        const double h = k.history[std::size_t(m.capacitor)];
        v[std::size_t(m.node)] =
            (g * v[std::size_t(m.r)] + gC * v[std::size_t(far)] + (isFirstTerminal ? h : -h)) / (gC + g);
    }
}

void Circuit::linearResiduals(const Terminals& v, const SampleConstants& k, Vector& F) const noexcept
{
    F.fill(0.0);
    auto leave = [&](int a, int b, double current)
    {
        const int ra = rowOf[std::size_t(a)];
        const int rb = rowOf[std::size_t(b)];
        if (ra >= 0)
            F[std::size_t(ra)] += current;
        if (rb >= 0)
            F[std::size_t(rb)] -= current;
    };
    for (const auto& r : resistors)
        leave(r.a, r.b, componentValues[std::size_t(r.component)] * (v[std::size_t(r.a)] - v[std::size_t(r.b)]));
    for (int c = 0; c < numCapacitors; ++c)
    {
        const auto& cap = capacitors[c];
        leave(cap.p, cap.q,
              k.gC[std::size_t(c)] * (v[std::size_t(cap.p)] - v[std::size_t(cap.q)]) - k.history[std::size_t(c)]);
    }
}

void Circuit::addDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept
{
    if (!devicesAreInline)
        addModelDevices(v, F, slopes);
    else if (wideKernels)
        fuzzCircuitAvx2::addDevices(v.data(), deviceLanes.data(), F.data(), slopes.data());
    else if (transistorConstants.kb == transistorConstants.kc)
        addInlineDevices<true>(v, F, slopes);
    else
        addInlineDevices<false>(v, F, slopes);
}

// The Ebers-Moll currents of BJTCurrentModels and the Shockley pair, with the parameter quotients formed once and
// every exponential of the iteration taken in one vectorised pass. With one exponent factor for the base and the
// collector current (every library set but one), the collector's exponentials are the base's.
template <bool sharedExponent>
void Circuit::addInlineDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept
{
    constexpr int perTransistor = sharedExponent ? 2 : 4;
    constexpr int firstDiode = 3 * perTransistor;
    constexpr int numExponentials = (firstDiode + 3 + 1) / 2 * 2;
    const auto& k = transistorConstants;

    double arguments[numExponentials];
    double vbcs[3];
    for (int t = 0; t < 3; ++t)
    {
        const auto& q = transistorNodes[t];
        const double vb = v[std::size_t(q.base)];
        const double vbe = vb - v[std::size_t(q.emitter)];
        const double vbc = vb - v[std::size_t(q.collector)];
        vbcs[t] = vbc;
        arguments[perTransistor * t] = k.kb * vbe;
        arguments[perTransistor * t + 1] = k.kb * vbc;
        if constexpr (!sharedExponent)
        {
            arguments[perTransistor * t + 2] = k.kc * vbe;
            arguments[perTransistor * t + 3] = k.kc * vbc;
        }
    }
    double vds[3];
    for (int d = 0; d < 3; ++d)
    {
        const auto& pair = diodeNodes[d];
        vds[d] = v[std::size_t(pair.b)] - v[std::size_t(pair.a)];
        arguments[firstDiode + d] = diodeConstants[std::size_t(d)].k * vds[d];
    }
    for (int i = firstDiode + 3; i < numExponentials; ++i)
        arguments[i] = 0.0;

    double e[numExponentials];
    PairedExp::exp(arguments, e);

    for (int t = 0; t < 3; ++t)
    {
        const double Eb = e[perTransistor * t];
        const double Fb = e[perTransistor * t + 1];
        double Ec = Eb, Fc = Fb;
        if constexpr (!sharedExponent)
        {
            Ec = e[perTransistor * t + 2];
            Fc = e[perTransistor * t + 3];
        }
        const double vbc = vbcs[t];
        const double ib = k.baseF * (Eb - 1.0) + k.baseR * (Fb - 1.0);
        const double ibe = -k.kBaseF * Eb;
        const double ibc = -k.kBaseR * Fb;
        const double ibb = -(ibe + ibc);
        const double early = 1.0 - vbc * k.inverseVA;
        const double difference = Ec - Fc;
        const double ic = k.isC * early * difference - k.isCOverBR * (Fc - 1.0);
        const double ice = -k.kIsC * Ec * early;
        const double icc = k.kIsC * Fc * early + k.isCOverVA * difference + k.kIsCOverBR * Fc;
        const double icb = -(ice + icc);
        addTransistor(t, ib, ic, F);
        setTransistorSlopes(slopes, t, { ibb, ibe, ibc, icb, ice, icc });
    }

    for (int d = 0; d < 3; ++d)
    {
        // I = 2 (Is sinh(k v) + G v), its slope 2 (k Is cosh(k v) + G).
        const auto& dk = diodeConstants[std::size_t(d)];
        const double c = e[firstDiode + d];
        const double inverse = 1.0 / c;
        const double I = dk.saturationCurrent * (c - inverse) + dk.twoG * vds[d];
        const double dIdb = dk.kIs * (c + inverse) + dk.twoG;
        addDiode(d, I, F);
        setDiodeSlopes(slopes, d, -dIdb, dIdb);
    }
    clearSlopePadding(slopes);
}

void Circuit::addModelDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept
{
    for (int t = 0; t < 3; ++t)
    {
        const auto& q = transistorNodes[t];
        const double vb = v[std::size_t(q.base)];
        const double ve = v[std::size_t(q.emitter)];
        const double vc = v[std::size_t(q.collector)];
        double ic, icb, ice, icc, ib, ibb, ibe, ibc;
        transistors[t]->collector->currentAndDerivatives(vb, ve, vc, &ic, &icb, &ice, &icc);
        transistors[t]->base->currentAndDerivatives(vb, ve, vc, &ib, &ibb, &ibe, &ibc);
        addTransistor(t, ib, ic, F);
        setTransistorSlopes(slopes, t, { ibb, ibe, ibc, icb, ice, icc });
    }
    for (int d = 0; d < 3; ++d)
    {
        const auto& pair = diodeNodes[d];
        double I, dIda, dIdb;
        diodes[d]->symmetricCurrentAndDerivatives(v[std::size_t(pair.a)], v[std::size_t(pair.b)], &I, &dIda, &dIdb);
        addDiode(d, I, F);
        setDiodeSlopes(slopes, d, dIda, dIdb);
    }
    clearSlopePadding(slopes);
}

inline void Circuit::addTransistor(int t, double ib, double ic, Vector& F) noexcept
{
    const auto& q = transistorNodes[t];
    // Ib leaves the base node into the device, Ic the collector node; both come out at the emitter.
    F[std::size_t(rowOf[std::size_t(q.base)])] += ib;
    F[std::size_t(rowOf[std::size_t(q.collector)])] += ic;
    F[std::size_t(rowOf[std::size_t(q.emitter)])] -= ib + ic;
}

inline void Circuit::addDiode(int d, double I, Vector& F) noexcept
{
    const auto& pair = diodeNodes[d];
    F[std::size_t(rowOf[std::size_t(pair.b)])] += I;
    F[std::size_t(rowOf[std::size_t(pair.a)])] -= I;
}

void Circuit::stampSlopes(const DeviceSlopes& slopes, Matrix& m) noexcept
{
    for (int t = 0; t < 3; ++t)
    {
        const auto& q = transistorNodes[t];
        const auto rb = std::size_t(rowOf[std::size_t(q.base)]);
        const auto rc = std::size_t(rowOf[std::size_t(q.collector)]);
        const auto re = std::size_t(rowOf[std::size_t(q.emitter)]);
        const auto s = [&](int kind) { return slopes[transistorSlope(t, kind)]; };
        const double ibb = s(0), ibe = s(1), ibc = s(2), icb = s(3), ice = s(4), icc = s(5);
        m[rb][rb] += ibb;
        m[rb][re] += ibe;
        m[rb][rc] += ibc;
        m[rc][rb] += icb;
        m[rc][re] += ice;
        m[rc][rc] += icc;
        m[re][rb] -= ibb + icb;
        m[re][re] -= ibe + ice;
        m[re][rc] -= ibc + icc;
    }
    for (int d = 0; d < 3; ++d)
    {
        const auto& pair = diodeNodes[d];
        const auto ra = std::size_t(rowOf[std::size_t(pair.a)]);
        const auto rb = std::size_t(rowOf[std::size_t(pair.b)]);
        const double dIda = slopes[diodeSlope(d, 0)];
        const double dIdb = slopes[diodeSlope(d, 1)];
        m[rb][ra] += dIda;
        m[rb][rb] += dIdb;
        m[ra][ra] -= dIda;
        m[ra][rb] -= dIdb;
    }
}

void Circuit::factoriseAndSolve(const DeviceSlopes& slopes, Vector& F, Vector& diagonals) noexcept
{
    Matrix& J = jacobian;
    [&]<std::size_t... rows>(std::index_sequence<rows...>)
    {
        (copyTouchedRow<int(rows)>(constants.linearJacobian, J), ...);
    }
    (std::make_index_sequence<numNewtonNodes>());
    stampSlopes(slopes, J);

    for (int r = 0; r < numNewtonNodes; ++r)
        diagonals[std::size_t(r)] = J[std::size_t(r)][std::size_t(r)];

    // Gaussian elimination in the rows' own order, without pivoting. The nodal rows keep their pivots away from
    // zero (each diagonal carries the node's own conductances, and the device derivatives only add to it in the
    // rows of the junctions they drive). A singular or non-finite system gives a non-finite step, which never meets
    // the tolerance.
    [&]<std::size_t... columns>(std::index_sequence<columns...>)
    {
        (eliminateColumn<int(columns)>(J, inversePivots), ...);
    }
    (std::make_index_sequence<numNewtonNodes>());
    substitute(F, F);
}

void Circuit::recordFactors(const DeviceSlopes& slopes, const Vector& diagonals) noexcept
{
    // A slope may drift from these by maximumDrift times the size of the rows it enters before the factors no longer
    // stand for the Jacobian. A row's size is its diagonal, but for a collector row, which the transistor's
    // transconductance dominates: that is the emitter row's diagonal. The base current's slopes enter the base and
    // the emitter row, the collector current's the collector and the emitter row, a diode pair's the rows of its two
    // nodes.
    const auto diagonal = [&](int node)
    {
        const auto r = std::size_t(rowOf[std::size_t(node)]);
        return std::abs(diagonals[r]);
    };
    const auto boundOf = [&](int a, int b) { return maximumDrift * std::min(diagonal(a), diagonal(b)); };
    for (int t = 0; t < 3; ++t)
    {
        const auto& q = transistorNodes[t];
        const double base = boundOf(q.base, q.emitter);
        const double collector = maximumDrift * diagonal(q.emitter);
        for (int i = 0; i < 3; ++i)
        {
            slopeBounds[transistorSlope(t, i)] = base;
            slopeBounds[transistorSlope(t, 3 + i)] = collector;
        }
    }
    for (int d = 0; d < 3; ++d)
    {
        const double bound = boundOf(diodeNodes[d].a, diodeNodes[d].b);
        slopeBounds[diodeSlope(d, 0)] = bound;
        slopeBounds[diodeSlope(d, 1)] = bound;
    }
    clearSlopePadding(slopeBounds); // the padding always fits, once there are factors
    factoredSlopes = slopes;
}

bool Circuit::factorsFit(const DeviceSlopes& slopes) const noexcept
{
    // Without a branch per slope; a NaN anywhere fails.
    if (wideKernels)
        return fuzzCircuitAvx2::slopesFit(slopes.data(), factoredSlopes.data(), slopeBounds.data());
#if FERROX_PAIRED_EXP_SSE2
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    __m128d fit = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (int i = 0; i < numSlopes; i += 2)
    {
        const __m128d change = _mm_sub_pd(_mm_loadu_pd(slopes.data() + i), _mm_loadu_pd(factoredSlopes.data() + i));
        fit = _mm_and_pd(fit, _mm_cmple_pd(_mm_and_pd(change, magnitude), _mm_loadu_pd(slopeBounds.data() + i)));
    }
    return _mm_movemask_pd(fit) == 3;
#else
    bool fit = true;
    for (int i = 0; i < numSlopes; ++i)
        fit &= std::abs(slopes[std::size_t(i)] - factoredSlopes[std::size_t(i)]) <= slopeBounds[std::size_t(i)];
    return fit;
#endif
}

void Circuit::substitute(const Vector& F, Vector& solution) const noexcept
{
    // Entry by entry into registers: the substitution's chain starts at once, without a round trip of F through a
    // copy on the stack (volatile keeps the compiler from turning the loads into a vector copy).
    const volatile double* entries = F.data();
    double rhs[numNewtonNodes];
    for (int r = 0; r < numNewtonNodes; ++r)
        rhs[r] = entries[r];

    [&]<std::size_t... columns>(std::index_sequence<columns...>)
    {
        (forwardColumn<int(columns)>(jacobian, rhs), ...);
    }
    (std::make_index_sequence<numNewtonNodes>());

    [&]<std::size_t... steps>(std::index_sequence<steps...>)
    {
        (substituteRow<numNewtonNodes - 1 - int(steps)>(jacobian, rhs, inversePivots), ...);
    }
    (std::make_index_sequence<numNewtonNodes>());

    for (int r = 0; r < numNewtonNodes; ++r)
        solution[std::size_t(r)] = rhs[r];
}

std::array<double, Circuit::numNewtonNodes> Circuit::nodeResiduals(const std::array<double, numNodes>& voltages,
                                                                   double input) const noexcept
{
    SampleConstants constants {};
    prepareLinearPart(constants);
    prepareAffineCurrents(constants);
    prepareSample(input, constants, false);
    Terminals v;
    fillTerminals(v, voltages, input);
    solveInternalNodes(v, constants);
    Vector F;
    linearResiduals(v, constants, F);
    DeviceSlopes slopes;
    addDevices(v, F, slopes);
    return F;
}

//==============================================================================
double Circuit::giveUp() noexcept
{
    restoreInitialState();
    ++statistics.giveUps;
    return lastOutput;
}

double Circuit::solveSample(double input) noexcept
{
    ++statistics.samples;
    inputHistory[0] = input;

    // Every step of a non-finite input is non-finite: the iteration could only spend its whole budget before
    // giving up. Give up at once, with the same outcome. The count keeps the stall guard off for the next sample.
    if (!std::isfinite(input))
    {
        iterationCount += 1.0;
        return giveUp();
    }

    // g_C and the linear stamps follow the components and the rate; they are formed again at the first sample after
    // a setter, so a knob or rate change between two samples takes effect at once, on the running histories.
    if (linearPartIsStale)
    {
        prepareLinearPart(constants);
        prepareAffineCurrents(constants);
        slopeBounds = noFactors(); // the factors belong to the old linear part
        linearPartIsStale = false;
        historiesAreNext = false; // formed with the old g_C
    }
    prepareSample(input, constants, historiesAreNext);
    historiesAreNext = false;

    // The iterate starts from the linear extrapolation. It runs over every node, so it vectorises: the internal
    // nodes are read only after solveInternalNodes() has set them, and x takes the whole iterate on every path
    // below, so the prediction never has to pass through it. The four-wide form clamps it as it goes.
    Terminals v;
    bool clamped = wideKernels;
    if (wideKernels)
        fuzzCircuitAvx2::predictNodes(v.data(), x1.data(), x2.data());
    else
        for (int i = 0; i < numNodes; ++i)
            v[std::size_t(i)] = 2.0 * x1[std::size_t(i)] - x2[std::size_t(i)];
    v[ground] = 0.0;
    v[inputTerminal] = input;
    v[supply1] = componentValues[V1];
    v[supply2] = componentValues[V2];
    v[supply3] = componentValues[V3];

    double lambda = 1.0;
    int budget = iterationBudget;
    int j = 0;
    for (;;)
    {
        if (j > budget)
        {
            lambda *= dampingFactor;
            for (int node : newtonNodes)
                v[std::size_t(node)] = x1[std::size_t(node)];
            budget *= 2;
            j = 0;
            ++statistics.restarts;
        }
        iterationCount += 1.0;
        ++statistics.iterations;

        if (!clamped)
            for (int node : clampedNodes)
            {
                // Selections a minimum and a maximum instruction make: above 9 V or not a number gives 9 V, and below
                // 0 V gives 0 V (-0 stays).
                double& value = v[std::size_t(node)];
                value = value < clampHighVolts ? value : clampHighVolts;
                value = 0.0 > value ? 0.0 : value;
            }
        clamped = false;

        Vector F;
        affineResiduals(v, constants, F);
        DeviceSlopes slopes;
        addDevices(v, F, slopes);
        // While the devices' slopes stay close to those of the last factors, a small step may come from those
        // factors (a chord step): it then already meets the tolerance, and its error, the slopes' change times the
        // step, stays far below it. Any other step is a Newton step on new factors.
        bool chord = chordWorthTrying && factorsFit(slopes);
        Vector diagonals;
        Vector chordStep;
        if (chord)
        {
            // Entry by entry on every processor: the substitutions are one chain through the rows, and a link of a
            // multiply and a subtract is shorter than one that broadcasts a register's lane first.
            substitute(F, chordStep);
            bool stepIsSmall, unused;
            stepSizes(chordStep, chordStepLimit, chordStepLimit, stepIsSmall, unused);
            chord = stepIsSmall; // false for a NaN
        }
        if (!chord)
        {
            factoriseAndSolve(slopes, F, diagonals);
            ++statistics.factorisations;
        }

        const Vector& step = chord ? chordStep : F;
        // The step was just stored entry by entry, and is read so (as in stepSizes()).
        const volatile double* entries = step.data();
        if (lambda == 1.0) // the same values without a multiply
            for (int r = 0; r < numNewtonNodes; ++r)
                v[std::size_t(newtonNodeOf[r])] -= entries[r];
        else
            for (int r = 0; r < numNewtonNodes; ++r)
                v[std::size_t(newtonNodeOf[r])] -= lambda * entries[r];
        // A chord step that stands moved no node by more than chordStepLimit, so it is small and within the tolerance.
        static_assert(chordStepLimit <= double(tolerance));
        bool converged = true, small = true;
        if (!chord)
            stepSizes(step, double(tolerance), chordStepLimit, converged, small);
        // Steps come in runs: after a large one, the next is rarely small enough for a chord step, so only factors
        // that gave a small step become the reference for the next.
        chordWorthTrying = small;
        if (small && !chord)
            recordFactors(slopes, diagonals);
        if (converged)
            break;

        ++j;
        if (budget >= budgetLimit)
            break;
    }

    if (budget >= budgetLimit)
    {
        solveInternalNodes(v, constants);
        for (int i = 0; i < numNodes; ++i)
            x[std::size_t(i)] = v[std::size_t(i)];
        return giveUp();
    }

    // Stall guard: a first-iteration convergence with a live, moving input and no output for three samples means
    // the circuit settled where it can no longer respond. A constant input is not enough: C13 blocks it, so no
    // output is the right answer, and restarting would replay the input's step every few hundred milliseconds. The
    // output is an internal node, so its own check waits for the accept below.
    constexpr double liveInput = 1.0e-9;
    constexpr double noOutput = 1.0e-6;
    const bool inputIsLive = std::abs(inputHistory[0]) > liveInput && std::abs(inputHistory[1]) > liveInput &&
                             std::abs(inputHistory[2]) > liveInput;
    const bool inputMoves = std::abs(inputHistory[0] - inputHistory[1]) > liveInput ||
                            std::abs(inputHistory[1] - inputHistory[2]) > liveInput;
    const bool mayStall = iterationCount == 1.0 && inputIsLive && inputMoves && std::abs(x1[outputNode]) < noOutput &&
                          std::abs(x2[outputNode]) < noOutput;

    // Accept: the internal nodes from the final iterate, then the capacitor currents with the final voltages.
    if (wideKernels && !mayStall)
    {
        fuzzCircuitAvx2::acceptNodes(v.data(), constants.internalG.data(), constants.internalGC.data(),
                                     constants.internalSum.data(), constants.gC.data(), constants.history.data(),
                                     capacitorCurrents.data(), x.data(), x1.data(), x2.data());
    }
    else
    {
        solveInternalNodes(v, constants);
        for (int i = 0; i < numNodes; ++i)
            x[std::size_t(i)] = v[std::size_t(i)];
        // The next sample's history of each capacitor, g_C v + i, takes the same product g_C v as its current.
        for (int c = 0; c < numCapacitors; ++c)
        {
            const auto& cap = capacitors[c];
            const double charge = constants.gC[std::size_t(c)] * (v[std::size_t(cap.p)] - v[std::size_t(cap.q)]);
            const double current = charge - constants.history[std::size_t(c)];
            capacitorCurrents[std::size_t(c)] = current;
            constants.history[std::size_t(c)] = charge + current;
        }
        if (mayStall && std::abs(x[outputNode]) < noOutput)
        {
            restoreInitialState();
            iterationCount = 0.0;
            ++statistics.stalls;
            return lastOutput;
        }
        x2 = x1;
        x1 = x;
    }

    inputHistory[2] = inputHistory[1];
    inputHistory[1] = inputHistory[0];
    historiesAreNext = true;
    lastOutput = x[outputNode];
    iterationCount = 0.0;
    return lastOutput;
}

} // namespace FerroxLib
