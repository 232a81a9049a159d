#pragma once

#include "core/ConcurrentObject.h"
#include "dsp/fft/FFTConvolver.h"
#include "dsp/processors/CrossfadeController.h"
#include "dsp/processors/CrossfadeCurve.h"
#include "dsp/processors/TemporaryBufferHolder.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Ferrox
{

/**
    The two cores of a microphone-position engine and the fade between them.

    A move (a new position or IR set) is prepared whole on the thread that sets parameters: the response is
    blended, converted and partitioned into a convolver and staged here. At the next block without a fade, the
    audio thread swaps that convolver into the idle core (nothing is built or freed there), and the output fades
    linearly from the active core to it over 200 ms; at the first block boundary after the fade the cores swap
    roles and the retired one is reset. Moves staged during a fade wait for its end (the newest one wins). A reset
    or a restart settles on the newest position at once, as a fresh instance starts there: a running fade ends on
    its incoming core, and a reset takes a staged move without a fade.

    Only the audio thread touches the fade state and the cores' roles; every other set-up of the cores comes
    from the thread that sets parameters and reaches the audio thread through their own hand-overs.

    Core needs adoptResponse(FFTConvolver<float>&, float inputGain) noexcept and the processor interface.
*/
template <typename Core>
class MicrophoneCrossfader
{
public:
    static constexpr float fadeMs = 200.0f;

    /** `second` is heard first. */
    MicrophoneCrossfader(std::unique_ptr<Core> first, std::unique_ptr<Core> second, float sampleRate)
        : cores { std::move(first), std::move(second) }
    {
        fade.setFadeLength(CrossfadeController::samplesFor(sampleRate, double(fadeMs)));
    }

    /** A core by the order it was made (roles swap on the audio thread). */
    [[nodiscard]] Core& getCore(int index) noexcept { return *cores[std::size_t(index & 1)]; }

    [[nodiscard]] int getFadeLength() const noexcept { return fade.fadeLength; }

    /** Audio-thread state: read it only while no block runs. */
    [[nodiscard]] bool isFading() const noexcept { return fade.fading; }
    [[nodiscard]] int getActiveIndex() const noexcept { return active; }

    /** Builds a convolver of `blockSize` from the response (a unit impulse when empty) and stages it with the
        input gain the core is to take. Allocates. @messageThread */
    void stage(const std::vector<float>& response, int blockSize, float inputGain)
    {
        Request& request = requests.getWritable();
        if (response.empty())
        {
            std::vector<float> impulse(std::size_t(FFTConvolver<float>::defaultLength), 0.0f);
            impulse[0] = 1.0f;
            request.convolver.init(impulse.data(), int(impulse.size()), blockSize, 0.0f);
        }
        else
        {
            request.convolver.init(response.data(), int(response.size()), blockSize, 1.0e-6f);
        }
        request.inputGain = inputGain;
        request.generation = generation.load(std::memory_order_relaxed);
        requests.publish();
    }

    /** Forgets staged moves (their rate or block size is gone); a running fade ends on its incoming core. While no
        block runs. */
    void restart() noexcept
    {
        generation.fetch_add(1, std::memory_order_relaxed);
        settleFade();
    }

    void setSampleRate(float oldRate, float newRate) noexcept { fade.rescaleFadeLength(oldRate, newRate); }

    void setMaximumBlockSize(int newSize)
    {
        int capacity = 1;
        while (capacity < newSize)
            capacity *= 2;
        if (capacity > scratch.getCapacity())
            scratch.setSize(capacity);
    }

    /** Runs f(core) on both cores, in the order they were made. */
    template <typename F>
    void forEachCore(F&& f)
    {
        for (auto& core : cores)
            f(*core);
    }

    /** Both cores take the new rate, then the fade length is rescaled. While no block runs. */
    void setCoresSampleRate(float oldRate, float newRate)
    {
        forEachCore([newRate](Core& core) { core.setSampleRate(newRate); });
        setSampleRate(oldRate, newRate);
    }

    /** Both cores take the new block size, then the scratch grows to it. Allocates; while no block runs. */
    void setCoresMaximumBlockSize(int newSize)
    {
        forEachCore([newSize](Core& core) { core.setMaximumBlockSize(newSize); });
        setMaximumBlockSize(newSize);
    }

    /** One channel in, one out, through run(). @realtime */
    void renderMono(const float* in, float* out, int numSamples) noexcept
    {
        run(numSamples, out, nullptr,
            [in](Core& core, int offset, int count, float* left, float*) noexcept
            { core.process(in + offset, left, count); });
    }

    /** Resets both cores on the newest position: a running fade ends on its incoming core, then a staged move
        becomes the active core without a fade. @realtime */
    void reset() noexcept
    {
        settleFade();
        startPendingMove();
        settleFade();
        for (auto& core : cores)
            core->reset();
    }

    /** Runs render(core, offset, count, left, right) for the active core into the outputs and, while fading,
        for the incoming one into the scratch, mixing along the fade. right may be null. @realtime */
    template <typename Render>
    void run(int numSamples, float* outL, float* outR, Render&& render) noexcept
    {
        const int capacity = scratch.getCapacity();
        for (int done = 0; done < numSamples;)
        {
            const int count = std::min(numSamples - done, capacity);
            if (!fade.fading)
                startPendingMove();

            float* left = outL + done;
            float* right = outR != nullptr ? outR + done : nullptr;
            Core& current = *cores[std::size_t(active)];
            if (!fade.fading)
            {
                render(current, done, count, left, right);
            }
            else
            {
                // The incoming core first, so that both see the unprocessed input when processing in place.
                Core& incoming = *cores[std::size_t(1 - active)];
                float* scratchL = scratch.getBuffer(0);
                float* scratchR = scratch.getBuffer(1);
                render(incoming, done, count, scratchL, right != nullptr ? scratchR : nullptr);
                render(current, done, count, left, right);

                const float start = fade.startPosition();
                applyCrossfadeCurve(left, scratchL, count, fade.fadeStep, 0, start);
                if (right != nullptr)
                    applyCrossfadeCurve(right, scratchR, count, fade.fadeStep, 0, start);
                if (fade.advance(count))
                {
                    current.reset();
                    active = 1 - active;
                    fade.endFade();
                }
            }
            done += count;
        }
    }

private:
    struct Request
    {
        FFTConvolver<float> convolver;
        float inputGain = 1.0f;
        int generation = -1;
    };

    /** A running fade ends as if it had run out: the incoming core becomes the active one. */
    void settleFade() noexcept
    {
        if (!fade.fading)
            return;
        active = 1 - active;
        fade.endFade();
    }

    void startPendingMove() noexcept
    {
        if (!requests.hasPending())
            return;
        Request& request = requests.acquire();
        if (request.generation != generation.load(std::memory_order_relaxed))
            return;
        if (cores[std::size_t(1 - active)]->adoptResponse(request.convolver, request.inputGain))
        {
            fade.fading = true;
            fade.fadePosition = 0;
        }
    }

    std::array<std::unique_ptr<Core>, 2> cores;
    int active = 1;
    CrossfadeController fade { 0 };
    ConcurrentObject<Request> requests;
    std::atomic<int> generation { 0 };
    TemporaryBufferHolder<float, 2> scratch { 512 };
};

} // namespace Ferrox
