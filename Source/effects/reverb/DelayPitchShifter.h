#pragma once

#include "dsp/delay/DelayLine.h"

namespace Ferrox
{

/** Two-tap delay pitch shifter of the shimmer: two read positions half a window apart sweep the window at
    `speed` samples per sample and are crossfaded by their distance from the window's middle. Both read one
    ring, each a whole number of samples (its position rounded up) behind the write.

    setSpeed(s) takes the pitch ratio s: the delays then change by 1 - s samples per sample (the stored
    speed), so s = 2 (speed -1) reads at twice the write speed, one octave up, and s = 3 (speed -2) at three
    times, an octave and a fifth.

    Window W and margin M bound the positions to M .. W - M; span = W - 2M, half = span / 2. The ring is
    reserved for the largest window given to reserveWindow(), so neither a window change nor the per-sample
    moves of the reads ever reallocate. Audio thread only, except construction and reserveWindow(). */
template <typename T>
class DelayPitchShifter
{
public:
    DelayPitchShifter(int window, int margin);

    /** Pitch ratio s: s != 1 gives speed 1 - s; s = 1 gives speed 0 with position A parked at M + half. */
    void setSpeed(double s) noexcept;

    /** A ring able to hold windows up to maxWindow samples. Allocates. */
    void reserveWindow(int maxWindow);

    /** New window (held at the reserved maximum), followed by reset(). @realtime */
    void setWindow(int newWindow) noexcept;

    /** Clears the ring and restarts the positions: pA = M (M + half when the speed is 0), pB = W / 2.
        @realtime */
    void reset() noexcept;

    /** One sample. @realtime */
    T process(T x) noexcept;

    [[nodiscard]] double getSpeed() const noexcept { return speed; }
    [[nodiscard]] int getWindow() const noexcept { return window; }
    [[nodiscard]] int getMargin() const noexcept { return margin; }
    [[nodiscard]] int getSpan() const noexcept { return span; }
    [[nodiscard]] int getHalf() const noexcept { return half; }
    [[nodiscard]] double getPositionA() const noexcept { return positionA; }
    [[nodiscard]] double getPositionB() const noexcept { return positionB; }
    [[nodiscard]] double getGainA() const noexcept { return gainA; }
    [[nodiscard]] double getGainB() const noexcept { return gainB; }

private:
    void updateSpan() noexcept;
    [[nodiscard]] double wrap(double p) const noexcept;
    /** The tap of the ring that a read position reads. */
    [[nodiscard]] int tapFor(double position) const noexcept;

    DelayLine<T> line;
    double positionA = 0.0;
    double positionB = 0.0;
    double gainA = 1.0;
    double gainB = 0.0;
    double speed = 1.0;
    int span = 1;
    int half = 0;
    int window;
    int margin;
    int maxWindow;
};

extern template class DelayPitchShifter<double>;

} // namespace Ferrox
