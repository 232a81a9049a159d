#pragma once

#include "framework/SpecializedAudioProcessor.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

namespace Ferrox
{

/** The "External IR Processor": two IR slots, each served by one of two cabinet engines, mixed:
    out = mix x slot 2 + (1 - mix) x slot 1. A disabled slot contributes silence, so mix 0 is slot 1 alone,
    mix 1 slot 2 alone, and with both slots disabled the output is silent.

    Slot settings may change while audio runs (they are read once per block). The mix starts at 0.5. Blocks of
    any length are processed in chunks of the scratch, which holds 512 samples until the maximum block size is
    known. */
template <typename T>
class BrevantIRPostProcessorV2 : public SpecializedAudioProcessor<T>
{
public:
    /** The engines of one slot: the default one and the alternative chosen with setSlotUsesAlternative. */
    struct SlotEngines
    {
        std::unique_ptr<AudioProcessor> primary;     // the four-microphone engine
        std::unique_ptr<AudioProcessor> alternative; // the other engine of the slot
    };

    /** Takes ownership of the four engines (float processors with one input and output). */
    BrevantIRPostProcessorV2(SlotEngines slot1, SlotEngines slot2, float sampleRate);
    ~BrevantIRPostProcessorV2() override;

    /** slot is 0 or 1; other values are ignored. @anyThread */
    void setSlotEnabled(int slot, bool enabled) noexcept;
    void setSlotUsesAlternative(int slot, bool useAlternative) noexcept;
    void setMix(float newMix) noexcept { mix.store(newMix, std::memory_order_relaxed); }

    [[nodiscard]] bool isSlotEnabled(int slot) const noexcept;
    [[nodiscard]] float getMix() const noexcept { return mix.load(std::memory_order_relaxed); }
    /** The engine a slot plays now. */
    [[nodiscard]] AudioProcessor& getActiveEngine(int slot) const noexcept;

protected:
    using SpecializedAudioProcessor<T>::renderMono;
    void renderMono(const T* in, T* out, int numSamples) noexcept override;

    void onSampleRateChanged(float newRate) override;
    void onMaximumBlockSizeChanged(int newSize) override;
    void onReset() override;

private:
    struct Slot
    {
        SlotEngines engines;
        std::atomic<bool> enabled { true };
        std::atomic<bool> useAlternative { false };
    };

    template <typename Function>
    void forEachEngine(Function&& function);

    std::array<Slot, 2> slots;
    std::atomic<float> mix { 0.5f };
    std::vector<T> scratch = std::vector<T>(512);
};

extern template class BrevantIRPostProcessorV2<float>;

} // namespace Ferrox
