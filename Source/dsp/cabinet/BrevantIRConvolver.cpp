#include "dsp/cabinet/BrevantIRConvolver.h"

#include "core/Base64.h"
#include "dsp/fft/IRTools.h"
#include "dsp/processors/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

namespace Ferrox
{

template <typename T>
BrevantIRConvolver<T>::BrevantIRConvolver(float sampleRate, bool matchLevelAt440)
    : SpecializedAudioProcessor<T>(1, 1, sampleRate)
    , impulseResponse(static_cast<std::size_t>(defaultLength), T(0))
    , impulseResponseRate(sampleRate)
    , constructionRate(sampleRate)
    , matchLevel(matchLevelAt440)
{
    impulseResponse[0] = T(1);
    rebuildForRate(sampleRate, false);
}

template <typename T>
BrevantIRConvolver<T>::~BrevantIRConvolver() = default;

namespace
{
/** The IR of a Base64 payload: its values after the first, and the first (the rate); no values when the text
    does not decode or holds no sample after the rate. */
struct DecodedImpulseResponse
{
    std::vector<float> values;
    [[nodiscard]] int length() const noexcept { return values.empty() ? 0 : int(values.size()) - 1; }
    [[nodiscard]] float rate() const noexcept { return values.empty() ? 0.0f : values[0]; }
};

template <typename T>
DecodedImpulseResponse decodeImpulseResponse(const char* text, int numChars)
{
    DecodedImpulseResponse decoded;
    std::int64_t numBytes = 0;
    const auto bytes = text != nullptr && numChars > 0 ? Base64::decode(text, numChars, numBytes) : nullptr;
    const std::int64_t numFloats = bytes != nullptr ? numBytes / 4 : 0;
    if (numFloats < 2 || numFloats - 1 > BrevantIRConvolver<T>::maximumLength)
        return decoded;
    decoded.values.resize(static_cast<std::size_t>(numFloats));
    std::memcpy(decoded.values.data(), bytes.get(), decoded.values.size() * sizeof(float));
    return decoded;
}
} // namespace

template <typename T>
Result BrevantIRConvolver<T>::checkImpulseResponse(int length, float irSampleRate)
{
    if (length < 1 || length > maximumLength)
        return Result::failure(String("the impulse response's length of " + std::to_string(length) +
                                      " samples is not 1 to " + std::to_string(maximumLength)));
    if (!(irSampleRate >= minimumRateHz && irSampleRate <= maximumRateHz))
    {
        std::ostringstream text;
        text << "the impulse response's sample rate of " << irSampleRate << " Hz is not " << minimumRateHz << " to "
             << std::fixed << std::setprecision(0) << maximumRateHz << " Hz";
        return Result::failure(String(text.str()));
    }
    return Result::success();
}

template <typename T>
Result BrevantIRConvolver<T>::checkImpulseResponseBase64(const char* text, int numChars)
{
    const auto decoded = decodeImpulseResponse<T>(text, numChars);
    return decoded.values.empty() ? Result::success() : checkImpulseResponse(decoded.length(), decoded.rate());
}

template <typename T>
void BrevantIRConvolver<T>::loadImpulseResponse(const T* newResponse, int length, float irSampleRate)
{
    if (!checkImpulseResponse(length, irSampleRate).ok)
        return;

    if (irSampleRate == impulseResponseRate && installedRate == this->getSampleRate() &&
        std::equal(newResponse, newResponse + length, impulseResponse.begin(), impulseResponse.end()))
        return;

    impulseResponse.assign(newResponse, newResponse + length);
    impulseResponseRate = irSampleRate;
    rebuildForRate(this->getSampleRate(), this->getSampleRate() != irSampleRate);
}

template <typename T>
void BrevantIRConvolver<T>::clearImpulseResponse()
{
    // At the construction rate, not the running one: a clear then plays the same however many rate changes came
    // before it, as a load of any other IR does.
    const auto isUnitImpulse = [this]
    {
        return impulseResponse.size() == static_cast<std::size_t>(FFTConvolver<T>::defaultLength) &&
               impulseResponse[0] == T(1) &&
               std::all_of(impulseResponse.begin() + 1, impulseResponse.end(), [](T x) { return x == T(0); });
    };
    if (impulseResponseRate == constructionRate && installedRate == this->getSampleRate() && isUnitImpulse())
        return;
    impulseResponse.assign(static_cast<std::size_t>(FFTConvolver<T>::defaultLength), T(0));
    impulseResponse[0] = T(1);
    impulseResponseRate = constructionRate;
    rebuildForRate(this->getSampleRate(), this->getSampleRate() != impulseResponseRate);
}

template <typename T>
void BrevantIRConvolver<T>::loadImpulseResponseFromBase64(const char* text, int numChars)
{
    const auto decoded = decodeImpulseResponse<T>(text, numChars);
    if (decoded.values.empty() || !checkImpulseResponse(decoded.length(), decoded.rate()).ok)
    {
        clearImpulseResponse();
        return;
    }

    std::vector<T> samples(decoded.values.begin() + 1, decoded.values.end());
    loadImpulseResponse(samples.data(), decoded.length(), decoded.rate());
}

namespace
{
/** True when only the first sample is non-zero: a plain gain, the same filter at every rate. */
template <typename T>
bool isPlainGain(const std::vector<T>& ir) noexcept
{
    return !ir.empty() && std::all_of(ir.begin() + 1, ir.end(), [](T x) { return x == T(0); });
}
} // namespace

template <typename T>
void BrevantIRConvolver<T>::rebuildForRate(float rate, bool derive)
{
    const int length = static_cast<int>(impulseResponse.size());
    installedRate = 0.0f;
    ++numRebuilds;

    // A resampled gain would only lose its low end: the minimum-phase step drops the DC bin, which for a short
    // IR spans hundreds of hertz.
    if (!derive || isPlainGain(impulseResponse))
    {
        playedResponse = impulseResponse;
    }
    else
    {
        // In single precision, as the length has always been computed; checked before it becomes an int.
        const float derivedLength = std::ceil(static_cast<float>(length) * rate / impulseResponseRate);
        if (!(derivedLength >= 1.0f && derivedLength <= float(maximumLength)))
            return; // the running rate is out of reach of this IR: the convolver keeps what it plays
        const int count = static_cast<int>(derivedLength);
        std::vector<T> derived(static_cast<std::size_t>(count));

        if (!IRTools::makeMinimumPhaseResampled(impulseResponse.data(), length, derived.data(), count,
                                                impulseResponseRate, rate))
            return; // the rate was refused: the convolver keeps what it plays

        const float ratio = matchLevel ? IRTools::levelRatioAt440(impulseResponse.data(), length, impulseResponseRate,
                                                                  derived.data(), count, rate)
                                       : 0.0f;

        // Resampling keeps the samples' height, so at a higher rate more samples add up to a louder response:
        // scaled by the ratio of the rates, the derived IR has the stored one's response over their common band,
        // the level and tone it plays at its own rate. (A sum of magnitudes is no such measure: the band edge's
        // ringing at the new rate adds to it, more the shorter the IR.) An IR with no level at 440 Hz cannot be
        // matched there and takes the same scaling.
        if (matchLevel && std::isfinite(ratio) && ratio > 0.0f)
            VectorOps::multiply(derived.data(), ratio, count);
        else
            VectorOps::multiply(derived.data(), static_cast<T>(impulseResponseRate / rate), count);

        playedResponse = std::move(derived);
    }

    convolvers.loadImpulseResponse(playedResponse.data(), static_cast<int>(playedResponse.size()), tailThreshold);
    installedRate = rate;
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
    // As a load does: what plays is a function of the stored IR and the running rate alone, whatever rates came
    // before.
    rebuildForRate(newRate, newRate != impulseResponseRate);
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
