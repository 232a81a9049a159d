#pragma once

#include "dsp/delay/FilteredPingPongDelayEffect.h"
#include "dsp/filters/VicanekFilter.h"
#include "dsp/processors/TemporaryBufferHolder.h"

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

    [[nodiscard]] InputDelay& getInputDelay(int side) noexcept { return *inputDelays[size_t(side)]; }
    [[nodiscard]] const VicanekFilter<double>& getHighPass(int side) const noexcept { return highPasses[size_t(side)]; }
    [[nodiscard]] const VicanekFilter<double>& getLowPass(int side) const noexcept { return lowPasses[size_t(side)]; }

private:
    std::array<std::unique_ptr<InputDelay>, 2> inputDelays;
    std::array<VicanekFilter<double>, 2> highPasses;
    std::array<VicanekFilter<double>, 2> lowPasses;
    TemporaryBufferHolder<double, 2, StandardAllocator> dryCopies { initialDryCopySize };
};

} // namespace Ferrox
