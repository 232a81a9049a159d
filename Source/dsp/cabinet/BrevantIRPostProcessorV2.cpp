/*
 * Renders two slots from the same input, one into the scratch and one into the output, and mixes
 * them in place. The atomics for the mix, the enabled flags and the engine choice link the setters
 * to the rendering, where only the chosen engine of an enabled slot runs. Rate, block size and
 * reset go to all four engines, so the one not chosen is already configured when a slot switches
 * to it.
 */
#include "dsp/cabinet/BrevantIRPostProcessorV2.h"

#include "dsp/processors/VectorOps.h"

#include <algorithm>

namespace Ferrox
{

template <typename T>
BrevantIRPostProcessorV2<T>::BrevantIRPostProcessorV2(SlotEngines slot1, SlotEngines slot2, float sampleRate)
    : SpecializedAudioProcessor<T>(1, 1, sampleRate)
{
    slots[0].engines = std::move(slot1);
    slots[1].engines = std::move(slot2);
    forEachEngine([sampleRate](AudioProcessor& engine) { engine.setSampleRate(sampleRate); });
}

template <typename T>
BrevantIRPostProcessorV2<T>::~BrevantIRPostProcessorV2() = default;

// Both pointers of each slot are dereferenced unchecked, so all four engines must be non-null from
// construction on.
template <typename T>
template <typename Function>
void BrevantIRPostProcessorV2<T>::forEachEngine(Function&& function)
{
    for (auto& slot : slots)
    {
        function(*slot.engines.primary);
        function(*slot.engines.alternative);
    }
}

template <typename T>
void BrevantIRPostProcessorV2<T>::setSlotEnabled(int slot, bool enabled) noexcept
{
    if (slot == 0 || slot == 1)
        slots[static_cast<std::size_t>(slot)].enabled.store(enabled, std::memory_order_relaxed);
}

template <typename T>
void BrevantIRPostProcessorV2<T>::setSlotUsesAlternative(int slot, bool useAlternative) noexcept
{
    if (slot == 0 || slot == 1)
        slots[static_cast<std::size_t>(slot)].useAlternative.store(useAlternative, std::memory_order_relaxed);
}

template <typename T>
bool BrevantIRPostProcessorV2<T>::isSlotEnabled(int slot) const noexcept
{
    return (slot == 0 || slot == 1) && slots[static_cast<std::size_t>(slot)].enabled.load(std::memory_order_relaxed);
}

// Any index other than 1 selects the first slot, so a reference can be returned for every
// argument.
template <typename T>
AudioProcessor& BrevantIRPostProcessorV2<T>::getActiveEngine(int slot) const noexcept
{
    const auto& s = slots[slot == 1 ? 1u : 0u];
    return s.useAlternative.load(std::memory_order_relaxed) ? *s.engines.alternative : *s.engines.primary;
}

template <typename T>
void BrevantIRPostProcessorV2<T>::renderMono(const T* in, T* out, int numSamples) noexcept
{
    // The mix is read once and holds for the whole block, while the slot flags are read again for
    // each chunk.
    const int capacity = static_cast<int>(scratch.size());
    const float m = getMix();
    for (int done = 0; done < numSamples;)
    {
        const int count = std::min(capacity, numSamples - done);
        T* second = scratch.data();

        // Slot 2 first: it reads the input before slot 1 may overwrite it in place.
        if (isSlotEnabled(1))
            getActiveEngine(1).process(in + done, second, count);
        else
            std::fill_n(second, count, T(0));

        if (isSlotEnabled(0))
            getActiveEngine(0).process(in + done, out + done, count);
        else
            std::fill_n(out + done, count, T(0));

        // The weights do not depend on the flags: with slot 2 disabled and a mix of 0.5, slot 1
        // plays at half level, not full.
        VectorOps::weightedSum(out + done, second, m, out + done, 1.0f - m, count);
        done += count;
    }
}

template <typename T>
void BrevantIRPostProcessorV2<T>::onSampleRateChanged(float newRate)
{
    forEachEngine([newRate](AudioProcessor& engine) { engine.setSampleRate(newRate); });
}

template <typename T>
void BrevantIRPostProcessorV2<T>::onMaximumBlockSizeChanged(int newSize)
{
    // The scratch only grows; a smaller block size keeps the longer buffer and its chunk length.
    forEachEngine([newSize](AudioProcessor& engine) { engine.setMaximumBlockSize(newSize); });

    if (scratch.size() < static_cast<std::size_t>(newSize))
        scratch.assign(static_cast<std::size_t>(newSize), T(0));
}

template <typename T>
void BrevantIRPostProcessorV2<T>::onReset()
{
    forEachEngine([](AudioProcessor& engine) { engine.reset(); });
}

template class BrevantIRPostProcessorV2<float>;

} // namespace Ferrox
