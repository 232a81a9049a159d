#pragma once

#include "dsp/delay/FilteredPingPongDelayEffect.h"
#include "dsp/filters/VicanekFilter.h"
#include "dsp/processors/TemporaryBufferHolder.h"

#include <algorithm>
#include <array>

namespace Ferrox
{

/**
    What the multi reverb and the space reverb put around their engines: a 1 ms input delay per side whose
    read position an LFO modulates, a high-pass and a low-pass on each wet side, and copies of the dry input.

    Each input delay is a "Filtered Ping Pong Delay" (0.01 .. 1000 ms) reduced to a pure delay: "Delay Time"
    1 .. 2 ms at 1 ms, no feedback, dry 0, wet 1, a modulation swing of 0.2 ms. The filters are matched
    second-order sections at Q 1/sqrt(2) (high-pass type 1, low-pass type 0).

    Everything here runs on the audio thread once prepared, except the set-up calls (rate, block size).
*/
class ReverbFrame
{
public:
    using InputDelay = FilteredPingPongDelayEffect<double, DelayLine>;

    /** Dry copies available before the first block-size announcement. */
    static constexpr int initialDryCopySize = 512;

    ReverbFrame();

    /** Input delays and filters take the rate. Allocates. */
    void setSampleRate(float newRate);
    /** Input delays told the size; dry copies grown (never shrunk). Allocates. */
    void setMaximumBlockSize(int numSamples);
    /** Clears the delays, the filter states and the dry copies. @realtime */
    void reset() noexcept;

    /** Normalised "Modulation Rate" / "Modulation Depth" of both input delays. @realtime */
    void setModulationRate(float normalised) noexcept;
    void setModulationDepth(float normalised) noexcept;
    /** Both high-passes / both low-passes, redesigned. @realtime */
    void setHighPassFrequency(float hz) noexcept;
    void setLowPassFrequency(float hz) noexcept;

    /** Samples the dry copies hold; blocks are processed in chunks of at most this. */
    [[nodiscard]] int getDryCopyCapacity() const noexcept { return dryCopies.getCapacity(); }
    [[nodiscard]] double* getDryCopy(int side) noexcept { return dryCopies.getBuffer(side); }

    /** The side's input delay, in into out. @realtime */
    void delay(int side, const double* in, double* out, int numSamples) noexcept;

    /** High-pass then low-pass of a side, in place, then out = out x wet + dry x dry copy. @realtime */
    void filterAndMix(int filterSide, int drySide, double* out, int numSamples, double wet, double dry) noexcept;

    /** Which signal the dry copies hold: the input as it came, or the input after its delay. */
    enum class DryTap
    {
        input,
        delayed
    };

    /** One channel through the frame, in chunks of at most the dry copies: delay, engine(wet, count) in place,
        filters and mix. In place is fine. @realtime */
    template <typename Engine>
    void renderMono(DryTap tap, const double* in, double* out, int numSamples, double wet, double dry,
                    Engine&& engine) noexcept
    {
        inChunks(numSamples,
                 [&](int at, int n)
                 {
                     takeDryAndDelay(tap, 0, in + at, out + at, n);
                     engine(out + at, n);
                     filterAndMix(0, 0, out + at, n, wet, dry);
                 });
    }

    /** One channel in, two out: the left output carries the delayed input into engine(wetL, wetR, count),
        and both wet sides mix with the one dry copy. @realtime */
    template <typename Engine>
    void renderMonoToStereo(DryTap tap, const double* in, double* outL, double* outR, int numSamples, double wet,
                            double dry, Engine&& engine) noexcept
    {
        inChunks(numSamples,
                 [&](int at, int n)
                 {
                     takeDryAndDelay(tap, 0, in + at, outL + at, n);
                     engine(outL + at, outR + at, n);
                     filterAndMix(0, 0, outL + at, n, wet, dry);
                     filterAndMix(1, 0, outR + at, n, wet, dry);
                 });
    }

    /** Two channels through the frame, each side with its own delay, dry copy and filters around
        engine(left, right, count). @realtime */
    template <typename Engine>
    void renderStereo(DryTap tap, const double* inL, const double* inR, double* outL, double* outR, int numSamples,
                      double wet, double dry, Engine&& engine) noexcept
    {
        inChunks(numSamples,
                 [&](int at, int n)
                 {
                     if (tap == DryTap::input)
                     {
                         std::copy_n(inL + at, n, getDryCopy(0));
                         std::copy_n(inR + at, n, getDryCopy(1));
                     }
                     delay(0, inL + at, outL + at, n);
                     delay(1, inR + at, outR + at, n);
                     if (tap == DryTap::delayed)
                     {
                         std::copy_n(outL + at, n, getDryCopy(0));
                         std::copy_n(outR + at, n, getDryCopy(1));
                     }
                     engine(outL + at, outR + at, n);
                     filterAndMix(0, 0, outL + at, n, wet, dry);
                     filterAndMix(1, 1, outR + at, n, wet, dry);
                 });
    }

    [[nodiscard]] InputDelay& getInputDelay(int side) noexcept { return *inputDelays[size_t(side)]; }
    [[nodiscard]] const VicanekFilter<double>& getHighPass(int side) const noexcept { return highPasses[size_t(side)]; }
    [[nodiscard]] const VicanekFilter<double>& getLowPass(int side) const noexcept { return lowPasses[size_t(side)]; }

private:
    template <typename Chunk>
    void inChunks(int numSamples, Chunk&& chunk) noexcept
    {
        const int capacity = std::max(1, getDryCopyCapacity());
        for (int at = 0; at < numSamples; at += capacity)
            chunk(at, std::min(capacity, numSamples - at));
    }

    void takeDryAndDelay(DryTap tap, int side, const double* in, double* out, int numSamples) noexcept
    {
        if (tap == DryTap::input)
            std::copy_n(in, numSamples, getDryCopy(side));
        delay(side, in, out, numSamples);
        if (tap == DryTap::delayed)
            std::copy_n(out, numSamples, getDryCopy(side));
    }

    std::array<std::unique_ptr<InputDelay>, 2> inputDelays;
    std::array<VicanekFilter<double>, 2> highPasses;
    std::array<VicanekFilter<double>, 2> lowPasses;
    TemporaryBufferHolder<double, 2, StandardAllocator> dryCopies { initialDryCopySize };
};

} // namespace Ferrox
