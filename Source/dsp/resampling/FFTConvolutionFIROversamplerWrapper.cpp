#include "dsp/resampling/FFTConvolutionFIROversamplerWrapper.h"

#include "dsp/fft/KaiserWindow.h"
#include "dsp/fft/WindowFunctions.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Ferrox
{
namespace
{
constexpr int numWorkBuffers = 6;

// Cut-off as a fraction of the base rate: just below its Nyquist frequency, so the Kaiser transition band
// ends near it.
constexpr double cutoffOfBaseRate = 0.45;

template <typename T>
std::vector<T> designLowPass(int factor, double gain)
{
    const int length = 2 * FFTConvolutionFIROversamplerWrapper<T, 1>::halfLengthBaseSamples * factor + 1;
    const int middle = length / 2;
    const double cutoff = cutoffOfBaseRate / static_cast<double>(factor); // of the oversampled rate
    KaiserWindow window(KaiserWindow::defaultBeta, 2.0 / static_cast<double>(length - 1), -1.0);
    std::vector<double> taps(static_cast<std::size_t>(length));
    double sum = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i - middle);
        const double sinc =
            t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        taps[static_cast<std::size_t>(i)] = sinc * window.nextSample();
        sum += taps[static_cast<std::size_t>(i)];
    }

    // Unity gain at DC, times the gain that makes up for the stuffed zeros.
    std::vector<T> result(taps.size());
    std::transform(taps.begin(), taps.end(), result.begin(), [&](double x) { return static_cast<T>(x * gain / sum); });
    return result;
}
// Kaiser's beta is pi times the window parameter: 3 gives beta = 3 pi.
constexpr double windowParameter = 3.0;

// h[i] = sin(2 pi fc (i - c)) / (pi (i - c)), h[c] = 2 fc, times the window and the gain; fc = 1 / (2 factor).
template <typename T>
std::vector<T> designConfigured(int length, int factor, int windowType, double gain)
{
    length = std::max(1, length);
    const double cutoff = 0.5 / static_cast<double>(factor);
    const double centre = 0.5 * static_cast<double>(length - 1);
    std::vector<double> window(static_cast<std::size_t>(length), 1.0);
    if (length > 1)
        generateWindow(window.data(), length, windowType, windowParameter);

    std::vector<T> taps(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double>(i) - centre;
        const double sinc =
            t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * std::numbers::pi * cutoff * t) / (std::numbers::pi * t);
        taps[static_cast<std::size_t>(i)] = static_cast<T>(sinc * window[static_cast<std::size_t>(i)] * gain);
    }
    return taps;
}

template <typename T>
int indexOfLargest(const std::vector<T>& taps)
{
    const auto largest = std::max_element(taps.begin(), taps.end(), [](T a, T b) { return std::abs(a) < std::abs(b); });
    return static_cast<int>(largest - taps.begin());
}
} // namespace

template <typename T, int C>
FFTConvolutionFIROversamplerWrapper<T, C>::FFTConvolutionFIROversamplerWrapper(const Configuration& configuration,
                                                                               float sampleRate)
    : SpecializedAudioProcessor<T>(2, 2, sampleRate)
    , factor(std::max(1, configuration.factor))
    , latency(0)
    , upTaps(designConfigured<T>(configuration.upLength, factor, configuration.upWindow, static_cast<double>(factor)))
    , downTaps(designConfigured<T>(configuration.downLength, factor, configuration.downWindow, 1.0))
    , workBuffers(numWorkBuffers)
{
    latency = (indexOfLargest(upTaps) + indexOfLargest(downTaps)) / std::max(1, configuration.latencyDivisor);

    for (int c = 0; c < 2; ++c)
    {
        upFilters[c].init(upTaps.data(), static_cast<int>(upTaps.size()), 64, T(0));
        downFilters[c].init(downTaps.data(), static_cast<int>(downTaps.size()), 64, T(0));
    }
}

template <typename T, int C>
FFTConvolutionFIROversamplerWrapper<T, C>::FFTConvolutionFIROversamplerWrapper(int newFactor, float sampleRate)
    : SpecializedAudioProcessor<T>(2, 2, sampleRate)
    , factor(std::max(1, newFactor))
    , latency(factor > 1 ? 2 * halfLengthBaseSamples : 0)
    , upTaps(designLowPass<T>(factor, static_cast<double>(factor)))
    , downTaps(designLowPass<T>(factor, 1.0))
    , workBuffers(numWorkBuffers)
{
    for (int c = 0; c < 2; ++c)
    {
        upFilters[c].init(upTaps.data(), static_cast<int>(upTaps.size()), 64, T(0));
        downFilters[c].init(downTaps.data(), static_cast<int>(downTaps.size()), 64, T(0));
    }
}

template <typename T, int C>
FFTConvolutionFIROversamplerWrapper<T, C>::~FFTConvolutionFIROversamplerWrapper() = default;

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::addProcessor(std::unique_ptr<AudioProcessor>& processor)
{
    if (processor == nullptr)
        return;

    processor->setSampleRate(static_cast<float>(factor) * this->getSampleRate());

    if (this->getMaximumBlockSize() > 0)
        processor->setMaximumBlockSize(this->getMaximumBlockSize() * factor);

    processors.push_back(std::move(processor));
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::setTwoChannelRouting(int routing) noexcept
{
    const bool inner = routing == innerTwoChannelEntries;
    monoToStereoRoutine = inner ? &FFTConvolutionFIROversamplerWrapper::monoToStereoInner
                                : &FFTConvolutionFIROversamplerWrapper::monoToStereoSeparate;
    stereoRoutine = inner ? &FFTConvolutionFIROversamplerWrapper::stereoInner
                          : &FFTConvolutionFIROversamplerWrapper::stereoSeparate;
}

template <typename T, int C>
AudioProcessor* FFTConvolutionFIROversamplerWrapper<T, C>::getProcessor(int index) const noexcept
{
    return index >= 0 && index < getNumProcessors() ? processors[static_cast<std::size_t>(index)].get() : nullptr;
}

template <typename T, int C>
float FFTConvolutionFIROversamplerWrapper<T, C>::getProcessingLatency() const noexcept
{
    return factor == 1 ? 0.0f : static_cast<float>(latency);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::onSampleRateChanged(float newRate)
{
    for (auto& processor : processors)
        processor->setSampleRate(static_cast<float>(factor) * newRate);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::onMaximumBlockSizeChanged(int newSize)
{
    const auto oversampled = static_cast<std::size_t>(newSize) * static_cast<std::size_t>(factor);

    for (auto& buffer : workBuffers)
        if (buffer.size() < oversampled)
            buffer.assign(oversampled, T(0));

    for (int c = 0; c < 2; ++c)
    {
        upFilters[c].setBlockSize(newSize);
        downFilters[c].setBlockSize(newSize);
    }

    for (auto& processor : processors)
        processor->setMaximumBlockSize(newSize * factor);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::onReset()
{
    for (int c = 0; c < 2; ++c)
    {
        upFilters[c].reset();
        downFilters[c].reset();
    }

    for (auto& processor : processors)
        processor->reset();
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::onTempoChanged(float bpm) noexcept
{
    for (auto& processor : processors)
        processor->setTempo(bpm);
}

template <typename T, int C>
bool FFTConvolutionFIROversamplerWrapper<T, C>::isPreparedFor(int numSamples) const noexcept
{
    return static_cast<std::size_t>(numSamples) * static_cast<std::size_t>(factor) <= workBuffers.front().size();
}

template <typename T, int C>
bool FFTConvolutionFIROversamplerWrapper<T, C>::silenceUnlessPrepared(T* outL, T* outR, int numSamples) noexcept
{
    if (isPreparedFor(numSamples))
        return true;

    std::fill_n(outL, numSamples, T(0));
    if (outR != nullptr)
        std::fill_n(outR, numSamples, T(0));
    return false;
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::upsample(int channel, const T* in, T* up, int numSamples) noexcept
{
    T* stuffed = work(5);
    const int numOversampled = numSamples * factor;
    std::fill_n(stuffed, numOversampled, T(0));

    for (int i = 0; i < numSamples; ++i)
        stuffed[i * factor] = in[i];

    upFilters[channel].process(stuffed, up, numOversampled);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::downsample(int channel, T* oversampled, T* out, int numSamples) noexcept
{
    downFilters[channel].process(oversampled, oversampled, numSamples * factor);

    for (int i = 0; i < numSamples; ++i)
        out[i] = oversampled[i * factor];
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::runInner(int channel, const T* in, T* out, int numOversampled) noexcept
{
    if (auto* processor = getProcessor(channel))
        processor->process(in, out, numOversampled);
    else
        std::copy_n(in, numOversampled, out);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    if (factor == 1)
    {
        runInner(0, in, out, numSamples);
        return;
    }

    // Blocks never exceed the prepared size (the processor base splits longer calls); an unprepared
    // wrapper has no work space and stays silent.
    if (!silenceUnlessPrepared(out, nullptr, numSamples))
        return;

    upsample(0, in, work(0), numSamples);
    runInner(0, work(0), work(1), numSamples * factor);
    downsample(0, work(1), out, numSamples);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::renderMonoToStereo(const T* in, T* outL, T* outR,
                                                                   int numSamples) noexcept
{
    (this->*monoToStereoRoutine)(in, outL, outR, numSamples);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::renderStereo(const T* inL, const T* inR, T* outL, T* outR,
                                                             int numSamples) noexcept
{
    (this->*stereoRoutine)(inL, inR, outL, outR, numSamples);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::monoToStereoSeparate(const T* in, T* outL, T* outR,
                                                                     int numSamples) noexcept
{
    renderMono(in, outL, numSamples);
    std::copy_n(outL, numSamples, outR);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::monoToStereoInner(const T* in, T* outL, T* outR,
                                                                  int numSamples) noexcept
{
    auto* processor = getProcessor(0);

    if (processor == nullptr)
    {
        monoToStereoSeparate(in, outL, outR, numSamples);
        return;
    }

    if (factor == 1)
    {
        processor->processMonoToStereo(in, outL, outR, numSamples);
        return;
    }

    if (!silenceUnlessPrepared(outL, outR, numSamples))
        return;

    const int numOversampled = numSamples * factor;
    upsample(0, in, work(0), numSamples);
    processor->processMonoToStereo(work(0), work(1), work(2), numOversampled);
    downsample(0, work(1), outL, numSamples);
    downsample(1, work(2), outR, numSamples);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::stereoSeparate(const T* inL, const T* inR, T* outL, T* outR,
                                                               int numSamples) noexcept
{
    if (factor == 1)
    {
        runInner(0, inL, outL, numSamples);
        runInner(1, inR, outR, numSamples);
        return;
    }

    if (!silenceUnlessPrepared(outL, outR, numSamples))
        return;

    const int numOversampled = numSamples * factor;
    upsample(0, inL, work(0), numSamples);
    upsample(1, inR, work(1), numSamples);
    runInner(0, work(0), work(2), numOversampled);
    runInner(1, work(1), work(3), numOversampled);
    downsample(0, work(2), outL, numSamples);
    downsample(1, work(3), outR, numSamples);
}

template <typename T, int C>
void FFTConvolutionFIROversamplerWrapper<T, C>::stereoInner(const T* inL, const T* inR, T* outL, T* outR,
                                                            int numSamples) noexcept
{
    auto* processor = getProcessor(0);

    if (processor == nullptr)
    {
        stereoSeparate(inL, inR, outL, outR, numSamples);
        return;
    }

    if (factor == 1)
    {
        processor->processStereo(inL, inR, outL, outR, numSamples);
        return;
    }

    if (!silenceUnlessPrepared(outL, outR, numSamples))
        return;

    const int numOversampled = numSamples * factor;
    upsample(0, inL, work(0), numSamples);
    upsample(1, inR, work(1), numSamples);
    processor->processStereo(work(0), work(1), work(2), work(3), numOversampled);
    downsample(0, work(2), outL, numSamples);
    downsample(1, work(3), outR, numSamples);
}

template class FFTConvolutionFIROversamplerWrapper<double, 1>;

} // namespace Ferrox
