#include "dsp/cabinet/BrevantIRPostProcessor.h"

#include "dsp/processors/VectorOps.h"
#include "platform/HighQualityResampler.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
// A short decaying cabinet colouring measured at 44.1 kHz; it sums to about 1.142.
constexpr float measuredColouring[138] {
    0.691833f, 0.082977f, 0.067200f, -0.022461f, 0.105682f, 0.108887f, -0.023773f, -0.041382f, 0.035075f, 0.027342f,
    0.019809f, 0.014536f, 0.011935f, 0.010950f,  0.010155f, 0.008744f, 0.006804f,  0.004926f,  0.003619f, 0.002979f,
    0.002737f, 0.002536f, 0.002180f, 0.001693f,  0.001225f, 0.000901f, 0.000744f,  0.000684f,  0.000633f, 0.000543f,
    0.000421f, 0.000305f, 0.000224f, 0.000186f,  0.000171f, 0.000158f, 0.000135f,  0.000105f,  0.000076f, 0.000056f,
    0.000046f, 0.000043f, 0.000039f, 0.000034f,  0.000026f, 0.000019f, 0.000014f,  0.000012f,  0.000011f, 0.000010f,
    0.000008f, 0.000006f, 0.000005f, 0.000003f,  0.000003f, 0.000003f, 0.000002f,  0.000002f,  0.000002f, 0.000001f,
    0.000001f, 0.000001f, 0.000001f, 0.000001f,  0.000001f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,  0.000000f, 0.000000f,
    0.000000f, 0.000000f, 0.000000f, 0.000000f,  0.000000f, 0.000000f, 0.000000f,  0.000000f,
};

constexpr float trimThreshold = 1.0e-6f;
} // namespace

template <typename T>
BrevantIRPostProcessor<T>::BrevantIRPostProcessor(std::unique_ptr<AudioProcessor> newEngine, float sampleRate)
    : SpecializedAudioProcessor<T>(1, 1, sampleRate)
    , engine(std::move(newEngine))
{
    engine->setSampleRate(sampleRate);
    rebuildColouring(sampleRate);
}

template <typename T>
BrevantIRPostProcessor<T>::~BrevantIRPostProcessor() = default;

template <typename T>
const T* BrevantIRPostProcessor<T>::getMeasuredColouring() noexcept
{
    return measuredColouring;
}

template <typename T>
void BrevantIRPostProcessor<T>::rebuildColouring(float rate)
{
    if (rate == colouringSampleRate)
    {
        playedColouring.assign(measuredColouring, measuredColouring + colouringLength);
    }
    else
    {
        const int count = static_cast<int>(std::ceil(rate * static_cast<float>(colouringLength) / colouringSampleRate));
        std::vector<T> resampled(static_cast<std::size_t>(count));
        HighQualityResampler resampler(colouringSampleRate, rate, colouringLength);

        if (!resampler.oneshot(measuredColouring, colouringLength, resampled.data(), count))
            return; // a refused rate keeps the colouring that plays

        // More samples per second carry the same energy: scale so that the level stays.
        VectorOps::multiply(resampled.data(), colouringSampleRate / rate, count);
        playedColouring = std::move(resampled);
    }

    convolvers.loadImpulseResponse(playedColouring.data(), static_cast<int>(playedColouring.size()), trimThreshold);
}

template <typename T>
void BrevantIRPostProcessor<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // The scratch exists once the maximum block size is known; before that the processor is silent.
    if (static_cast<std::size_t>(numSamples) > scratch.size())
    {
        std::fill_n(out, numSamples, T(0));
        return;
    }

    engine->process(in, out, numSamples);
    T* coloured = scratch.data();
    convolvers.process(out, coloured, numSamples);
    VectorOps::weightedSum(out, coloured, mix, out, 1.0f - mix, numSamples);
}

template <typename T>
void BrevantIRPostProcessor<T>::onSampleRateChanged(float newRate)
{
    rebuildColouring(newRate);
    engine->setSampleRate(newRate);
}

template <typename T>
void BrevantIRPostProcessor<T>::onMaximumBlockSizeChanged(int newSize)
{
    convolvers.setBlockSize(newSize);

    if (scratch.size() < static_cast<std::size_t>(newSize))
        scratch.assign(static_cast<std::size_t>(newSize), T(0));

    engine->setMaximumBlockSize(newSize);
}

template <typename T>
void BrevantIRPostProcessor<T>::onReset()
{
    convolvers.reset();
    engine->reset();
}

template class BrevantIRPostProcessor<float>;

} // namespace Ferrox
