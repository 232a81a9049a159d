/*
 * Runs each sample through nested filters by recursion: the chain calls its outermost element,
 * which hands an intermediate value to its inner element and uses what comes back, until the
 * DummyElement at the centre returns its input. The links between elements are plain pointers set
 * as elements are added, while the chain's array owns the objects. Rate changes and resets walk
 * the array instead of the links.
 */
#include "effects/reverb/NestedAllPassFilterChain.h"

#include "effects/reverb/ReverbLines.h"

#include <algorithm>

namespace Ferrox
{

// in[i] is read before out[i] is written, so both may be the same buffer.
template <typename T>
void NestedAllPassFilterChain<T>::Element::processBlock(const T* in, T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = processSample(in[i]);
}

//==============================================================================
template <typename T>
NestedAllPassFilterChain<T>::AllPassElement::AllPassElement(double lengthMs, float sampleRate, double g, double k)
    : AllPassFilter<T>(lengthMs, sampleRate, g, k)
{
}

// inner is null until addElement links this element, so it cannot process on its own.
template <typename T>
T NestedAllPassFilterChain<T>::AllPassElement::processSample(T x) noexcept
{
    return processThrough(x, [this](T v) noexcept { return this->inner->processSample(v); });
}

//==============================================================================
template <typename T>
NestedAllPassFilterChain<T>::ModulatedAllPassElement::ModulatedAllPassElement(double baseMs, double excursionMs,
                                                                              float sampleRate, double g, double k)
    : AllPassFilter<T>(reverb::samplesForMs(sampleRate, baseMs) + reverb::samplesForMs(sampleRate, excursionMs),
                       sampleRate, g, k)
    , base(reverb::samplesForMs(sampleRate, baseMs))
    , excursion(reverb::samplesForMs(sampleRate, excursionMs))
    , constructionBase(base)
    , constructionExcursion(excursion)
    , constructionRate(sampleRate)
    , lfo(Oscillator<double>::sine, 0.1, sampleRate, 1.0, 0.5, 0.0)
{
}

template <typename T>
T NestedAllPassFilterChain<T>::ModulatedAllPassElement::processSample(T x) noexcept
{
    return processThrough(x, [this](T v) noexcept { return this->inner->processSample(v); });
}

// Values left over from an earlier call are dropped although the LFO has already moved past them,
// so a batch should be used up before the next. With n = 100, 64 values are made and
// processThrough takes the other 36 straight from the LFO.
template <typename T>
void NestedAllPassFilterChain<T>::ModulatedAllPassElement::prepareModulation(int n) noexcept
{
    numPrepared = std::clamp(n, 0, maximumPrepared);
    nextPrepared = 0;
    lfo.nextValues(prepared.data(), numPrepared);
}

template <typename T>
void NestedAllPassFilterChain<T>::ModulatedAllPassElement::setSampleRate(float newRate)
{
    // The construction's counts scaled by new rate / construction rate, truncated: at the construction rate they
    // stay as built, and counts scaled from the previous rate's would depend on the rates between. The product
    // is formed first, so that an exact ratio gives an exact count.
    const auto rescale = [this, newRate](int count)
    {
        // Written as a negation so that a NaN rate, like a zero or negative one, leaves the count
        // as built.
        if (!(constructionRate > 0.0f && newRate > 0.0f))
            return count;
        // 441 samples built at 44100 Hz become 480 at 48000 Hz; 100 samples become 108 (108.8
        // truncated).
        return int(double(count) * double(newRate) / double(constructionRate));
    };
    base = rescale(constructionBase);
    excursion = rescale(constructionExcursion);
    AllPassFilter<T>::setSampleRate(newRate);
    // The swing reaches base + 1.5 excursion; the ring must hold it even when truncation and the ms rounding
    // of the line disagree.
    reverb::reserveDelay(this->line, base + 2 * excursion + 2);
    lfo.setSampleRate(newRate);
}

template <typename T>
void NestedAllPassFilterChain<T>::ModulatedAllPassElement::reset() noexcept
{
    this->clear();
    lfo.resetPhase();
    // Values prepared before the reset belong to the old phase; if kept, they would play ahead of
    // the restarted LFO.
    numPrepared = 0;
    nextPrepared = 0;
}

//==============================================================================
template <typename T>
NestedAllPassFilterChain<T>::FeedforwardCombElement::FeedforwardCombElement(float sampleRate, double delayedGain,
                                                                            double directGain)
    : FeedforwardCombFilter<T>(sampleRate, delayedGain, directGain)
{
}

template <typename T>
T NestedAllPassFilterChain<T>::FeedforwardCombElement::processSample(T x) noexcept
{
    return processThrough(x, [this](T v) noexcept { return this->inner->processSample(v); });
}

//==============================================================================
template <typename T>
NestedAllPassFilterChain<T>::NestedAllPassFilterChain()
{
    // Present from the start, so first is never null and an empty chain passes its input through.
    first = new DummyElement();
    elements.add(first);
}

// The element must be non-null. Its inner link is set before first changes, or it would become its
// own inner element and recurse without end. Adding A and then B gives the array B, A,
// DummyElement, the order in which a sample enters them.
template <typename T>
void NestedAllPassFilterChain<T>::addElement(Element* element)
{
    element->setInner(first);
    elements.insert(0, element);
    first = element;
}

template <typename T>
void NestedAllPassFilterChain<T>::setSampleRate(float newRate)
{
    for (int i = 0; i < elements.size(); ++i)
        elements[i]->setSampleRate(newRate);
}

template <typename T>
void NestedAllPassFilterChain<T>::reset() noexcept
{
    for (int i = 0; i < elements.size(); ++i)
        elements[i]->reset();
}

template class NestedAllPassFilterChain<double>;

} // namespace Ferrox
