#pragma once

#include "core/FerroxResult.h"
#include "core/ZeroedArray.h"

#include <cstdint>
#include <memory>

namespace Ferrox
{

/**
    Streams one channel of doubles from one integer sample rate to another by a rational ratio, with a
    24-tap Lanczos kernel (a sinc windowed by a sinc twelve times wider) read from a table of 8192
    fractional phases, interpolated linearly between neighbouring phases.

    Push/pull: push() the input one sample at a time and read() as many outputs as that input allows. An
    output needs 13 input samples of look-ahead; a new resampler primed with getPrimingCount() samples
    (prime() pushes that many zeros) yields output at once.

    Both counters count in units of 1 / (input rate x scale) seconds: one input sample is `scale` units,
    one output sample `output step` units. They wrap at 32 bits; only their difference is used, so a
    stream of any length runs without a glitch.

    Rates are truncated to integers: a non-integer rate is reported on the standard error stream when it is
    first met, not again while it stays the rate asked for (the conversion both ways uses the same truncated
    rate, so a round trip keeps the host's sample count). A rate that truncates to 0 or below is refused: the
    resampler is then invalid (getStatus() says why), push() ignores its input and read() returns 0.

    A resampler is built for one pair of rates (@worker: it allocates a 2 MiB ring) and is never re-tuned;
    a rate change means a new instance. push() and read() are @realtime. One thread at a time.

    @code
    WindowedSincResampler toModel(44100.0f, 48000.0f);
    toModel.prime();
    for (int i = 0; i < numIn; ++i)
        toModel.push(in[i]);
    const int produced = toModel.read(out, maxOut);
    @endcode
*/
class WindowedSincResampler
{
public:
    static constexpr int numTaps = 24;
    static constexpr int numPhases = 8192;
    static constexpr int ringLength = 131072;

    /** Builds the shared kernel tables on first use. Rates in Hz. */
    WindowedSincResampler(float inputRate, float outputRate);
    ~WindowedSincResampler();

    WindowedSincResampler(const WindowedSincResampler&) = delete;
    WindowedSincResampler& operator=(const WindowedSincResampler&) = delete;

    /** OK, or why the rates were refused. */
    [[nodiscard]] const Result& getStatus() const noexcept { return status; }
    [[nodiscard]] bool isValid() const noexcept { return status.ok; }

    /** @realtime Appends one input sample. */
    void push(double sample) noexcept;

    /** @realtime Writes up to maxCount outputs and returns how many; fewer (possibly 0) when the pushed
        input does not reach far enough. */
    int read(double* output, int maxCount) noexcept;

    /** How many samples must still be pushed before the next output can be read (14 + floor(in / out)
        for a new resampler: 14 upwards, 15 from 48000 Hz to 44100 Hz). */
    [[nodiscard]] int getPrimingCount() const noexcept;

    /** @realtime Pushes getPrimingCount() zeros. */
    void prime() noexcept;

    /** @realtime Back to the state of a new resampler: the stored input zeroed (only as far as it was ever
        written, so the pages a short stream never reached stay untouched) and both counters at 0. */
    void reset() noexcept;

    /** Input samples per output sample: the step pattern in counter units. */
    [[nodiscard]] int getInputStep() const noexcept { return inputStep; }
    [[nodiscard]] int getOutputStep() const noexcept { return outputStep; }
    [[nodiscard]] int getScale() const noexcept { return scale; }
    [[nodiscard]] float getInputRate() const noexcept { return inputRate; }
    [[nodiscard]] float getOutputRate() const noexcept { return outputRate; }

    /** The raw 32-bit counters, for a caller that checks the stream's position. */
    [[nodiscard]] std::uint32_t getInputCounter() const noexcept { return inputCounter; }
    [[nodiscard]] std::uint32_t getOutputCounter() const noexcept { return outputCounter; }

private:
    ZeroedArray<double> ring; // pages never written take no resident memory
    int writeIndex = 0;
    /** How far into the ring samples were ever written (at most ringLength). */
    int writtenLength = 0;
    float inputRate;
    float outputRate;
    std::uint32_t inputCounter = 0;
    std::uint32_t outputCounter = 0;
    int inputStep = 0;
    int outputStep = 0;
    int scale = 0;
    Result status;
};

} // namespace Ferrox
