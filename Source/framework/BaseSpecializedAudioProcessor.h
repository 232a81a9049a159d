#pragma once

#include "framework/AudioProcessor.h"

#include <vector>

namespace Ferrox
{

/** A processor that computes in the sample type T (float or double) and keeps per-channel scratch buffers.

    The scratch lists start with one channel per input and per output; their buffers are 16-byte aligned,
    zero-filled and all of one capacity, the smallest power of two that holds the maximum block size. Nothing is
    allocated until setMaximumBlockSize(), and the capacity never shrinks.
*/
template <typename T>
class BaseSpecializedAudioProcessor : public AudioProcessor
{
public:
    using SampleType = T;

    BaseSpecializedAudioProcessor(int numInputChannels, int numOutputChannels, float sampleRate);
    ~BaseSpecializedAudioProcessor() override;

    /** Grows every scratch buffer to the next power of two of newSize (sizes below 1 are ignored), then changes
        the size as AudioComponent does. @messageThread */
    void setMaximumBlockSize(int newSize) override;

    [[nodiscard]] int getScratchCapacity() const noexcept { return scratchCapacity; }
    [[nodiscard]] int getNumInputScratchChannels() const noexcept { return int(inputScratch.size()); }
    [[nodiscard]] int getNumOutputScratchChannels() const noexcept { return int(outputScratch.size()); }

    /** A scratch buffer of getScratchCapacity() samples, or null when the channel does not exist or nothing has
        been allocated yet. @realtime */
    [[nodiscard]] T* getInputScratch(int channel) const noexcept;
    [[nodiscard]] T* getOutputScratch(int channel) const noexcept;

protected:
    /** Add channels (zero-filled, of the current capacity) until the list holds `count`. @messageThread */
    void ensureInputScratchChannels(int count) override;
    void ensureOutputScratchChannels(int count) override;

private:
    static T* allocateBuffer(int numSamples);
    static void freeBuffer(T* buffer) noexcept;
    void growList(std::vector<T*>& list, int count);
    void reallocateList(std::vector<T*>& list, int capacity);

    std::vector<T*> inputScratch;
    std::vector<T*> outputScratch;
    int scratchCapacity = 0;
};

extern template class BaseSpecializedAudioProcessor<float>;
extern template class BaseSpecializedAudioProcessor<double>;

} // namespace Ferrox
