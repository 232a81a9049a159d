/*
 * Feeds each chunk of input through the engine, convolves that result into a scratch buffer and
 * blends the two back into the output. The control side prepares what the audio side plays:
 * construction and rate changes set the engine's rate and rebuild the colouring, which then passes
 * through the convolver hand-over. The mix is an atomic shared by both sides.
 */
#include "dsp/cabinet/BrevantIRPostProcessor.h"

#include "dsp/cabinet/PostColouringResponse.h"
#include "dsp/processors/VectorOps.h"
#include "platform/HighQualityResampler.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{
namespace
{
constexpr float trimThreshold = 1.0e-6f;
} // namespace

template <typename T>
BrevantIRPostProcessor<T>::BrevantIRPostProcessor(std::unique_ptr<Engine> newEngine, float sampleRate)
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
    return PostColouringResponse::samples;
}

template <typename T>
void BrevantIRPostProcessor<T>::rebuildColouring(float rate)
{
    // Exactly at the measured rate the samples are used untouched, with neither resampling nor
    // scaling.
    if (rate == colouringSampleRate)
    {
        playedColouring.assign(PostColouringResponse::samples, PostColouringResponse::samples + colouringLength);
    }
    else
    {
        // Rounded up so that the fraction of a sample at the end is kept: at 48000 Hz, 150.2
        // becomes 151 samples, later scaled by 0.91875.
        const int count = static_cast<int>(std::ceil(rate * static_cast<float>(colouringLength) / colouringSampleRate));
        std::vector<T> resampled(static_cast<std::size_t>(count));
        HighQualityResampler resampler(colouringSampleRate, rate, colouringLength);

        // The result goes to a local vector first, so a refusal leaves playedColouring and the
        // convolver still matching each other.
        if (!resampler.oneshot(PostColouringResponse::samples, colouringLength, resampled.data(), count))
            return; // a refused rate keeps the colouring that plays

        // More samples per second carry the same energy: scale so that the level stays.
        VectorOps::multiply(resampled.data(), colouringSampleRate / rate, count);
        playedColouring = std::move(resampled);
    }

    convolvers.loadImpulseResponse(playedColouring.data(), static_cast<int>(playedColouring.size()), trimThreshold);
}

template <typename T>
void BrevantIRPostProcessor<T>::setMicrophoneXY(float x, float y)
{
    (void)engine->setParameterValue(1, x);
    (void)engine->setParameterValue(2, y);
}

template <typename T>
void BrevantIRPostProcessor<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // The scratch starts at 512 samples and only grows, so the capacity is never 0 and the loop
    // always advances.
    const int capacity = static_cast<int>(scratch.size());
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(capacity, numSamples - done);
        engine->process(in + done, out + done, count);
        T* coloured = scratch.data();
        convolvers.process(out + done, coloured, count);
        // A single load supplies both weights, so they add up to 1 even if setMix() runs
        // meanwhile: 0.25 gives a quarter coloured and three quarters engine output. A change can
        // take effect between two chunks.
        const float share = mix.load(std::memory_order_relaxed);
        VectorOps::weightedSum(out + done, coloured, share, out + done, 1.0f - share, count);
        done += count;
    }
}

template <typename T>
void BrevantIRPostProcessor<T>::onSampleRateChanged(float newRate)
{
    engine->setSampleRate(newRate);
    rebuildColouring(newRate);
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
