/*
 * Converts a stream between two sample rates by evaluating a tabulated kernel around each output's
 * place in a ring of past input. push() stores a sample and advances the input counter by one
 * input step; read() advances the output counter by one output step per result and stops when the
 * distance between the two no longer covers the look-ahead. The kernel tables are built once and
 * shared, while ring and counters belong to the instance. push() does not check for unread input,
 * so the caller must read before the backlog approaches the ring's length.
 */
#include "dsp/resampling/WindowedSincResampler.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <numbers>
#include <numeric>
#include <vector>

namespace Ferrox
{

namespace
{
// One row more than there are phases: in read(), a position on a whole sample gives x = 8192 and
// needs that last row.
constexpr int numRows = WindowedSincResampler::numPhases + 1;
constexpr int taps = WindowedSincResampler::numTaps;
constexpr int halfTaps = taps / 2;

/** The kernel T[phase][tap] and its row differences D, shared by every resampler of the process. */
struct KernelTables
{
    std::vector<double> kernel;
    std::vector<double> difference;

    KernelTables()
        : kernel(static_cast<size_t>(numRows * taps))
        , difference(static_cast<size_t>(numRows * taps))
    {
        constexpr double pi = std::numbers::pi;
        for (int i = 0; i < numRows; ++i)
        {
            for (int k = 0; k < taps; ++k)
            {
                // Row 0 has its peak at tap 12 and row 8192 at tap 11. There x is 0 and the
                // formula would divide zero by zero, hence the fixed 1.0.
                const double x = k + static_cast<double>(i) / WindowedSincResampler::numPhases - halfTaps;
                // Lanczos: sinc(x) windowed by sinc(x / 12).
                kernel[static_cast<size_t>(i * taps + k)] =
                    std::abs(x) < 1.0e-7
                        ? 1.0
                        : halfTaps * std::sin(pi * x) * std::sin(pi * x / halfTaps) / (pi * pi * x * x);
            }
        }
        for (int i = 0; i < WindowedSincResampler::numPhases; ++i)
            for (int k = 0; k < taps; ++k)
                difference[static_cast<size_t>(i * taps + k)] =
                    kernel[static_cast<size_t>((i + 1) * taps + k)] - kernel[static_cast<size_t>(i * taps + k)];
        // The last row is only read with d = 0, so its differences add nothing, but they must
        // exist and be finite.
        for (int k = 0; k < taps; ++k)
            difference[static_cast<size_t>(WindowedSincResampler::numPhases * taps + k)] =
                difference[static_cast<size_t>(k)];
    }
};

const KernelTables& getTables()
{
    static const KernelTables tables;
    return tables;
}

int truncateRate(float rate)
{
    // A host re-prepares at its rate again and again, building four resamplers each time: the truncation of
    // a rate is reported the first time it is met, not at every build.
    static std::atomic<float> lastReported { 0.0f };
    if (std::isfinite(rate) && rate != std::trunc(rate) && lastReported.exchange(rate) != rate)
        std::cerr << "Expected long-like sample rate; got " << rate << " instead! Truncating..." << std::endl;
    // NaN, infinite and out-of-range rates become 0 before the cast to int, which would be
    // undefined for them; the constructor refuses 0.
    return std::isfinite(rate) && rate >= 1.0f && rate < 2.0e9f ? static_cast<int>(rate) : 0;
}
} // namespace

WindowedSincResampler::WindowedSincResampler(float inRate, float outRate)
    : inputRate(inRate)
    , outputRate(outRate)
    , status(Result::success())
{
    const int in = truncateRate(inputRate);
    const int out = truncateRate(outputRate);
    if (in <= 0 || out <= 0)
    {
        status = Result::failure(String(in <= 0 ? "The resampler's input sample rate must be at least 1 Hz"
                                                : "The resampler's output sample rate must be at least 1 Hz"));
        return;
    }

    // Dividing by the common divisor keeps the steps whole and small. 44100 to 48000 Hz has
    // divisor 300, so an input sample is 160 units and an output sample 147.
    const int g = std::gcd(in, out);
    inputStep = scale = out / g;
    outputStep = in / g;

    ring = makeZeroedArray<double>(2 * ringLength);
    // Builds the tables here, so that the first read() does not have to do it during processing.
    getTables();
}

WindowedSincResampler::~WindowedSincResampler() = default;

void WindowedSincResampler::push(double sample) noexcept
{
    if (!isValid())
        return;

    // Every sample is stored twice, half a ring apart, so 24 consecutive samples never wrap.
    ring[static_cast<size_t>(writeIndex)] = sample;
    ring[static_cast<size_t>(writeIndex + ringLength)] = sample;
    writtenLength = std::max(writtenLength, writeIndex + 1);
    // The mask wraps the index only because ringLength is a power of two.
    writeIndex = (writeIndex + 1) & (ringLength - 1);
    inputCounter += static_cast<std::uint32_t>(inputStep);
}

int WindowedSincResampler::read(double* output, int maxCount) noexcept
{
    if (!isValid())
        return 0;

    const KernelTables& tables = getTables();
    const auto lookAhead = static_cast<std::int64_t>(halfTaps + 1) * scale;

    int written = 0;
    while (written < maxCount)
    {
        const std::uint32_t diff = inputCounter - outputCounter;
        if (static_cast<std::int64_t>(diff) <= lookAhead)
            break;

        // Taken afresh from the counters for each output, so rounding does not build up. At 44100
        // to 48000 Hz with writeIndex 14 and diff 2093, position is 14 - 2093 / 160 = 0.91875, x
        // is 0.08125 * 8192 = 665.6, and the kernel is row 665 plus 0.6 of its difference.
        const double position = writeIndex - static_cast<double>(diff) / scale;
        const double whole = std::floor(position);
        const double x = (1.0 - (position - whole)) * numPhases;
        const int row = static_cast<int>(x);
        const double d = x - row;

        // whole is negative when the write index has just wrapped; the mask turns -3 into 131069.
        int base = static_cast<int>(static_cast<std::int64_t>(whole) & (ringLength - 1));
        // The taps begin 12 samples before base, so a low base moves to the second copy, where the
        // ring's last samples lie in front of it. Base 5 becomes 131077 and reads 131065 to
        // 131088.
        if (base <= halfTaps)
            base += ringLength;

        const double* samples = ring.get() + (base - halfTaps);
        const double* t = tables.kernel.data() + static_cast<size_t>(row * taps);
        const double* dt = tables.difference.data() + static_cast<size_t>(row * taps);
        // Four partial sums keep the additions from waiting on each other.
        double y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
        for (int k = 0; k < taps; k += 4)
        {
            y0 += (t[k] + d * dt[k]) * samples[k];
            y1 += (t[k + 1] + d * dt[k + 1]) * samples[k + 1];
            y2 += (t[k + 2] + d * dt[k + 2]) * samples[k + 2];
            y3 += (t[k + 3] + d * dt[k + 3]) * samples[k + 3];
        }
        const double y = (y0 + y1) + (y2 + y3);

        output[written++] = y;
        outputCounter += static_cast<std::uint32_t>(outputStep);
    }
    return written;
}

int WindowedSincResampler::getPrimingCount() const noexcept
{
    if (!isValid())
        return 0;

    const auto ahead = static_cast<std::int32_t>(inputCounter - static_cast<std::uint32_t>(outputStep) - outputCounter);
    // Counts as if one output had already been taken. A new 44100 to 48000 Hz resampler needs 13 +
    // 147 / 160 + 1 = 14.9, cut to 14; those pushes make 2240 units, enough for two outputs before
    // the distance falls below the look-ahead of 2080.
    const double needed = halfTaps + 1 - static_cast<double>(ahead) / scale + 1.0;
    return static_cast<int>(std::max(0.0, needed));
}

void WindowedSincResampler::prime() noexcept
{
    // The count is taken once, before the loop, because each push lowers what getPrimingCount()
    // returns.
    for (int n = getPrimingCount(); n > 0; --n)
        push(0.0);
}

// Leaves the stream unprimed: prime() must run again if output is wanted at once.
void WindowedSincResampler::reset() noexcept
{
    if (!isValid())
        return;
    // Both copies of every sample written; the rest of the ring was never touched and is still zero.
    std::fill_n(ring.get(), writtenLength, 0.0);
    std::fill_n(ring.get() + ringLength, writtenLength, 0.0);
    writtenLength = 0;
    writeIndex = 0;
    inputCounter = 0;
    outputCounter = 0;
}

} // namespace Ferrox
