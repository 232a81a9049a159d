// Body of FilterFactorizerWrapper; included by FilterFactorizerWrapper.cpp, which instantiates it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace FerroxLib
{
namespace FactorizerDetail
{
// ceil(rate * 10 / 1000): 10 ms of crossfade (441 samples at 44100 Hz).
inline int initialFadeLength(float sampleRate) noexcept
{
    const double samples = std::ceil(double(sampleRate) * 10.0 / 1000.0);
    return samples >= 1.0 && samples < 1.0e9 ? int(samples) : 1;
}

// The length rescaled so that its duration stays: ceil(rate * (length * 1000 / oldRate) / 1000).
inline int rescaledFadeLength(int fadeLength, float oldRate, float newRate) noexcept
{
    const double samples = std::ceil(double(newRate) * (double(fadeLength) * 1000.0 / double(oldRate)) / 1000.0);
    return samples >= 1.0 && samples < 1.0e9 ? int(samples) : initialFadeLength(newRate);
}

template <typename Set, typename Filter>
Set coefficientSetOf(const Filter& filter, int fadeLength) noexcept
{
    Set set;
    std::copy(filter.analogNumerator().begin(), filter.analogNumerator().end(), set.numerator.begin());
    std::copy(filter.analogDenominator().begin(), filter.analogDenominator().end(), set.denominator.begin());
    set.sampleRate = filter.getSampleRate();
    set.fadeLength = fadeLength;
    return set;
}

inline void copyUpToDegree(const FixedOrderPolynomial<double, 2>& polynomial, double* target, int order) noexcept
{
    const int top = std::min(polynomial.getDegree(), order);
    for (int k = 0; k <= top; ++k)
        target[k] = polynomial.c[std::size_t(k)];
}

// Relative size of the split's determinant below which the halves count as cancelling each other.
constexpr double cancellationTolerance = 1.0e-12;

template <typename Coefficients>
double highestNonZero(const Coefficients& c, int top) noexcept
{
    for (int k = top; k >= 0; --k)
        if (!(c[std::size_t(k)] == 0.0))
            return c[std::size_t(k)];
    return 0.0;
}
} // namespace FactorizerDetail

template <typename T, typename Filter, int N>
FilterFactorizerWrapper<T, Filter, N>::FilterFactorizerWrapper(std::unique_ptr<Filter> newFilter, int newPairingMode,
                                                               int newRootOrder, int newStateHandover,
                                                               int newCrossfadeMode, double newCrossfadeThreshold)
    : filter(std::move(newFilter))
    , pairingMode(newPairingMode)
    , rootOrder(newRootOrder)
    , stateHandover(newStateHandover)
    , crossfadeMode(newCrossfadeMode)
    , fadeLength(FactorizerDetail::initialFadeLength(filter->getSampleRate()))
    , crossfadeThreshold(newCrossfadeThreshold)
    , coefficientSets(FactorizerDetail::coefficientSetOf<CoefficientSet>(*filter, fadeLength))
    , writerSampleRate(filter->getSampleRate())
    , writerFadeLength(fadeLength)
    , builtSampleRate(writerSampleRate)
    , builtFadeLength(fadeLength)
{
    gainSection.digitalNumerator()[0] = T(1);
    zeroToPole.fill(-1);
    previousZeroToPole.fill(-1);
    runFactorisation(true);
}

template <typename T, typename Filter, int N>
FilterFactorizerWrapper<T, Filter, N>::~FilterFactorizerWrapper() = default;

//==============================================================================
template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::publish() noexcept
{
    coefficientSets.getWritable() = FactorizerDetail::coefficientSetOf<CoefficientSet>(*filter, writerFadeLength);
    coefficientSets.publish();
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::setParameter(int index, float value) noexcept
{
    const auto numeratorBefore = filter->analogNumerator();
    const auto denominatorBefore = filter->analogDenominator();

    filter->setParameter(index, value, true);

    bool changed = false;
    for (std::size_t k = 0; k < numeratorBefore.size(); ++k)
        changed = changed || !(filter->analogNumerator()[k] == numeratorBefore[k]) ||
                  !(filter->analogDenominator()[k] == denominatorBefore[k]);

    if (changed)
        publish();
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::setSampleRate(float newSampleRate) noexcept
{
    filter->setSampleRate(newSampleRate);
    // From the construction's length and rate: rescaling the previous rate's would round up at each change.
    writerFadeLength = FactorizerDetail::rescaledFadeLength(builtFadeLength, builtSampleRate, newSampleRate);
    writerSampleRate = newSampleRate;
    publish();
}

//==============================================================================
template <typename T, typename Filter, int N>
T FilterFactorizerWrapper<T, Filter, N>::runCascade(int first, int count, T x) noexcept
{
    if (count == 0)
        return gainSection.processSample(x);

    for (int s = first; s < first + count; ++s)
        x = sections[std::size_t(s)]->processSample(x);
    return x;
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    if (restartRequested.exchange(false, std::memory_order_acq_rel))
        takeRestart();
    if (resetRequested.exchange(false, std::memory_order_acq_rel))
        for (int s = 0; s < activeCount; ++s)
            sections[std::size_t(s)]->reset();

    if (!fading && coefficientSets.hasPending())
    {
        coefficientSets.acquire();
        runFactorisation(false);
    }

    if (numSamples <= 0)
        return;

    if (!fading)
    {
        if (activeCount == 0)
        {
            gainSection.processBlock(in, out, numSamples);
            return;
        }

        sections[0]->processBlock(in, out, numSamples);
        for (int s = 1; s < activeCount; ++s)
            sections[std::size_t(s)]->processBlock(out, out, numSamples);
        return;
    }

    if (fadePosition == 0.0 && stateHandover == 2)
        for (int s = 0; s < activeCount; ++s)
            sections[std::size_t(s)]->reset();

    for (int i = 0; i < numSamples; ++i)
    {
        const T x = in[i];
        const T fresh = runCascade(0, activeCount, x);
        const T old = runCascade(N, previousCount, x);
        const double p = fadePosition;
        const double w = crossfadeMode == 2 ? p / (9.0 - 8.0 * p) : p;
        out[i] = T(w * fresh + (1.0 - w) * old);

        // p advances by 1 / fadeLength per sample, counted in whole samples so that the fade ends exactly.
        fadeSamples = std::min(fadeSamples + 1, fadeLength);
        fadePosition = double(fadeSamples) / double(fadeLength);
    }

    if (fadePosition >= 1.0)
    {
        fading = false;
        fadePosition = 0.0;
        fadeSamples = 0;
    }
}

//==============================================================================
template <typename T, typename Filter, int N>
template <typename Self, typename Visit>
void FilterFactorizerWrapper<T, Filter, N>::visitScalars(Self& self, const FilterFactorizerWrapper& other,
                                                         Visit&& visit)
{
    visit(self.activeCount, other.activeCount);
    visit(self.previousCount, other.previousCount);
    visit(self.numerator, other.numerator);
    visit(self.denominator, other.denominator);
    visit(self.zeroToPole, other.zeroToPole);
    visit(self.previousZeroToPole, other.previousZeroToPole);
    visit(self.zeroMagnitudes, other.zeroMagnitudes);
    visit(self.poleMagnitudes, other.poleMagnitudes);
    visit(self.fading, other.fading);
    visit(self.fadeLength, other.fadeLength);
    visit(self.fadePosition, other.fadePosition);
    visit(self.fadeSamples, other.fadeSamples);
    visit(self.random, other.random);
    visit(self.coefficientSets.getReadable(), other.coefficientSets.getReadable());
}

template <typename T, typename Filter, int N>
int FilterFactorizerWrapper<T, Filter, N>::placeOf(const Section* section) const noexcept
{
    if (section == &gainSection)
        return 0;
    for (std::size_t i = 0; i < firstOrderPool.size(); ++i)
        if (section == &firstOrderPool[i])
            return 1 + int(i);
    for (std::size_t i = 0; i < secondOrderPool.size(); ++i)
        if (section == &secondOrderPool[i])
            return 1 + int(firstOrderPool.size() + i);
    return -1;
}

template <typename T, typename Filter, int N>
typename FilterFactorizerWrapper<T, Filter, N>::Section*
FilterFactorizerWrapper<T, Filter, N>::sectionAt(int place) noexcept
{
    const int firstOrder = int(firstOrderPool.size());
    if (place == 0)
        return &gainSection;
    if (place >= 1 && place <= firstOrder)
        return &firstOrderPool[std::size_t(place - 1)];
    if (place > firstOrder && place <= firstOrder + int(secondOrderPool.size()))
        return &secondOrderPool[std::size_t(place - 1 - firstOrder)];
    return nullptr;
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::copyStateFrom(const FilterFactorizerWrapper& other) noexcept
{
    gainSection.copySectionFrom(other.gainSection);
    for (std::size_t i = 0; i < firstOrderPool.size(); ++i)
        firstOrderPool[i].copySectionFrom(other.firstOrderPool[i]);
    for (std::size_t i = 0; i < secondOrderPool.size(); ++i)
        secondOrderPool[i].copySectionFrom(other.secondOrderPool[i]);
    for (std::size_t i = 0; i < sections.size(); ++i)
        sections[i] = sectionAt(other.placeOf(other.sections[i]));

    visitScalars(*this, other, [](auto& mine, const auto& theirs) { mine = theirs; });
    numFactorisations = other.numFactorisations;
    numFailedFactorisations = other.numFailedFactorisations;
}

template <typename T, typename Filter, int N>
bool FilterFactorizerWrapper<T, Filter, N>::hasStateOf(const FilterFactorizerWrapper& other) const noexcept
{
    bool same = gainSection.hasSectionOf(other.gainSection);
    for (std::size_t i = 0; i < firstOrderPool.size(); ++i)
        same = same && firstOrderPool[i].hasSectionOf(other.firstOrderPool[i]);
    for (std::size_t i = 0; i < secondOrderPool.size(); ++i)
        same = same && secondOrderPool[i].hasSectionOf(other.secondOrderPool[i]);
    for (std::size_t i = 0; i < sections.size(); ++i)
        same = same && placeOf(sections[i]) == other.placeOf(other.sections[i]);

    visitScalars(*this, other,
                 [&same](const auto& mine, const auto& theirs)
                 {
                     static_assert(std::is_trivially_copyable_v<std::decay_t<decltype(mine)>>);
                     same = same && std::memcmp(&mine, &theirs, sizeof(mine)) == 0;
                 });
    return same &&
           resetRequested.load(std::memory_order_acquire) == other.resetRequested.load(std::memory_order_acquire) &&
           restartRequested.load(std::memory_order_acquire) ==
               other.restartRequested.load(std::memory_order_acquire) &&
           coefficientSets.hasPending() == other.coefficientSets.hasPending();
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::takeRestart() noexcept
{
    fading = false;
    fadePosition = 0.0;
    fadeSamples = 0;
    if (coefficientSets.hasPending())
    {
        coefficientSets.acquire();
        (void)runFactorisation(false);
        fading = false;
    }
    random = SeededRandom();
    for (auto& section : firstOrderPool)
        section.reset();
    for (auto& section : secondOrderPool)
        section.reset();
    gainSection.reset();
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::skipBlock() noexcept
{
    restartRequested.exchange(false, std::memory_order_acq_rel);
    resetRequested.exchange(false, std::memory_order_acq_rel);
    if (!fading && coefficientSets.hasPending())
        coefficientSets.acquire();
}

//==============================================================================
template <typename T, typename Filter, int N>
bool FilterFactorizerWrapper<T, Filter, N>::runFactorisation(bool initial) noexcept
{
    namespace F = Factorisation;
    const CoefficientSet& set = coefficientSets.getReadable();

    if (!initial)
        fadeLength = set.fadeLength;

    std::copy(set.numerator.begin(), set.numerator.end(), numerator.c.begin());
    std::copy(set.denominator.begin(), set.denominator.end(), denominator.c.begin());
    const int nZ = numerator.getDegree();
    const int nP = denominator.getDegree();

    // The search divides the copies in place: from here on only their degrees and leading coefficients count.
    F::Roots zeros {}, poles {};
    if ((nZ >= 1 && findPolynomialRoots(numerator.c.data(), zeros.data(), nZ, random) < 0) ||
        (nP >= 1 && findPolynomialRoots(denominator.c.data(), poles.data(), nP, random) < 0))
    {
        // Roots that were not found must not become sections: keep the cascade as it is.
        ++numFailedFactorisations;
        return false;
    }

    F::sortRoots(zeros.data(), nZ, rootOrder);
    F::sortRoots(poles.data(), nP, rootOrder);

    const auto largestMovement = [](const F::Roots& roots, std::array<double, N>& magnitudes, int count)
    {
        double largest = 0.0;
        for (int k = 0; k < count; ++k)
        {
            const double m = F::modulus(roots[std::size_t(k)]);
            largest = std::max(largest, std::abs(magnitudes[std::size_t(k)] - m)); // a NaN movement is ignored
            magnitudes[std::size_t(k)] = m;
        }
        return largest;
    };

    const double zeroMovement = largestMovement(zeros, zeroMagnitudes, nZ);
    const double poleMovement = largestMovement(poles, poleMagnitudes, nP);

    if (!initial && crossfadeMode != 0 && (zeroMovement >= crossfadeThreshold || poleMovement >= crossfadeThreshold))
        fading = true;

    if (pairingMode == 0 || pairingMode == 1)
    {
        previousZeroToPole = zeroToPole;
        if (pairingMode == 1)
            F::pairRootsInOrder(zeros, poles, nZ, nP, zeroToPole);
        else
            F::pairRootsByShape(zeros, poles, nZ, nP, zeroToPole);

        if (!initial && crossfadeMode != 0 && zeroToPole != previousZeroToPole)
            fading = true;
    }

    F::SectionPolynomials sectionNumerators {}, sectionDenominators {};
    const int count =
        F::buildSectionPolynomials(sectionNumerators, sectionDenominators, zeros, poles, nZ, nP, zeroToPole);

    assignSectionFilters(sectionNumerators, sectionDenominators, count);
    distributeGain(count, set.sampleRate);
    installNewSections(!initial && stateHandover != 1);

    if (activeCount == 0)
    {
        gainSection.digitalNumerator()[0] = T(set.numerator[0] / set.denominator[0]);
        sections[0] = &gainSection;
    }

    ++numFactorisations;
    return true;
}

template <typename T, typename Filter, int N>
bool FilterFactorizerWrapper<T, Filter, N>::assignSectionFilters(const Factorisation::SectionPolynomials& numerators,
                                                                 const Factorisation::SectionPolynomials& denominators,
                                                                 int count) noexcept
{
    std::fill(sections.begin() + N, sections.end(), nullptr);

    const auto isTaken = [this](const Section* candidate, int newSoFar)
    {
        for (int s = 0; s < activeCount; ++s)
            if (sections[std::size_t(s)] == candidate)
                return true;
        for (int s = 0; s < newSoFar; ++s)
            if (sections[std::size_t(N + s)] == candidate)
                return true;
        return false;
    };

    int assigned = 0;

    for (int w = 0; w < count; ++w)
    {
        const auto& den = denominators[std::size_t(w)];
        Section* chosen = nullptr;

        if (den.c[2] != 0.0)
        {
            for (auto& candidate : secondOrderPool)
                if (!isTaken(&candidate, w))
                {
                    chosen = &candidate;
                    break;
                }
        }
        else
        {
            for (auto& candidate : firstOrderPool)
                if (!isTaken(&candidate, w))
                {
                    chosen = &candidate;
                    break;
                }
        }

        // The pools hold twice the largest set, so this does not happen; a set that cannot be built is cut short.
        if (chosen == nullptr)
            break;

        chosen->clear();
        chosen->reset();
        FactorizerDetail::copyUpToDegree(numerators[std::size_t(w)], chosen->analogNumerator(), chosen->getOrder());
        FactorizerDetail::copyUpToDegree(den, chosen->analogDenominator(), chosen->getOrder());
        sections[std::size_t(N + w)] = chosen;
        ++assigned;
    }

    previousCount = assigned;
    return assigned == count;
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::distributeGain(int count, float sampleRate) noexcept
{
    const int nP = denominator.getDegree();
    double productNumerator = 1.0, productDenominator = 1.0;

    for (int w = 0; w < count; ++w)
    {
        Section& section = *sections[std::size_t(N + w)];
        const int order = section.getOrder();
        const double inverseGain = 1.0 / double(section.getGain());
        T* B = section.analogNumerator();

        for (int k = 0; k <= order; ++k)
            B[k] = T(double(B[k]) * inverseGain);

        productNumerator *= FactorizerDetail::highestNonZero(B, order);
        productDenominator *= double(section.analogDenominator()[order]);
    }

    const double leadingNumerator = FactorizerDetail::highestNonZero(numerator.c, N);
    const double leadingDenominator = FactorizerDetail::highestNonZero(denominator.c, N);
    const double K = (leadingNumerator / productNumerator) / (leadingDenominator / productDenominator);
    const double base = std::pow(std::abs(K), 1.0 / double(nP));

    for (int w = 0; w < count; ++w)
    {
        Section& section = *sections[std::size_t(N + w)];
        const int order = section.getOrder();
        double factor = std::pow(base, double(order));
        if (w == 0 && K < 0.0)
            factor = -factor;

        T* B = section.analogNumerator();
        for (int k = 0; k <= order; ++k)
            B[k] = T(double(B[k]) * factor);

        section.discretise(sampleRate);
    }
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::installNewSections(bool transferState) noexcept
{
    if (transferState)
        transferSectionStates();

    for (int s = 0; s < N; ++s)
        std::swap(sections[std::size_t(s)], sections[std::size_t(N + s)]);
    std::swap(activeCount, previousCount);
}

template <typename T, typename Filter, int N>
void FilterFactorizerWrapper<T, Filter, N>::transferSectionStates() noexcept
{
    const int oldCount = activeCount;
    const int newCount = previousCount;
    std::array<bool, N> oldServed {}, newServed {};
    const auto oldSection = [this](int k) -> Section& { return *sections[std::size_t(k)]; };
    const auto newSection = [this](int m) -> Section& { return *sections[std::size_t(N + m)]; };
    const auto clearMarks = [&]
    {
        oldServed.fill(false);
        newServed.fill(false);
    };
    const auto firstUnservedOld = [&](int from, int order)
    {
        for (int k = from; k < oldCount; ++k)
            if (!oldServed[std::size_t(k)] && (order < 0 || oldSection(k).getOrder() == order))
                return k;
        return -1;
    };

    // Each restart moves a second-order section later in the new set; the cap only guards the loop.
    int restartsLeft = 4 * N * N;

    for (int m = 0; m < newCount; ++m)
    {
        if (newServed[std::size_t(m)])
            continue;

        const int k = firstUnservedOld(0, -1);
        if (k < 0)
            continue;

        Section& fresh = newSection(m);
        Section& old = oldSection(k);
        const int newOrder = fresh.getOrder();
        const int oldOrder = old.getOrder();

        if (newOrder == oldOrder)
        {
            fresh.copyStateFrom(old);
            newServed[std::size_t(m)] = oldServed[std::size_t(k)] = true;
        }
        else if (newOrder == 2 && oldOrder == 1)
        {
            // Two old first-order sections merge: the inputs of the first, the outputs of the second.
            if (const int k2 = firstUnservedOld(k + 1, 1); k2 >= 0)
            {
                const Section& second = oldSection(k2);
                fresh.inputHistory()[1] = old.inputHistory()[1];
                fresh.inputHistory()[2] = old.inputHistory()[2];
                fresh.outputHistory()[1] = second.outputHistory()[1];
                fresh.outputHistory()[2] = second.outputHistory()[2];
                newServed[std::size_t(m)] = oldServed[std::size_t(k)] = oldServed[std::size_t(k2)] = true;
            }
            else if (k + 1 < oldCount)
            {
                if (const int k3 = firstUnservedOld(k + 1, 2); k3 >= 0)
                {
                    fresh.copyStateFrom(oldSection(k3));
                    newServed[std::size_t(m)] = oldServed[std::size_t(k3)] = true;
                }

                if (m + 1 < newCount && newSection(m + 1).getOrder() != newOrder && restartsLeft-- > 0)
                {
                    std::swap(sections[std::size_t(N + m)], sections[std::size_t(N + m + 1)]);
                    clearMarks();
                    m = -1;
                }
            }
        }
        else if (newOrder == 1 && oldOrder == 2)
        {
            // One old second-order section splits: solve for the signal between the two new halves.
            int n2 = -1;
            for (int i = m + 1; i < newCount; ++i)
                if (!newServed[std::size_t(i)] && newSection(i).getOrder() == 1)
                {
                    n2 = i;
                    break;
                }

            if (n2 < 0)
                continue;

            Section& tail = newSection(n2);
            const T x1 = old.inputHistory()[1], x2 = old.inputHistory()[2];
            const T y1 = old.outputHistory()[1], y2 = old.outputHistory()[2];
            const T b0 = fresh.digitalNumerator()[0], b1 = fresh.digitalNumerator()[1];
            const T a1 = fresh.digitalDenominator()[1];
            const T b0t = tail.digitalNumerator()[0], b1t = tail.digitalNumerator()[1];
            const T a1t = tail.digitalDenominator()[1];

            const T D = b1t - a1 * b0t;
            // D vanishes when a zero of the second half cancels the pole of the first; with rounding it is then
            // a few ulps of its terms, which would blow the solved states up.
            const bool cancelled =
                !(std::abs(D) > FactorizerDetail::cancellationTolerance * (std::abs(b1t) + std::abs(a1 * b0t)));
            const T u = b0 * x1 + b1 * x2;
            const T w1 = (b1t * u - a1 * (y1 + a1t * y2)) / D;
            const T w2 = (y1 + a1t * y2 - b0t * u) / D;

            // Both halves start from rest when the split has no usable solution.
            if (!cancelled && std::isfinite(w1) && std::isfinite(w2))
            {
                fresh.inputHistory()[1] = x1;
                fresh.inputHistory()[2] = x2;
                fresh.outputHistory()[1] = w1;
                fresh.outputHistory()[2] = w2;
                tail.inputHistory()[1] = w1;
                tail.inputHistory()[2] = w2;
                tail.outputHistory()[1] = y1;
                tail.outputHistory()[2] = y2;
            }

            newServed[std::size_t(m)] = newServed[std::size_t(n2)] = oldServed[std::size_t(k)] = true;

            if (n2 != m + 1 && restartsLeft-- > 0)
            {
                std::rotate(sections.begin() + N + m + 1, sections.begin() + N + n2, sections.begin() + N + n2 + 1);
                clearMarks();
                m = -1;
            }
        }
    }
}

} // namespace FerroxLib
