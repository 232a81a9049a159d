/*
 * Changes a value in fixed steps: refuse an unusable or unchanged one, ask the validation hook,
 * store it, then call two change hooks. The other public calls forward straight to hooks whose
 * defaults do nothing, except the buffer take-over, which falls back to the full state take-over.
 */
#include "framework/AudioComponent.h"

#include <cmath>

namespace Ferrox
{

AudioComponent::AudioComponent(float initialSampleRate) noexcept
    : sampleRate(initialSampleRate)
{
}

AudioComponent::~AudioComponent() = default;

bool AudioComponent::isUsableSampleRate(float rate) noexcept
{
    // The comparison alone would let positive infinity through; NaN fails both tests.
    return std::isfinite(rate) && rate > 0.0f;
}

void AudioComponent::setSampleRate(float newRate)
{
    // A NaN, infinite or non-positive rate would poison every time-to-samples conversion downstream.
    if (!isUsableSampleRate(newRate) || newRate == sampleRate)
        return;
    if (!checkSampleRate(newRate).ok)
        return;

    const float oldRate = sampleRate;
    // Stored before the hooks run, so getSampleRate() already gives the new rate inside them; the
    // old one reaches them only as an argument.
    sampleRate = newRate;
    onSampleRateChanged(newRate);
    onSampleRateChanged(oldRate, newRate);
}

void AudioComponent::setMaximumBlockSize(int newSize)
{
    // maximumBlockSize starts at 0, so the first size of 1 or more counts as a change.
    if (newSize < 1 || newSize == maximumBlockSize)
        return;
    if (!checkMaximumBlockSize(newSize).ok)
        return;

    const int oldSize = maximumBlockSize;
    maximumBlockSize = newSize;
    onMaximumBlockSizeChanged(newSize);
    onMaximumBlockSizeChanged(oldSize, newSize);
}

void AudioComponent::reset()
{
    onReset();
}

void AudioComponent::copyStateFrom(const AudioComponent& other)
{
    onCopyStateFrom(other);
}

void AudioComponent::copyBuffersFrom(const AudioComponent& other)
{
    onCopyBuffersFrom(other);
}

Result AudioComponent::checkSampleRate(float)
{
    return Result::success();
}

Result AudioComponent::checkMaximumBlockSize(int)
{
    return Result::success();
}

void AudioComponent::onSampleRateChanged(float, float) {}
void AudioComponent::onSampleRateChanged(float) {}
void AudioComponent::onMaximumBlockSizeChanged(int, int) {}
void AudioComponent::onMaximumBlockSizeChanged(int) {}
void AudioComponent::onReset() {}
void AudioComponent::onCopyStateFrom(const AudioComponent&) {}

void AudioComponent::onCopyBuffersFrom(const AudioComponent& other)
{
    onCopyStateFrom(other);
}

} // namespace Ferrox
