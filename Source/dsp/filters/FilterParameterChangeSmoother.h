#pragma once

#include "dsp/filters/BaseIIRFilter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Ferrox
{

/** Owns a parametric filter and glides its knobs to new targets on the audio thread, redesigning the filter
    at every step, so that knob moves do not click. It sits in the signal path in place of the filter.

    Every step moves each parameter p towards its target t as p' = (1 - f) p + f t (f = smoothing factor,
    0.01 everywhere in the product); the ramp ends at the first step where every parameter lies within the
    threshold (0.001) of its target, keeping the values of that step. A full-scale jump takes 688 steps, 0.5
    to 0.6 takes 459. Steps come every max(1, rate / 44100) samples, so a ramp lasts about as long at any rate.

    Threads: setTarget may be called from any one thread (a parameter handler, the message thread) while the
    audio thread processes; targets are atomics and every new target is counted, so a target set while the
    audio thread finishes a ramp is never lost. Everything else, including setSampleRate and reset, belongs to
    the audio thread or to a time when no block runs.

    F is the concrete filter type (a ParametricIIRFilter subclass). */
template <typename T, typename F>
class FilterParameterChangeSmoother : public BaseIIRFilter<T>
{
public:
    static constexpr int numParameters = F::numParameters;

    /** Takes the filter over; the targets start at its current parameters. */
    FilterParameterChangeSmoother(std::unique_ptr<F> filterToWrap, float threshold, float smoothingFactor)
        : BaseIIRFilter<T>(44100.0f)
        , filter(std::move(filterToWrap))
        , threshold(threshold)
        , smoothingFactor(smoothingFactor)
    {
        updateStepInterval();

        for (int i = 0; i < numParameters; ++i)
            targets[static_cast<std::size_t>(i)].store(filter->getParameter(i), std::memory_order_relaxed);
    }

    /** Starts (or redirects) a ramp of parameter index (0 .. P - 1) towards value. @anyThread */
    void setTarget(int index, float value) noexcept
    {
        targets[static_cast<std::size_t>(index)].store(value, std::memory_order_relaxed);
        requests.fetch_add(1, std::memory_order_release);
    }

    [[nodiscard]] float getTarget(int index) const noexcept
    {
        return targets[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
    }

    /** True while a ramp runs or a new target waits to be taken up (an idle smoother takes it up at the next
        processBlock). */
    [[nodiscard]] bool isActive() const noexcept
    {
        return active.load(std::memory_order_relaxed) ||
               requests.load(std::memory_order_relaxed) != seenRequests.load(std::memory_order_relaxed);
    }

    /** The wrapped filter's rate; the smoother's own rate field is never used. */
    [[nodiscard]] float getSampleRate() const noexcept override { return filter->getSampleRate(); }

    /** Forwards to the filter (which redesigns on a change) and recomputes the step interval. */
    void setSampleRate(float newSampleRate) override
    {
        filter->setSampleRate(newSampleRate);
        updateStepInterval();
    }

    /** Clears the filter's signal state on the targets: a running or waiting ramp ends there at once, as in a
        smoother given those targets before its first sample. @realtime */
    void reset() noexcept override
    {
        const auto pending = requests.load(std::memory_order_acquire);
        for (int i = 0; i < numParameters; ++i)
            filter->setParameter(i, targets[static_cast<std::size_t>(i)].load(std::memory_order_relaxed), false);
        filter->computeCoefficients();
        seenRequests.store(pending, std::memory_order_relaxed);
        active.store(false, std::memory_order_relaxed);
        sampleCounter = 0;
        filter->reset();
    }

    /** Takes over the other smoother's ramp (the smoothed knob positions and their design, the step phase and the
        requests it has taken) and its filter's state; the targets stay this smoother's own, so a target the
        other has not seen yet starts its ramp here. @realtime */
    void copyStateFrom(const BaseIIRFilter<T>& other) noexcept override
    {
        const auto& source = static_cast<const FilterParameterChangeSmoother&>(other);
        filter->copyDesignFrom(*source.filter);
        filter->copyStateFrom(*source.filter);
        active.store(source.active.load(std::memory_order_relaxed), std::memory_order_relaxed);
        sampleCounter = source.sampleCounter;
        seenRequests.store(source.seenRequests.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }

    T processSample(T x) noexcept override
    {
        step();
        return filter->processSample(x);
    }

    /** Sample by sample while a ramp runs; once none runs and no new target waits, the rest of the block in
        one call of the filter's processBlock (a target set meanwhile starts its ramp with the next block). */
    void processBlock(const T* in, T* out, int numSamples) noexcept override
    {
        for (int i = 0; i < numSamples; ++i)
        {
            if (isIdle())
            {
                filter->processBlock(in + i, out + i, numSamples - i);
                return;
            }

            step();
            out[i] = filter->processSample(in[i]);
        }
    }

    /** The filter's response at its current parameters (not the targets). Not for the audio thread. */
    void getImpulseResponse(T* out, int numSamples, float atSampleRate) const override
    {
        filter->getImpulseResponse(out, numSamples, atSampleRate);
    }

    [[nodiscard]] F& getFilter() noexcept { return *filter; }
    [[nodiscard]] const F& getFilter() const noexcept { return *filter; }
    [[nodiscard]] int getStepInterval() const noexcept { return stepInterval; }
    [[nodiscard]] std::uint64_t getSampleCounter() const noexcept { return sampleCounter; }

private:
    void updateStepInterval() noexcept
    {
        stepInterval = std::max(1, static_cast<int>(filter->getSampleRate() / 44100.0f));
    }

    [[nodiscard]] bool isIdle() const noexcept
    {
        return !active.load(std::memory_order_relaxed) &&
               requests.load(std::memory_order_relaxed) == seenRequests.load(std::memory_order_relaxed);
    }

    void step() noexcept
    {
        if (!active.load(std::memory_order_relaxed))
        {
            if (requests.load(std::memory_order_relaxed) == seenRequests.load(std::memory_order_relaxed))
                return;

            active.store(true, std::memory_order_relaxed);
        }

        if (sampleCounter % static_cast<std::uint64_t>(stepInterval) == 0)
        {
            // Targets written before this count are visible below; a later one leaves the count unequal and
            // restarts the ramp at the next sample.
            const auto pending = requests.load(std::memory_order_acquire);
            bool converged = true;

            for (int i = 0; i < numParameters; ++i)
            {
                const float target = targets[static_cast<std::size_t>(i)].load(std::memory_order_relaxed);
                const float value = (1.0f - smoothingFactor) * filter->getParameter(i) + smoothingFactor * target;
                filter->setParameter(i, value, false);

                if (std::abs(value - target) > threshold)
                    converged = false;
            }

            filter->computeCoefficients();

            if (converged)
            {
                seenRequests.store(pending, std::memory_order_relaxed);
                active.store(false, std::memory_order_relaxed);
            }
        }

        ++sampleCounter;
    }

    std::unique_ptr<F> filter;
    std::atomic<bool> active { false };
    std::uint64_t sampleCounter = 0;
    int stepInterval = 1;
    float threshold;
    float smoothingFactor;
    std::array<std::atomic<float>, static_cast<std::size_t>(F::numParameters)> targets {};
    std::atomic<std::uint32_t> requests { 0 };
    std::atomic<std::uint32_t> seenRequests { 0 };
};

} // namespace Ferrox
