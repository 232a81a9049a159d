#include "effects/modulation/PitchModulator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Ferrox
{
namespace
{
constexpr float constructionRate = 44100.0f;

int samplesFor(double ms, float rate) noexcept
{
    const double n = std::ceil(ms * static_cast<double>(rate) / 1000.0) + 1.0;
    return n >= 1.0 && n < 1.0e9 ? static_cast<int>(n) : 1;
}
} // namespace

template <typename T>
PitchModulator<T>::PitchModulator() noexcept
    : oscillator(0, T(1), constructionRate, T(0.25), T(0.25), T(0))
    , line(46, constructionRate)
{
}

template <typename T>
T PitchModulator<T>::processSample(T x) noexcept
{
    return writeAndRead(x);
}

template <typename T>
void PitchModulator<T>::processBlockWithoutFeedback(const T* in, T* out, int numSamples) noexcept
{
    oscillator.forEachValue(numSamples, [&](int i, T m) { out[i] = writeAndRead(in[i], m); });
}

template <typename T>
void PitchModulator<T>::reserveMs(double ms)
{
    reservedMs = std::max(reservedMs, ms);
    line.grow(samplesFor(reservedMs, line.getSampleRate()));
    setMaximumDelayMs(requestedMs);
}

template <typename T>
void PitchModulator<T>::setSampleRate(float newSampleRate)
{
    oscillator.setSampleRate(newSampleRate);
    if (newSampleRate != line.getSampleRate())
    {
        line.setSampleRate(newSampleRate);
        line.grow(samplesFor(reservedMs, newSampleRate));
    }
    setMaximumDelayMs(requestedMs);
}

template <typename T>
void PitchModulator<T>::setMaximumDelayMs(double ms) noexcept
{
    requestedMs = ms;
    const float rate = line.getSampleRate();
    // The ring is longer than the reserved delay (it grows past it), so L - 1 read positions always fit.
    const int n = std::min(samplesFor(ms, rate), line.getLength() - 1);
    if (n != maxDelay)
    {
        maxDelay = n;
        line.setDelaySamples(n);
    }
    maxDelayMs = std::max(0.0, static_cast<double>(maxDelay) / static_cast<double>(rate) * 1000.0);
}

template <typename T>
void PitchModulator<T>::reset() noexcept
{
    oscillator.resetPhase();
    line.clear();
}

//==============================================================================
template <typename T>
PitchModulatorWithFeedback<T>::PitchModulatorWithFeedback() noexcept
    : highPass(1, 1.0f, 1.0f, 0.0f, 0.0f, constructionRate)
    , lowPass(0, 24000.0f, 1.0f, 0.0f, 0.0f, constructionRate)
{
}

template <typename T>
T PitchModulatorWithFeedback<T>::processSample(T x) noexcept
{
    const double f = highPass.processSample(lowPass.processSample(static_cast<double>(feedback * lastOutput)));
    lastOutput = this->writeAndRead(x + static_cast<T>(f));
    return lastOutput;
}

template <typename T>
void PitchModulatorWithFeedback<T>::setSampleRate(float newSampleRate)
{
    PitchModulator<T>::setSampleRate(newSampleRate);
    highPass.setSampleRate(newSampleRate);
    lowPass.setSampleRate(newSampleRate);
}

template <typename T>
void PitchModulatorWithFeedback<T>::reset() noexcept
{
    PitchModulator<T>::reset();
    highPass.reset();
    lowPass.reset();
    lastOutput = T(0);
}

template class PitchModulator<double>;
template class PitchModulatorWithFeedback<double>;

} // namespace Ferrox
