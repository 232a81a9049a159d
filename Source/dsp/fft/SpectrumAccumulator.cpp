/*
 * Averages the magnitude spectra of overlapping frames cut from a stream of samples. Samples pass
 * through add() into a shift register; each time it is full, the frame is windowed, transformed
 * and summed, and the fill level drops back by one hop. The frame count kept by add() is the
 * divisor in getResult(), so sums and count have to be cleared together, which reset() does.
 */
#include "dsp/fft/SpectrumAccumulator.h"

#include "dsp/fft/SpectrumMath.h"
#include "dsp/fft/WindowFunctions.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

template <typename T>
void CircularBuffer<T>::push(const T* newValues, int count) noexcept
{
    const int length = int(values.size());
    if (count <= 0 || length == 0)
        return;

    // Only the newest values fit: with length 4 and 6 new values, the copy starts at index 2.
    if (count >= length)
    {
        std::copy(newValues + (count - length), newValues + count, values.begin());
        return;
    }

    // The old values must move before the new ones land: [1, 2, 3, 4] with 5, 6 pushed becomes [3,
    // 4, 5, 6]. newValues must not point into this buffer, as the shift would overwrite them.
    std::copy(values.begin() + count, values.end(), values.begin());
    std::copy(newValues, newValues + count, values.end() - count);
}

template <typename T, typename R>
BufferedAccumulator<T, R>::BufferedAccumulator(int analysisLength, int hopToUse)
    : buffer(analysisLength)
    , hop(hopToUse > 0 ? std::min(hopToUse, std::max(1, analysisLength)) : std::max(1, analysisLength))
{
}

template <typename T, typename R>
void BufferedAccumulator<T, R>::reset()
{
    Accumulator<T, R>::reset();
    buffer.clear();
    fill = 0;
    frames = 0;
}

template <typename T, typename R>
void BufferedAccumulator<T, R>::add(const T* samples, int count)
{
    const int length = buffer.getLength();
    while (count > 0 && length > 0)
    {
        // A step never runs past the end of a frame. With length 4, hop 2 and 7 samples, the steps
        // are 2, 2 (frame), 2 (frame), 1, leaving fill = 3 and consumed = 8.
        const int e = std::min({ count, hop, length - fill });
        buffer.push(samples, e);
        fill += e;
        samples += e;
        count -= e;
        if (fill == length)
        {
            this->accumulate(buffer.data(), length);
            this->consumed += length;
            ++frames;
            fill = length - hop;
        }
    }
}

//==============================================================================
SpectrumAccumulator::SpectrumAccumulator(int fftLength, int hopToUse, int windowType)
    : BufferedAccumulator<double, double>(fftLength, hopToUse)
    , fft(std::size_t(fftLength))
    , accumulated(std::size_t(fftLength + 2), 0.0)
    , work(std::size_t(fftLength + 2), 0.0)
    , window(std::size_t(fftLength), 0.0)
{
    generateWindow(window.data(), fftLength, windowType, 3.0);
    const double mean = computeMean(window.data(), fftLength);
    // Dividing by the window's mean undoes its level loss: a mean of 0.5 gives a factor of 2. A
    // zero mean leaves the spectrum unscaled.
    gainCorrection = mean != 0.0 ? 1.0 / mean : 1.0;
}

void SpectrumAccumulator::accumulate(const double* samples, int count)
{
    const int length = int(window.size());
    if (count != length)
        return;

    for (int i = 0; i < length; ++i)
        work[std::size_t(i)] = samples[i] * window[std::size_t(i)];
    fft.forward(work.data());
    for (auto& v : work)
        v *= gainCorrection;
    // Only even slots are summed, so the odd ones keep the zeros they started with.
    for (int k = 0; k <= length / 2; ++k)
        accumulated[std::size_t(2 * k)] += std::hypot(work[std::size_t(2 * k)], work[std::size_t(2 * k + 1)]);
}

void SpectrumAccumulator::getResult(double* output) const
{
    const double scale = frames > 0 ? 1.0 / double(frames) : 0.0;
    for (std::size_t i = 0; i < accumulated.size(); ++i)
        output[i] = accumulated[i] * scale;
}

void SpectrumAccumulator::clear()
{
    std::fill(accumulated.begin(), accumulated.end(), 0.0);
    std::fill(work.begin(), work.end(), 0.0);
}

// The member bodies are in this source file and the header declares these instantiations extern,
// so another sample type needs its own line here to link.
template class CircularBuffer<double>;
template class BufferedAccumulator<double, double>;

} // namespace Ferrox
