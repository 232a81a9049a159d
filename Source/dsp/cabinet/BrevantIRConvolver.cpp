#include "dsp/cabinet/BrevantIRConvolver.h"

#include "dsp/fft/IRTools.h"
#include "dsp/processors/VectorOps.h"

#include <cmath>

namespace Ferrox
{

template <typename T>
BrevantIRConvolver<T>::BrevantIRConvolver(float sampleRate, bool matchLevelAt440)
    : SpecializedAudioProcessor<T>(1, 1, sampleRate)
    , impulseResponse(static_cast<std::size_t>(defaultLength), T(0))
    , impulseResponseRate(sampleRate)
    , matchLevel(matchLevelAt440)
{
    impulseResponse[0] = T(1);
    rebuildForRate(sampleRate, false);
}

template <typename T>
BrevantIRConvolver<T>::~BrevantIRConvolver() = default;

template <typename T>
void BrevantIRConvolver<T>::loadImpulseResponse(const T* newResponse, int length, float irSampleRate)
{
    if (length < 1 || !(irSampleRate > 0.0f))
        return;

    impulseResponse.assign(newResponse, newResponse + length);
    impulseResponseRate = irSampleRate;
    rebuildForRate(this->getSampleRate(), this->getSampleRate() != irSampleRate);
}

template <typename T>
void BrevantIRConvolver<T>::rebuildForRate(float rate, bool derive)
{
    const int length = static_cast<int>(impulseResponse.size());

    if (!derive)
    {
        playedResponse = impulseResponse;
    }
    else
    {
        const int count = static_cast<int>(std::ceil(static_cast<float>(length) * rate / impulseResponseRate));
        std::vector<T> derived(static_cast<std::size_t>(count));

        if (!IRTools::makeMinimumPhaseResampled(impulseResponse.data(), length, derived.data(), count,
                                                impulseResponseRate, rate))
            return; // the rate was refused: the convolver keeps what it plays

        const float ratio = matchLevel ? IRTools::levelRatioAt440(impulseResponse.data(), length, impulseResponseRate,
                                                                  derived.data(), count, rate)
                                       : 0.0f;

        // An IR with no level at 440 Hz cannot be matched there; it is normalised like the unmatched ones.
        if (matchLevel && std::isfinite(ratio) && ratio > 0.0f)
            VectorOps::multiply(derived.data(), ratio, count);
        else
            (void)VectorOps::normaliseSumOfMagnitudes(derived.data(), count, sumOfMagnitudesTarget);

        playedResponse = std::move(derived);
    }

    convolvers.loadImpulseResponse(playedResponse.data(), static_cast<int>(playedResponse.size()), tailThreshold);
}

template <typename T>
void BrevantIRConvolver<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    convolvers.process(in, out, numSamples);
    VectorOps::multiply(out, outputGain, numSamples);
}

template <typename T>
void BrevantIRConvolver<T>::onSampleRateChanged(float, float newRate)
{
    rebuildForRate(newRate, true);
}

template <typename T>
void BrevantIRConvolver<T>::onMaximumBlockSizeChanged(int newSize)
{
    convolvers.setBlockSize(newSize);
}

template <typename T>
void BrevantIRConvolver<T>::onReset()
{
    convolvers.reset();
}

template class BrevantIRConvolver<float>;

} // namespace Ferrox
