#pragma once

#include "circuit_pedal/BJTCurrentModels.h"
#include "circuit_pedal/FuzzDiodePairs.h"

#include <array>
#include <cstdint>

namespace FerroxLib
{

/** The three-transistor clipping circuit of the fuzz pedal, solved sample by sample in the time domain.

    Nodal analysis over 20 nodes and 37 parts: 13 Newton nodes, and 7 internal nodes (each joining one
    capacitor and one resistor in series) solved in closed form; capacitors as trapezoidal companion models; a
    damped Newton-Raphson iteration started from a linear extrapolation of the last two samples, with
    restarts that shrink the step (x 0.72) and double the iteration budget (20, 40, 80, 160), a give-up that
    puts the circuit back on its DC bias point (output 0 V), and a stall guard for a circuit stuck without output
    while the input is live and moving (a constant input, which the output capacitor blocks, never trips it). The
    13x13 Jacobian is factorised by Gaussian elimination in row order, over the entries the topology can fill. After a
    small step, and while every device slope stays within maximumDrift of the factorised one (relative to the size of
    the rows it enters), a step may come from the old factors (a chord step, on the exact residual); it stands when it
    moves no node by more than chordStepLimit, so that its error, the slopes' change times the step, stays far below
    the tolerance. Any other step is a Newton step on new factors, from the same residual.

    Voltages in volts, input and output included; the output is node 19, the voltage across R21 behind the
    output coupling capacitor. Component values are stored as volts (supplies), farads (capacitors) and
    siemens (resistors as 1/R, 0 above 1e8 ohm: open).

    Threading: solveSample() runs on the audio thread, allocates nothing, takes no lock and never throws. The
    restarts are deterministic (each restarts from the last accepted sample), so two instances never share any
    state and a run is reproducible. Component and rate setters are plain stores read at the next sample: the
    owner calls them between samples, never during a block.
    @code
    FerroxLib::WayHugeSwollenPickleMKIICircuit circuit (48000.0f);
    for (int i = 0; i < numSamples; ++i)
        out[i] = circuit.solveSample (in[i]);
    @endcode
*/
class WayHugeSwollenPickleMKIICircuit
{
public:
    static constexpr int numNodes = 20;
    static constexpr int numNewtonNodes = 13;
    static constexpr int numCapacitors = 13;
    static constexpr int numComponents = 37;
    static constexpr int outputNode = 19;

    static constexpr double dampingFactor = 0.72;
    static constexpr int iterationBudget = 20;
    /** Newton steps of at most this (volts, every node) end the iteration. */
    static constexpr float tolerance = 0.001f;
    /** An attempt whose budget reaches this gives the sample up. */
    static constexpr int budgetLimit = 200;
    /** How far a device slope may drift from the factorised one, relative to the size of the rows it enters (their
        diagonal; a collector row's is its emitter row's), before a step needs new factors. */
    static constexpr double maximumDrift = 2.0e-2;
    /** A step on reused factors stands when it moves no node by more than this (volts); a larger one is taken
        again on new factors. */
    static constexpr double chordStepLimit = 1.0e-4;
    /** The collector nodes and the last emitter are held in [0, clampHighVolts]. */
    static constexpr double clampHighVolts = 9.0;

    /** Indexes of componentValues. */
    enum Component
    {
        V1,
        V2,
        V3,
        R1,
        R2,
        R3,
        C1,
        R4,
        C2,
        C3,
        R5,
        R6,
        R7,
        C4,
        R8,
        R9,
        R10,
        R11,
        R12,
        C5,
        C6,
        C7,
        R13,
        C8,
        C9,
        R14,
        R15,
        R16,
        R17,
        R18,
        C10,
        C11,
        R19,
        C12,
        C13,
        R20,
        R21
    };

    /** The circuit's parts as built (V, ohms and farads), before the knobs set R6, R7, R9, R10 and R16. */
    static const std::array<double, numComponents> defaultComponents;

    /** The DC solution with 0 V in and the library-wide transistor set: the state the circuit starts from and
        returns to. */
    static const std::array<double, numNodes> biasPoint;

    /** Counters for benchmarks and tests; they never influence the solution. */
    struct Statistics
    {
        std::uint64_t samples = 0;
        std::uint64_t iterations = 0;
        std::uint64_t factorisations = 0; // iterations that factorised the Jacobian; the others took a chord step
        std::uint64_t restarts = 0;
        std::uint64_t giveUps = 0;
        std::uint64_t stalls = 0;
    };

    /** Loads defaultComponents and puts the circuit on its bias point. The device models are borrowed: they
        must outlive the circuit (the library-wide ones do). */
    explicit WayHugeSwollenPickleMKIICircuit(float sampleRate,
                                             const BJTCurrentModels& transistors = fuzzTransistorModels(),
                                             const AntiparallelDiodesCurrentModel& d1 = fuzzDiodePair(0),
                                             const AntiparallelDiodesCurrentModel& d2 = fuzzDiodePair(1),
                                             const AntiparallelDiodesCurrentModel& d3 = fuzzDiodePair(2)) noexcept;

    //==============================================================================
    /** Solves the circuit for one input sample (volts) and returns node 19. The histories advance unless the
        sample gives up (no convergence in four attempts, or an input that is not finite, which gives up at once)
        or trips the stall guard; both return 0 V and leave the circuit on its bias point. @realtime */
    double solveSample(double input) noexcept;

    /** Accepted voltages one and two samples back := the bias point; input history, capacitor currents and
        the last solution := 0. The current iterate and the iteration count stay. @realtime */
    void restoreInitialState() noexcept;

    /** restoreInitialState() and what it keeps: the iterate, the iteration count and the Jacobian's factors as
        built, and the linear part formed again at the next sample. The circuit then solves as one just built with
        the same components. @realtime */
    void restoreConstructionState() noexcept;

    /** Makes this circuit's running state the other's (node voltages and their histories, capacitor currents,
        input history, last output, components and rate, the prepared sample constants, the Jacobian's factors
        and the counters), so that both continue alike. No allocation. @realtime */
    void copyStateFrom(const WayHugeSwollenPickleMKIICircuit& other) noexcept;

    /** True when every piece of that state but the counters is bitwise the other's. @realtime */
    [[nodiscard]] bool hasStateOf(const WayHugeSwollenPickleMKIICircuit& other) const noexcept;

    //==============================================================================
    /** Takes a table in defaultComponents' units: supplies and capacitors as they are, resistors as 1/R (0
        when R > 1e8 ohm). */
    void setComponentValues(const std::array<double, numComponents>& valuesInNaturalUnits) noexcept;

    /** Stores one resistor in ohms as its conductance (0 when above 1e8 ohm); read at the next sample. */
    void setResistance(int component, double ohms) noexcept;

    /** The stored value of one component (volts, farads or siemens). */
    [[nodiscard]] double getComponentValue(int component) const noexcept;

    /** g_C = 2 C fs follows at the next sample; the histories stay. */
    void setSampleRate(float newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        linearPartIsStale = true;
    }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }

    //==============================================================================
    [[nodiscard]] double getNodeVoltage(int node) const noexcept { return x[std::size_t(node)]; }
    [[nodiscard]] double getPreviousNodeVoltage(int node) const noexcept { return x1[std::size_t(node)]; }
    [[nodiscard]] double getNodeVoltageTwoBack(int node) const noexcept { return x2[std::size_t(node)]; }
    [[nodiscard]] double getCapacitorCurrent(int capacitor) const noexcept
    {
        return capacitorCurrents[std::size_t(capacitor)];
    }
    /** Iterations spent on the current sample (cleared by an accepted sample). */
    [[nodiscard]] double getIterationCount() const noexcept { return iterationCount; }
    [[nodiscard]] const Statistics& getStatistics() const noexcept { return statistics; }
    void clearStatistics() noexcept { statistics = {}; }

    /** On processors with AVX2 the iteration takes its four-wide forms (the default there); false takes the two-wide
        forms of other processors. Both give the same bits. For tests and benchmarks. */
    void useFourWideKernels(bool enable) noexcept;

    /** The currents leaving the 13 Newton nodes (amperes) for the given node voltages, with the capacitors'
        companion histories of the current state and the given input; the internal nodes follow in closed form.
        Zero at a solution. For tests and diagnostics. */
    [[nodiscard]] std::array<double, numNewtonNodes> nodeResiduals(const std::array<double, numNodes>& voltages,
                                                                   double input) const noexcept;

    /** The Newton nodes in row order. */
    static const std::array<int, numNewtonNodes> newtonNodes;

    using Matrix = std::array<std::array<double, numNewtonNodes>, numNewtonNodes>;

private:
    using Vector = std::array<double, numNewtonNodes>;

    // Voltages of every terminal: the 20 nodes, then ground, the input and the three supplies.
    static constexpr int numTerminals = numNodes + 5;
    using Terminals = std::array<double, numTerminals>;

    struct SampleConstants
    {
        std::array<double, numCapacitors> gC;      // 2 C fs
        std::array<double, numCapacitors> history; // g_C (v_p - v_q)[n-1] + i[n-1]
        Matrix linearJacobian;
        // linearJacobian column by column, each padded with zeros to 16 rows, for the four-wide residual.
        std::array<std::array<double, 16>, numNewtonNodes> linearColumns;
        // The linear currents are affine in the Newton nodes x, the input u and the histories h:
        // linearJacobian x + supplyCurrents + inputCurrents u + historyCurrents h, the internal nodes folded in.
        Vector supplyCurrents;
        Vector inputCurrents;
        // Each history drives the rows of the two outer terminals of its capacitor's branch (historyRows).
        std::array<std::array<double, 2>, numCapacitors> historyCurrents;
        // The same coefficients per capacitor over the rows (zeros elsewhere, 16 rows), for the four-wide form.
        std::array<std::array<double, 16>, numCapacitors> historyColumns;
        std::array<double, 16> sampleCurrents; // the part without x for the current sample; zeros past the rows
        // Per internal node (internalNodes' order, then padding): its resistor's G, its capacitor's g_C and G + g_C.
        std::array<double, 8> internalG, internalGC, internalSum;
    };

    /** gC and linearJacobian from the components and the rate. */
    void prepareLinearPart(SampleConstants& constants) const noexcept;
    /** The companion histories of the current state (unless historiesAreSet: they already are) and the sample's
        currents; needs gC. */
    void prepareSample(double input, SampleConstants& constants, bool historiesAreSet) const noexcept;
    void fillTerminals(Terminals& v, const std::array<double, numNodes>& nodes, double input) const noexcept;
    void solveInternalNodes(Terminals& v, const SampleConstants& constants) const noexcept;
    void linearResiduals(const Terminals& v, const SampleConstants& constants, Vector& F) const noexcept;
    /** The affine coefficients of the linear currents, by evaluating linearResiduals() at unit probes; needs gC and
        linearJacobian. */
    void prepareAffineCurrents(SampleConstants& constants) const noexcept;
    /** linearResiduals() of the sample prepared by prepareSample(), from the Newton nodes alone. */
    void affineResiduals(const Terminals& v, const SampleConstants& constants, Vector& F) const noexcept;
    /** The devices' derivatives in the Jacobian, a quad per kind with lane t for transistor t: d ib / d (vb, ve, vc),
        then d ic / d (vb, ve, vc); then the diode pairs' dI / d v_a and dI / d v_b with lane d for pair d. Every
        fourth entry is 0, so that the four-wide forms read whole registers. */
    static constexpr int numSlopes = 8 * 4;
    using DeviceSlopes = std::array<double, numSlopes>;
    static constexpr std::size_t transistorSlope(int t, int kind) noexcept { return std::size_t(4 * kind + t); }
    static constexpr std::size_t diodeSlope(int d, int side) noexcept { return std::size_t(24 + 4 * side + d); }
    static void setTransistorSlopes(DeviceSlopes& slopes, int t, const std::array<double, 6>& values) noexcept
    {
        for (int i = 0; i < 6; ++i)
            slopes[transistorSlope(t, i)] = values[std::size_t(i)];
    }
    static void setDiodeSlopes(DeviceSlopes& slopes, int d, double dIda, double dIdb) noexcept
    {
        slopes[diodeSlope(d, 0)] = dIda;
        slopes[diodeSlope(d, 1)] = dIdb;
    }
    static void clearSlopePadding(DeviceSlopes& slopes) noexcept
    {
        for (std::size_t i = 3; i < slopes.size(); i += 4)
            slopes[i] = 0.0;
    }
    /** Adds the device currents to F and gives their slopes. */
    void addDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept;
    template <bool sharedExponent>
    void addInlineDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept;
    void addModelDevices(const Terminals& v, Vector& F, DeviceSlopes& slopes) const noexcept;
    static void addTransistor(int t, double ib, double ic, Vector& F) noexcept;
    static void addDiode(int d, double I, Vector& F) noexcept;
    static void stampSlopes(const DeviceSlopes& slopes, Matrix& J) noexcept;
    /** jacobian := the factors of the linear part plus these slopes, F := J^-1 F; diagonals := J's diagonal. */
    void factoriseAndSolve(const DeviceSlopes& slopes, Vector& F, Vector& diagonals) noexcept;
    /** The slopes and the diagonal of the last factorised Jacobian become the reference of factorsFit(). */
    void recordFactors(const DeviceSlopes& slopes, const Vector& diagonals) noexcept;
    /** True when every slope is within its bound of the factorised one (never without factors, nor for a NaN). */
    [[nodiscard]] bool factorsFit(const DeviceSlopes& slopes) const noexcept;
    /** solution := J^-1 F from the factors; solution may be F. */
    void substitute(const Vector& F, Vector& solution) const noexcept;
    double giveUp() noexcept;
    /** Calls visit (mine, theirs) for each piece of running state that the output depends on. */
    template <typename Self, typename Visit>
    static void visitState(Self& self, const WayHugeSwollenPickleMKIICircuit& other, Visit&& visit);

    const BJTCurrentModels* transistors[3];
    const AntiparallelDiodesCurrentModel* diodes[3];
    // The products and quotients of the Ebers-Moll and Shockley parameters that every evaluation needs, so that an
    // iteration multiplies instead of dividing.
    struct TransistorConstants
    {
        double kb, kc;                  // exponent factors of the base and the collector current
        double baseF, baseR;            // Is / bF, Is / bR of the base current
        double kBaseF, kBaseR;          // the same times kb
        double kIsC, isCOverVA, isCOverBR, kIsCOverBR, inverseVA; // collector: Is kc, Is / VA, Is / bR, Is kc / bR, 1 / VA
        double isC;
    };
    struct DiodeConstants
    {
        double k, saturationCurrent, kIs, twoG;
    };
    // Set when the models are the library's own Ebers-Moll and Shockley classes: the devices are then evaluated
    // inline from these, without a virtual call per device and iteration.
    bool devicesAreInline = false;
    // The residual, the devices and the slopes' check four wide where the processor has AVX2 (the same bits as the
    // two-wide forms).
    bool wideKernels = false;
    TransistorConstants transistorConstants {};
    std::array<DiodeConstants, 3> diodeConstants {};
    // The same constants as the four-wide device kernel reads them (fuzzCircuitAvx2::DeviceConstant).
    std::array<double, 17 * 4> deviceLanes {};

    float sampleRate;
    std::array<double, numComponents> componentValues {};
    std::array<double, numNodes> initialState {};
    std::array<double, 3> inputHistory {}; // u[n], u[n-1], u[n-2]
    std::array<double, numNodes> x {};
    std::array<double, numNodes> x1 {};
    std::array<double, numNodes> x2 {};
    std::array<double, numCapacitors> capacitorCurrents {};
    double lastOutput = 0.0; // node 19 of the last accepted sample, 0 after a restore
    SampleConstants constants {};
    // The factors of the last factorised Jacobian, the multipliers below the diagonal; only the entries the
    // elimination touches are ever set or read.
    Matrix jacobian {};
    Vector inversePivots {};
    DeviceSlopes factoredSlopes {};
    static constexpr DeviceSlopes noFactors() noexcept
    {
        DeviceSlopes bounds {};
        for (double& bound : bounds)
            bound = -1.0;
        return bounds;
    }
    // How far each slope may move from factoredSlopes: maximumDrift times the size of the rows it enters, at the
    // factorisation; negative: no factors.
    DeviceSlopes slopeBounds = noFactors();
    // The last step moved no node by more than chordStepLimit; factoredSlopes and slopeBounds then belong to the
    // factors (they are recorded only then).
    bool chordWorthTrying = false;
    bool linearPartIsStale = true;
    // constants.history already holds the histories of the next sample: the last accepted sample formed them with
    // its capacitor currents, and neither a restore nor a new g_C came since.
    bool historiesAreNext = false;
    double iterationCount = 0.0;
    Statistics statistics;
};

} // namespace FerroxLib
