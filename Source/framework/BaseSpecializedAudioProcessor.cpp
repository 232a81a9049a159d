/*
 * Manages the per-channel scratch buffers behind a processor of one sample type. The constructor
 * only sizes the two lists with null entries; setMaximumBlockSize() gives them memory and the
 * destructor releases it. Both lists share one capacity, so a channel added later gets a buffer as
 * long as the existing ones.
 */
#include "framework/BaseSpecializedAudioProcessor.h"

#include <cstring>
#include <new>

namespace Ferrox
{
namespace
{
constexpr std::size_t scratchAlignment = 16;

// Above this the next power of two no longer fits an int.
constexpr int largestScratchCapacity = 1 << 30;

// Doubles from 1 until n fits: 480 gives 512, 512 stays 512. The caller must keep n at or below
// largestScratchCapacity, or the shift would overflow.
int nextPowerOfTwo(int n) noexcept
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}
} // namespace

template <typename T>
BaseSpecializedAudioProcessor<T>::BaseSpecializedAudioProcessor(int numInputs, int numOutputs, float rate)
    : AudioProcessor(numInputs, numOutputs, rate)
{
    if (numInputs > 0)
        inputScratch.assign(size_t(numInputs), nullptr);
    if (numOutputs > 0)
        outputScratch.assign(size_t(numOutputs), nullptr);
}

template <typename T>
BaseSpecializedAudioProcessor<T>::~BaseSpecializedAudioProcessor()
{
    for (auto* buffer : inputScratch)
        freeBuffer(buffer);
    for (auto* buffer : outputScratch)
        freeBuffer(buffer);
}

template <typename T>
T* BaseSpecializedAudioProcessor<T>::allocateBuffer(int numSamples)
{
    // Rounds the byte count up to a multiple of 16: one float gives (4 + 15) & ~15 = 16.
    const std::size_t bytes = (sizeof(T) * std::size_t(numSamples) + scratchAlignment - 1) & ~(scratchAlignment - 1);
    void* memory = ::operator new(bytes, std::align_val_t(scratchAlignment));
    std::memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::freeBuffer(T* buffer) noexcept
{
    if (buffer != nullptr)
        ::operator delete(buffer, std::align_val_t(scratchAlignment));
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::reallocateList(std::vector<T*>& list, int capacity)
{
    for (auto*& buffer : list)
    {
        // Allocating before freeing keeps the old buffer in the list if the allocation throws. Old
        // samples are not copied, and pointers fetched earlier become invalid.
        T* grown = allocateBuffer(capacity);
        freeBuffer(buffer);
        buffer = grown;
    }
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::setMaximumBlockSize(int newSize)
{
    // A refused size returns before the base class call too, so the block size stays as it was.
    if (newSize < 1 || newSize > largestScratchCapacity)
        return;

    const int capacity = nextPowerOfTwo(newSize);
    if (scratchCapacity < capacity)
    {
        reallocateList(inputScratch, capacity);
        reallocateList(outputScratch, capacity);
        // Raised only after both lists have grown, so an exception midway never leaves a capacity
        // larger than some buffer.
        scratchCapacity = capacity;
    }
    AudioProcessor::setMaximumBlockSize(newSize);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::growList(std::vector<T*>& list, int count)
{
    // Before the first block size is set, new channels are null placeholders that reallocateList()
    // fills later.
    while (int(list.size()) < count)
        list.push_back(scratchCapacity > 0 ? allocateBuffer(scratchCapacity) : nullptr);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::ensureInputScratchChannels(int count)
{
    growList(inputScratch, count);
}

template <typename T>
void BaseSpecializedAudioProcessor<T>::ensureOutputScratchChannels(int count)
{
    growList(outputScratch, count);
}

template <typename T>
T* BaseSpecializedAudioProcessor<T>::getInputScratch(int channel) const noexcept
{
    return channel >= 0 && channel < int(inputScratch.size()) ? inputScratch[size_t(channel)] : nullptr;
}

template <typename T>
T* BaseSpecializedAudioProcessor<T>::getOutputScratch(int channel) const noexcept
{
    return channel >= 0 && channel < int(outputScratch.size()) ? outputScratch[size_t(channel)] : nullptr;
}

// The member definitions live in this source file, so only these two sample types are instantiated
// for other code to link against.
template class BaseSpecializedAudioProcessor<float>;
template class BaseSpecializedAudioProcessor<double>;

} // namespace Ferrox
