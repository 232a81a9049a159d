#pragma once

#include "dsp/processors/CrossfadeController.h"
#include "dsp/processors/CrossfadeCurve.h"
#include "dsp/processors/TemporaryBufferHolder.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace Ferrox
{

/**
    Two reverb engines P that hide a structural change (a pre-delay or a size) by fading from one to the
    other, over the crossfade state of the DSP crossfaders and their lock-free parameter hand-overs.

    A change of a registered type is published, taken over by the audio thread at the start of the next
    block, given to the standby engine when it differs from the active engine's value (or either is NaN),
    and the output fades from the active to the standby engine along the curve. A fade always runs its full
    length whatever the block sizes; at the first block boundary after it the engines swap roles, the one
    that went idle takes the structural values now heard and is reset. Changes published during a fade stay
    published until it ends, and only the newest of them is applied. With crossfading off (or for
    unregistered types) setParameter sets both engines at once.

    P offers processMono, processMonoToStereo and processStereo block forms, setParameter(int, double),
    getParameter(int), reset(), setSampleRate(float), getSampleRate() and copyStateFrom(const P&); its
    setParameter must not allocate.

    Threads: setParameter() of registered types comes from one thread (the message thread); processing,
    reset() and getParameter() run on the audio thread; registration, the block size, the rate and
    setParameter() of unregistered types while no block runs.
*/
template <typename P, typename T>
class ReverbEngineCrossfader
{
public:
    ReverbEngineCrossfader(std::unique_ptr<P> activeEngine, std::unique_ptr<P> standbyEngine, int fadeLengthSamples,
                           int curveToUse)
        : engines { std::move(activeEngine), std::move(standbyEngine) }
        , fade(curveToUse)
    {
        fade.setFadeLength(fadeLengthSamples);
    }

    ReverbEngineCrossfader(const ReverbEngineCrossfader&) = delete;
    ReverbEngineCrossfader& operator=(const ReverbEngineCrossfader&) = delete;

    //==============================================================================
    /** Makes a type structural (once per type, before processing starts). Allocates. @messageThread */
    ConcurrentObject<ParameterChange>& getOrAddParameterChange(int type)
    {
        return fade.changes.getParameterChange(type);
    }

    [[nodiscard]] bool isStructural(int type) const noexcept { return fade.changes.isRegistered(type); }

    /** Publishes a structural type for the next fade, or sets any other type on both engines (active
        first). @messageThread */
    void setParameter(int type, double value) noexcept
    {
        if (fade.crossfadeOnChange && fade.changes.publish(type, float(value)))
            return;

        const int first = activeIndex.load(std::memory_order_acquire);
        engines[size_t(first)]->setParameter(type, value);
        engines[size_t(1 - first)]->setParameter(type, value);
    }

    /** The active engine's value. @realtime */
    [[nodiscard]] double getParameter(int type) const noexcept { return active().getParameter(type); }

    //==============================================================================
    /** One channel; in and out may be the same buffer. @realtime */
    void processMono(const T* in, T* out, int numSamples) noexcept
    {
        forEachChunk(numSamples,
                     [&](int offset, int count)
                     {
                         const bool fading = beginBlock();
                         if (fading)
                             standby().processMono(in + offset, scratch.getBuffer(0), count);
                         active().processMono(in + offset, out + offset, count);
                         if (fading)
                         {
                             blend(out + offset, scratch.getBuffer(0), count);
                             endBlock(count);
                         }
                     });
    }

    /** One channel in, two out; in may be outL. @realtime */
    void processMonoToStereo(const T* in, T* outL, T* outR, int numSamples) noexcept
    {
        forEachChunk(numSamples,
                     [&](int offset, int count)
                     {
                         const bool fading = beginBlock();
                         if (fading)
                             standby().processMonoToStereo(in + offset, scratch.getBuffer(0), scratch.getBuffer(1),
                                                           count);
                         active().processMonoToStereo(in + offset, outL + offset, outR + offset, count);
                         if (fading)
                         {
                             blend(outL + offset, scratch.getBuffer(0), count);
                             blend(outR + offset, scratch.getBuffer(1), count);
                             endBlock(count);
                         }
                     });
    }

    /** Two channels; the inputs may be the outputs. @realtime */
    void processStereo(const T* inL, const T* inR, T* outL, T* outR, int numSamples) noexcept
    {
        forEachChunk(numSamples,
                     [&](int offset, int count)
                     {
                         const bool fading = beginBlock();
                         const T* right = inR != nullptr ? inR + offset : nullptr;
                         if (fading)
                             standby().processStereo(inL + offset, right, scratch.getBuffer(0), scratch.getBuffer(1),
                                                     count);
                         active().processStereo(inL + offset, right, outL + offset, outR + offset, count);
                         if (fading)
                         {
                             blend(outL + offset, scratch.getBuffer(0), count);
                             blend(outR + offset, scratch.getBuffer(1), count);
                             endBlock(count);
                         }
                     });
    }

    /** Ends a running fade where it leads (its values heard) and takes published changes on both engines without
        one, then clears both: the crossfader then plays as one that was given its values before its first block.
        @realtime */
    void settle() noexcept
    {
        P& heard = active();
        P& idle = standby();
        if (fade.fading)
        {
            fade.changes.forEachIndex(
                [&](int type)
                {
                    const double value = idle.getParameter(type);
                    if (!(heard.getParameter(type) == value))
                        heard.setParameter(type, value);
                });
            fade.endFade();
        }
        fade.changes.takeOver(
            [&](int type, float value)
            {
                heard.setParameter(type, double(value));
                idle.setParameter(type, double(value));
            });
        heard.reset();
        idle.reset();
    }

    /** Clears both engines; a running fade restarts from its beginning. @realtime */
    void reset() noexcept
    {
        active().reset();
        standby().reset();
        fade.restartFade();
    }

    //==============================================================================
    /** Both engines take the rate; the fade keeps its duration in ms. Allocates. */
    void setSampleRate(float newRate)
    {
        const float oldRate = engines[0]->getSampleRate();
        engines[0]->setSampleRate(newRate);
        engines[1]->setSampleRate(newRate);
        fade.rescaleFadeLength(oldRate, newRate);
    }

    /** Scratch for blocks of numSamples (next power of two, never shrinking). Allocates. */
    void setMaximumBlockSize(int numSamples)
    {
        int capacity = 1;
        while (capacity < numSamples)
            capacity *= 2;
        if (capacity > scratch.getCapacity())
            scratch.setSize(capacity);
    }

    void setFadeLength(int numSamples) noexcept { fade.setFadeLength(numSamples); }
    void setCrossfadeOnChange(bool shouldFade) noexcept { fade.crossfadeOnChange = shouldFade; }
    void setCopyStateOnFade(bool shouldCopy) noexcept { fade.copyStateOnFade = shouldCopy; }
    void setCurve(int newCurve) noexcept { fade.curve = newCurve; }

    [[nodiscard]] P& getActive() noexcept { return active(); }
    [[nodiscard]] P& getStandby() noexcept { return standby(); }
    [[nodiscard]] bool isFading() const noexcept { return fade.fading; }
    [[nodiscard]] int getFadeLength() const noexcept { return fade.fadeLength; }
    [[nodiscard]] int getFadePosition() const noexcept { return fade.fadePosition; }
    [[nodiscard]] int getScratchCapacity() const noexcept { return scratch.getCapacity(); }

private:
    [[nodiscard]] P& active() const noexcept { return *engines[size_t(activeIndex.load(std::memory_order_relaxed))]; }
    [[nodiscard]] P& standby() const noexcept
    {
        return *engines[size_t(1 - activeIndex.load(std::memory_order_relaxed))];
    }

    template <typename Chunk>
    void forEachChunk(int numSamples, Chunk&& chunk) noexcept
    {
        const int capacity = std::max(1, scratch.getCapacity());
        for (int done = 0; done < numSamples;)
        {
            const int count = std::min(numSamples - done, capacity);
            chunk(done, count);
            done += count;
        }
    }

    /** Takes over published changes when idle; true while fading. */
    bool beginBlock() noexcept
    {
        const bool wasFading = fade.fading;
        P& heard = active();
        P& idle = standby();
        const bool fading = fade.takeOver([&heard](int type) { return heard.getParameter(type); },
                                          [&idle](int type, float value) { idle.setParameter(type, double(value)); });
        if (fading && !wasFading && fade.copyStateOnFade)
            idle.copyStateFrom(heard);
        return fading;
    }

    void blend(T* out, const T* incoming, int numSamples) noexcept
    {
        const double step = 1.0 / double(fade.fadeLength);
        applyCrossfadeCurve(out, incoming, numSamples, T(step), fade.curve, T(double(fade.fadePosition) * step));
    }

    void endBlock(int numSamples) noexcept
    {
        if (!fade.advance(numSamples))
            return;

        P& incoming = standby();
        P& outgoing = active();
        // Compared in double: the structural values the engines store need not be floats (a zero pre-delay
        // becomes one sample's worth of ms).
        fade.changes.forEachIndex(
            [&](int type)
            {
                const double value = incoming.getParameter(type);
                if (!(outgoing.getParameter(type) == value))
                    outgoing.setParameter(type, value);
            });
        activeIndex.store(1 - activeIndex.load(std::memory_order_relaxed), std::memory_order_release);
        outgoing.reset();
        fade.endFade();
    }

    std::array<std::unique_ptr<P>, 2> engines;
    std::atomic<int> activeIndex { 0 };
    CrossfadeController fade;
    TemporaryBufferHolder<T, 2> scratch { 512 };
};

} // namespace Ferrox
