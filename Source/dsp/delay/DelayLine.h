#pragma once

#include "core/ZeroedArray.h"

#include <algorithm>
#include <memory>

namespace Ferrox
{

/** Circular delay line of float or double samples with integer, fractional (linear) and millisecond taps
    measured back from the write position.

    The ring length L is twice the capacity asked at construction and grows by doubling, so it stays a
    multiple of the first capacity. A line asked for no capacity (0 or below) still gets a ring of
    `minimumLength` samples and a delay of 0, so ticking it, growing it or taking its taps is always safe.

    `processSample` writes before it reads: a delay d returns the input of d samples earlier, and a delay of
    0 passes the input through. The line knows which samples were written since it was last zeroed (the
    span from the restart position to the write index, or all of it once the write index has wrapped or
    another line was copied in), so clearing a long line that played briefly zeroes only what it played. Growing (`grow`, `setDelay` beyond the length) allocates and loses the
    contents: owners size their lines while preparing, never on the audio thread.

    @code
    DelayLine<double> line (441, 44100.0f); // 10 ms
    line.setDelay (5, DelayLine<double>::milliseconds);
    for (auto& s : block)
        s = line.processSample (s);
    @endcode
*/
template <typename T>
class DelayLine
{
public:
    enum DelayUnit
    {
        samples = 0,
        milliseconds = 1,
        seconds = 2
    };

    /** Smallest ring a line ever has. */
    static constexpr int minimumLength = 2;

    /** A ring of 2 capacity zeros, delay `capacity` samples (read 0, write capacity). */
    DelayLine(int capacity, float sampleRate);

    /** 44100 samples at 44100 Hz (one second), for lines made in arrays and sized afterwards. */
    DelayLine();

    DelayLine(const DelayLine&) = delete;
    DelayLine& operator=(const DelayLine&) = delete;
    virtual ~DelayLine() = default;

    //==============================================================================
    /** out[i] = processSample(in[i]); in and out may be the same buffer. @realtime */
    virtual void processBlock(const T* in, T* out, int numSamples) noexcept;

    /** Writes x, returns the sample `delay` ticks old. @realtime */
    virtual T processSample(T x) noexcept
    {
        buffer[write] = x;
        const T y = buffer[read];

        if (++read == length)
            read = 0;

        if (++write == length)
        {
            write = 0;
            wholeRingWritten = true;
        }

        return y;
    }

    /** The sample written n ticks ago, the newest being tap(1) and the oldest tap(L) (the one the next tick
        overwrites, also tap(0)); n is limited to 0 .. L. @realtime */
    [[nodiscard]] virtual T tap(int n) const noexcept { return buffer[indexBehindWrite(std::clamp(n, 0, length))]; }

    /** The sample the next processSample returns. @realtime */
    [[nodiscard]] virtual T output() const noexcept { return buffer[read]; }

    /** Linear interpolation d samples behind the write position, between tap((int) d) and the next older
        sample; d is limited to 0 .. L. @realtime */
    [[nodiscard]] virtual T tapFractional(T d) const noexcept { return interpolate(d); }

    /** tapFractional without the virtual call, for owners that hold a plain DelayLine. @realtime */
    [[nodiscard]] T interpolate(T d) const noexcept { return interpolate(split(d)); }

    /** A read position as interpolate takes it apart: whole samples and the fraction beyond. */
    struct SplitPosition
    {
        int whole = 0;
        T fraction = T(0);
    };

    /** Position d limited to 0 .. L as interpolate limits it, then split; owners reading fixed positions
        split them once. Valid while the length stays as it is. @realtime */
    [[nodiscard]] SplitPosition split(T d) const noexcept
    {
        // Limited so that a modulated or NaN position cannot read outside the ring.
        if (!(d >= T(0)))
            d = T(0);

        d = std::min(d, static_cast<T>(length));

        const int whole = static_cast<int>(d);
        return { whole, d - static_cast<T>(whole) };
    }

    /** interpolate at a position split by split(). @realtime */
    [[nodiscard]] T interpolate(SplitPosition p) const noexcept
    {
        const int newer = indexBehindWrite(p.whole);
        const int older = (newer == 0 ? length : newer) - 1;
        const T y0 = buffer[newer];
        const T y1 = buffer[older];
        return y0 + (y1 - y0) * p.fraction;
    }

    /** tapFractional at ms x rate x 0.001 samples. @realtime */
    [[nodiscard]] virtual T tapMs(T ms) const noexcept;

    /** What a feedback path reads before the next tick; here the output. @realtime */
    [[nodiscard]] virtual T feedbackOutput() const noexcept { return output(); }

    /** Zeroes the ring (what was written since it was last zeroed) and restarts it: write = delay, read = 0.
        @realtime */
    virtual void clear() noexcept;

    /** clear() in parts: restart() sets the positions as clear() does and leaves the samples, and clearPart()
        then zeroes up to count ring samples from index start (the ring's order, not the taps'), returning the
        index after the last. The line reads as cleared once every index has been zeroed. @realtime */
    void restart() noexcept { restartAt(delay, 0); }
    int clearPart(int start, int count) noexcept;

    /** Takes another line's samples and, when copyIndices is set, its read and write positions. Lines of
        different lengths copy only their common part (they should be built alike). @realtime */
    virtual void copyFrom(const DelayLine& other, bool copyIndices) noexcept;

    /** Makes the ring longer than n: nothing when n < L, else L doubles until it exceeds n, the ring is
        replaced by zeros, write = delay, read = 0. Allocates. */
    virtual void grow(int n);

    /** Moves the read position n samples behind the write position (n limited to 0 .. L - 1); the stored
        delay is not changed. @realtime */
    virtual void setDelaySamples(int n) noexcept;

    //==============================================================================
    /** Sets the delay in samples, milliseconds or seconds (rounded up to whole samples; negative or
        beyond 32 bits gives 0, another unit 0 samples) and grows the ring when needed. A delay within the
        length keeps the contents and moves only the read position. */
    void setDelay(int value, int unit);

    /** Delay of factor x baseLengthMs milliseconds (the reverb engines scale their lines this way). */
    void setScaledDelay(double factor, float baseLengthMs);

    /** Keeps the delay time in milliseconds and recomputes its samples at the new rate. */
    void setSampleRate(float newSampleRate);

    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] int getLength() const noexcept { return length; }
    [[nodiscard]] int getDelaySamples() const noexcept { return delay; }
    [[nodiscard]] double getDelayMs() const noexcept { return delayMs; }
    [[nodiscard]] int getReadIndex() const noexcept { return read; }
    [[nodiscard]] int getWriteIndex() const noexcept { return write; }

protected:
    /** The step shared by every delay change: grow, move the read position, store. */
    void applyDelaySamples(int n);

    /** Moves both positions, the samples kept. A line with nothing written since it was zeroed stays zeroed;
        any other now counts as written all over. @realtime */
    void restartAt(int newWrite, int newRead) noexcept
    {
        const bool zeroed = !wholeRingWritten && write == writtenFrom;
        write = newWrite;
        read = newRead;
        if (zeroed)
            writtenFrom = write;
        else
            wholeRingWritten = true;
    }

    /** Zeroes the samples written since the last zeroing (`ringLength` samples when that is all of them) and
        marks the line zeroed from the write position on. @realtime */
    void zeroWritten(int ringLength) noexcept;

    /** Marks the whole ring zeroed, the write position being where the next sample goes. */
    void markZeroed() noexcept
    {
        writtenFrom = write;
        wholeRingWritten = false;
    }

    [[nodiscard]] int indexBehindWrite(int n) const noexcept
    {
        const int index = write - n;
        return index < 0 ? index + length : index;
    }

    float sampleRate;
    ZeroedArray<T> buffer; // pages never written take no resident memory
    int length = 0;
    int read = 0;
    int write = 0;
    int delay = 0;
    double delayMs = 0.0;
    // Every sample outside [writtenFrom, write) is zero, unless wholeRingWritten.
    int writtenFrom = 0;
    bool wholeRingWritten = false;
};

extern template class DelayLine<float>;
extern template class DelayLine<double>;

} // namespace Ferrox
