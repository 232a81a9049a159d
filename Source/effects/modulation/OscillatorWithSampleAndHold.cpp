#include "effects/modulation/OscillatorWithSampleAndHold.h"

#include <cmath>
#include <limits>

namespace Ferrox
{
namespace
{
constexpr float constructionRate = 44100.0f;
constexpr float smoothingHz = 1000.0f;
constexpr float butterworthQ = 0.70710677f;
constexpr int lowPassType = 0;
} // namespace

template <typename T>
OscillatorWithSampleAndHold<T>::OscillatorWithSampleAndHold() noexcept
    : Oscillator<T>(0, T(1), constructionRate, T(1), T(0), T(0))
    , smoothing(lowPassType, smoothingHz, butterworthQ, 0.0f, 0.0f, constructionRate)
{
    updateHoldLength();
    counter = holdLength + 1;
}

template <typename T>
void OscillatorWithSampleAndHold<T>::updateHoldLength() noexcept
{
    const double samples = std::ceil(static_cast<double>(this->getSampleRate()) * holdMs / 1000.0);
    holdLength = samples > 0.0 && samples < static_cast<double>(std::numeric_limits<int>::max() / 2)
                     ? static_cast<int>(samples)
                     : 0;
}

template <typename T>
void OscillatorWithSampleAndHold<T>::setSampleRate(float newSampleRate) noexcept
{
    Oscillator<T>::setSampleRate(newSampleRate);
    smoothing.setSampleRate(newSampleRate);
    updateHoldLength();
}

template <typename T>
void OscillatorWithSampleAndHold<T>::setHoldTimeMs(double ms) noexcept
{
    holdMs = ms > 0.0 ? ms : 0.0;
    updateHoldLength();
}

template <typename T>
void OscillatorWithSampleAndHold<T>::resetPhase() noexcept
{
    Oscillator<T>::resetPhase();
    smoothing.reset();
    held = T(0);
    counter = holdLength + 1;
}

template <typename T>
T OscillatorWithSampleAndHold<T>::nextValue() noexcept
{
    if (counter >= holdLength)
    {
        counter = 0;
        held = Oscillator<T>::nextValue();
    }
    else if (stepWhileHolding)
        (void)Oscillator<T>::nextValue();

    ++counter;
    return static_cast<T>(smoothing.processSample(static_cast<double>(held)));
}

template <typename T>
void OscillatorWithSampleAndHold<T>::nextValues(T* out, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        out[i] = OscillatorWithSampleAndHold::nextValue();
}

template <typename T>
void OscillatorWithSampleAndHold<T>::skipValues(int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        (void)OscillatorWithSampleAndHold::nextValue();
}

template class OscillatorWithSampleAndHold<double>;

} // namespace Ferrox
