#pragma once

#include "core/FerroxResult.h"

namespace Ferrox
{

/** The root of every processing element: a sample rate and a maximum block size, each changed through a
    validation hook and two change hooks, plus reset and state take-over hooks.

    Setting the same value again calls no hook. A value that the validation hook rejects is dropped silently, and
    so is a sample rate that is not a positive finite number or a block size below 1.
    @messageThread for every setter; the owner makes sure no block is processed meanwhile.
*/
class AudioComponent
{
public:
    explicit AudioComponent(float initialSampleRate) noexcept;
    virtual ~AudioComponent();

    AudioComponent(const AudioComponent&) = delete;
    AudioComponent& operator=(const AudioComponent&) = delete;

    /** Asks checkSampleRate(), then stores the rate and calls onSampleRateChanged(newRate) and
        onSampleRateChanged(oldRate, newRate), in that order. */
    virtual void setSampleRate(float newRate);

    /** Asks checkMaximumBlockSize(), then stores the size and calls onMaximumBlockSizeChanged(newSize) and
        onMaximumBlockSizeChanged(oldSize, newSize), in that order. */
    virtual void setMaximumBlockSize(int newSize);

    /** Clears the processing state (delay lines, filters, envelopes) through onReset(). */
    virtual void reset();

    /** Takes over the processing state of another element of the same kind (onCopyStateFrom()). */
    virtual void copyStateFrom(const AudioComponent& other);

    /** Takes over only the buffer contents of another element (onCopyBuffersFrom()). */
    virtual void copyBuffersFrom(const AudioComponent& other);

    /** Validation hooks; the defaults accept everything. */
    virtual Result checkSampleRate(float newRate);
    virtual Result checkMaximumBlockSize(int newSize);

    [[nodiscard]] float getSampleRate() const noexcept { return sampleRate; }
    [[nodiscard]] int getMaximumBlockSize() const noexcept { return maximumBlockSize; }

protected:
    virtual void onSampleRateChanged(float oldRate, float newRate);
    virtual void onSampleRateChanged(float newRate);
    virtual void onMaximumBlockSizeChanged(int oldSize, int newSize);
    virtual void onMaximumBlockSizeChanged(int newSize);
    virtual void onReset();
    virtual void onCopyStateFrom(const AudioComponent& other);
    /** Defaults to onCopyStateFrom(). */
    virtual void onCopyBuffersFrom(const AudioComponent& other);

    /** True for a rate the chain can work with: positive and finite. */
    [[nodiscard]] static bool isUsableSampleRate(float rate) noexcept;

    float sampleRate;
    int maximumBlockSize = 0;
};

} // namespace Ferrox
