#pragma once

#include "circuit_pedal/AnalogPrototypeSections.h"
#include "circuit_pedal/SeededRandom.h"
#include "circuit_pedal/TransferFunctionFactorisation.h"
#include "circuit_pedal/WayHugeSwollenPickleMKIIToneVolumeFilter.h"
#include "core/ConcurrentObject.h"

#include <array>
#include <atomic>
#include <memory>

namespace FerroxLib
{

/** Runs a parametric analog filter of order N as a cascade of first- and second-order sections.

    The wrapped filter is only a source of analog coefficients. After each change of them the factoriser finds the
    roots of B(s) and A(s), orders them by modulus, pairs every zero with a pole, groups them into sections, spreads
    the overall gain evenly over the sections (per order of the denominator, the sign in the first section) and
    discretises each section by itself. The new cascade takes over the running state of the old one (equal
    orders copy, two first-order sections merge into a second-order one, a second-order one splits by solving for
    the signal between its halves); when a change moves some root's modulus by crossfadeThreshold (rad/s) or more,
    or pairs the roots differently, both cascades also run for a crossfade of 10 ms.

    Settings, fixed at construction:
    - pairingMode: 0 pairs each zero with the first pole of matching shape, 1 with the first free pole; others keep
      the previous pairing.
    - rootOrder: 0 ascending modulus, 1 descending, others the root finder's order.
    - stateHandover: 0 hands the state over; 1 starts new sections from rest; 2 hands it over but starts from rest
      when a crossfade starts.
    - crossfadeMode: 0 never crossfades; 2 with the eased weight p / (9 - 8 p); others linearly.

    Threading: one control thread calls setParameter() and setSampleRate() (they recompute the filter there and
    publish the coefficient set through a three-slot exchange, so a set is never torn); the audio thread calls
    processBlock(), which takes the newest set at the start of a block and factorises it there in fixed storage
    (no allocation, no lock). reset() may come from any thread: it raises a flag that the next block takes. A set
    that arrives during a crossfade waits until the crossfade has ended. When the root search gives up, the cascade
    keeps the sections it has. The inspection getters belong to the audio thread (or to a quiet factoriser).
    @code
    FerroxLib::FilterFactorizerWrapper<double, Filter, 6> cascade (std::move (filter), 1, 0, 0, 1, 1000.0);
    cascade.setParameter (0, 0.3f);          // control thread
    cascade.processBlock (io, io, numSamples); // audio thread, in place
    @endcode
*/
template <typename T, typename Filter, int N>
class FilterFactorizerWrapper
{
public:
    static_assert(N >= 1 && N <= Factorisation::maximumSections);

    /** Analog numerator and denominator (ascending powers of s) with the rate to discretise at and the crossfade
        length for that rate. */
    struct CoefficientSet
    {
        std::array<double, N + 1> numerator {};
        std::array<double, N + 1> denominator {};
        float sampleRate = 0.0f;
        int fadeLength = 0;
    };

    /** Takes the filter, whose coefficients must already be computed, and builds the first cascade from them. */
    FilterFactorizerWrapper(std::unique_ptr<Filter> filter, int pairingMode, int rootOrder, int stateHandover,
                            int crossfadeMode, double crossfadeThreshold);
    virtual ~FilterFactorizerWrapper();

    FilterFactorizerWrapper(const FilterFactorizerWrapper&) = delete;
    FilterFactorizerWrapper& operator=(const FilterFactorizerWrapper&) = delete;

    //==============================================================================
    /** Sets one filter parameter and publishes the new coefficients when any of them changed (exact comparison;
        NaN counts as changed). Control thread; no allocation. */
    void setParameter(int index, float value) noexcept;

    /** Gives the filter the rate, rescales the crossfade length to keep its duration, and always publishes, so
        that the next block discretises every section at the new rate. Control thread. */
    void setSampleRate(float newSampleRate) noexcept;

    /** Asks the next block to clear the state of the active sections (a running crossfade, the previous
        sections and a waiting set are untouched). @anyThread */
    void reset() noexcept { resetRequested.store(true, std::memory_order_release); }

    /** Asks the next block to start as a factoriser just built whose knobs were then set: a waiting set taken at
        once without a crossfade, a running crossfade ended, every section from rest and the root search's random
        source back at its seed (after that set's factorisation, so that whether a set waited or was taken
        before, the next one factorises alike). @anyThread */
    void restart() noexcept { restartRequested.store(true, std::memory_order_release); }

    /** Takes a waiting restart, reset and coefficient set (factorising it, also for numSamples 0), then filters;
        in place is fine. @realtime */
    void processBlock(const T* in, T* out, int numSamples) noexcept;

    /** Makes the audio side of this factoriser the other's: the sections (coefficients, histories and which of
        them run), the fade, the roots' order and pairing, the set in use, the root search's random source and the
        counters. Both must wrap the same network; the wrapped filter and the hand-overs (a waiting reset or set)
        stay. No allocation. @realtime */
    void copyStateFrom(const FilterFactorizerWrapper& other) noexcept;

    /** True when that state but the counters is bitwise the other's and both have a set waiting or neither. */
    [[nodiscard]] bool hasStateOf(const FilterFactorizerWrapper& other) const noexcept;

    /** Takes the hand-overs that processBlock() would take (a waiting reset and set) without running or
        factorising anything: for a factoriser whose state is copied from another one that ran the block. */
    void skipBlock() noexcept;

    //==============================================================================
    /** The wrapped filter; control thread. */
    [[nodiscard]] const Filter& getFilter() const noexcept { return *filter; }

    /** Crossfade length in samples for the current rate, as the control thread computed it last. */
    [[nodiscard]] int getPublishedFadeLength() const noexcept { return writerFadeLength; }

    /** Audio-thread inspection. */
    [[nodiscard]] int getActiveCount() const noexcept { return activeCount; }
    [[nodiscard]] int getPreviousCount() const noexcept { return previousCount; }
    /** Active section i in cascade order; the gain section when the set has no sections. */
    [[nodiscard]] const TBaseFilter<T>& getActiveSection(int index) const noexcept
    {
        if (activeCount == 0)
            return gainSection;
        return *sections[std::size_t(index)];
    }
    [[nodiscard]] const TBaseFilter<T>& getPreviousSection(int index) const noexcept
    {
        return *sections[std::size_t(N + index)];
    }
    [[nodiscard]] bool isFading() const noexcept { return fading; }
    [[nodiscard]] double getFadePosition() const noexcept { return fadePosition; }
    [[nodiscard]] int getFadeLength() const noexcept { return fadeLength; }
    [[nodiscard]] const Factorisation::ZeroToPole& getZeroToPole() const noexcept { return zeroToPole; }
    [[nodiscard]] const CoefficientSet& getCurrentSet() const noexcept { return coefficientSets.getReadable(); }
    /** Completed factorisations, the first included; and the ones given up (root search out of budget). */
    [[nodiscard]] int getNumFactorisations() const noexcept { return numFactorisations; }
    [[nodiscard]] int getNumFailedFactorisations() const noexcept { return numFailedFactorisations; }

private:
    using Section = TBaseFilter<T>;

    bool runFactorisation(bool initial) noexcept;
    /** The waiting restart (restart()), at the start of a block. */
    void takeRestart() noexcept;
    bool assignSectionFilters(const Factorisation::SectionPolynomials& numerators,
                              const Factorisation::SectionPolynomials& denominators, int count) noexcept;
    void distributeGain(int count, float sampleRate) noexcept;
    void transferSectionStates() noexcept;
    void installNewSections(bool transferState) noexcept;
    void publish() noexcept;
    T runCascade(int first, int count, T x) noexcept;
    /** Where a section sits in this factoriser's storage: -1 for none, 0 the gain section, then the first-order
        pool and the second-order pool; and the section at such a place. */
    [[nodiscard]] int placeOf(const Section* section) const noexcept;
    [[nodiscard]] Section* sectionAt(int place) noexcept;
    template <typename Self, typename Visit>
    static void visitScalars(Self& self, const FilterFactorizerWrapper& other, Visit&& visit);

    std::unique_ptr<Filter> filter;
    TZeroOrderFilter<T> gainSection;
    std::array<TBilinearFilterExtended<T>, 2 * N> firstOrderPool;
    std::array<TBiquadraticFilter<T>, N> secondOrderPool;
    int activeCount = 0;
    int previousCount = 0;
    // 0 .. N - 1: the active set in cascade order; N .. 2N - 1: the previous set (where a new set is built).
    std::array<Section*, 2 * N> sections {};
    FixedOrderPolynomial<double, N> numerator;
    FixedOrderPolynomial<double, N> denominator;
    Factorisation::ZeroToPole zeroToPole;
    Factorisation::ZeroToPole previousZeroToPole;
    std::array<double, N> zeroMagnitudes {};
    std::array<double, N> poleMagnitudes {};
    bool fading = false;
    const int pairingMode;
    const int rootOrder;
    const int stateHandover;
    const int crossfadeMode;
    int fadeLength = 0;
    const double crossfadeThreshold;
    double fadePosition = 0.0;
    int fadeSamples = 0;
    Ferrox::ConcurrentObject<CoefficientSet> coefficientSets;
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> restartRequested { false };
    SeededRandom random;
    int numFactorisations = 0;
    int numFailedFactorisations = 0;

    // Control thread.
    float writerSampleRate = 0.0f;
    int writerFadeLength = 0;
    float builtSampleRate = 0.0f;
    int builtFadeLength = 0;
};

/** The factoriser of the fuzz pedal's tone and volume network. */
using ToneVolumeFilterFactorizer = FilterFactorizerWrapper<double, ParametricIIRFilter<double, 6, 4, TDFII, 0>, 6>;

extern template class FilterFactorizerWrapper<double, ParametricIIRFilter<double, 6, 4, TDFII, 0>, 6>;

} // namespace FerroxLib
