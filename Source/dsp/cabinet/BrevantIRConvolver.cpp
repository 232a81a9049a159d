#include "dsp/cabinet/BrevantIRConvolver.h"

#include "core/Base64.h"
#include "dsp/fft/IRTools.h"
#include "dsp/processors/VectorOps.h"

#include <cmath>
#include <cstring>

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
void BrevantIRConvolver<T>::clearImpulseResponse()
{
    impulseResponse.assign(static_cast<std::size_t>(FFTConvolver<T>::defaultLength), T(0));
    impulseResponse[0] = T(1);
    impulseResponseRate = this->getSampleRate();
    rebuildForRate(impulseResponseRate, false);
}

template <typename T>
void BrevantIRConvolver<T>::loadImpulseResponseFromBase64(const char* text, int numChars)
{
    std::int64_t numBytes = 0;
    const auto bytes = text != nullptr && numChars > 0 ? Base64::decode(text, numChars, numBytes) : nullptr;
    const std::int64_t numFloats = bytes != nullptr ? numBytes / 4 : 0;
    if (numFloats < 2 || numFloats - 1 > std::int64_t(1) << 24)
    {
        clearImpulseResponse();
        return;
    }

    std::vector<float> values(static_cast<std::size_t>(numFloats));
    std::memcpy(values.data(), bytes.get(), values.size() * sizeof(float));
    const float rate = values[0];
    if (!std::isfinite(rate) || !(rate > 0.0f))
    {
        clearImpulseResponse();
        return;
    }

    std::vector<T> samples(values.begin() + 1, values.end());
    loadImpulseResponse(samples.data(), static_cast<int>(samples.size()), rate);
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
