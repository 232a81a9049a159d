#include "effects/reverb/DelayPitchShifter.h"

#include "effects/reverb/ReverbLines.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

template <typename T>
DelayPitchShifter<T>::DelayPitchShifter(int newWindow, int newMargin)
    : lineA(std::max(1, newWindow), 44100.0f)
    , lineB(std::max(1, newWindow), 44100.0f)
    , window(std::max(1, newWindow))
    , margin(std::max(0, newMargin))
    , maxWindow(window)
{
    updateSpan();
    positionA = margin;
    positionB = window / 2;
}

template <typename T>
void DelayPitchShifter<T>::updateSpan() noexcept
{
    // A window no wider than both margins would leave nothing to sweep and make the wrap loops endless.
    span = std::max(1, window - 2 * margin);
    half = span / 2;
}

template <typename T>
void DelayPitchShifter<T>::setSpeed(double s) noexcept
{
    if (s != 1.0)
        speed = 1.0 - s;
    else
    {
        speed = 0.0;
        positionA = margin + half;
    }
}

template <typename T>
void DelayPitchShifter<T>::reserveWindow(int newMaxWindow)
{
    maxWindow = std::max(maxWindow, newMaxWindow);
    reverb::reserveDelay(lineA, maxWindow + 1);
    reverb::reserveDelay(lineB, maxWindow + 1);
}

template <typename T>
void DelayPitchShifter<T>::setWindow(int newWindow) noexcept
{
    window = std::clamp(newWindow, 1, maxWindow);
    reset();
}

template <typename T>
void DelayPitchShifter<T>::reset() noexcept
{
    updateSpan();
    positionA = margin;
    positionB = window / 2;
    if (speed == 0.0)
        positionA = half + margin;
    lineA.clear();
    lineB.clear();
}

template <typename T>
double DelayPitchShifter<T>::wrap(double p) const noexcept
{
    const double top = double(window - margin);
    const double bottom = double(margin);
    while (p > top)
        p -= span;
    while (p < bottom)
        p += span;
    return p;
}

template <typename T>
T DelayPitchShifter<T>::process(T x) noexcept
{
    positionA = wrap(positionA + speed);
    positionB = wrap(positionA + half);

    reverb::setDelayWithin(lineA, int(std::ceil(positionA)));
    reverb::setDelayWithin(lineB, int(std::ceil(positionB)));

    gainB = std::abs(positionA - half + margin) / double(half + margin);
    gainA = 1.0 - gainB;
    return T(gainA) * lineA.processSample(x) + T(gainB) * lineB.processSample(x);
}

template class DelayPitchShifter<double>;

} // namespace Ferrox
