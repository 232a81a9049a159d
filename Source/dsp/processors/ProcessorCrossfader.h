#pragma once

#include "dsp/processors/CrossfadeController.h"
#include "dsp/processors/CrossfadeCurve.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Ferrox
{

/**
    Two instances of a per-sample engine P that hide a parameter change by fading from one to the other.

    The active engine is heard. A change of a registered parameter is handed over lock-free, applied to the
    standby engine at the start of the next block, and the output fades from the active engine to the standby
    one along the crossfade curve; at the first block boundary after the fade length the two exchange roles
    and the retired engine is cleared. Changes of unregistered parameters go to both engines at once.

    P offers `T tick(T)`, `clear()`, `copyFrom(const P&, bool copyIndices)`, `float getParameter(int)` and
    `setParameter(int, float)`; its setParameter must be safe on the audio thread (no allocation).

    Threads: setParameter() is called by one thread (the message thread); process() and reset() by the audio
    thread; the remaining set-up (registration, block size, sample rate) while no block runs.

    @code
    ProcessorCrossfader<DelayMixer<float>, float> delay (std::move (a), std::move (b), 441, 0);
    delay.getParameterChange (0);        // fade changes of the delay time
    delay.setParameter (0, 5.0f);        // message thread
    delay.process (buffer, buffer, n);   // audio thread
    @endcode
*/
template <typename P, typename T>
class ProcessorCrossfader
{
public:
    /** Scratch samples available before the first setMaximumBlockSize(). */
    static constexpr int initialScratchSize = 512;

    ProcessorCrossfader(std::unique_ptr<P> activeEngine, std::unique_ptr<P> standbyEngine, int fadeLengthSamples,
                        int curveToUse)
        : engines { std::move(activeEngine), std::move(standbyEngine) }
        , fade(curveToUse)
        , scratch(std::size_t(initialScratchSize))
    {
        fade.setFadeLength(fadeLengthSamples);
    }

    virtual ~ProcessorCrossfader()
    {
        engines[size_t(1 - activeIndex.load())].reset();
        engines[size_t(activeIndex.load())].reset();
    }

    ProcessorCrossfader(const ProcessorCrossfader&) = delete;
    ProcessorCrossfader& operator=(const ProcessorCrossfader&) = delete;

    //==============================================================================
    /** Registers a parameter for fading; done once per index before processing starts. @messageThread */
    ConcurrentObject<ParameterChange>& getParameterChange(int index) { return fade.changes.getParameterChange(index); }

    /** Publishes a registered parameter for the next fade, or sets an unregistered one (and every one while
        crossfadeOnChange is clear) on the active and then the standby engine. @messageThread */
    void setParameter(int index, float value) noexcept
    {
        if (fade.crossfadeOnChange && fade.changes.publish(index, value))
            return;

        // One reading of the roles, so that a swap on the audio thread in between cannot give one engine the
        // value twice and the other never.
        const int first = activeIndex.load(std::memory_order_acquire);
        engines[size_t(first)]->setParameter(index, value);
        engines[size_t(1 - first)]->setParameter(index, value);
    }

    /** The active engine's value of a parameter. */
    [[nodiscard]] float getParameter(int index) const noexcept { return active().getParameter(index); }

    //==============================================================================
    /** Runs numSamples samples; in and out may be the same buffer. @realtime */
    void process(const T* in, T* out, int numSamples) noexcept
    {
        const int capacity = int(scratch.size());
        for (int done = 0; done < numSamples;)
        {
            const int count = std::min(numSamples - done, capacity);
            processChunk(in + done, out + done, count);
            done += count;
        }
    }

    /** Clears both engines on the newest values: a running fade ends on its incoming engine and published changes
        reach both engines at once, so the crossfader then plays as one given those values before its first
        block. @realtime */
    void reset() noexcept
    {
        if (fade.fading)
            finishCrossfade();
        fade.changes.takeOver(
            [this](int index, float value)
            {
                active().setParameter(index, value);
                standby().setParameter(index, value);
            });
        active().clear();
        standby().clear();
    }

    //==============================================================================
    /** Fade length in samples; at least one sample is used. */
    void setFadeLength(int numSamples) noexcept { fade.setFadeLength(numSamples); }

    /** Rescales the fade length from oldRate to newRate, keeping its duration in milliseconds. */
    void rescaleFadeLength(float oldRate, float newRate) noexcept { fade.rescaleFadeLength(oldRate, newRate); }

    /** Makes the standby's scratch hold blocks of numSamples (next power of two, never shrinking).
        @messageThread */
    void setMaximumBlockSize(int numSamples)
    {
        int capacity = 1;
        while (capacity < numSamples)
            capacity *= 2;
        if (std::size_t(capacity) > scratch.size())
            scratch.assign(std::size_t(capacity), T(0));
    }

    void setCrossfadeOnChange(bool shouldFade) noexcept { fade.crossfadeOnChange = shouldFade; }
    void setCopyStateOnFade(bool shouldCopy) noexcept { fade.copyStateOnFade = shouldCopy; }
    void setCurve(int newCurve) noexcept { fade.curve = newCurve; }

    [[nodiscard]] P& getActive() noexcept { return active(); }
    [[nodiscard]] P& getStandby() noexcept { return standby(); }
    [[nodiscard]] bool isFading() const noexcept { return fade.fading; }
    [[nodiscard]] int getFadeLength() const noexcept { return fade.fadeLength; }
    [[nodiscard]] int getFadePosition() const noexcept { return fade.fadePosition; }
    [[nodiscard]] int getScratchCapacity() const noexcept { return int(scratch.size()); }

private:
    [[nodiscard]] P& active() const noexcept { return *engines[size_t(activeIndex.load(std::memory_order_relaxed))]; }
    [[nodiscard]] P& standby() const noexcept
    {
        return *engines[size_t(1 - activeIndex.load(std::memory_order_relaxed))];
    }

    void processChunk(const T* in, T* out, int numSamples) noexcept
    {
        const bool wasFading = fade.fading;
        P& heard = active();
        P& idle = standby();
        const bool fading = fade.takeOver([&heard](int index) { return heard.getParameter(index); },
                                          [&idle](int index, float value) { idle.setParameter(index, value); });
        if (fading && !wasFading && fade.copyStateOnFade)
            idle.copyFrom(heard, true);

        if (!fading)
        {
            for (int i = 0; i < numSamples; ++i)
                out[i] = heard.tick(in[i]);
            return;
        }

        // The standby runs first, so that both engines see the unprocessed input when in == out.
        T* standbyOut = scratch.data();
        for (int i = 0; i < numSamples; ++i)
            standbyOut[i] = idle.tick(in[i]);
        for (int i = 0; i < numSamples; ++i)
            out[i] = heard.tick(in[i]);

        applyCrossfadeCurve(out, standbyOut, numSamples, T(fade.fadeStep), fade.curve, T(fade.startPosition()));
        if (fade.advance(numSamples))
            finishCrossfade();
    }

    void finishCrossfade() noexcept
    {
        P& incoming = standby();
        P& outgoing = active();
        fade.alignOutgoing([&incoming](int index) { return incoming.getParameter(index); },
                           [&outgoing](int index) { return outgoing.getParameter(index); },
                           [&outgoing](int index, float value) { outgoing.setParameter(index, value); });
        activeIndex.store(1 - activeIndex.load(std::memory_order_relaxed), std::memory_order_release);
        outgoing.clear();
        fade.endFade();
    }

    // The engines never move; the audio thread swaps their roles by the active index, which the thread that
    // sets unregistered parameters reads once per call.
    std::array<std::unique_ptr<P>, 2> engines;
    std::atomic<int> activeIndex { 0 };
    CrossfadeController fade;
    std::vector<T> scratch;
};

} // namespace Ferrox
