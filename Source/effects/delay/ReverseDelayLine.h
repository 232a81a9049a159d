#pragma once

#include "dsp/delay/DelayLine.h"

namespace Ferrox
{

/** A delay line that records forwards and plays backwards in chunks as long as the delay it serves.

    The ring always holds twice the delay D (L = 2D). The write index moves forwards and the read index
    backwards, so they meet every D ticks; each read is weighted by the window
    1 - ((|r - w| / L - 0.5) 2)^p, which is 1 half a ring apart and 0 where the indices meet, so every chunk
    of D samples is faded in and out (exponent 0: hard chunk boundaries).

    Every tap (fixed or fractional) returns the windowed read at the read index; setting the delay in samples
    does nothing: the delay changes only through resize(). @realtime apart from resize() growing the ring. */
class ReverseDelayLine : public DelayLine<double>
{
public:
    /** A 44100-sample delay at 44100 Hz. */
    ReverseDelayLine();

    /** Writes v, steps the read index back and the write index forward; returns the windowed sample the read
        index held. @realtime */
    double processSample(double v) noexcept override;

    /** The windowed sample at the read index. @realtime */
    [[nodiscard]] double output() const noexcept override;
    [[nodiscard]] double tap(int) const noexcept override { return output(); }
    [[nodiscard]] double tapFractional(double) const noexcept override { return output(); }
    [[nodiscard]] double tapMs(double) const noexcept override { return output(); }

    /** The sample written D ticks ago, in forward order. @realtime */
    [[nodiscard]] double readDelayed() const noexcept { return buffer[indexBehindWrite(delay)]; }

    /** Zeroes the ring (what was written since it was last zeroed); write 0, read L - 1. @realtime */
    void clear() noexcept override;

    /** The indices clear() leaves, the samples kept (for a ring already zeroed). @realtime */
    void restart() noexcept { restartAt(0, length - 1); }

    /** Serves a delay of n samples (at least 1): L = 2n. A shorter ring keeps the buffer and its contents
        (no allocation); the same or a longer one starts from a new zeroed buffer unless the capacity already
        holds it. Both indices restart (write 0, read L - 1). Allocates only beyond the capacity. */
    void resize(int n);

    /** Makes room for a delay of n samples without changing the delay (call while preparing). */
    void reserve(int n);

    /** Ignored: the reverse line's delay changes only through resize(). @realtime */
    void setDelaySamples(int) noexcept override {}

    /** The ring is sized by resize() and reserve(); growing it the forward way would break L = 2D. */
    void grow(int n) override { reserve(n); }

    void setWindowExponent(int p) noexcept { windowExponent = p < 0 ? 0 : p; }
    [[nodiscard]] int getWindowExponent() const noexcept { return windowExponent; }
    [[nodiscard]] int getCapacity() const noexcept { return capacity; }
    /** The window at the current indices. */
    [[nodiscard]] double window() const noexcept;

private:
    int windowExponent = 4;
    int capacity = 0;
};

} // namespace Ferrox
