#pragma once

#include "core/OwnedPointersArray.h"
#include "dsp/delay/Oscillator.h"
#include "effects/reverb/AllPassFilter.h"

#include <array>

namespace Ferrox
{

/** Nested all-pass chain of the figure-eight engines: each element processes through an inner element, the
    innermost being a DummyElement that passes its input through.

    Adding an element makes the current first element its inner one and puts it first, so the element added
    last is the outermost and processing the chain is processing its first element. The chain owns its
    elements. Audio thread only once built; building allocates.

    @code
    NestedAllPassFilterChain<double> chain;
    chain.addElement (new NestedAllPassFilterChain<double>::AllPassElement (2032.0 / 34.125, rate, 0.25, 0.938));
    chain.addElement (new NestedAllPassFilterChain<double>::AllPassElement (368.0 / 34.125, rate, 0.406, 0.844));
    y = chain.processSample (x); // the 368 element is outermost
    @endcode
*/
template <typename T>
class NestedAllPassFilterChain
{
public:
    /** A link of the chain. */
    class Element
    {
    public:
        virtual ~Element() = default;
        /** out[i] = processSample(in[i]). @realtime */
        virtual void processBlock(const T* in, T* out, int numSamples) noexcept;
        virtual T processSample(T x) noexcept = 0;
        /** Keeps every time in ms; may reallocate lines. */
        virtual void setSampleRate(float newRate) = 0;
        /** Clears the element's memory. @realtime */
        virtual void reset() noexcept = 0;

        void setInner(Element* element) noexcept { inner = element; }
        [[nodiscard]] Element* getInner() const noexcept { return inner; }

    protected:
        Element* inner = nullptr;
    };

    /** Passes its input through. */
    class DummyElement final : public Element
    {
    public:
        T processSample(T x) noexcept override { return x; }
        void setSampleRate(float) override {}
        void reset() noexcept override {}
    };

    /** d = the sample written L ago; v = x - g d; w = inner(v); write w; y = k d + g v. */
    class AllPassElement final : public Element, public AllPassFilter<T>
    {
    public:
        AllPassElement(double lengthMs, float sampleRate, double g, double k);
        T processSample(T x) noexcept override;

        /** processSample with the inner element's step given as a callable, for owners that know the chain's
            make-up and so need no virtual calls. @realtime */
        template <typename Inner>
        T processThrough(T x, Inner&& inner) noexcept
        {
            const T d = this->line.output();
            const T g = T(this->coefficientA);
            const T v = x - g * d;
            this->line.DelayLine<T>::processSample(inner(v));
            return T(this->k) * d + g * v;
        }
        void processBlock(const T* in, T* out, int numSamples) noexcept override
        {
            Element::processBlock(in, out, numSamples);
        }
        void setSampleRate(float newRate) override { AllPassFilter<T>::setSampleRate(newRate); }
        void reset() noexcept override { this->clear(); }
    };

    /** An all-pass element whose read position swings: f = the line read (excursion x m + base) samples
        behind the write position, m from a sine LFO of amplitude 1 and offset 0.5 (-0.5 .. 1.5, starting at
        -0.5), then v = x - g f; w = inner(v); write w; y = k f + g v. The line holds base + excursion
        samples, whose ring (twice that) covers the whole swing. */
    class ModulatedAllPassElement final : public Element, public AllPassFilter<T>
    {
    public:
        /** baseMs and excursionMs become ceil(rate x ms / 1000) samples. */
        ModulatedAllPassElement(double baseMs, double excursionMs, float sampleRate, double g, double k);
        T processSample(T x) noexcept override;

        /** processSample with the inner element's step given as a callable. @realtime */
        template <typename Inner>
        T processThrough(T x, Inner&& inner) noexcept
        {
            const T m = T(nextPrepared < numPrepared ? prepared[size_t(nextPrepared++)] : lfo.nextValue());
            const T f = this->line.interpolate(T(excursion) * m + T(base));
            const T g = T(this->coefficientA);
            const T v = x - g * f;
            this->line.DelayLine<T>::processSample(inner(v));
            return T(this->k) * f + g * v;
        }
        void processBlock(const T* in, T* out, int numSamples) noexcept override
        {
            Element::processBlock(in, out, numSamples);
        }
        /** Base and excursion become the construction's counts times new rate / construction rate, truncated
            (the construction's counts again at its rate, whatever rates came between), then the line follows. */
        void setSampleRate(float newRate) override;
        void reset() noexcept override;

        /** Most LFO values made ahead of time. */
        static constexpr int maximumPrepared = 64;

        /** Makes the LFO's next n values (n up to maximumPrepared) at once for the next n samples, which must
            follow before any LFO setting changes; later samples take theirs one at a time again. @realtime */
        void prepareModulation(int n) noexcept;

        [[nodiscard]] LFO<double>& getLFO() noexcept { return lfo; }
        [[nodiscard]] const LFO<double>& getLFO() const noexcept { return lfo; }
        [[nodiscard]] int getBase() const noexcept { return base; }
        [[nodiscard]] int getExcursion() const noexcept { return excursion; }

    private:
        int base;
        int excursion;
        int constructionBase;
        int constructionExcursion;
        float constructionRate;
        LFO<double> lfo;
        std::array<double, maximumPrepared> prepared {};
        int numPrepared = 0;
        int nextPrepared = 0;
    };

    /** w = inner(x); t = the one-sample line's tick(w); y = gain1 t + gain2 x. */
    class FeedforwardCombElement final : public Element, public FeedforwardCombFilter<T>
    {
    public:
        FeedforwardCombElement(float sampleRate, double delayedGain, double directGain);
        T processSample(T x) noexcept override;

        /** processSample with the inner element's step given as a callable. @realtime */
        template <typename Inner>
        T processThrough(T x, Inner&& inner) noexcept
        {
            const T w = inner(x);
            const T t = this->line.DelayLine<T>::processSample(w);
            return T(this->coefficientA) * t + T(this->coefficientB) * x;
        }
        void processBlock(const T* in, T* out, int numSamples) noexcept override
        {
            Element::processBlock(in, out, numSamples);
        }
        void setSampleRate(float newRate) override { FeedforwardCombFilter<T>::setSampleRate(newRate); }
        void reset() noexcept override { this->clear(); }
    };

    /** Holds one DummyElement. */
    NestedAllPassFilterChain();

    NestedAllPassFilterChain(const NestedAllPassFilterChain&) = delete;
    NestedAllPassFilterChain& operator=(const NestedAllPassFilterChain&) = delete;

    /** Takes ownership and makes the element the outermost. */
    void addElement(Element* element);

    /** @realtime */
    T processSample(T x) noexcept { return first->processSample(x); }
    void processBlock(const T* in, T* out, int numSamples) noexcept { first->processBlock(in, out, numSamples); }

    void setSampleRate(float newRate);
    /** @realtime */
    void reset() noexcept;

    [[nodiscard]] int getNumElements() const noexcept { return elements.size(); }
    /** Element 0 is the outermost; the last one is the DummyElement. */
    [[nodiscard]] Element* getElement(int index) const noexcept { return elements[index]; }

private:
    OwnedPointersArray<Element> elements;
    Element* first = nullptr;
};

extern template class NestedAllPassFilterChain<double>;

} // namespace Ferrox
