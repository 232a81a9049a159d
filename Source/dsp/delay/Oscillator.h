#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace Ferrox
{

/** Phase-accumulator oscillator with six waveforms, the modulation source of the delays and modulation
    effects.

    | waveform | value at phase p (0 <= p < 1)          |
    |----------|----------------------------------------|
    | 0 sine   | sin(2 pi p)                            |
    | 1 square | 1 for p < 0.5, else -1                 |
    | 2 rising saw  | 2p - 1                            |
    | 3 falling saw | 1 - 2p                            |
    | 4 triangle    | 4p - 1 for p < 0.5, else 3 - 4p   |
    | 5 noise  | uniform in -1 .. 1 (a 32-bit multiplicative generator), a new value every sample |

    Each call of nextValue returns value x amplitude + offset and then advances the phase by
    frequency / rate, wrapped into 0 .. 1; amplitude 0.5 and offset 0.5 give a unipolar 0 .. 1 output. The
    phase always stays in 0 .. 1, whatever the phase offset. Unknown waveforms give 0. Audio thread only;
    setters run between blocks. */
template <typename T>
class Oscillator
{
public:
    enum Waveform
    {
        sine = 0,
        square = 1,
        risingSaw = 2,
        fallingSaw = 3,
        triangle = 4,
        noise = 5
    };

    static constexpr int numWaveforms = 6;

    /** The phase offset keeps only the fractional part of its argument. */
    Oscillator(int waveform, T frequencyHz, float sampleRate, T amplitude = T(1), T offset = T(0),
               T phaseOffset = T(0)) noexcept;
    virtual ~Oscillator() = default;

    /** Recomputes the phase increment and the period; the phase is kept. */
    virtual void setSampleRate(float newSampleRate) noexcept;

    /** Phase back to its start (phase offset plus the waveform's own offset), noise back to its seed. */
    virtual void resetPhase() noexcept;

    /** The current value, then one step of the phase. @realtime */
    virtual T nextValue() noexcept;

    /** The next numSamples values, the same as that many calls of nextValue, into out. The phases are stepped
        first and the waveform is then computed over the whole block, where the compiler can vectorise it.
        @realtime */
    virtual void nextValues(T* out, int numSamples) noexcept;

    /** Steps the phase (and the noise generator) as numSamples calls of nextValue would, without computing
        the values. @realtime */
    virtual void skipValues(int numSamples) noexcept;

    /** f (i, value) for each of the next numSamples values in order, taken chunk by chunk through nextValues.
        @realtime */
    template <typename Function>
    void forEachValue(int numSamples, Function&& f) noexcept
    {
        constexpr int chunk = 64;
        std::array<T, chunk> values;

        for (int start = 0; start < numSamples; start += chunk)
        {
            const int n = std::min(chunk, numSamples - start);
            nextValues(values.data(), n);

            for (int j = 0; j < n; ++j)
                f(start + j, values[static_cast<std::size_t>(j)]);
        }
    }

    //==============================================================================
    void setFrequency(T newFrequencyHz) noexcept;
    /** Takes effect at the next value; call resetPhase to restart the new waveform from its start. */
    void setWaveform(int newWaveform) noexcept { waveform = newWaveform; }
    void setAmplitude(T newAmplitude) noexcept { amplitude = newAmplitude; }
    void setOffset(T newOffset) noexcept { offset = newOffset; }
    void setNoiseScale(T newScale) noexcept { noiseScale = newScale; }
    void setNoiseOffset(T newOffset) noexcept { noiseOffset = newOffset; }

    /** Replaces the phase offset by the fractional part of x (toward zero), moving the running phase by the
        difference. */
    void setPhaseOffset(T x) noexcept;

    /** Sets the phase from a position in samples (tempo-synchronised users follow the host position). */
    void setPhaseFromPosition(double positionSamples) noexcept;

    [[nodiscard]] int getWaveform() const noexcept { return waveform; }
    [[nodiscard]] T getFrequency() const noexcept { return frequency; }
    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] T getPhase() const noexcept { return phase; }
    [[nodiscard]] T getPhaseOffset() const noexcept { return phaseOffset; }
    [[nodiscard]] T getIncrement() const noexcept { return increment; }
    /** Whole samples per cycle, 0 for a frequency that is not positive. */
    [[nodiscard]] int getPeriod() const noexcept { return period; }
    [[nodiscard]] T getLastNoiseValue() const noexcept { return lastNoiseValue; }

protected:
    /** Extra start phase per waveform; the LFO starts its sine at 0.75, its minimum. */
    std::array<T, numWaveforms> waveformPhases {};

    [[nodiscard]] T startPhase() const noexcept;
    void updateIncrement() noexcept;

private:
    [[nodiscard]] T nextNoiseValue() noexcept;
    void stepPhase() noexcept;

    int waveform;
    T frequency;
    float sampleRate;
    T amplitude;
    T offset;
    T phaseOffset;
    int period = 0;
    T phase = T(0);
    T increment = T(0);
    T noiseScale = T(1);
    T noiseOffset = T(0);
    T lastNoiseValue = T(0);
    std::uint32_t noiseSeed = 1;
    std::uint32_t noiseStart = 1;
};

/** An oscillator whose sine starts at its minimum (phase 0.75): with amplitude 0.5 and offset 0.5 a sine
    LFO runs from 0 up to 1 and back. */
template <typename T>
class LFO : public Oscillator<T>
{
public:
    LFO(int waveform, T frequencyHz, float sampleRate, T amplitude = T(1), T offset = T(0), T phaseOffset = T(0))
    noexcept;
};

extern template class Oscillator<float>;
extern template class Oscillator<double>;
extern template class LFO<float>;
extern template class LFO<double>;

} // namespace Ferrox
