#pragma once

#include "core/FerroxString.h"
#include "dsp/dynamics/PitchDetector.h"
#include "dsp/fft/SpectrumAccumulator.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Ferrox
{

/**
    Detects the pitch of a stream every hop samples on its newest frame: a buffered accumulator whose
    analysis is the pitch detector (the first analysis waits for a full frame). The last estimate keeps its
    frequency and clarity together: a reader never sees the frequency of one frame with the clarity of
    another.

    Construction allocates (@messageThread); add() and reset() allocate nothing, never wait and may run on
    the audio thread; the last estimate may be read from any thread.
*/
template <typename T>
class PitchAccumulator : public BufferedAccumulator<T, double>
{
public:
    PitchAccumulator(int method, int frameLength, int hop);

    /** Writes the last estimate as two values: the frequency in cycles per sample, then the clarity (both 0
        before any pitch was found). */
    void getResult(double* output) const override;

    /** The last estimate, frequency and clarity from the same frame. @anyThread */
    [[nodiscard]] PitchEstimate getEstimate() const noexcept;

    /** The last detected frequency in cycles per sample. @anyThread */
    [[nodiscard]] double getFrequency() const noexcept { return getEstimate().frequency; }

    /** How clearly periodic the last analysed frame was (0 .. 1). @anyThread */
    [[nodiscard]] double getClarity() const noexcept { return getEstimate().clarity; }

protected:
    void accumulate(const T* samples, int count) override;
    void clear() override { store({}); }

private:
    void store(const PitchEstimate& estimate) noexcept;

    PitchDetector<T> detector;
    // A sequence lock: the writer makes the count odd while it writes the pair, so a reader that saw an odd
    // or changed count reads again. The writer never waits.
    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<double> frequency { 0.0 };
    std::atomic<double> clarity { 0.0 };
};

/**
    The 88 notes from "A0" to "C8" around a calibration frequency, and a pitch accumulator that feeds them.

    Note i is centred on base x 2^(i / 12) and covers [base x 2^((i - 0.5) / 12), base x 2^((i + 0.5) / 12)),
    where base is range 0's centre: the calibration frequency (A5 in this naming) divided by 32.

    Threads: process() and reset() run on the audio thread; the readings and setBaseFrequency() on the
    message thread.
*/
template <typename T>
class Tuner
{
public:
    static constexpr int numRanges = 88;

    /** One note's band. */
    struct TunerRange
    {
        String name;
        double centre = 0.0;
        double base = 0.0;
        double start = 0.0;
        double end = 0.0;
        bool startInclusive = true;
        bool endInclusive = false;
        double exponentStart = 0.0;
        double exponentEnd = 0.0;

        /** True when frequencyHz lies in the band (the start belongs to it, the end to the next band). */
        [[nodiscard]] bool contains(double frequencyHz) const noexcept;
    };

    /** reference is the frequency whose sixteenth is range 0's centre (220 Hz puts A5 at 440 Hz). */
    Tuner(int method, int frameLength, float sampleRate, int hop, double reference);

    /** Moves every band so that range 0's centre is base Hz. */
    void setBaseFrequency(double baseHz) noexcept;
    void setSampleRate(float rate) noexcept { sampleRate = rate; }

    /** @realtime */
    void process(const T* samples, int numSamples) noexcept { accumulator.add(samples, numSamples); }
    /** @realtime */
    void reset() noexcept { accumulator.reset(); }

    /** The detected frequency in Hz (0 before a pitch was found). */
    [[nodiscard]] double getFrequencyHz() const noexcept;

    /** 0 .. 1 inside the band that holds frequencyHz, 0.5 at its centre; 0 below the lowest band, 1 at or
        above the end of the highest. */
    [[nodiscard]] float getPosition(double frequencyHz) const noexcept;

    /** The band that holds frequencyHz: 0 below the lowest, 87 at or above the end of the highest. */
    [[nodiscard]] int getNoteIndex(double frequencyHz) const noexcept;

    [[nodiscard]] const TunerRange& getRange(int index) const noexcept { return ranges[static_cast<size_t>(index)]; }
    [[nodiscard]] const PitchAccumulator<T>& getAccumulator() const noexcept { return accumulator; }

private:
    [[nodiscard]] int findRange(double frequencyHz) const noexcept;

    std::array<TunerRange, numRanges> ranges;
    PitchAccumulator<T> accumulator;
    float sampleRate;
};

extern template class PitchAccumulator<double>;
extern template class Tuner<double>;

} // namespace Ferrox
