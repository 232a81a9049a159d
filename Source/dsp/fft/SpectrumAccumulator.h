#pragma once

#include "dsp/fft/FFTProcessor.h"

#include <cstdint>
#include <vector>

namespace Ferrox
{

/** Something that consumes samples and summarises them into a result of type R. */
template <typename T, typename R>
class Accumulator
{
public:
    virtual ~Accumulator() = default;

    /** Forgets everything accumulated. */
    virtual void reset()
    {
        consumed = 0;
        clear();
    }

    /** Samples that have entered the result. */
    [[nodiscard]] virtual std::int64_t getSamplesConsumed() const noexcept { return consumed; }

    /** Adds samples; the plain form accumulates them at once. */
    virtual void add(const T* samples, int count)
    {
        accumulate(samples, count);
        consumed += count;
    }

    /** Writes the result. */
    virtual void getResult(R* output) const = 0;

protected:
    virtual void accumulate(const T* samples, int count) = 0;
    virtual void clear() {}

    std::int64_t consumed = 0;
};

/** A shift register of fixed length: pushing m values moves the contents m places towards the start and
    writes the values last. */
template <typename T>
class CircularBuffer
{
public:
    explicit CircularBuffer(int length)
        : values(std::size_t(std::max(0, length)), T(0))
    {
    }

    void push(const T* newValues, int count) noexcept;
    void push(T value) noexcept { push(&value, 1); }
    void clear() noexcept { std::fill(values.begin(), values.end(), T(0)); }

    [[nodiscard]] const T* data() const noexcept { return values.data(); }
    [[nodiscard]] int getLength() const noexcept { return int(values.size()); }

private:
    std::vector<T> values;
};

/**
    An accumulator that analyses overlapping frames of L samples: every hop samples (L when the hop is 0) the
    last L samples are accumulated, so consecutive frames overlap by L - hop.
*/
template <typename T, typename R>
class BufferedAccumulator : public Accumulator<T, R>
{
public:
    BufferedAccumulator(int analysisLength, int hop);

    void reset() override;

    /** Pushes the samples through the frame buffer; each completed frame is accumulated and counts L
        samples towards getSamplesConsumed() (so overlapping frames count their shared samples again). */
    void add(const T* samples, int count) override;

    [[nodiscard]] int getFrameCount() const noexcept { return frames; }
    [[nodiscard]] int getAnalysisLength() const noexcept { return buffer.getLength(); }
    [[nodiscard]] int getHop() const noexcept { return hop; }

protected:
    CircularBuffer<T> buffer;
    int hop;
    int fill = 0;
    int frames = 0;
};

/**
    Average magnitude spectrum of a long signal: each frame of L samples is windowed, transformed, corrected
    for the window's mean gain, and its magnitudes added bin by bin. The result holds L + 2 values in the
    packed layout (magnitudes in the even slots, zeros in the odd ones), divided by the number of frames;
    it is all zeros before the first complete frame.
*/
class SpectrumAccumulator : public BufferedAccumulator<double, double>
{
public:
    SpectrumAccumulator(int fftLength, int hop, int windowType);

    void getResult(double* output) const override;

    [[nodiscard]] double getWindowGainCorrection() const noexcept { return gainCorrection; }

protected:
    void accumulate(const double* samples, int count) override;
    void clear() override;

private:
    FFTProcessor fft;
    std::vector<double> accumulated;
    std::vector<double> work;
    std::vector<double> window;
    double gainCorrection = 1.0;
};

extern template class CircularBuffer<double>;
extern template class BufferedAccumulator<double, double>;

} // namespace Ferrox
