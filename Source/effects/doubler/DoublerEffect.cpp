/*
 * Turns one input into a stereo pair by splitting it into two network outputs, delaying one, and
 * mixing both through a width matrix into opposite shelf filters. The right side alone then passes
 * through a slow wobble. The setters only adjust these stages, and process() runs them in place on
 * the two output buffers.
 */
#include "effects/doubler/DoublerEffect.h"

#include <cmath>

namespace Ferrox
{
namespace
{
constexpr float constructionRate = 44100.0f;
constexpr double shelfHz = 700.0;
constexpr double shelfQ = 0.7071067811865476;
constexpr double wobbleHz = 2.0;

int samplesFor(double ms, float rate) noexcept
{
    // Rounds up, so a short positive time still costs one sample: 0.01 ms at 44100 Hz is 0.441,
    // hence 1. Zero and negative times give 0.
    const double n = std::ceil(static_cast<double>(rate) * ms / 1000.0);
    return n > 0.0 ? static_cast<int>(n) : 0;
}
} // namespace

template <typename T>
DoublerEffect<T>::DoublerEffect(float sampleRate)
    : delay(static_cast<int>(sampleRate / 10.0f), constructionRate)
    , leftFilter(RBJFilter<T>::highShelf, shelfHz, shelfQ, 0.0, 0.0, constructionRate)
    , rightFilter(RBJFilter<T>::highShelf, shelfHz, shelfQ, 0.0, 0.0, constructionRate)
{
    auto& oscillator = wobble.getOscillator();
    oscillator.setSampleRate(sampleRate);
    oscillator.setFrequency(T(wobbleHz));
    oscillator.setAmplitude(T(0.5));
    oscillator.setOffset(T(0.5));
    delay.grow(samplesFor(longestDelayMs, constructionRate) + 1);
}

template <typename T>
void DoublerEffect<T>::setDelayMs(double ms) noexcept
{
    const float rate = delay.getSampleRate();
    // The limit is one below the line's length, which is why the constructor and setSampleRate()
    // grow it by one extra sample.
    const int n = std::min(samplesFor(ms, rate), delay.getLength() - 1);
    delay.setDelay(n, DelayLine<T>::samples);
}

template <typename T>
void DoublerEffect<T>::setFocusDecibels(double db) noexcept
{
    // The output gains take back half of each shelf, so the sides tilt in opposite directions: 6
    // dB puts the left highs at +3 and lows at -3, the right the reverse.
    leftFilter.setGainDecibels(db);
    leftFilter.setOutputGainDecibels(-db / 2.0);
    rightFilter.setGainDecibels(-db);
    rightFilter.setOutputGainDecibels(db / 2.0);
}

template <typename T>
void DoublerEffect<T>::setStability(double stability) noexcept
{
    const double s = stability < 0.0 ? 0.0 : (stability > 1.0 ? 1.0 : stability);
    // Amplitude and offset stay equal, so the low end of the swing remains at 0 while stability
    // shrinks the top; 0.25 gives 0.375 for both, and 1 stops the movement.
    wobble.getOscillator().setAmplitude(T((1.0 - s) * 0.5));
    wobble.getOscillator().setOffset(T((1.0 - s) * 0.5));
}

template <typename T>
void DoublerEffect<T>::setSampleRate(float newSampleRate)
{
    delay.setSampleRate(newSampleRate);
    delay.grow(samplesFor(longestDelayMs, newSampleRate) + 1);
    leftFilter.setSampleRate(newSampleRate);
    rightFilter.setSampleRate(newSampleRate);
    wobble.setSampleRate(newSampleRate);
}

template <typename T>
void DoublerEffect<T>::reset() noexcept
{
    delay.clear();
    leftFilter.reset();
    rightFilter.reset();
    network.reset();
    wobble.reset();
}

template <typename T>
void DoublerEffect<T>::process(const T* in, T* left, T* right, int numSamples) noexcept
{
    network.process(in, left, right, numSamples);
    delay.processBlock(right, right, numSamples);

    const T q = T(quadratureGain);
    const T s = T(spread);
    const T leftGain = T(2.0 * balance);
    const T rightGain = T(2.0 * (1.0 - balance));
    for (int n = 0; n < numSamples; ++n)
    {
        const T i = left[n];
        const T delayed = right[n] * q;
        // At spread 0 both sides carry i + delayed; at 0.5 the left gets i alone and the right
        // delayed alone; at 1 the sides are i - delayed in opposite polarity.
        const T l = (i + delayed) * (T(1) - s);
        const T r = (i - delayed) * s;
        left[n] = leftFilter.processSample((l + r) * leftGain);
        right[n] = rightFilter.processSample((l - r) * rightGain);
    }
    // The wobble's state is its own, so it can take the filtered right side as a block.
    wobble.processBlockWithoutFeedback(right, right, numSamples);
}

// The member bodies live in this source, so another sample type needs its own instantiation here
// to link.
template class DoublerEffect<double>;

} // namespace Ferrox
