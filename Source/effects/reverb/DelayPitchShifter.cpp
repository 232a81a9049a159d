#include "effects/reverb/DelayPitchShifter.h"

#include "effects/reverb/ReverbLines.h"

#include <algorithm>
#include <cmath>

namespace Ferrox
{

template <typename T>
DelayPitchShifter<T>::DelayPitchShifter(int newWindow, int newMargin)
    : line(std::max(1, newWindow), 44100.0f)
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
    reverb::reserveDelay(line, maxWindow + 1);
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
    line.clear();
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
int DelayPitchShifter<T>::tapFor(double position) const noexcept
{
    // The delay of a read position, held within 1 .. L - 1 as a delay the ring can take; the newest sample,
    // the one just written, is tap 1. Wrapped positions are never below the margin, so never negative,
    // where truncating and stepping up past a remainder is std::ceil without its library call.
    int whole = int(position);
    if (double(whole) < position)
        ++whole;
    return std::clamp(whole, 1, reverb::delayCapacity(line)) + 1;
}

template <typename T>
T DelayPitchShifter<T>::process(T x) noexcept
{
    positionA = wrap(positionA + speed);
    positionB = wrap(positionA + half);

    gainB = std::abs(positionA - half + margin) / double(half + margin);
    gainA = 1.0 - gainB;

    // Both reads take the same input, so one ring serves them.
    line.DelayLine<T>::processSample(x);
    return T(gainA) * line.DelayLine<T>::tap(tapFor(positionA)) + T(gainB) * line.DelayLine<T>::tap(tapFor(positionB));
}

template class DelayPitchShifter<double>;

} // namespace Ferrox
