#include "dsp/fft/FrequencySpectrumProcessor.h"

#include "dsp/fft/WindowFunctions.h"

#include <algorithm>

namespace Ferrox
{

namespace
{
/** The largest power of two not above rate / 44100, from 1 to 16: frame, hop and padding keep power-of-two
    lengths at every rate, and the frame's duration stays within a factor of two of its 44.1 kHz one up to
    768 kHz. Above, frames get shorter rather than the FFT longer (factor 16 already makes 2^21 points of a
    padded frame of 2048). */
int rateFactorFor(float rate) noexcept
{
    constexpr int maximumFactor = 16;
    const float ratio = rate / 44100.0f;
    int factor = 1;
    while (factor < maximumFactor && float(2 * factor) <= ratio)
        factor *= 2;
    return factor;
}
} // namespace

template <typename T>
int FrequencySpectrumProcessor<T>::latencyFor(int frameLengthToUse, float rate) noexcept
{
    return rateFactorFor(rate) * std::max(1, frameLengthToUse);
}

template <typename T>
FrequencySpectrumProcessor<T>::FrequencySpectrumProcessor(int frameLengthToUse, int hopToUse, int paddingToUse,
                                                          float rate)
    : sampleRate(rate)
    , rateFactor(rateFactorFor(rate))
    , frameLength(rateFactor * std::max(1, frameLengthToUse))
    , hop(rateFactor * std::clamp(hopToUse, 1, std::max(1, frameLengthToUse)))
    , paddingFactor(rateFactor * std::max(1, paddingToUse))
{
    prepare();
}

template <typename T>
void FrequencySpectrumProcessor<T>::prepare()
{
    const int fftLength = frameLength * paddingFactor;
    numBins = fftLength / 2 + 1;
    overlap = frameLength / hop;
    fft.setSize(std::size_t(fftLength));

    frameBuffer.assign(std::size_t(fftLength), T(0));
    frameOutput.assign(std::size_t(fftLength), T(0));
    history.assign(std::size_t(frameLength), T(0));
    accumulator.assign(std::size_t(frameLength - hop), T(0));
    inputSpectrum = { std::vector<T>(std::size_t(numBins)), std::vector<T>(std::size_t(numBins)) };
    outputSpectrum = inputSpectrum;
    inputHop.assign(std::size_t(hop), T(0));
    outputQueue.assign(std::size_t(2 * hop), T(0));

    std::vector<double> window(static_cast<std::size_t>(frameLength));
    generateScaledWindow(window.data(), frameLength, float(analysisFraction), analysisType, windowParameter);
    analysisWindow.assign(window.begin(), window.end());
    generateScaledWindow(window.data(), frameLength, float(synthesisFraction), synthesisType, windowParameter);
    synthesisWindow.assign(window.begin(), window.end());

    if (normaliseWindows)
    {
        normaliseSynthesisWindow();
        outputScale = 1.0;
    }
    else
    {
        outputScale = 2.0 * hop / frameLength;
    }

    reset();
    onPrepare();
}

template <typename T>
FrequencySpectrumProcessor<T>& FrequencySpectrumProcessor<T>::operator=(const FrequencySpectrumProcessor& other)
{
    if (this == &other)
        return *this;

    sampleRate = other.sampleRate;
    rateFactor = other.rateFactor;
    frameLength = other.frameLength;
    hop = other.hop;
    paddingFactor = other.paddingFactor;
    normaliseWindows = other.normaliseWindows;
    analysisType = other.analysisType;
    synthesisType = other.synthesisType;
    analysisFraction = other.analysisFraction;
    synthesisFraction = other.synthesisFraction;
    inputBuffer.setSize(other.inputBuffer.getSize());
    prepare();
    return *this;
}

template <typename T>
void FrequencySpectrumProcessor<T>::setMaximumBlockSize(int newSize)
{
    if (newSize > inputBuffer.getSize())
        inputBuffer.setSize(newSize);
    onMaximumBlockSizeChanged(newSize);
}

template <typename T>
void FrequencySpectrumProcessor<T>::normaliseSynthesisWindow()
{
    // The overlap-added product of the two windows, over enough frames to reach the steady state.
    std::vector<double> sum(std::size_t(2 * frameLength + hop), 0.0);
    for (int start = 0; start < frameLength + hop; start += hop)
        for (int i = 0; i < frameLength; ++i)
            sum[std::size_t(start + i)] += double(analysisWindow[std::size_t(i)] * synthesisWindow[std::size_t(i)]);

    // Positions the windows never cover get 0 rather than an infinite gain.
    std::vector<double> gain(static_cast<std::size_t>(hop));
    const int steady = hop * (overlap - 1);
    for (int i = 0; i < hop; ++i)
    {
        const double s = sum[std::size_t(steady + i)];
        gain[std::size_t(i)] = s > 1.0e-12 ? 1.0 / s : 0.0;
    }

    for (int i = 0; i < overlap * hop && i < frameLength; ++i)
        synthesisWindow[std::size_t(i)] *= T(gain[std::size_t(i % hop)]);
}

template <typename T>
void FrequencySpectrumProcessor<T>::reset() noexcept
{
    std::fill(history.begin(), history.end(), T(0));
    std::fill(accumulator.begin(), accumulator.end(), T(0));
    std::fill(inputHop.begin(), inputHop.end(), T(0));
    std::fill(outputQueue.begin(), outputQueue.end(), T(0));
    inputFill = 0;
    queueRead = 0;
    // One hop of silence leads the output, so the queue never runs dry whatever the block lengths.
    queueSize = hop;
    onReset();
}

template <typename T>
void FrequencySpectrumProcessor<T>::processHop(int readPosition) noexcept
{
    beforeFrame(inputHop.data(), hop, readPosition);

    const auto n = std::size_t(frameLength);
    const auto h = std::size_t(hop);
    std::copy(history.begin() + std::ptrdiff_t(h), history.end(), history.begin());
    std::copy(inputHop.begin(), inputHop.end(), history.end() - std::ptrdiff_t(h));
    for (std::size_t i = 0; i < n; ++i)
        frameBuffer[i] = history[i] * analysisWindow[i];

    // Only the first N samples of the padded frame are non-zero, and only the first N of the output are used.
    fft.forward(frameBuffer.data(), inputSpectrum.re.data(), inputSpectrum.im.data(), n);
    processFrame(inputSpectrum, outputSpectrum, numBins);
    fft.inverse(outputSpectrum.re.data(), outputSpectrum.im.data(), frameOutput.data(), n);

    const T scale = T(outputScale);
    for (std::size_t i = 0; i < n; ++i)
        frameOutput[i] = scale * frameOutput[i] * synthesisWindow[i];

    // The finished hop goes to the end of the output queue.
    const auto queueLength = outputQueue.size();
    auto write = (std::size_t(queueRead) + std::size_t(queueSize)) % queueLength;
    T* finished = inputHop.data();
    for (std::size_t i = 0; i < h; ++i)
    {
        finished[i] = (i < accumulator.size() ? accumulator[i] : T(0)) + frameOutput[i];
        outputQueue[write] = finished[i];
        write = write + 1 == queueLength ? 0 : write + 1;
    }
    queueSize += hop;

    const auto tail = accumulator.size();
    if (tail > 0)
    {
        if (tail > h)
            std::copy(accumulator.begin() + std::ptrdiff_t(h), accumulator.end(), accumulator.begin());
        std::fill(accumulator.end() - std::ptrdiff_t(std::min(h, tail)), accumulator.end(), T(0));
        for (std::size_t i = 0; i < tail; ++i)
            accumulator[i] += frameOutput[h + i];
    }

    afterFrame(finished, hop);
}

template <typename T>
void FrequencySpectrumProcessor<T>::processBlock(const T* in, T* out, int numSamples) noexcept
{
    const int chunk = std::max(1, inputBuffer.getSize());
    for (int at = 0; at < numSamples; at += chunk)
    {
        const int n = std::min(chunk, numSamples - at);
        std::copy(in + at, in + at + n, inputBuffer.getBuffer(0));
        processChunk(inputBuffer.getBuffer(0), out + at, n);
    }
}

template <typename T>
void FrequencySpectrumProcessor<T>::processChunk(const T* in, T* out, int numSamples) noexcept
{
    const int queueLength = int(outputQueue.size());
    for (int done = 0; done < numSamples;)
    {
        // At most the rest of one hop at a time, so the queue (one hop ahead) always holds what is asked
        // of it.
        const int count = std::min(numSamples - done, hop - inputFill);
        std::copy(in + done, in + done + count, inputHop.begin() + inputFill);
        inputFill += count;
        if (inputFill == hop)
        {
            processHop(done + count);
            inputFill = 0;
        }

        for (int i = 0; i < count; ++i)
        {
            out[done + i] = outputQueue[std::size_t(queueRead)];
            queueRead = queueRead + 1 == queueLength ? 0 : queueRead + 1;
        }
        queueSize -= count;
        done += count;
    }
}

template <typename T>
void FrequencySpectrumProcessor<T>::beforeFrame(const T*, int, int) noexcept
{
}

template <typename T>
void FrequencySpectrumProcessor<T>::onMaximumBlockSizeChanged(int)
{
}

template <typename T>
void FrequencySpectrumProcessor<T>::afterFrame(const T*, int) noexcept
{
}

template <typename T>
void FrequencySpectrumProcessor<T>::onReset() noexcept
{
}

template <typename T>
void FrequencySpectrumProcessor<T>::onPrepare()
{
}

template class FrequencySpectrumProcessor<double>;

} // namespace Ferrox
