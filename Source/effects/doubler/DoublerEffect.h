#pragma once

#include "dsp/delay/DelayLine.h"
#include "effects/doubler/QuadratureNetwork.h"
#include "effects/doubler/RBJFilter.h"
#include "effects/modulation/PitchModulator.h"

namespace Ferrox
{

/** The doubler's voice: one signal in, a wide pair out. A quadrature network splits the input into I and Q,
    Q is delayed (22 .. 36 ms), the pair is crossfed (spread), balanced, tilted in opposite directions by two
    700 Hz high shelves (focus), and the right side gets a slow, shallow pitch wobble.

    The delay line holds the longest delay from construction and every rate change on, so moving the delay
    never reallocates. Audio thread only; setters run between blocks. */
template <typename T>
class DoublerEffect
{
public:
    static constexpr double longestDelayMs = 36.0;

    explicit DoublerEffect(float sampleRate);
    virtual ~DoublerEffect() = default;

    /** in -> left, right; in may be either output. @realtime */
    void process(const T* in, T* left, T* right, int numSamples) noexcept;

    /** Delay of Q in ms (0 .. 36): ceil(rate ms / 1000) samples. No allocation. @realtime */
    void setDelayMs(double ms) noexcept;
    /** Crossfeed s, limited to 0 .. 1. */
    void setSpread(double s) noexcept { spread = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s); }
    /** Balance b, limited to 0 .. 1: left gain 2b, right 2 (1 - b). */
    void setBalance(double b) noexcept { balance = b < 0.0 ? 0.0 : (b > 1.0 ? 1.0 : b); }
    /** Opposite tilts: left shelf +dB (output -dB / 2), right shelf -dB (output +dB / 2). */
    void setFocusDecibels(double db) noexcept;
    /** 0 .. 1: the wobble's depth (1 - stability) / 2 of the pitch modulator's range; 1 stops it. */
    void setStability(double stability) noexcept;

    /** Allocates when the new rate needs a longer ring. */
    void setSampleRate(float newSampleRate);

    /** Clears the delay, the shelves, the quadrature network and the pitch modulator, so that no state survives
        a reset (a non-finite value included). @realtime */
    void reset() noexcept;

    [[nodiscard]] DelayLine<T>& getDelayLine() noexcept { return delay; }
    [[nodiscard]] PitchModulator<T>& getPitchModulator() noexcept { return wobble; }
    [[nodiscard]] double getSpread() const noexcept { return spread; }
    [[nodiscard]] double getBalance() const noexcept { return balance; }

private:
    double spread = 0.5;
    double balance = 0.0;
    double quadratureGain = 1.0;
    DelayLine<T> delay;
    RBJFilter<T> leftFilter;
    RBJFilter<T> rightFilter;
    QuadratureNetwork<T> network;
    PitchModulator<T> wobble;
};

extern template class DoublerEffect<double>;

} // namespace Ferrox
